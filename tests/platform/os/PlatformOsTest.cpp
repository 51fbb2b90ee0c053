/*
 * Checks the small services the program builds on: random numbers, the clock, text conversion,
 * path lookup and file handling. Most tests compare a table of inputs with exact results. Those
 * that touch the disk each create a folder of their own, work only inside it and remove it at the
 * end. The clock test swaps a global object and has to put it back, since later tests share the
 * process.
 */
#include "platform/os/Clock.h"
#include "platform/os/CodePage.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// mkdtemp writes the chosen name over the X characters in place, so Pattern holds the real path
// afterwards. The result ends in a slash for file names to be appended, and the caller removes the
// folder.
std::string MakeTempFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "zor_os_XXXXXX").string();
    const char* Made = ::mkdtemp(Pattern.data());
    EXPECT_NE(Made, nullptr);
    return Pattern + "/";
}

// Each draw first steps the seed, seed * 134775813 + 1 modulo 2^32, and then scales it: (seed *
// range) >> 32 for integers, seed / 2^32 for reals. Changing either part would change the sequence
// that follows from a given seed.
TEST(Random, FollowsTheLinearCongruentialSequence) {
    SetRandSeed(0);
    EXPECT_EQ(RandomInt(100), 0); // seed 1: (1 * 100) >> 32
    EXPECT_EQ(RandSeed(), 1u);
    SetRandSeed(1);
    RandomInt(10);
    EXPECT_EQ(RandSeed(), 134775814u);
    SetRandSeed(0xFFFFFFFFu);
    const int32_t Drawn = RandomInt(1000);
    // The product wraps in 32 bits as the generator's must: the seed becomes 4160191484, and
    // 4160191484 * 1000 >> 32 gives 968. The scaling below needs 64 bits, or the upper half would
    // be lost.
    const uint32_t Seed = 0xFFFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(Drawn, static_cast<int32_t>((uint64_t{Seed} * 1000) >> 32));
    SetRandSeed(7);
    const double Real = RandomReal();
    // 7 * 134775813 + 1 = 943430692, which divided by 2^32 is about 0.2197.
    EXPECT_DOUBLE_EQ(Real, (7u * 134775813u + 1u) / 4294967296.0);
    EXPECT_GE(Real, 0.0);
    EXPECT_LT(Real, 1.0);
}

TEST(Clock, ReplacedClockIsUsedUntilPutBack) {
    TManualClock Manual(5000);
    ReplaceClockForTests(&Manual);
    EXPECT_EQ(Clock().NowMs(), 5000);
    Manual.Advance(25);
    EXPECT_EQ(Clock().NowMs(), 5025);
    ReplaceClockForTests(nullptr);
    // The manual clock stood at 5025, so a value this large shows that another clock answers
    // again.
    EXPECT_GT(Clock().NowMs(), 1000000000);
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    std::string All;
    for (int B = 0; B < 256; ++B) {
        All += static_cast<char>(B);
    }
    EXPECT_EQ(WideToCodePage(CodePageToWide(All)), All);
    EXPECT_EQ(CodePageToWide("\x80")[0], u'\u20AC');
    // Byte 0x81 has no character of its own and maps to the control code of the same number. That
    // is what lets the round trip above restore all 256 bytes.
    EXPECT_EQ(CodePageToWide("\x81")[0], u'\u0081');
    // A character that the code page lacks becomes a question mark, so this direction can lose
    // text.
    EXPECT_EQ(WideToCodePage(u"\u4E00"), "?");
}

