// Any bytes read as an installation log: its texts, dialog pages, messages and fonts.
#include "uninstall/InstallLog.h"
#include "fuzz/uninstall_lib/FuzzSupport.h"
#include "platform/os/Files.h"
#include "uninstall/qxRegIni.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Takes the place of a real dialog and adds up the text lengths, with the low bit of Id, so that
// the arguments are used without any window.
class TNullDialog : public IDialogTexts {
public:
    void SetCaption(const std::string& Text) override { Total += Text.size(); }
    void SetItemText(int Id, const std::string& Text) override {
        Total += Text.size() + static_cast<size_t>(Id & 1);
    }
    size_t Total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Drive = FuzzDriveC();
    if (!WriteWholeFile(Drive + "install.log", std::string_view(reinterpret_cast<const char*>(Data), Size))) {
        return 0;
    }
    LogFileName = "C:\\install.log";
    // The path stays the same while its bytes change from run to run, so anything cached under it
    // is dropped before the first read.
    UncacheIniFile(LogFileName);
    TNullDialog Dialog;
    for (const char* Page : {"DLG_START", "DLG_UNINSTALL", "DLG_DELSHARED", "DLG_BROWSEFORSETUP"}) {
        LoadDialogTexts(Dialog, Page);
    }
    for (int Number = 1; Number <= 19; ++Number) {
        // The argument itself holds a %s, which tries a format mark inside the text being
        // inserted.
        FormatMessageText(Number, "C:\\%s\\file");
    }
    GetAppString("AppID", "");
    for (const char* Key : {"Title", "Subtitle", "Font", "1"}) {
        std::string Face;
        int FontSize = 0;
        uint32_t Styles = 0, Color = 0;
        // The default is parsed like a logged value, so a missing key still exercises the font
        // code.
        ParseFontSpec(GetLogString("Display", Key, "MS Sans Serif,8"), Face, FontSize, Styles, Color);
        TLogFont Font;
        MakeLogFont(Face, FontSize, Styles, Font);
    }
    UncacheIniFile(LogFileName);
    return 0;
}
