/*
 * Passes clipboard text between SDL's UTF-8 and the program's code page. Callers go through
 * Clipboard(), which follows one pointer that tests can redirect.
 */
#include "platform/display/Clipboard.h"

#include "platform/os/CodePage.h"

#include <SDL.h>

namespace {

// SDL's clipboard, reachable while the video output is started.
class TSdlClipboard : public IClipboard {
public:
    bool GetText(std::string& Text) override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE)
            return false;
        char* Utf8 = SDL_GetClipboardText();
        if (!Utf8)
            return false;
        Text = Utf8ToCodePage(Utf8);
        // SDL allocated this string, so SDL_free releases it, after the converted copy is made.
        SDL_free(Utf8);
        return true;
    }
    bool SetText(const std::string& Text) override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return false;
        return SDL_SetClipboardText(CodePageToUtf8(Text).c_str()) == 0;
    }
};

TSdlClipboard RealClipboard;
IClipboard* Current = &RealClipboard;

} // namespace

IClipboard& Clipboard() {
    return *Current;
}

// The pointer is only borrowed: Replacement must outlive its use here.
void ReplaceClipboardForTests(IClipboard* Replacement) {
    Current = Replacement ? Replacement : &RealClipboard;
}
