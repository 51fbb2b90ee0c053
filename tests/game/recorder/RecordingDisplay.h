#pragma once
#include "../InputScript.h"
#include "platform/display/Display.h"

#include <cstdint>
#include <memory>

// A display that hands on another's window and output unchanged and writes each event
// of the player's input it gives the game to a list, timed in ms from StartMs of the
// program's clock.
class TRecordingDisplay : public IDisplay {
public:
    TRecordingDisplay(std::unique_ptr<IDisplay> AInner, TInputScriptWriter& AWriter, int64_t AStartMs)
        : Inner(std::move(AInner)), Writer(AWriter), StartMs(AStartMs) {}

    bool Open(const TDisplayMode& Mode, std::string& ErrorText) override {
        return Inner->Open(Mode, ErrorText);
    }
    void Release() override { Inner->Release(); }
    bool IsOpen() const override { return Inner->IsOpen(); }
    bool IsFullScreen() const override { return Inner->IsFullScreen(); }
    TPixelFormat PixelFormat() const override { return Inner->PixelFormat(); }
    bool Lock(TLockedBuffer& Buffer) override { return Inner->Lock(Buffer); }
    void Unlock() override { Inner->Unlock(); }
    void Present() override { Inner->Present(); }
    bool Restore() override { return Inner->Restore(); }
    void OutText(int32_t X, int32_t Y, const std::string& Text, int32_t Height, uint32_t Color) override {
        Inner->OutText(X, Y, Text, Height, Color);
    }
    uint64_t BackBufferWrites() const override { return Inner->BackBufferWrites(); }
    bool PollInput(TInputEvent& Event) override { return Note(Inner->PollInput(Event), Event); }
    bool WaitInput(TInputEvent& Event, int32_t TimeoutMs) override {
        return Note(Inner->WaitInput(Event, TimeoutMs), Event);
    }
    bool QuitWaiting() override { return Inner->QuitWaiting(); }
    void ShowWindowNormal() override { Inner->ShowWindowNormal(); }
    void HideWindow() override { Inner->HideWindow(); }
    void MinimizeWindow() override { Inner->MinimizeWindow(); }
    bool IsWindowVisible() const override { return Inner->IsWindowVisible(); }
    TWindowState WindowState() const override { return Inner->WindowState(); }
    void SetWindowPosition(int32_t X, int32_t Y) override { Inner->SetWindowPosition(X, Y); }
    void SetCursorVisible(bool Visible) override { Inner->SetCursorVisible(Visible); }

private:
    // Writes the event taken, when one was; passes Taken on.
    bool Note(bool Taken, const TInputEvent& Event);

    std::unique_ptr<IDisplay> Inner;
    TInputScriptWriter& Writer;
    int64_t StartMs;
};
