#pragma once
#include "uninstall/UiHost.h"

#include <cstdint>
#include <string>

// Message boxes, window placement and small system routines of the uninstaller.

// Message-box flags the uninstaller uses (values of the system's message box).
constexpr uint32_t MbOk = 0x0;
constexpr uint32_t MbIconHand = 0x10;
constexpr uint32_t MbIconQuestion = 0x20;
constexpr uint32_t MbIconExclamation = 0x30;
constexpr uint32_t MbIconAsterisk = 0x40;
constexpr uint32_t MbTaskModal = 0x2000;
constexpr uint32_t MbSetForeground = 0x10000;

extern std::string AppTitle; // caption of the error and warning boxes
extern uint32_t MsgBoxFlags; // added to every message box
extern TWindow OwnerWindow;  // owner of message boxes and of the shared-file question

int ShowMessageBox(TWindow Owner, const std::string& Caption, const std::string& Text, uint32_t Flags);
void ErrorBox(const std::string& Text);
void WarningBox(const std::string& Text);

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRect&) const = default;
};

int RectWidth(const TRect& R);
int RectHeight(const TRect& R);
TRect MakeRect(int Left, int Top, int Width, int Height);
// A rectangle that passes the right or bottom edge of the screen is moved back to end
// there; one that then starts left of or above 0 is moved to start at 0.
TRect ClampRectToScreen(const TRect& R, int ScreenWidth, int ScreenHeight);
// Where a window of that rectangle goes when it is centred on the work area: same size,
// offsets halved with truncation toward zero, then kept on the screen.
TRect CenteredRect(const TRect& Window, const TRect& WorkArea, int ScreenWidth, int ScreenHeight);

// The Windows folder, without trailing backslash: "C:\Windows" of the mapped drive C.
std::string GetWindowsDir();
// The decimal value of S as a colour; 0 when S is not a number.
uint32_t StrToColor(const std::string& S);
void PumpMessages();
std::string GetExeFileName();

// Loads a shared library; nullptr when it cannot be loaded. FreeLibraryQuiet releases it.
void* LoadLibraryQuiet(const std::string& FileName);
void FreeLibraryQuiet(void* Library);
