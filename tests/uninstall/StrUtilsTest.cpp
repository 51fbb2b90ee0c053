/*
 * Checks the small helpers for text, numbers, switches, window placement and message boxes, mostly
 * with tables of input and expected result. The command-line parameters, OwnerWindow, MsgBoxFlags
 * and AppTitle are shared by the whole process, so the tests that set them put them back at their
 * end.
 */
#include "uninstall/qxArithm.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"

#include "UninstallSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(StrUtils, FieldsAndQuotes) {
    struct TCase {
        int N;
        const char* Text;
        const char* Field;
    };
    // Fields count from 1; field 0 and fields past the end are empty. Single quotes protect a
    // comma and are then removed, with '' read as one quote, while double quotes protect it but
    // stay in the result.
    const TCase Cases[] = {
        {2, "a,'b,c',d", "b,c"},
        {4, "a,'b,c',d", ""},
        {3, "a,'b,c',d", "d"},
        {1, "\"x,y\",z", "\"x,y\""},
        {2, "\"x,y\",z", "z"},
        {1, "", ""},
        {2, "a,,c", ""},
        {3, "a,,c", "c"},
        {0, "a", ""},
        {1, "'it''s',b", "it's"},
        {2, "a,'open,b", "open,b"}, // an unclosed quote runs to the end
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Text) + " field " + std::to_string(C.N));
        EXPECT_EQ(ExtractField(C.N, C.Text, ","), C.Field);
    }
}

