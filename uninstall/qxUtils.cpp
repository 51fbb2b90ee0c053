/*
 * Puts up the uninstaller's message boxes, works out where windows go, and wraps a few system
 * calls. ErrorBox and WarningBox pass through ShowMessageBox and take title and owner from the
 * globals here, so these must be set before the first box that should show them. CenteredRect
 * relies on ClampRectToScreen to keep its result on the screen.
 */
#include "uninstall/qxUtils.h"

#include "uninstall/SystemLayer.h"
#include "uninstall/qxStrUtils.h"

#include <dlfcn.h>
#include <unistd.h>

std::string AppTitle;
uint32_t MsgBoxFlags = 0;
TWindow OwnerWindow = 0;

int ShowMessageBox(TWindow Owner, const std::string& Caption, const std::string& Text, uint32_t Flags) {
    // The flags are added, not or-ed, so a bit may be set in only one of the three: passing
    // MbTaskModal in Flags again would carry into 0x4000.
    return UiHost().ShowMessageBox(Owner, Caption, Text, Flags + MsgBoxFlags + MbTaskModal);
}

void ErrorBox(const std::string& Text) {
    ShowMessageBox(UiHost().LastActivePopup(OwnerWindow), AppTitle.empty() ? "Error" : AppTitle, Text,
                   MbIconHand);
}

void WarningBox(const std::string& Text) {
    ShowMessageBox(UiHost().LastActivePopup(OwnerWindow), AppTitle.empty() ? "Warning" : AppTitle, Text,
                   MbIconExclamation);
}

int RectWidth(const TRect& R) {
    return R.Right - R.Left;
}

int RectHeight(const TRect& R) {
    return R.Bottom - R.Top;
}

TRect MakeRect(int Left, int Top, int Width, int Height) {
    return TRect{Left, Top, Left + Width, Top + Height};
}

// The right and bottom edges are handled before the left and top, so a window larger than the
// screen keeps its top left corner visible: 900 wide on a screen of 800 moves to Left -100, then
// to 0. The size is always taken from R.
TRect ClampRectToScreen(const TRect& R, int ScreenWidth, int ScreenHeight) {
    TRect Result = R;
    if (Result.Right > ScreenWidth) {
        Result = MakeRect(ScreenWidth - RectWidth(R), Result.Top, RectWidth(R), RectHeight(R));
    }
    if (Result.Bottom > ScreenHeight) {
        Result = MakeRect(Result.Left, ScreenHeight - RectHeight(R), RectWidth(R), RectHeight(R));
    }
    if (Result.Left < 0) {
        Result = MakeRect(0, Result.Top, RectWidth(R), RectHeight(R));
    }
    if (Result.Top < 0) {
        Result = MakeRect(Result.Left, 0, RectWidth(R), RectHeight(R));
    }
    return Result;
}

// The work area may start away from 0, so its corner is added: 300 wide in an area from 0 to 1024
// starts at 362.
TRect CenteredRect(const TRect& Window, const TRect& WorkArea, int ScreenWidth, int ScreenHeight) {
    const int Left = WorkArea.Left + (RectWidth(WorkArea) - RectWidth(Window)) / 2;
    const int Top = WorkArea.Top + (RectHeight(WorkArea) - RectHeight(Window)) / 2;
    return ClampRectToScreen(MakeRect(Left, Top, RectWidth(Window), RectHeight(Window)), ScreenWidth,
                             ScreenHeight);
}

std::string GetWindowsDir() {
    return "C:\\Windows";
}

// "$FF" is read as hexadecimal and gives 255, and "-1" gives 0xFFFFFFFF.
uint32_t StrToColor(const std::string& S) {
    return static_cast<uint32_t>(StrToIntDef(S, 0));
}

void PumpMessages() {
    UiHost().PumpMessages();
}

std::string GetExeFileName() {
    std::string Buffer(4096, '\0');
    const ssize_t Length = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size() - 1);
    if (Length <= 0) {
        return std::string();
    }
    // readlink returns the length and writes no closing zero, so the buffer is cut to that length.
    Buffer.resize(static_cast<size_t>(Length));
    return Buffer;
}

// RTLD_NOW makes an unresolved symbol fail the load here, not a later call into the library.
void* LoadLibraryQuiet(const std::string& FileName) {
    // The file named is loaded, never one searched for elsewhere.
    return ::dlopen(LocalPath(FileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void FreeLibraryQuiet(void* Library) {
    if (Library) {
        ::dlclose(Library);
    }
}
