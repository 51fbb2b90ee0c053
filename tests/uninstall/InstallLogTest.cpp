/*
 * Checks how the uninstall log, an ini file, supplies messages, dialog pages and fonts. Tests that
 * need a log write it to disk, point LogFileName at it and ask for texts by section and name. The
 * log is read through the ini cache, which has to be flushed before another log takes its place.
 */
#include "uninstall/InstallLog.h"
#include "uninstall/qxRegIni.h"

#include "UninstallSupport.h"

#include <gtest/gtest.h>

namespace {

// Notes the calls as text in the order they arrive, so a test can check which controls were set
// and in what sequence.
class TRecordingDialog : public IDialogTexts {
public:
    void SetCaption(const std::string& Text) override { Calls.push_back("caption=" + Text); }
    void SetItemText(int Id, const std::string& Text) override {
        Calls.push_back(std::to_string(Id) + "=" + Text);
    }
    std::vector<std::string> Calls;
};

class InstallLog : public ::testing::Test {
protected:
    void UseLog(const std::string& Text) {
        WriteTestFile(Drives.Root + "c/Setup/install.log", Text);
        LogFileName = "C:\\Setup\\install.log";
    }
    // Runs before the member Drives is destroyed, so the cache lets go of the log while its folder
    // still exists, and the next test starts with an empty cache.
    void TearDown() override {
        FlushIniCache();
        LogFileName.clear();
    }
    TTempDrives Drives;
};

const char SampleLog[] = "[Strings]\r\n"
                         "AppID={1234-ABCD}\r\n"
                         "1=Sample Application Uninstall\r\n"
                         "10=Deleting file %s ...\r\n"
                         "11=Restoring %s at 100%d %s\r\n"
                         "12 = \"Two||lines\"\r\n"
                         "[Display]\r\n"
                         "Charset=204\r\n"
                         "[Dialog.DLG_START]\r\n"
                         "Caption=Uninstall\r\n"
                         "Title=Welcome\r\n"
                         "104=Welcome||to the uninstaller\r\n"
                         "106=Remove\r\n"
                         "Note=not a control\r\n"
                         "x107=not a control either\r\n";

TEST_F(InstallLog, ReadsTextsAndMessages) {
    UseLog(SampleLog);
    struct TCase {
        const char* Section;
        const char* Ident;
        const char* Text;
    };
    // In the log || stands for a line break and arrives as a single CR; the quotes around the
    // value are gone by then.
    const TCase Cases[] = {
        {"Strings", "AppID", "{1234-ABCD}"},
        {"strings", "12", "Two\rlines"},
        {"Strings", "99", "default"},
        {"Missing", "1", "default"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(GetLogString(C.Section, C.Ident, "default"), C.Text) << C.Ident;
    }
    EXPECT_EQ(GetAppString("1", ""), "Sample Application Uninstall");
    EXPECT_EQ(GetMessageText(2), "");
    // The file name brings a %s of its own, which must come through as text, so the filled-in
    // message is not scanned again. In message 11 only the first %s is replaced.
    EXPECT_EQ(FormatMessageText(10, "C:\\App\\a%s.dll"), "Deleting file C:\\App\\a%s.dll ...");
    EXPECT_EQ(FormatMessageText(11, "HKLM\\X\\v"), "Restoring HKLM\\X\\v at 100%d %s");
    EXPECT_EQ(FormatMessageText(15, "C:\\App"), "");
    EXPECT_EQ(MarkerFileName("C:\\Setup\\install.log"), "C:\\Setup\\install.sss");
    // The only dot belongs to the folder, so .sss is added to the name instead of replacing what
    // follows the dot.
    EXPECT_EQ(MarkerFileName("C:\\Set.up\\install"), "C:\\Set.up\\install.sss");
    EXPECT_EQ(UninstallKeyPath("{1234-ABCD}"),
              "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{1234-ABCD}");
}

TEST_F(InstallLog, FillsDialogPages) {
    UseLog(SampleLog);
    TRecordingDialog Start;
    LoadDialogTexts(Start, "DLG_START");
    // The caption, 400 and 401 are set in any case, empty if the log has no text for them. Then
    // come the lines with a plain number as name, in log order; Note and x107 are passed over.
    EXPECT_EQ(Start.Calls, (std::vector<std::string>{"caption=Uninstall", "400=Welcome", "401=",
                                                     "104=Welcome\rto the uninstaller", "106=Remove"}));
    TRecordingDialog Missing;
    LoadDialogTexts(Missing, "DLG_NONE");
    EXPECT_EQ(Missing.Calls, (std::vector<std::string>{"caption=", "400=", "401="}));
}

TEST_F(InstallLog, MakesFontsFromTheirTexts) {
    struct TCase {
        const char* FontText;
        const char* Face;
        int Size;
        uint32_t Styles, Color;
        int Height, Weight;
    };
    // The parts are face, size, color and styles. A size that is no number becomes 8 and such a
    // color 0; only capital style letters count, so ISbu? is italic and strike-out. Heights are
    // points x 96 / 72, rounded and negative: 10 gives 13.33 and so -13, 8 gives 10.67 and so -11.
    const TCase Cases[] = {
        {"MS Sans Serif,10,0,BU", "MS Sans Serif", 10, FontBold | FontUnderline, 0, -13, 700},
        {"MS Sans Serif,x", "MS Sans Serif", 8, 0, 0, -11, 400},
        {"MS Sans Serif,8", "MS Sans Serif", 8, 0, 0, -11, 400},
        {"Arial,12,255,ISbu?", "Arial", 12, FontItalic | FontStrikeOut, 255, -16, 400},
        {"'Face, with comma',9,red,B", "Face, with comma", 9, FontBold, 0, -12, 700},
        {"", "", 8, 0, 0, -11, 400},
    };
    for (const bool WithDisplay : {true, false}) {
        UseLog(WithDisplay ? SampleLog : "[Strings]\r\n1=x\r\n");
        for (const TCase& C : Cases) {
            std::string Face;
            int Size = 0;
            uint32_t Styles = 99, Color = 99;
            ParseFontSpec(C.FontText, Face, Size, Styles, Color);
            EXPECT_EQ(Face, C.Face) << C.FontText;
            EXPECT_EQ(Size, C.Size) << C.FontText;
            EXPECT_EQ(Styles, C.Styles) << C.FontText;
            EXPECT_EQ(Color, C.Color) << C.FontText;
            TLogFont Font;
            MakeLogFont(Face, Size, Styles, Font);
            EXPECT_EQ(Font.Height, C.Height) << C.FontText;
            EXPECT_EQ(Font.Weight, C.Weight) << C.FontText;
            EXPECT_EQ(Font.Italic, (C.Styles & FontItalic) != 0);
            EXPECT_EQ(Font.Underline, (C.Styles & FontUnderline) != 0);
            EXPECT_EQ(Font.StrikeOut, (C.Styles & FontStrikeOut) != 0);
            // The log's [Display] section sets 204; without it the font gets 1, the default
            // character set of Windows.
            EXPECT_EQ(Font.CharSet, WithDisplay ? 204 : 1);
        }
        FlushIniCache();
    }
    TLogFont Long;
    MakeLogFont(std::string(40, 'F'), 10, 0, Long, 120);
    // A Windows font record has room for 32 characters with the NUL, so 31 of the 40 are kept. The
    // last argument is dots per inch: 10 x 120 / 72 = 16.67, which rounds to 17.
    EXPECT_EQ(Long.FaceName, std::string(31, 'F'));
    EXPECT_EQ(Long.Height, -17);
}

} // namespace
