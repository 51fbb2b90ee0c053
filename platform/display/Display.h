#pragma once
#include "platform/display/Input.h"

#include <cstdint>
#include <memory>
#include <string>

// The game's window: an 800 x 600 back buffer in 16-bit (RGB 565) or 32-bit pixels,
// brought to the screen in a window or full screen on the desktop, and the window's
// input as the form's events.

inline constexpr int32_t kFrameWidth = 800;
inline constexpr int32_t kFrameHeight = 600;

// How a pixel of the back buffer holds its colour: the bits of each channel's mask.
struct TPixelFormat {
    int32_t BitsPerPixel = 0;
    uint32_t RMask = 0;
    uint32_t GMask = 0;
    uint32_t BMask = 0;
};

inline constexpr TPixelFormat kPixelFormat565{16, 0xF800, 0x07E0, 0x001F};
inline constexpr TPixelFormat kPixelFormat8888{32, 0x00FF0000, 0x0000FF00, 0x000000FF};

// What Open asks for. A window always gets an 800 x 600 back buffer in the desktop's
// 32-bit format; full screen gets the size and depth asked for (16 or 32 bits), scaled
// to the desktop with its aspect kept. Title is in the code page.
struct TDisplayMode {
    int32_t Width = kFrameWidth;
    int32_t Height = kFrameHeight;
    int32_t BitsPerPixel = 32;
    bool FullScreen = false;
    std::string Title;
};

// The back buffer while it is locked: Height rows of Width pixels, Pitch bytes apart.
struct TLockedBuffer {
    uint8_t* Pixels = nullptr;
    int32_t Pitch = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// How the window stands on the desktop.
enum class TWindowState : uint8_t { Normal, Minimized, Maximized, Unknown };

class IDisplay {
public:
    virtual ~IDisplay() = default;

    // Sets the output up; any earlier set-up is released first. On failure ErrorText says
    // why and the display stays closed.
    virtual bool Open(const TDisplayMode& Mode, std::string& ErrorText) = 0;
    // Releases the window and the back buffer; nothing happens when closed.
    virtual void Release() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsFullScreen() const = 0;
    virtual TPixelFormat PixelFormat() const = 0;

    // Locks the whole back buffer for writing; false when closed or already locked.
    virtual bool Lock(TLockedBuffer& Buffer) = 0;
    virtual void Unlock() = 0;
    // Brings the back buffer to the screen (scaled with its aspect kept when the window
    // is not 800 x 600). Nothing happens when closed or while locked.
    virtual void Present() = 0;
    // Makes the output usable again after the window was away; true when it is.
    virtual bool Restore() = 0;

    // Writes one line of text on the back buffer, transparent behind the letters, in the
    // display's own 8 x 8 bitmap font scaled to about Height pixels. Color is $00BBGGRR.
    virtual void OutText(int32_t X, int32_t Y, const std::string& Text, int32_t Height, uint32_t Color) = 0;
    // Counts every chance the back buffer had to change: each Open, Release, Lock and
    // OutText. While the count stands still the back buffer holds the same frame.
    virtual uint64_t BackBufferWrites() const = 0;

    // The next event of the window, if any; WaitInput waits up to TimeoutMs for one.
    virtual bool PollInput(TInputEvent& Event) = 0;
    virtual bool WaitInput(TInputEvent& Event, int32_t TimeoutMs) = 0;
    // Takes in what the system has for the window, without handing any of it out, and
    // says whether the user's close of the window waits among it. For work that keeps the
    // loop from turning for a while and should stop when the player leaves.
    virtual bool QuitWaiting() = 0;

    // The window on the desktop. A display without a window of its own keeps the state
    // it is told and shows nothing.
    virtual void ShowWindowNormal() {} // shown and neither minimised nor maximised
    virtual void HideWindow() {}
    virtual void MinimizeWindow() {}
    virtual bool IsWindowVisible() const { return IsOpen(); }
    virtual TWindowState WindowState() const { return TWindowState::Normal; }
    virtual void SetWindowPosition(int32_t X, int32_t Y) {}
    // Whether the system's mouse cursor shows over the window.
    virtual void SetCursorVisible(bool Visible) {}
};

// The display through SDL.
std::unique_ptr<IDisplay> CreateSdlDisplay();