TEST(CodePage, Utf8ConvertsBothWaysAndReplacesMalformedBytes) {
    struct TCase {
        std::string Utf8;
        std::u16string Wide;
    };
    // The last case lies above U+FFFF: its four bytes become two UTF-16 units, 0xD83D and 0xDE00,
    // and must join again on the way back.
    const TCase Cases[] = {
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Utf8);
        EXPECT_EQ(Utf8ToWide(C.Utf8), C.Wide);
        EXPECT_EQ(WideToUtf8(C.Wide), C.Utf8);
    }
    // A sequence cut short gives one replacement character. C0 80 is an overlong form of zero,
    // which UTF-8 forbids, and each of its two bytes is replaced.
    EXPECT_EQ(Utf8ToWide("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(Utf8ToWide("\xC0\x80"), u"\uFFFD\uFFFD");
    EXPECT_EQ(CodePageToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(Utf8ToCodePage("\xE2\x82\xAC"), "\x80");
}

TEST(Paths, BackslashesAndCaseResolveAgainstTheFileSystem) {
    const std::string Root = MakeTempFolder();
    ASSERT_TRUE(ForceFolders(Root + "GameFolder/Data/Scripts"));
    ASSERT_TRUE(WriteWholeFile(Root + "GameFolder/Data/Scripts/Options.xml", "x"));
    EXPECT_EQ(NativePath(Root + "gamefolder\\DATA\\scripts\\OPTIONS.XML"),
              Root + "GameFolder/Data/Scripts/Options.xml");
    // Folders that exist take their spelling on disk, while the new last part keeps the one given,
    // so a file about to be created gets the wanted name.
    EXPECT_EQ(NativePath(Root + "GAMEFOLDER\\new.txt"), Root + "GameFolder/new.txt");
    // With no match for the first part, only the backslash is changed.
    EXPECT_EQ(NativePath(Root + "missing\\Data"), Root + "missing/Data");
    std::filesystem::remove_all(Root);
}

TEST(Paths, BareFileNames) {
    struct TCase {
        const char* Name;
        bool Bare;
    };
    // Only the exact names "." and ".." are refused for their dots, so "..x" passes. The colon in
    // "C:x" is refused as well as both kinds of slash.
    const TCase Cases[] = {{"new1.xml", true}, {"", false},     {"..", false},  {".", false}, {"a/b", false},
                           {"a\\b", false},    {"/etc", false}, {"C:x", false}, {"..x", true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(IsBareFileName(C.Name), C.Bare);
    }
    EXPECT_EQ(ExtractFilePath("a\\b/c.txt"), "a\\b/");
    EXPECT_EQ(ExtractFileName("a\\b/c.txt"), "c.txt");
}

TEST(Files, WriteReadAppendAndList) {
    const std::string Root = MakeTempFolder();
    EXPECT_FALSE(ReadWholeFile(Root + "none").has_value());
    // The length is given because a plain literal would end at the zero byte; contents must be
    // kept as bytes, not as C strings.
    ASSERT_TRUE(WriteWholeFile(Root + "a.txt", std::string("one\0two", 7)));
    EXPECT_EQ(*ReadWholeFile(Root + "a.txt"), std::string("one\0two", 7));
    ASSERT_TRUE(WriteWholeFile(Root + "a.txt", "new"));
    EXPECT_EQ(*ReadWholeFile(Root + "a.txt"), "new");
    ASSERT_TRUE(AppendToFile(Root + "a.txt", "\r\nmore"));
    EXPECT_EQ(*ReadWholeFile(Root + "a.txt"), "new\r\nmore");
    ASSERT_TRUE(WriteWholeFile(Root + "B.XML", ""));
    ASSERT_TRUE(ForceFolders(Root + "sub"));
    auto Names = [&](const std::string& Mask) {
        std::vector<std::string> Result;
        for (const TFolderEntry& E : ListFolder(Root, Mask)) {
            Result.push_back(E.Name);
        }
        // The order in which a folder lists its entries is not fixed, so the names are sorted
        // before comparing. Capitals come first: "B.XML" precedes "a.txt".
        std::sort(Result.begin(), Result.end());
        return Result;
    };
    EXPECT_EQ(Names("*.xml"), std::vector<std::string>{"B.XML"});
    // "*.*" takes in names without a dot, and folders too, hence "sub".
    EXPECT_EQ(Names("*.*"), (std::vector<std::string>{"B.XML", "a.txt", "sub"}));
    EXPECT_EQ(Names("?.txt"), std::vector<std::string>{"a.txt"});
    // Writing does not create missing folders; ForceFolders has to come first.
    EXPECT_FALSE(WriteWholeFile(Root + "nofolder/x.txt", "x"));
    EXPECT_TRUE(FreeDiskSpace(Root).has_value());
    std::filesystem::remove_all(Root);
}

TEST(Files, TemporaryFilesLeftByACrashAreRemoved) {
    struct TCase {
        const char* Name;
        bool Temporary;
    };
    // The ending must be ".tmp", digits, an underscore and digits, with something in front of it.
    // The false rows each break one part of that: no number after or before the underscore, no
    // name, or a letter among the digits.
    const TCase Cases[] = {
        {"Players.dat.tmp1234_5678", true},
        {"options.cfg.tmp1_2", true},
        {"Players.dat", false},
        {"notes.tmp", false},
        {"a.tmp12_", false},
        {"a.tmp_12", false},
        {".tmp1_2", false},
        {"a.tmp1x_2", false},
    };
    const std::string Root = MakeTempFolder();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(IsTemporaryFileName(C.Name), C.Temporary);
        ASSERT_TRUE(WriteWholeFile(Root + C.Name, "x"));
    }
    // A folder of such a name is not ours to remove.
    ASSERT_TRUE(ForceFolders(Root + "kept.tmp3_4"));
    // Two files in the table have temporary names, and the folder is not counted.
    EXPECT_EQ(RemoveTemporaryFiles(Root), 2);
    for (const TCase& C : Cases) {
        EXPECT_EQ(FileExists(Root + C.Name), !C.Temporary) << C.Name;
    }
    EXPECT_TRUE(DirectoryExists(Root + "kept.tmp3_4"));
    std::filesystem::remove_all(Root);
}

TEST(Files, SetAsideTakesAFreeDatedName) {
    const std::string Root = MakeTempFolder();
    ASSERT_TRUE(WriteWholeFile(Root + "Players.dat", "first"));
    EXPECT_EQ(SetAside(Root + "Players.dat", "20261217-203000"),
              Root + "Players.dat.damaged-20261217-203000");
    // A folder now takes the old name, so the second call shows that folders are moved too and
    // that a taken target name gets "-2".
    ASSERT_TRUE(ForceFolders(Root + "Players.dat"));
    EXPECT_EQ(SetAside(Root + "Players.dat", "20261217-203000"),
              Root + "Players.dat.damaged-20261217-203000-2");
    EXPECT_EQ(ReadWholeFile(Root + "Players.dat.damaged-20261217-203000"), "first");
    EXPECT_TRUE(DirectoryExists(Root + "Players.dat.damaged-20261217-203000-2"));
    EXPECT_FALSE(PathExists(Root + "Players.dat"));
    // Nothing is left under that name, and the empty result reports it.
    EXPECT_EQ(SetAside(Root + "Players.dat", "20261217-203000"), "");
    std::filesystem::remove_all(Root);
}

TEST(Files, LinesAreReadWithoutHoldingMoreThanTheLongestLineAllowed) {
    const std::string Root = MakeTempFolder();
    // The long line is reported once, cut to the limit of 10 characters and flagged. Line ends are
    // not passed on, the empty line still counts, and the last line needs no line end.
    ASSERT_TRUE(WriteWholeFile(Root + "a.txt", "one\r\n" + std::string(200000, 'x') + "\r\n\r\nlast"));
    std::vector<std::pair<std::string, bool>> Lines;
    EXPECT_TRUE(ReadFileLines(Root + "a.txt", 10, [&](const std::string& Line, bool TooLong) {
        Lines.emplace_back(Line, TooLong);
    }));
    const std::vector<std::pair<std::string, bool>> Expected = {
        {"one", false}, {"xxxxxxxxxx", true}, {"", false}, {"last", false}};
    EXPECT_EQ(Lines, Expected);
    EXPECT_FALSE(ReadFileLines(Root + "none.txt", 10, [](const std::string&, bool) {}));
    // A folder is refused just like a missing file.
    EXPECT_FALSE(ReadFileLines(Root, 10, [](const std::string&, bool) {}));
    std::filesystem::remove_all(Root);
}

TEST(Files, MaskMatching) {
    struct TCase {
        const char* Name;
        const char* Mask;
        bool Match;
    };
    // A mask must cover the whole name, so "xef1.xml" and "a.lng.bak" fail. Case is ignored, ".*"
    // also fits a name without a dot, and "?" stands for exactly one character, which "ac" lacks.
    const TCase Cases[] = {
        {"ef1.xml", "ef*.xml", true},  {"EF1.XML", "ef*.xml", true}, {"xef1.xml", "ef*.xml", false},
        {"readme", "*.*", true},       {"readme", "readme.*", true}, {"ENU_a.lng", "*.lng", true},
        {"a.lng.bak", "*.lng", false}, {"abc", "a?c", true},         {"ac", "a?c", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + " ~ " + C.Mask);
        EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Match);
    }
}

} // namespace
