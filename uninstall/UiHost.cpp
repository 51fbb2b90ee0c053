/*
 * Keeps the one host that message boxes, folder choices and message pumping go through, with a
 * quiet stand-by that writes boxes to stderr, answers 1 and cancels folder choices.
 */
#include "uninstall/UiHost.h"

#include <cstdio>

namespace {

class TQuietHost : public IUiHost {
public:
    int ShowMessageBox(TWindow, const std::string& Caption, const std::string& Text, uint32_t) override {
        std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
        return 1;
    }
    TWindow LastActivePopup(TWindow Owner) override { return Owner; }
    bool BrowseForFolder(TWindow, const std::string&, const std::string&, std::string&) override {
        return false;
    }
    void PumpMessages() override {}
};

TQuietHost QuietHost;
IUiHost* CurrentHost = nullptr;

} // namespace

IUiHost& UiHost() {
    return CurrentHost ? *CurrentHost : QuietHost;
}

void SetUiHost(IUiHost* Host) {
    // Only the pointer is kept, so the host must outlive its use; nullptr brings the quiet one
    // back.
    CurrentHost = Host;
}
