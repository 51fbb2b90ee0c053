#include "GameSandbox.h"
#include "ShellRig.h"

#include "platform/os/Files.h"
#include "platform/os/FolderIndex.h"
#include "platform/os/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <unistd.h>

// The data folder read once and searched by name must find what a search of the tree
// itself finds, name for name.

namespace {

// The search the index stands in for: a folder's own file (its exact name, else one that
// differs only in case) before its subfolders, those in name order, depth first. The
// folders' listings are kept between names so the comparison runs quickly; the files are
// looked at afresh for every name.
class TTreeSearch {
public:
    bool Find(const std::string& Folder, const std::string& Name, std::string& Path) {
        if (FileExists(Folder + Name)) {
            Path = NativePath(Folder + Name);
            return true;
        }
        for (const TFolderEntry& Entry : Sorted(Folder)) {
            if (Entry.IsFolder && Find(Folder + Entry.Name + "/", Name, Path)) {
                return true;
            }
        }
        return false;
    }

    // Every file, each folder's entries in name order with its subfolders in place.
    void List(const std::string& Folder, std::vector<std::string>& Files) {
        for (const TFolderEntry& Entry : Sorted(Folder)) {
            if (Entry.IsFolder) {
                List(Folder + Entry.Name + "/", Files);
            } else {
                Files.push_back(Folder + Entry.Name);
            }
        }
    }

    std::vector<std::string> Folders(const std::string& Root) {
        std::vector<std::string> All{Root};
        for (size_t I = 0; I < All.size(); ++I) {
            for (const TFolderEntry& Entry : Sorted(All[I])) {
                if (Entry.IsFolder) {
                    All.push_back(All[I] + Entry.Name + "/");
                }
            }
        }
        return All;
    }

private:
    const std::vector<TFolderEntry>& Sorted(const std::string& Folder) {
        auto [At, Made] = Listings.try_emplace(Folder);
        if (Made) {
            At->second = ListFolder(Folder, "*");
            std::sort(At->second.begin(), At->second.end(),
                      [](const TFolderEntry& A, const TFolderEntry& B) { return A.Name < B.Name; });
        }
        return At->second;
    }
    std::map<std::string, std::vector<TFolderEntry>> Listings;
};

// Writes a small file, making its folders.
bool Write(const std::string& Path, const std::string& Text) {
    return ForceFolders(ExtractFilePath(Path)) && WriteWholeFile(Path, Text);
}

std::string Upper(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::toupper(C); });
    return Text;
}

std::string Lower(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return std::tolower(C); });
    return Text;
}

// Compares the index with the tree's own search for each name from each folder given;
// the number of names that differ.
int32_t Differences(const std::string& Root, const std::vector<std::string>& From,
                    const std::set<std::string>& Names) {
    TTreeSearch Tree;
    const TFolderIndex Index(Root);
    int32_t Differ = 0;
    for (const std::string& Folder : From) {
        for (const std::string& Name : Names) {
            std::string Expected;
            std::string Found;
            const bool Old = Tree.Find(Folder, Name, Expected);
            const bool New = Index.Find(Folder, Name, Found);
            if (Old != New || (Old && Expected != Found)) {
                ADD_FAILURE() << Name << " from " << Folder << ": the tree finds \"" << Expected
                              << "\", the index \"" << Found << "\"";
                ++Differ;
            }
        }
    }
    std::vector<std::string> Listed;
    Tree.List(Root, Listed);
    EXPECT_EQ(Index.AllFiles(Root), Listed);
    return Differ;
}

TEST(FolderIndex, FindsWhatTheTreeFindsOnTheSampleData) {
    std::string Why;
    if (!GameDataReady(Why)) {
        GTEST_SKIP() << Why;
    }
    const std::string Root = NativePath(ProgramFolder() + "../GameFolder/");
    TTreeSearch Tree;
    std::vector<std::string> Files;
    Tree.List(Root, Files);
    ASSERT_GT(Files.size(), 100u);
    std::set<std::string> Names{"missing.png", "Data", "..", ""};
    std::set<std::string> Sample;
    for (size_t I = 0; I < Files.size(); ++I) {
        const std::string Name = ExtractFileName(Files[I]);
        Names.insert(Name);
        if (I % 4 == 0) {
            Names.insert({Upper(Name), Lower(Name)});
        }
        if (I % 16 == 0) {
            Sample.insert(Name);
        }
    }
    // Every name from the top, some in other cases, and a sample of names from every folder.
    const int32_t Differ = Differences(Root, {Root}, Names) + Differences(Root, Tree.Folders(Root), Sample);
    std::printf("FolderIndex sample data: %d of %zu names differ\n", Differ, Names.size() + Sample.size());
    EXPECT_EQ(Differ, 0);
}

