/*
 * Checks how a list of masks separated by semicolons selects names, from a folder on disk and from
 * the entries of an archive. Both listings work mask by mask, drop names already listed and end
 * each name with a carriage return and line feed. They differ in order, sorted on disk but in
 * entry order for an archive, and archive masks also take bracketed sets, whose matching is tested
 * on its own at the end.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "platform/os/Files.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class TScratch {
public:
    TScratch() {
        // The test info exists only while a test runs, so a TScratch has to be created inside a
        // test body. The process id in the name keeps test programs running side by side apart.
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        Root = fs::temp_directory_path() / ("zor_masks_" + std::to_string(::getpid()) + "_" + Info->name());
        // Clears what an earlier run that did not finish may have left under the same name.
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    ~TScratch() { fs::remove_all(Root); }
    std::string Path(const std::string& Name) const { return (Root / Name).string(); }

    fs::path Root;
};

TEST(SurfaceMaskList, ListsTheFolderFilesOnceEach) {
    TScratch Dir;
    for (const char* Name : {"b.png", "A.PNG", "c.jpg", "efSmoke.xml", "efFire.xml", "readme", "x.png.bak"}) {
        ASSERT_TRUE(WriteWholeFile(Dir.Path(Name), "x"));
    }
    // A folder whose name fits *.png and a file one level down: neither may be listed.
    fs::create_directories(Dir.Root / "folder.png");
    fs::create_directories(Dir.Root / "sub");
    ASSERT_TRUE(WriteWholeFile(Dir.Path("sub/deep.png"), "x"));

    struct TCase {
        std::string Masks;
        std::string Expected;
    };
    // Names come in the order of the masks and sorted within each, so " *.jpg ;*.png" puts c.jpg
    // first. Case and the spaces around a mask are ignored. An empty list means all files, while
    // ";" holds just empty pieces and selects none; *.* also takes readme, which has no dot.
    const TCase Cases[] = {
        {"*.png;*.jpg", "A.PNG\r\nb.png\r\nc.jpg\r\n"},
        {"*.png; *.jpg", "A.PNG\r\nb.png\r\nc.jpg\r\n"},
        {" *.jpg ;*.png", "c.jpg\r\nA.PNG\r\nb.png\r\n"},
        {"*.png;*.PNG;a.png", "A.PNG\r\nb.png\r\n"},
        {"ef*.xml", "efFire.xml\r\nefSmoke.xml\r\n"},
        {"", "A.PNG\r\nb.png\r\nc.jpg\r\nefFire.xml\r\nefSmoke.xml\r\nreadme\r\nx.png.bak\r\n"},
        {"*.*", "A.PNG\r\nb.png\r\nc.jpg\r\nefFire.xml\r\nefSmoke.xml\r\nreadme\r\nx.png.bak\r\n"},
        {";", ""},
        {"?.jpg", "c.jpg\r\n"},
        {"*.gif", ""},
    };
    TLogCapture Log;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Masks);
        EXPECT_EQ(GetFileListByMask(Dir.Root.string(), C.Masks), C.Expected);
        EXPECT_EQ(GetFileListByMask(Dir.Root.string() + "/", C.Masks), C.Expected);
    }
    // A folder that does not exist gives an empty list and logs no error.
    EXPECT_EQ(GetFileListByMask(Dir.Path("missing"), "*.png"), "");
    EXPECT_EQ(GetFileListByMask(Dir.Path("sub") + "\\", ""), "deep.png\r\n");
    EXPECT_FALSE(Log.Contains("Error searching files"));
}

TEST(SurfaceMaskList, ListsTheArchiveEntriesOnceEach) {
    TScratch Dir;
    const std::string Archive = Dir.Path("game.zxc");
    ASSERT_TRUE(WriteWholeFile(Archive, BuildArchive({{"efSmoke.xml", "1"},
                                                      {"Back.png", "2"},
                                                      {"efFire.XML", "3"},
                                                      {"Back._JPG", "4"},
                                                      {"Back._PNG", "5"},
                                                      {"noext", "6"},
                                                      {"efA1.xml", "7"}})));
    TLogCapture Log;
    TFileFolder Folder(Archive);
    ASSERT_EQ(Folder.Dir().size(), 7u);

    struct TCase {
        std::string Masks;
        std::string Expected;
        bool Error;
    };
    // In "Back.?[jp]*" the ? takes the underscore and the set takes J or P. Back.png fails,
    // because its p goes to the ? and the n is not in the set.
    const TCase Cases[] = {
        {"ef*.xml", "efSmoke.xml\r\nefFire.XML\r\nefA1.xml\r\n", false},
        {"*.png; ef*.xml ;EF*.XML", "Back.png\r\nefSmoke.xml\r\nefFire.XML\r\nefA1.xml\r\n", false},
        {"Back.?[jp]*", "Back._JPG\r\nBack._PNG\r\n", false},
        {"ef[a-f]*.xml", "efFire.XML\r\nefA1.xml\r\n", false},
        {"ef[!a-f]*", "efSmoke.xml\r\n", false},
        {"ef[sx]*;ef?[0-9].xml", "efSmoke.xml\r\nefA1.xml\r\n", false},
        {"", "efSmoke.xml\r\nBack.png\r\nefFire.XML\r\nBack._JPG\r\nBack._PNG\r\nnoext\r\nefA1.xml\r\n",
         false},
        {"*", "efSmoke.xml\r\nBack.png\r\nefFire.XML\r\nBack._JPG\r\nBack._PNG\r\nnoext\r\nefA1.xml\r\n",
         false},
        {";", "", false},
        // An unclosed set fails its own piece only.
        {"ef[ab*;*.png", "Back.png\r\n", true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Masks);
        // The log spans all cases, so the errors are counted as a difference. The broken mask
        // reports once, not once for each of the seven entries.
        const int ErrorsBefore = Log.Count("Error searching files in Folder!");
        EXPECT_EQ(GetFileListByMaskFromFolder(Folder, C.Masks), C.Expected);
        EXPECT_EQ(Log.Count("Error searching files in Folder!") - ErrorsBefore, C.Error ? 1 : 0);
    }
    EXPECT_TRUE(
        Log.Contains("GetFileListByMaskFromFolder(..,ef[ab*;*.png) - Error searching files in Folder!"));
}

TEST(SurfaceMaskList, EntryMasks) {
    struct TCase {
        const char* Name;
        const char* Mask;
        bool Matches;
    };
    // A mask must cover the whole name. A ] right after the opening bracket and a - before the
    // closing one are ordinary characters. For "abcd" with "a*[cd]" the star must give up its
    // first try: c fits the set but leaves d over, so the star takes c as well.
    const TCase Cases[] = {
        {"abc", "ABC", true},     {"abc", "a?c", true},      {"abc", "a?", false}, {"abc", "*c", true},
        {"abc", "*b", false},     {"a.b", "*.*", true},      {"ab", "*.*", true},  {"", "*", true},
        {"", "", true},           {"x", "", false},          {"b", "[abc]", true}, {"B", "[abc]", true},
        {"d", "[a-c]", false},    {"d", "[!a-c]", true},     {"]", "[]]", true},   {"-", "[a-]", true},
        {"abcd", "a*[cd]", true}, {"abce", "a*[cd]", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + " / " + C.Mask);
        EXPECT_EQ(MatchesEntryMask(C.Name, C.Mask), C.Matches);
    }
    EXPECT_THROW(MatchesEntryMask("ab", "a[b"), std::invalid_argument);
    // The name ends before the set is reached, and the unclosed bracket still throws.
    EXPECT_THROW(MatchesEntryMask("a", "a[b"), std::invalid_argument);
}

} // namespace
