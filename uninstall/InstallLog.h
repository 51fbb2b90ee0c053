#pragma once
#include <cstdint>
#include <string>

// The installation log's texts and fonts: every text the uninstaller shows comes from
// the log, so one program serves every installation and language.

extern std::string LogFileName; // full name of the installation log

// The log's text, every "||" standing for a line break (CR).
std::string GetLogString(const std::string& Section, const std::string& Ident, const std::string& Default);
std::string GetAppString(const std::string& Ident, const std::string& Default); // section "Strings"
std::string GetMessageText(int Number);                                         // empty when missing
// The numbered message with its first "%s" replaced by Arg; the message is never used
// as a format pattern, so any other "%" stays as written.
std::string FormatMessageText(int Number, const std::string& Arg);

// The log's marker file (its name with the extension ".sss") and the uninstall key.
std::string MarkerFileName(const std::string& LogName);
std::string UninstallKeyPath(const std::string& AppID);

// Font styles as bits.
constexpr uint32_t FontBold = 1;
constexpr uint32_t FontItalic = 2;
constexpr uint32_t FontUnderline = 4;
constexpr uint32_t FontStrikeOut = 8;

uint32_t ParseFontStyles(const std::string& Letters); // B, I, U, S in upper case
// "Face,Size,Colour,Styles": size 8 and colour 0 when not numbers.
void ParseFontSpec(const std::string& FontText, std::string& Face, int& Size, uint32_t& Styles,
                   uint32_t& Color);

// What the dialog layer needs to make a font.
struct TLogFont {
    int Height = 0; // negative: the character height in pixels
    int Width = 0, Escapement = 0, Orientation = 0;
    int Weight = 400;
    bool Italic = false, Underline = false, StrikeOut = false;
    uint8_t CharSet = 1;
    uint8_t OutPrecision = 0, ClipPrecision = 0, Quality = 0, PitchAndFamily = 0;
    std::string FaceName; // at most 31 characters
};
// PixelsPerInch is the screen's vertical resolution.
void MakeLogFont(const std::string& Face, int Size, uint32_t Styles, TLogFont& LogFont,
                 int PixelsPerInch = 96);

// A dialog as the log's texts reach it.
class IDialogTexts {
public:
    virtual ~IDialogTexts() = default;
    virtual void SetCaption(const std::string& Text) = 0;
    virtual void SetItemText(int Id, const std::string& Text) = 0;
};

// Every line of Section whose name is a number gives that control its text.
void SetDialogItemTexts(IDialogTexts& Dialog, const std::string& Section);
// The section "Dialog." + Page: Caption, Title (control 400), Subtitle (control 401),
// then the numbered controls.
void LoadDialogTexts(IDialogTexts& Dialog, const std::string& Page);
