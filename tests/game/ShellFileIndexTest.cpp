#include "GameSandbox.h"
#include "ShellRig.h"

#include "platform/os/Files.h"
#include "platform/os/FolderIndex.h"
#include "platform/os/Paths.h"
#include "platform/vcl/TextConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>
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

    // The walk that takes a folder's entries in name order: the first that is not a folder
    // and whose name differs only in case, then the subfolders, no deeper than MaxDepth.
    bool FindInNameOrder(const std::string& Folder, const std::string& Name, int32_t MaxDepth,
                         std::string& Path) {
        for (const TFolderEntry& Entry : Sorted(Folder)) {
            if (!Entry.IsFolder && SameText(Entry.Name, Name)) {
                Path = Folder + Entry.Name;
                return true;
            }
        }
        for (const TFolderEntry& Entry : Sorted(Folder)) {
            if (MaxDepth > 0 && Entry.IsFolder &&
                FindInNameOrder(Folder + Entry.Name + "/", Name, MaxDepth - 1, Path)) {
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

// Writes a small file under the exact name given (beside a name that differs only in
// case, not over it), making its folders.
bool Write(const std::string& Path, const std::string& Text) {
    if (!ForceFolders(ExtractFilePath(Path))) {
        return false;
    }
    std::ofstream Out(Path, std::ios::binary);
    return static_cast<bool>(Out << Text);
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
            for (const int32_t Depth : {0, 1, 8}) {
                Expected.clear();
                Found.clear();
                const bool Walked = Tree.FindInNameOrder(Folder, Name, Depth, Expected);
                const bool Indexed = Index.FindInNameOrder(Folder, Name, Depth, Found);
                if (Walked != Indexed || Expected != Found) {
                    ADD_FAILURE() << Name << " from " << Folder << " in name order to depth " << Depth
                                  << ": the walk finds \"" << Expected << "\", the index \"" << Found << "\"";
                    ++Differ;
                }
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
    // Links are known by what they lead to; a pipe is neither a file nor a folder.
    ASSERT_EQ(::symlink("../x.PNG", (Root + "c/linked.png").c_str()), 0);
    ASSERT_EQ(::symlink("f/deep", (Root + "g").c_str()), 0);
    ASSERT_EQ(::mkfifo((Root + "e/pipe.png").c_str(), 0600), 0);
    ASSERT_TRUE(Write(Root + "h/pipe.png", "a file"));
    const std::set<std::string> Names{"x.png",    "X.PNG",    "y.png", "Y.png",      "Y.PNG",
                                      "z.png",    "w.jpg",    "W.jpg", "broken.png", ".hidden.png",
                                      "only.png", "ONLY.PNG", "sub",   "none.png",   "linked.png",
                                      "pipe.png", "deeper",   "g"};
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
    ASSERT_TRUE(Index.Find(Root, "only.png", Path));
    EXPECT_EQ(Path, Root + "f/deep/deeper/only.png"); // f before the link g to f/deep
    ASSERT_TRUE(Index.Find(Root, "pipe.png", Path));
    EXPECT_EQ(Path, Root + "h/pipe.png");
    // In name order the first of the names that differ in case wins, and a pipe is found.
    ASSERT_TRUE(Index.FindInNameOrder(Root, "w.jpg", 8, Path));
    EXPECT_EQ(Path, Root + "e/W.JPG");
    ASSERT_TRUE(Index.FindInNameOrder(Root, "pipe.png", 8, Path));
    EXPECT_EQ(Path, Root + "e/pipe.png");
    ASSERT_TRUE(Index.FindInNameOrder(Root, "only.png", 2, Path));
    EXPECT_EQ(Path, Root + "g/deeper/only.png"); // f/deep is too deep, g leads there
    EXPECT_FALSE(Index.FindInNameOrder(Root, "only.png", 1, Path));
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

TEST(FolderIndex, TheListOfPathsFindsTheFirstPathOfAFileName) {
    TShellRig Rig;
    TZorGameEngine& Form = Rig.Form();
    Form.FileList = std::make_unique<TStringList>();
    for (const char* Path : {"/d/Data/Pictures/A.png", "/d/Data/a.png", "/d/Data/Sub/b.PNG", "/d/Data/Sub/",
                             "/d/Data\\Win\\c.png", "/d/Data/Sub/A.PNG"}) {
        Form.FileList->Add(Path);
    }
    const struct {
        const char* Name;
        const char* Path;
    } Cases[] = {
        {"A.png", "/d/Data/Pictures/A.png"}, // the first in list order, whatever the case
        {"a.PNG", "/d/Data/Pictures/A.png"},
        {"b.png", "/d/Data/Sub/b.PNG"},
        {"c.png", "/d/Data\\Win\\c.png"},
        {"Sub", ""}, // a folder's name is no file's name
        {"", "/d/Data/Sub/"},
        {"missing.png", ""},
        {"Data/a.png", ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Form.FindFileInList(Case.Name), Case.Path);
    }
    // The look-up follows the list: a path added, a path changed, another list.
    Form.FileList->Add("/d/Late/late.png");
    EXPECT_EQ(Form.FindFileInList("LATE.png"), "/d/Late/late.png");
    Form.FileList->SetStrings(0, "/d/Data/Pictures/other.png");
    EXPECT_EQ(Form.FindFileInList("a.png"), "/d/Data/a.png");
    EXPECT_EQ(Form.FindFileInList("other.png"), "/d/Data/Pictures/other.png");
    Form.FileList = std::make_unique<TStringList>();
    Form.FileList->Add("/e/a.png");
    EXPECT_EQ(Form.FindFileInList("a.png"), "/e/a.png");
    EXPECT_EQ(Form.FindFileInList("b.png"), "");
    Form.FileList.reset();
    EXPECT_EQ(Form.FindFileInList("a.png"), "");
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