TEST(StrUtils, DequoteAndSplitting) {
    // Reading stops at the closing quote and drops what follows. Text that does not begin with the
    // quote comes back whole, as the next line shows.
    EXPECT_EQ(DequoteStr("\"say \"\"hi\"\"\" rest", '"'), "say \"hi\"");
    EXPECT_EQ(DequoteStr("plain \"x\"", '"'), "plain \"x\"");
    EXPECT_EQ(DequoteStr("\"open", '"'), "open");
    // Both functions split at the first delimiter. Without one, CopyBefore gives the whole text
    // and CopyAfter nothing.
    EXPECT_EQ(CopyBefore("a=b=c", '='), "a");
    EXPECT_EQ(CopyBefore("abc", '='), "abc");
    EXPECT_EQ(CopyAfter("a=b=c", '='), "b=c");
    EXPECT_EQ(CopyAfter("abc", '='), "");
    EXPECT_EQ(GetNameOfLine("k=v"), "k");
    EXPECT_EQ(GetValueOfLine("k=v=w"), "v=w");
    // The replacement is not scanned again.
    EXPECT_EQ(ReplaceStr("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceStr("x||y||", "||", "\r"), "x\ry\r");
    // An empty search text matches nowhere and leaves the text as it was.
    EXPECT_EQ(ReplaceStr("abc", "", "z"), "abc");
    EXPECT_EQ(StripBlanks(" 0A 0b FF "), "0A0bFF");
    EXPECT_EQ(PadLeft('0', "7", 3), "007");
    EXPECT_EQ(PadLeft('0', "1234", 3), "1234");
}

TEST(StrUtils, Numbers) {
    struct TCase {
        const char* Text;
        uint32_t Value;
    };
    // No valid row has the value 7, so a 7 shows that the default was used. 4294967296 is one more
    // than 32 bits hold, and -1 wraps to the highest value.
    const TCase DWords[] = {
        {"4294967295", 4294967295u},
        {"2147483648", 2147483648u},
        {"3000000000", 3000000000u},
        {"12x", 7},
        {"", 7},
        {"4294967296", 7},
        {"99999999999", 7},
        {"-1", 4294967295u},
        {"0", 0},
        {"42", 42},
    };
    for (const TCase& C : DWords) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(StrToDWordDef(C.Text, 7), C.Value);
    }
    EXPECT_EQ(IntToRadix(0, 3, 32), "000");
    // 1023 is 31 * 32 + 31, so its digits are VV, filled up with zeros to three places.
    EXPECT_EQ(IntToRadix(1023, 3, 32), "0VV");
    EXPECT_EQ(IntToRadix(31, 5, 32), "0000V");
    EXPECT_EQ(IntToRadix(0, 0, 32), "0");
    EXPECT_EQ(IntToHexStr(255, 4), "00FF");
    // The width is a minimum: -1 has eight hexadecimal digits and keeps them all. HexToInt reads
    // the same eight digits back as -1.
    EXPECT_EQ(IntToHexStr(-1, 2), "FFFFFFFF");
    EXPECT_EQ(HexToInt("1F"), 31);
    EXPECT_EQ(HexToInt("$1f"), 31);
    EXPECT_EQ(HexToInt("zz"), 0);
    EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
    EXPECT_EQ(DWordToStr(4294967295u), "4294967295");
    EXPECT_EQ(StrToColor("255"), 255u);
    EXPECT_EQ(StrToColor("red"), 0u);
    EXPECT_EQ(StrToIntDef(" 10", 8), 10);
    EXPECT_EQ(StrToIntDef("x", 8), 8);
    // One above the highest signed value, so the default 8 is given; the lowest value in the next
    // line still fits.
    EXPECT_EQ(StrToIntDef("2147483648", 8), 8);
    EXPECT_EQ(StrToIntDef("-2147483648", 8), INT32_MIN);
    EXPECT_EQ(IIF(true, 1, 2), 1);
    EXPECT_EQ(IIF<std::string>(false, "a", "b"), "b");
}

TEST(StrUtils, Switches) {
    struct TCase {
        std::vector<std::string> Params;
        bool Found;
    };
    // A switch starts with one "/" or "-", may stand at any position and ignores case. A second
    // dash counts as part of the name, so "--rollback" does not match.
    const TCase Cases[] = {
        {{"/ROLLBACK"}, true},
        {{"-Rollback"}, true},
        {{"rollback"}, false},
        {{"-"}, false},
        {{"install.log", "-rollback"}, true},
        {{"--rollback"}, false},
        {{}, false},
    };
    for (const TCase& C : Cases) {
        SetCmdLineParams(C.Params);
        EXPECT_EQ(HasSwitch("rollback"), C.Found) << (C.Params.empty() ? "" : C.Params.back());
    }
    SetCmdLineParams({"-Rollback"});
    // With the last argument false, upper and lower case have to agree.
    EXPECT_FALSE(HasCmdLineSwitch("rollback", "-", false));
    EXPECT_TRUE(HasCmdLineSwitch("Rollback", "-", false));
    SetCmdLineParams({});
}

TEST(StrUtils, OemAndFormatting) {
    EXPECT_EQ(StrToOem("abc"), "abc");
    EXPECT_EQ(StrToOem("\xE9\xC4"), "\x82\x8E"); // e acute, A umlaut
    EXPECT_EQ(StrToOem("\x80"), "?");            // the euro sign has no place there
    // The %s inside the argument is not filled in again, and in the next line only the first %s of
    // the format is replaced.
    EXPECT_EQ(FormatOneArg("Deleting %s ...", "C:\\a%sb"), "Deleting C:\\a%sb ...");
    EXPECT_EQ(FormatOneArg("%s and %s, 100%d", "x"), "x and %s, 100%d");
    EXPECT_EQ(FormatOneArg("no argument", "x"), "no argument");
    // Control characters go at both ends along with the blanks; the blank in the middle stays.
    EXPECT_EQ(Trim("\t a b \x1A\r"), "a b");
}

TEST(Utils, RectanglesStayOnTheScreen) {
    struct TCase {
        TRect Window, WorkArea;
        TRect Placed;
    };
    // The window is centred in the work area: (800 - 200) / 2 = 300 and (560 - 100) / 2 = 230,
    // with halves rounded down in the second row. A window wider than the screen starts at 0
    // instead of -100. In the last row 700 + 200 would pass the right edge at 800, so the window
    // moves left to 600.
    const TCase Cases[] = {
        {MakeRect(0, 0, 200, 100), MakeRect(0, 0, 800, 560), MakeRect(300, 230, 200, 100)},
        {MakeRect(0, 0, 201, 101), MakeRect(0, 0, 800, 560), MakeRect(299, 229, 201, 101)},
        {MakeRect(0, 0, 1000, 100), MakeRect(0, 0, 800, 560), MakeRect(0, 230, 1000, 100)},
        {MakeRect(0, 0, 200, 100), MakeRect(700, 0, 200, 600), MakeRect(600, 250, 200, 100)},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(CenteredRect(C.Window, C.WorkArea, 800, 600), C.Placed) << C.WorkArea.Left;
    }
}

} // namespace

namespace {

TEST(Utils, ErrorAndWarningBoxesCarryTheTitleAndIcon) {
    TRecordingUi Ui;
    OwnerWindow = 5;
    MsgBoxFlags = MbSetForeground;
    AppTitle.clear();
    ErrorBox("bad");
    WarningBox("careful");
    AppTitle = "Corvane Uninstaller";
    // With AppTitle set, it replaces the "Error" title that an empty one falls back to; the flags
    // still tell the kind of box.
    ErrorBox("Installation log file x not found!");
    EXPECT_EQ(Ui.Calls, (std::vector<std::string>{
                            "box 1005|Error|bad|12010",
                            "box 1005|Warning|careful|12030",
                            "box 1005|Corvane Uninstaller|Installation log file x not found!|12010",
                        }));
    OwnerWindow = 0;
    MsgBoxFlags = 0;
    AppTitle.clear();
}

} // namespace
