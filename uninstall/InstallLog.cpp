/*
 * Gives the uninstaller its texts, fonts and derived names out of the ini file named by
 * LogFileName, which must be set before a text is read or a font is made. Texts pass through
 * GetLogString, which turns "||" into CR, in the default as well as in a stored value. Font text
 * goes first to ParseFontSpec, and its face, size and styles then go to MakeLogFont.
 * LoadDialogTexts fills a whole dialog through IDialogTexts, so it needs no knowledge of the layer
 * behind it.
 */
#include "uninstall/InstallLog.h"

#include "platform/os/Paths.h"
#include "uninstall/qxRegIni.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"

#include <vector>

std::string LogFileName;

namespace {

std::string WithLineBreaks(const std::string& Text) {
    return ReplaceStr(Text, "||", "\r");
}

// Size x Numerator / Denominator rounded to the nearest integer, halves away from zero.
int MulDiv(int Size, int Numerator, int Denominator) {
    // The product is taken in 64 bits, so a large size cannot overflow before the division.
    const int64_t Product = static_cast<int64_t>(Size) * Numerator;
    const int64_t Half = Denominator / 2;
    return static_cast<int>(Product >= 0 ? (Product + Half) / Denominator : (Product - Half) / Denominator);
}

} // namespace

std::string GetLogString(const std::string& Section, const std::string& Ident, const std::string& Default) {
    return WithLineBreaks(IniReadString(LogFileName, Section, Ident, Default));
}

std::string GetAppString(const std::string& Ident, const std::string& Default) {
    return GetLogString("Strings", Ident, Default);
}

std::string GetMessageText(int Number) {
    return GetAppString(std::to_string(Number), "");
}

std::string FormatMessageText(int Number, const std::string& Arg) {
    return FormatOneArg(GetMessageText(Number), Arg);
}

std::string MarkerFileName(const std::string& LogName) {
    const size_t Dot = LogName.rfind('.');
    const size_t Separator = LogName.find_last_of("\\/:");
    // A dot before the last separator belongs to a folder: "a.b/setup" becomes "a.b/setup.sss",
    // while "a.b/setup.log" loses its extension first.
    if (Dot == std::string::npos || (Separator != std::string::npos && Dot < Separator)) {
        return LogName + ".sss";
    }
    return LogName.substr(0, Dot) + ".sss";
}

std::string UninstallKeyPath(const std::string& AppID) {
    return "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + AppID;
}

uint32_t ParseFontStyles(const std::string& Letters) {
    uint32_t Styles = 0;
    for (char C : Letters) {
        switch (C) {
        case 'B':
            Styles |= FontBold;
            break;
        case 'I':
            Styles |= FontItalic;
            break;
        case 'U':
            Styles |= FontUnderline;
            break;
        case 'S':
            Styles |= FontStrikeOut;
            break;
        default:
            break;
        }
    }
    return Styles;
}

void ParseFontSpec(const std::string& FontText, std::string& Face, int& Size, uint32_t& Styles,
                   uint32_t& Color) {
    // Fields count from 1, so "Face,12,0,BI" gives size 12 and styles 1 | 2 = 3.
    Face = ExtractField(1, FontText, ",");
    Size = StrToIntDef(ExtractField(2, FontText, ","), 8);
    Color = StrToColor(ExtractField(3, FontText, ","));
    Styles = ParseFontStyles(ExtractField(4, FontText, ","));
}

void MakeLogFont(const std::string& Face, int Size, uint32_t Styles, TLogFont& LogFont, int PixelsPerInch) {
    LogFont = TLogFont();
    // 72 points make an inch: size 8 at 96 pixels gives 768 / 72, rounded to 11, stored as -11.
    LogFont.Height = -MulDiv(Size, PixelsPerInch, 72);
    LogFont.Weight = (Styles & FontBold) ? 700 : 400;
    LogFont.Italic = (Styles & FontItalic) != 0;
    LogFont.Underline = (Styles & FontUnderline) != 0;
    LogFont.StrikeOut = (Styles & FontStrikeOut) != 0;
    LogFont.CharSet =
        static_cast<uint8_t>(GetCachedIniFile(LogFileName, true)->ReadInteger("Display", "Charset", 1));
    LogFont.FaceName = Face.substr(0, 31);
}

void SetDialogItemTexts(IDialogTexts& Dialog, const std::string& Section) {
    std::vector<std::string> Lines;
    IniReadSectionValues(LogFileName, Section, Lines);
    for (const std::string& Line : Lines) {
        int32_t Id = 0;
        // Names that are not numbers, such as Caption and Title, share the section and are passed
        // over here.
        if (TryStrToInt32(GetNameOfLine(Line), Id)) {
            Dialog.SetItemText(Id, WithLineBreaks(GetValueOfLine(Line)));
        }
    }
}

void LoadDialogTexts(IDialogTexts& Dialog, const std::string& Page) {
    const std::string Section = "Dialog." + Page;
    Dialog.SetCaption(GetLogString(Section, "Caption", ""));
    Dialog.SetItemText(400, GetLogString(Section, "Title", ""));
    Dialog.SetItemText(401, GetLogString(Section, "Subtitle", ""));
    // Runs last, so a line named 400 or 401 replaces the Title or Subtitle set above.
    SetDialogItemTexts(Dialog, Section);
}
