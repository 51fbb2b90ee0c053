#pragma once
#include "platform/display/Display.h"
#include "platform/display/FramePacer.h"
#include "platform/display/InputTranslator.h"

#include <SDL.h>

#include <deque>
#include <vector>

// The display through SDL: a window (or a full-screen window on the desktop, whose mode
// it leaves alone), a renderer that scales the frame to the window with black bars where
// the aspect differs, and a streaming texture that each Present fills from the back
// buffer kept in memory. Frames go out one refresh apart: the present waits for the
// screen's refresh where the renderer offers it, else the pacer sleeps out the period.
// A display that shows nothing (SDL's dummy drivers) is not paced.
class TSdlDisplay : public IDisplay {
public:
    TSdlDisplay() = default;
    ~TSdlDisplay() override;
    TSdlDisplay(const TSdlDisplay&) = delete;
    TSdlDisplay& operator=(const TSdlDisplay&) = delete;

    bool Open(const TDisplayMode& Mode, std::string& ErrorText) override;
    void Release() override;
    bool IsOpen() const override { return Window != nullptr; }
    bool IsFullScreen() const override { return FullScreen; }
    TPixelFormat PixelFormat() const override { return Format; }
    bool Lock(TLockedBuffer& Buffer) override;
    void Unlock() override { Locked = false; }
    void Present() override;
    bool Restore() override;
    void OutText(int32_t X, int32_t Y, const std::string& Text, int32_t Height, uint32_t Color) override;
    uint64_t BackBufferWrites() const override { return Writes; }
    bool PollInput(TInputEvent& Event) override;
    bool WaitInput(TInputEvent& Event, int32_t TimeoutMs) override;
    bool QuitWaiting() override;
    void ShowWindowNormal() override;
    void HideWindow() override;
    void MinimizeWindow() override;
    bool IsWindowVisible() const override;
    TWindowState WindowState() const override;
    void SetWindowPosition(int32_t X, int32_t Y) override;
    void SetCursorVisible(bool Visible) override;

    // Draws the last presented frame again and reads the window's pixels back, as
    // $AARRGGBB values row by row; for screenshots.
    bool ReadWindow(std::vector<uint32_t>& Pixels, int32_t& Width, int32_t& Height);

private:
    // True, with the reason, when SDL found no screen and fell back to a driver that
    // shows nothing, without being asked for it by name.
    static bool FellBackToNoScreen(std::string& ErrorText);
    bool CreateRenderer(std::string& ErrorText);
    // The renderer that costs least for this window; null when none can be made.
    SDL_Renderer* ChooseRenderer() const;
    void SetUpPacing();
    void DestroyRenderer();
    void Draw();
    void Take(const SDL_Event& Event);

    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    bool VideoStarted = false;
    bool FullScreen = false;
    bool Locked = false;
    bool RendererLost = false;
    TPixelFormat Format;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Pitch = 0;
    std::vector<uint8_t> Buffer;
    uint64_t Writes = 0;
    // The count of writes whose back buffer the texture holds; none for a new texture.
    uint64_t UploadedWrites = kNothingUploaded;
    static constexpr uint64_t kNothingUploaded = ~uint64_t{0};
    TInputTranslator Translator;
    std::deque<TInputEvent> Pending;
    TFramePacer Pacer;
};
