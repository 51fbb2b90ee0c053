#pragma once
#include "platform/display/Display.h"
#include "platform/display/FramePacer.h"

#include <deque>
#include <optional>
#include <utility>
#include <vector>

// A display without a window, for tests: the back buffer lives in memory (its rows are
// padded, so code that ignores the pitch shows up), each Present keeps a copy of the
// frame, and input comes from a queue that the test fills. Presents go out at once unless
// pacing is asked for, as a screen refreshed at 60 Hz without vsync would pace them.
class TMemoryDisplay : public IDisplay {
public:
    // By default the format follows the mode as the real display does; a forced format
    // (any depth, 8 to 32 bits) stands in for an unusual screen.
    explicit TMemoryDisplay(std::optional<TPixelFormat> ForcedFormat = std::nullopt);

    bool Open(const TDisplayMode& Mode, std::string& ErrorText) override;
    void Release() override;
    bool IsOpen() const override { return Opened; }
    bool IsFullScreen() const override { return FullScreen; }
    TPixelFormat PixelFormat() const override { return Format; }
    bool Lock(TLockedBuffer& Buffer) override;
    void Unlock() override { Locked = false; }
    void Present() override;
    bool Restore() override { return Opened; }
    void OutText(int32_t X, int32_t Y, const std::string& Text, int32_t Height, uint32_t Color) override;
    uint64_t BackBufferWrites() const override { return Writes; }
    bool PollInput(TInputEvent& Event) override;
    bool WaitInput(TInputEvent& Event, int32_t TimeoutMs) override { return PollInput(Event); }
    bool QuitWaiting() override;

    void ShowWindowNormal() override {
        Visible = true;
        State = TWindowState::Normal;
    }
    void HideWindow() override { Visible = false; }
    void MinimizeWindow() override { State = TWindowState::Minimized; }
    bool IsWindowVisible() const override { return Opened && Visible; }
    TWindowState WindowState() const override { return State; }
    void SetWindowPosition(int32_t X, int32_t Y) override { Position = {X, Y}; }
    void SetCursorVisible(bool Shown) override { CursorVisible = Shown; }
    bool IsCursorVisible() const { return CursorVisible; }
    std::pair<int32_t, int32_t> WindowPosition() const { return Position; }
    // Tells the window's events how many were taken so far.
    size_t PendingInput() const { return Pending.size(); }

    // Makes Open fail for a full-screen mode of this depth, as a screen without it would;
    // each depth given is refused.
    void RefuseDepth(int32_t BitsPerPixel) { RefusedDepths.push_back(BitsPerPixel); }
    void PushInput(const TInputEvent& Event) { Pending.push_back(Event); }
    // Presents at most one frame a period of a 60 Hz screen, sleeping in between.
    void PaceFrames(bool On) { Pacer.SetEnabled(On); }

    int32_t Width() const { return BufferWidth; }
    int32_t Height() const { return BufferHeight; }
    int32_t Pitch() const { return BufferPitch; }
    const std::vector<uint8_t>& BackBuffer() const { return Buffer; }
    // The back buffer as the last Present found it; empty before the first.
    const std::vector<uint8_t>& PresentedFrame() const { return Presented; }
    int32_t PresentCount() const { return Presents; }
    // One pixel of the back buffer, 2 or 4 bytes read in the machine's order (3 for 24 bits).
    uint32_t PixelAt(int32_t X, int32_t Y) const;

private:
    std::optional<TPixelFormat> Forced;
    TPixelFormat Format;
    bool Opened = false;
    bool FullScreen = false;
    bool Locked = false;
    std::vector<int32_t> RefusedDepths;
    int32_t BufferWidth = 0;
    int32_t BufferHeight = 0;
    int32_t BufferPitch = 0;
    std::vector<uint8_t> Buffer;
    std::vector<uint8_t> Presented;
    uint64_t Writes = 0;
    uint64_t PresentedWrites = 0; // the count of writes that Presented shows
    int32_t Presents = 0;
    std::deque<TInputEvent> Pending;
    bool Visible = true;
    TWindowState State = TWindowState::Normal;
    bool CursorVisible = true;
    std::pair<int32_t, int32_t> Position{0, 0};
    TFramePacer Pacer;
};