TEST(FolderIndex, KeepsTheTreesPrecedenceWhereANameOccursMoreThanOnce) {
    TTempFolder Temp;
    const std::string Root = Temp.Path;
    for (const char* File : {"x.PNG", "a/sub/x.png", "b/x.png", "c/Y.png", "c/y.png", "d/z.png", "e/W.JPG",
                             "e/w.jpg", "f/.hidden.png", "f/deep/deeper/only.png"}) {
        ASSERT_TRUE(Write(Root + File, File));
    }
    ForceFolders(Root + "z.png"); // a folder with a file's name is not the file
    ASSERT_EQ(::symlink("nowhere.png", (Root + "b/broken.png").c_str()), 0);
    const std::set<std::string> Names{"x.png",    "X.PNG",    "y.png", "Y.png",      "Y.PNG",
                                      "z.png",    "w.jpg",    "W.jpg", "broken.png", ".hidden.png",
                                      "only.png", "ONLY.PNG", "sub",   "none.png"};
    TTreeSearch Tree;
    EXPECT_EQ(Differences(Root, Tree.Folders(Root), Names), 0);

    const TFolderIndex Index(Root);
    std::string Path;
    ASSERT_TRUE(Index.Find(Root, "x.png", Path));
    EXPECT_EQ(Path, Root + "x.PNG");
    ASSERT_TRUE(Index.Find(Root + "a/", "x.png", Path));
    EXPECT_EQ(Path, Root + "a/sub/x.png");
    ASSERT_TRUE(Index.Find(Root, "z.png", Path));
    EXPECT_EQ(Path, Root + "d/z.png");
}

TEST(FolderIndex, ALinkBackUpIsReadOnceAndANewFileIsNoticed) {
    TTempFolder Temp;
    const std::string Root = Temp.Path;
    ASSERT_TRUE(Write(Root + "Data/a.png", "a"));
    ASSERT_EQ(::symlink("..", (Root + "Data/up").c_str()), 0);
    const TFolderIndex Index(Root);
    EXPECT_EQ(Index.AllFiles(Root), std::vector<std::string>{Root + "Data/a.png"});
    EXPECT_FALSE(Index.Changed());
    ASSERT_TRUE(Write(Root + "Data/b.png", "b"));
    EXPECT_TRUE(Index.Changed());
    std::string Path;
    EXPECT_FALSE(Index.Find(Root, "b.png", Path));
}

TEST(FolderIndex, TheGameReadsTheDataTreeOnceAndFindsAFileMadeLater) {
    TShellRig Rig;
    const std::string Data = Rig.Folder.Path + "GameFolder/";
    ASSERT_TRUE(Write(Data + "Data/Pictures/a.png", "a"));
    TZorGameEngine& Form = Rig.Form();
    TStringList List;
    Form.CreateFullPathStringList(List, Data);
    ASSERT_EQ(List.Count(), 1);
    const size_t Indexes = Form.FolderIndexes.size();
    std::string Path;
    ASSERT_TRUE(Form.FindFileInFolder(Data, "A.PNG", Path));
    ASSERT_TRUE(Form.FindFileInFolder(Data + "Data/", "a.png", Path));
    EXPECT_EQ(Form.FolderIndexes.size(), Indexes); // the list's reading served both
    ASSERT_TRUE(Write(Data + "Data/Pictures/New/b.png", "b"));
    ASSERT_TRUE(Form.FindFileInFolder(Data, "b.png", Path));
    EXPECT_EQ(Path, Data + "Data/Pictures/New/b.png");
}

TEST(FolderIndex, AChangeIsLookedForOnlyWhereTheSearchGoes) {
    TTempFolder Temp;
    const std::string Root = Temp.Path;
    ASSERT_TRUE(Write(Root + "a/x.png", "x"));
    ASSERT_TRUE(Write(Root + "b/y.png", "y"));
    const TFolderIndex Index(Root);
    ASSERT_TRUE(Write(Root + "b/z.png", "z"));
    EXPECT_FALSE(Index.ChangedBelow(Root + "a/"));
    EXPECT_TRUE(Index.ChangedBelow(Root + "b/"));
    EXPECT_TRUE(Index.ChangedBelow(Root));
    EXPECT_TRUE(Index.ChangedBelow(Root + "c/")); // a folder the index does not hold
}

TEST(FolderIndex, TheGameFindsAFileMadeLaterHoweverTheFolderIsWritten) {
    TShellRig Rig;
    const std::string Data = Rig.Folder.Path + "GameFolder/";
    ASSERT_TRUE(Write(Data + "Data/Pictures/a.png", "a"));
    TZorGameEngine& Form = Rig.Form();
    std::string Path;
    ASSERT_TRUE(Form.FindFileInFolder(Data, "a.png", Path));
    EXPECT_FALSE(Form.FindFileInFolder(Data, "b.png", Path));
    // Made after the tree was read: in the folder searched, below it, and through the
    // folder's name written with backslashes or in another case.
    const struct {
        std::string Folder;
        std::string Made;
    } Cases[] = {
        {Data + "Data/Pictures/", "Data/Pictures/b.png"},
        {Data + "Data/", "Data/Pictures/New/c.png"},
        {Rig.Folder.Path + "GameFolder\\Data\\", "Data/d.png"},
        {Rig.Folder.Path + "GAMEFOLDER/data/", "Data/Pictures/e.png"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Folder);
        ASSERT_TRUE(Write(Data + Case.Made, "new"));
        ASSERT_TRUE(Form.FindFileInFolder(Case.Folder, ExtractFileName(Case.Made), Path));
        EXPECT_EQ(Path, Data + Case.Made);
        EXPECT_FALSE(Form.FindFileInFolder(Case.Folder, "none.png", Path));
    }
}

} // namespace
