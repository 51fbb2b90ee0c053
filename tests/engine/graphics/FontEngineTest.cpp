/*
 * Tests how the font engine loads fonts from files, streams and archives, and how it wraps text.
 * Most tests write small XML files into a scratch data folder, load them by name and then look at
 * the engine's Objects, which keep the loading order. Failures are compared as text through
 * FailureOf, which gives an empty string when nothing was thrown. The tests also pin what a failed
 * load leaves behind, since a font can stay in the engine with only some of its attributes set.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/FileFolderWriter.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "platform/os/Files.h"
#include "platform/os/FolderIndex.h"
#include "platform/vcl/Streams.h"
#include "support/LogCapture.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using font_test::FailureOf;
using font_test::TScratch;

std::vector<std::string> NamesOf(const TZorFontEngine& Engine) {
    std::vector<std::string> Names;
    for (const auto& Object : Engine.Objects) {
        Names.push_back(Object->Name());
    }
    return Names;
}

// Throws instead of returning something unusable: at() for an index out of range, the reference
// cast for an object that is not a font.
const TZorFont& FontAt(const TZorFontEngine& Engine, size_t Index) {
    return dynamic_cast<const TZorFont&>(*Engine.Objects.at(Index));
}

// The ASSERT leaves only this function, which is why it must return void. After a failed write the
// test is marked as failed but its body runs on.
void WriteFile(const std::string& Path, const std::string& Text) {
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    ASSERT_TRUE(WriteWholeFile(Path, Text)) << Path;
}

// The last three numbers of a metrics entry add up to the glyph's advance: 0 + 0 + 7 = 7 for the
// blank (32) and 1 + 12 + 1 = 14 for A (65). "A A" is therefore 14 + 7 + 14 = 35 wide, the width
// expected in the tests below.
const std::string kBigFont = "<ZorFont Name=\"Big\" Height=\"16\" Picture=\"BigFont.png\" "
                             "Metrics=\"32:0:0:0:0:7,65:8:0:1:12:1\"/>\r\n";

class FontEngineTest : public testing::Test {
protected:
    // The font classes have to be registered before any test runs, because objects are asked for
    // by class name, as in AddObject with "TZorFont".
    void SetUp() override {
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        Engine.DataFolder = Data.Folder();
    }
    void TearDown() override { FinalizeZorBaseClasses(); }

    // Declared before Engine, so it is destroyed after it. Its Folder() ends with a separator,
    // which lets the tests append file names directly.
    TScratch Data;
    TZorFontEngine Engine;
};

TEST_F(FontEngineTest, LoadsNamedFontsFromAnywhereInTheDataFolder) {
    WriteFile(Data.Folder() + "Data/Fonts/Big.xml", kBigFont);
    WriteFile(
        Data.Folder() + "Small.xml",
        "<ZorFont Name=\"Small\" Picture=\"SmallFont.png\" Height=\"9\" Tag=\"4\" ParentName=\"Big\"/>\r\n");
    WriteFile(Data.Folder() + "Data/Fonts/Plain.xml", "<ZorFont Name=\"Plain\"/>\r\n");
    WriteFile(Data.Folder() + "Data/Again.xml", "<ZorFont Name=\"Again\" Picture=\"BigFont.png\"/>\r\n");

    // Names are given without ".xml" and one per line. The files lie at different depths, yet the
    // fonts come out in the order of this list and not in folder order.
    Engine.LoadFontsFromFiles("Big\r\nSmall\r\nPlain\r\nAgain\r\n");

    EXPECT_EQ(NamesOf(Engine), (std::vector<std::string>{"Big", "Small", "Plain", "Again"}));
    const TZorFont& Big = FontAt(Engine, 0);
    EXPECT_EQ(Big.Height, 16);
    EXPECT_EQ(Big.TextWidth(u"A A"), 35);
    EXPECT_EQ(Big.GetFontEngine(), &Engine);
    const TZorFont& Small = FontAt(Engine, 1);
    EXPECT_EQ(Small.Height, 9);
    EXPECT_EQ(Small.Tag, 4);
    EXPECT_EQ(Small.ParentName, "Big");
    // Plain has no picture and adds no empty line. The picture shared by Big and Again is listed
    // twice, so the list follows the fonts and is not reduced to distinct names.
    EXPECT_EQ(Engine.GetPicturesList(), "BigFont.png\r\nSmallFont.png\r\nBigFont.png");

    // Blank name lists load nothing.
    Engine.LoadFontsFromFiles(" \r\n\t");
    Engine.LoadFontsFromFiles("");
    EXPECT_EQ(Engine.Objects.size(), 4u);
}

// Attributes take effect one by one in file order, and a bad one stops the rest without undoing
// those before it. In the case with two Height attributes, 5 is set, then the name, then "x"
// fails, leaving F with height 5. A child element's Height does not touch the font, and a root
// element of another name, even one differing only in case, is passed over without a failure.
TEST_F(FontEngineTest, LoadFromFileAppliesTheAttributesInOrder) {
    struct TCase {
        const char* Text;
        bool Fails;
        const char* Name; // of the one font left; nullptr when none was added
        int32_t Height;
    };
    const TCase Cases[] = {
        {"<ZorFont Name=\"F\" Height=\"16\" Metrics=\"32:0:0:0:0:7\"/>", false, "F", 16},
        {"<?xml version=\"1.0\"?>\r\n<ZorFont Name=\"F\" Height=\"3\">\r\n<Child "
         "Height=\"9\"/>\r\n</ZorFont>",
         false, "F", 3},
        {"<Other Name=\"F\" Height=\"16\"/>", false, nullptr, 0}, // not a font file
        {"<zorfont Name=\"F\"/>", false, nullptr, 0},
        // A failure keeps the font with what was set before it.
        {"<ZorFont Name=\"F\" Height=\"7\" Colour=\"red\" Picture=\"P\"/>", true, "F", 7},
        {"<ZorFont Height=\"5\" Name=\"F\" Height=\"x\"/>", true, "F", 5},
        {"<ZorFont Name=\"F\" Height=\"2\" Metrics=\"1,\"/>", true, "F", 2},
        {"", true, nullptr, 0},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // A new engine for each case, as the cases reuse the name F and a taken name is itself a
        // failure.
        TZorFontEngine Fresh;
        Fresh.DataFolder = Data.Folder();
        WriteFile(Data.Folder() + "Case.xml", Case.Text);
        EXPECT_EQ(FailureOf([&] { Fresh.LoadFromFile("Case.xml"); }).empty(), !Case.Fails);
        if (!Case.Name) {
            EXPECT_TRUE(Fresh.Objects.empty());
            continue;
        }
        ASSERT_EQ(Fresh.Objects.size(), 1u);
        EXPECT_EQ(FontAt(Fresh, 0).Name(), Case.Name);
        EXPECT_EQ(FontAt(Fresh, 0).Height, Case.Height);
        // Also holds for the case that has a Picture: it stands after the unknown attribute
        // Colour, so it is not reached.
        EXPECT_EQ(FontAt(Fresh, 0).Picture, "");
    }
}

// Twin's Height comes before its Name, so the font is already in the engine with height 8 when the
// name is refused. It stays there unnamed, and the list is abandoned, so After is not loaded.
// Looking up "Big" still gives the first font.
TEST_F(FontEngineTest, ATakenNameStopsTheLoad) {
    WriteFile(Data.Folder() + "Big.xml", kBigFont);
    WriteFile(Data.Folder() + "Twin.xml", "<ZorFont Height=\"8\" Name=\"Big\" Picture=\"Twin.png\"/>\r\n");
    WriteFile(Data.Folder() + "After.xml", "<ZorFont Name=\"After\"/>\r\n");
    EXPECT_EQ(FailureOf([&] { Engine.LoadFontsFromFiles("Big\r\nTwin\r\nAfter"); }),
              "Exception error in [TZorObject.SetName]");
    ASSERT_EQ(NamesOf(Engine), (std::vector<std::string>{"Big", ""}));
    EXPECT_EQ(FontAt(Engine, 1).Height, 8);
    EXPECT_EQ(Engine.GetObjectByName("Big"), Engine.Objects[0].get());
}

TEST_F(FontEngineTest, FontFilesAreFoundOnlyInTheDataFolder) {
    // A file in the process's current folder is not a font of the data.
    TScratch Elsewhere("_elsewhere");
    WriteFile(Elsewhere.Folder() + "Stray.xml", "<ZorFont Name=\"Stray\"/>\r\n");
    WriteFile(Elsewhere.Folder() + "Outside.xml", "<ZorFont Name=\"Outside\"/>\r\n");
    const std::filesystem::path Previous = std::filesystem::current_path();
    // The current folder belongs to the whole process. FailureOf turns the failure into a string,
    // so the old folder is put back before anything is checked and later tests are not affected.
    std::filesystem::current_path(Elsewhere.Root);
    const std::string Missing = FailureOf([&] { Engine.LoadFontsFromFiles("Stray"); });
    std::filesystem::current_path(Previous);
    EXPECT_EQ(Missing, "Cannot open file \"" + Data.Folder() + "Stray.xml\"");

    // Names from the data are bare file names.
    struct TCase {
        const char* Names;
        const char* Failure;
    };
    // A backslash and a drive prefix are refused as well, although both are ordinary characters in
    // a POSIX file name. The message quotes the name with ".xml" already added.
    const TCase Cases[] = {
        {"../Outside", "Font file name \"../Outside.xml\" is not a bare file name"},
        {"Sub\\Outside", "Font file name \"Sub\\Outside.xml\" is not a bare file name"},
        {"C:Outside", "Font file name \"C:Outside.xml\" is not a bare file name"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Names);
        EXPECT_EQ(FailureOf([&] { Engine.LoadFontsFromFiles(Case.Names); }), Case.Failure);
    }
    EXPECT_TRUE(Engine.Objects.empty());

    // A program may still name a file by its full path.
    Engine.LoadFromFile(Elsewhere.Folder() + "Outside.xml");
    EXPECT_EQ(NamesOf(Engine), std::vector<std::string>{"Outside"});
}

// Runs the same lookups twice, by walking the folders and through a prepared index, and expects
// equal results. Names match without regard to case, A is taken before B, and CASE.xml wins over
// case.xml even when "case" is asked for. A folder called Dir.xml does not count as a file. The
// search reaches eight folders below the root: Data/1/2/3/4/5/6/7 is the eighth, so Eight is found
// and Nine, one deeper, is not.
TEST_F(FontEngineTest, AFontFileIsFoundInTheTreeAlreadyReadAsTheWalkFindsIt) {
    const std::string Root = Data.Folder();
    const auto Font = [](const std::string& Name) { return "<ZorFont Name=\"" + Name + "\"/>\r\n"; };
    WriteFile(Root + "Data/A/Dup.xml", Font("DupA"));
    WriteFile(Root + "Data/B/Dup.xml", Font("DupB"));
    WriteFile(Root + "Data/B/CASE.xml", Font("CaseUpper"));
    std::ofstream(Root + "Data/B/case.xml") << Font("CaseLower"); // beside CASE.xml, not over it
    std::filesystem::create_directories(Root + "Data/A/Dir.xml");
    WriteFile(Root + "Data/B/Dir.xml", Font("DirFile"));
    WriteFile(Root + "Data/1/2/3/4/5/6/7/Eight.xml", Font("Eight"));
    WriteFile(Root + "Data/1/2/3/4/5/6/7/8/Nine.xml", Font("Nine"));
    // Must be built after the files above and before Late.xml. That makes Late the case where the
    // index is out of date and the font has to be found all the same.
    const TFolderIndex Index(Root);
    WriteFile(Root + "Data/New/Late.xml", Font("Late")); // made after the tree was read

    const struct {
        const char* Name;
        const char* Font; // the font loaded, or the file that could not be opened
    } Cases[] = {
        {"Dup", "DupA"},    {"DUP", "DupA"},      {"case", "CaseUpper"}, {"Dir", "DirFile"},
        {"Eight", "Eight"}, {"Nine", "Nine.xml"}, {"Late", "Late"},      {"Missing", "Missing.xml"},
    };
    for (const bool Indexed : {false, true}) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Name) + (Indexed ? " through the index" : " by the walk"));
            TZorFontEngine Fresh;
            Fresh.DataFolder = Root;
            if (Indexed) {
                // Hands out a pointer to the index declared above, which outlives each Fresh
                // engine. A null result tells that no index covers the folder.
                Fresh.ReadTree = [&Index](const std::string& Folder) {
                    return Index.Holds(Folder) ? &Index : nullptr;
                };
            }
            const std::string Failure = FailureOf([&] { Fresh.LoadFontsFromFiles(Case.Name); });
            // One column serves both outcomes without letting one pass for the other. If Dup
            // failed to load, the message would name Dup.xml while the case says DupA, and the
            // comparison would fail.
            if (Fresh.Objects.empty()) {
                EXPECT_EQ(Failure, "Cannot open file \"" + Root + Case.Font + "\"");
            } else {
                EXPECT_EQ(FontAt(Fresh, 0).Name(), Case.Font);
            }
        }
    }
}

// Unlike LoadFromFile, the stream form does not require the element to be called ZorFont. Elements
// after the first are ignored, so G does not appear. Text with no element fails before a font is
// added, which leaves the count at 1.
TEST_F(FontEngineTest, LoadFromStreamTakesTheFirstElementWhateverItsName) {
    TMemoryStream Any("<Anything Name=\"F\" Height=\"12\"/><ZorFont Name=\"G\"/>");
    Engine.LoadFromStream(Any);
    EXPECT_EQ(NamesOf(Engine), std::vector<std::string>{"F"});
    EXPECT_EQ(FontAt(Engine, 0).Height, 12);

    TMemoryStream NoElement("just text");
    EXPECT_NE(FailureOf([&] { Engine.LoadFromStream(NoElement); }), "");
    EXPECT_EQ(Engine.Objects.size(), 1u);
}

TEST_F(FontEngineTest, LoadsFontsFromTheArchiveAndLogsEachOutcome) {
    const std::string Archive = Data.Folder() + "game.zxc";
    ASSERT_TRUE(WriteWholeFile(Archive, BuildArchive({
                                            {"Big.xml", kBigFont},
                                            {"Bad.xml", "<ZorFont Name=\"Bad\" Metrics=\"1,\"/>"},
                                            {"Empty.xml", ""},
                                        })));
    TFileFolder Folder(Archive);
    TLogCapture Log;

    // One bad entry does not stop the list here, in contrast to LoadFontsFromFiles. Each of the
    // four names writes one log line. Bad keeps its place among the objects because its Name was
    // set before the metrics failed, while Missing and Empty add no font.
    Engine.LoadFontsFromFileFolder("Big\r\nMissing\r\nBad\r\nEmpty", Folder);

    EXPECT_EQ(NamesOf(Engine), (std::vector<std::string>{"Big", "Bad"}));
    EXPECT_EQ(FontAt(Engine, 0).TextWidth(u"A A"), 35);
    EXPECT_EQ(Log.Count("TZorFontEngine.LoadFromFileFolder"), 4);
    EXPECT_TRUE(Log.Contains(" TZorFontEngine.LoadFromFileFolder(Big.xml,..) - Done"));
    EXPECT_TRUE(Log.Contains(
        "ERROR !!! TZorFontEngine.LoadFromFileFolder(Missing.xml) - File do not exists in folder!"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorFontEngine.LoadFromFileFolder(Bad.xml) - Error loading file!"));
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorFontEngine.LoadFromFileFolder(Empty.xml) - Error loading file!"));

    // A blank list has no names to try, so the count of log lines stays at 4.
    Engine.LoadFontsFromFileFolder("  ", Folder);
    EXPECT_EQ(Log.Count("TZorFontEngine.LoadFromFileFolder"), 4);
}

// A font that cannot be parsed is logged and swallowed, but an archive that cannot be read is a
// failure for the caller, with no log line and no font added.
TEST_F(FontEngineTest, AFailingArchiveReachesTheCaller) {
    const std::string Archive = Data.Folder() + "game.zxc";
    const std::string Bytes = BuildArchive({{"Big.xml", kBigFont}});
    ASSERT_TRUE(WriteWholeFile(Archive, Bytes));
    TFileFolder Folder(Archive);
    // The entry's bytes are gone after the directory was read.
    ASSERT_TRUE(WriteWholeFile(Archive, Bytes.substr(0, Bytes.size() - 10)));
    TLogCapture Log;
    EXPECT_EQ(FailureOf([&] { Engine.LoadFromFileFolder("Big.xml", Folder); }),
              "Cannot load file (wrong file size)");
    EXPECT_TRUE(Engine.Objects.empty());
    EXPECT_EQ(Log.Count("TZorFontEngine.LoadFromFileFolder"), 0);
}

// Every glyph advances 10 pixels: a to z and the blank.
std::string MonospaceMetrics() {
    std::string Metrics = "32:0:0:0:8:2";
    // Each entry brings its own leading comma, so the list does not end in an empty entry. The
    // loop relies on a to z having consecutive codes, as in ASCII.
    for (char Ch = 'a'; Ch <= 'z'; ++Ch) {
        Metrics += "," + std::to_string(static_cast<int>(Ch)) + ":0:0:0:8:2";
    }
    return Metrics;
}

// Each glyph is 10 wide. "hello world" needs 110, so at 100 it breaks after the blank, which stays
// at the end of the first line. A word too long for a line is cut while the piece is still
// narrower than the limit: at 50, "abcdefgh" gives "abcd" at 40, as a fifth letter would reach 50.
// A line ending in a blank may fill the width exactly, as "ab cd " does at 60.
TEST_F(FontEngineTest, WrapTextBreaksAtBlanksAndCutsLongWords) {
    Engine.AddObject("Mono", "", "TZorFont");
    // The cast is unchecked and relies on the class name passed to AddObject just before.
    static_cast<TZorFont*>(Engine.GetObjectByName("Mono"))->SetMetrics(MonospaceMetrics());
    struct TCase {
        const char* FontName;
        int32_t MaxWidth;
        const char16_t* Text;
        const char16_t* Lines;
    };
    const TCase Cases[] = {
        {"Mono", 200, u"hello world", u"hello world"},
        {"Mono", 100, u"hello world", u"hello \r\nworld"},
        {"Mono", 60, u"ab cd ef gh", u"ab cd \r\nef gh"},
        {"Mono", 50, u"abcdefgh", u"abcd\r\nefgh"},
        {"Mono", 50, u"ab cdefgh", u"ab \r\ncdef\r\ngh"},
        {"Mono", 100, u"", u""},
        {"Nobody", 100, u"hello world", u""},
        {"mono", 100, u"hello world", u""}, // names are case-sensitive
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.FontName) + " " + std::to_string(Case.MaxWidth) + " " +
                     testing::PrintToString(std::u16string(Case.Text)));
        // Starts with text in it, so the cases that expect an empty result prove that WrapText
        // clears the output, also when the font is unknown.
        std::u16string Lines = u"left over";
        Engine.WrapText(Case.FontName, Case.MaxWidth, Case.Text, Lines);
        EXPECT_EQ(Lines, Case.Lines);
    }
}

} // namespace
