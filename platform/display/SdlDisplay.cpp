/*
 * Shows a back buffer held in ordinary memory through an SDL window, renderer and streaming
 * texture. Callers draw into the buffer by Lock or OutText; Present uploads it to the texture if
 * the write counter has moved, then has the renderer scale and show it. Because the buffer is
 * apart from the renderer, Restore can rebuild a lost renderer without losing the frame. SDL
 * events pass through Take and the translator into Pending, from which the input methods serve
 * callers. Open must succeed before any of this works, and Release undoes it.
 */
#include "platform/display/SdlDisplay.h"

#include "platform/display/DebugFont.h"
#include "platform/display/DisplayMode.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

// True when the renderer draws through OpenGL computed on the processor (no graphics
// card): Mesa's llvmpipe, softpipe or the older software rasteriser.
bool DrawsOpenGlWithoutGpu(SDL_Renderer* Renderer) {
    SDL_RendererInfo Info{};
    // Six characters are compared so that the OpenGL ES renderers match as well as "opengl". The
    // name query below needs a current context, hence the last test.
    if (SDL_GetRendererInfo(Renderer, &Info) != 0 || Info.name == nullptr ||
        std::strncmp(Info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr) {
        return false;
    }
    using TGetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Fetched through SDL at run time, so the program needs no link to an OpenGL library.
    const auto GetString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* Name = GetString ? GetString(kGlRenderer) : nullptr;
    if (Name == nullptr) {
        return false;
    }
    const char* Text = reinterpret_cast<const char*>(Name);
    for (const char* Soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(Text, Soft) != nullptr) {
            return true;
        }
    }
    return false;
}

// A display that shows nothing, under SDL's dummy drivers.
bool ShowsNothing() {
    const char* Driver = SDL_GetCurrentVideoDriver();
    return Driver != nullptr && (std::strcmp(Driver, "offscreen") == 0 || std::strcmp(Driver, "dummy") == 0);
}

} // namespace

std::unique_ptr<IDisplay> CreateSdlDisplay() {
    return std::make_unique<TSdlDisplay>();
}

TSdlDisplay::~TSdlDisplay() {
    Release();
}

// The mode is checked before SDL is started, so a bad one costs nothing. Later failures store
// SDL's message first and then call Release, whose own SDL calls could replace it.
bool TSdlDisplay::Open(const TDisplayMode& Mode, std::string& ErrorText) {
    Release();
    ++Writes;
    ErrorText.clear();
    TBackBufferShape Shape;
    if (!ShapeOfMode(Mode, Shape, ErrorText)) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ErrorText = std::string("Cannot start the video output: ") + SDL_GetError();
        return false;
    }
    // Set at once so that Release gives the subsystem back after any later failure; SDL counts
    // starts and stops, and they must balance.
    VideoStarted = true;
    if (FellBackToNoScreen(ErrorText)) {
        Release();
        return false;
    }
    Format = Shape.Format;
    Width = Shape.Width;
    Height = Shape.Height;
    FullScreen = Mode.FullScreen;
    // Full screen keeps the desktop's own resolution and lets the renderer scale the frame to it,
    // so the monitor does not switch modes.
    const uint32_t Flags = static_cast<uint32_t>(SDL_WINDOW_SHOWN) |
                           (FullScreen ? static_cast<uint32_t>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
    Window = SDL_CreateWindow(CodePageToUtf8(Mode.Title).c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, Width, Height, Flags);
    if (Window == nullptr) {
        ErrorText = std::string("Cannot create the window: ") + SDL_GetError();
        Release();
        return false;
    }
    if (!CreateRenderer(ErrorText)) {
        Release();
        return false;
    }
    // Rows have no padding: 640 pixels take 1280 bytes at 16 bits and 2560 at 32.
    Pitch = Width * (Format.BitsPerPixel / 8);
    Buffer.assign(static_cast<size_t>(Pitch) * Height, 0);
    SDL_StartTextInput();
    return true;
}

// Serves both Open and Restore. A failure can leave a renderer without a texture: Open then
// releases everything, while Restore leaves it, and its next call sees the null texture and starts
// over.
bool TSdlDisplay::CreateRenderer(std::string& ErrorText) {
    // Smooth scaling where the window is not the frame's size; presents in step with the
    // screen's refresh where the renderer can.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    // The hints come first because SDL reads them while it creates the renderer and the texture.
    Renderer = ChooseRenderer();
    if (Renderer == nullptr) {
        ErrorText = std::string("Cannot create the renderer: ") + SDL_GetError();
        return false;
    }
    // The frame keeps its aspect: the renderer centres it and leaves black bars.
    if (SDL_RenderSetLogicalSize(Renderer, Width, Height) != 0) {
        ErrorText = std::string("Cannot scale the frame: ") + SDL_GetError();
        return false;
    }
    // The upload copies bytes without conversion, so the texture must match the buffer's layout.
    // SDL's RGB888 takes 4 bytes a pixel, the fourth unused.
    const uint32_t TextureFormat =
        Format.BitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    Texture = SDL_CreateTexture(Renderer, TextureFormat, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (Texture == nullptr) {
        ErrorText = std::string("Cannot create the frame texture: ") + SDL_GetError();
        return false;
    }
    // A new texture holds no frame, so this forces an upload at the next Draw even if the buffer
    // has not been written since.
    UploadedWrites = kNothingUploaded;
    SetUpPacing();
    RendererLost = false;
    return true;
}

SDL_Renderer* TSdlDisplay::ChooseRenderer() const {
    SDL_Renderer* Chosen = SDL_CreateRenderer(Window, -1, 0);
    // Without a graphics card, SDL's own software renderer brings the frame to the screen
    // for a fraction of what OpenGL computed on the processor costs, at the frame's size
    // and scaled alike, provided its window surface goes to the screen directly and not
    // through OpenGL once more.
    if (Chosen != nullptr && DrawsOpenGlWithoutGpu(Chosen)) {
        SDL_DestroyRenderer(Chosen);
        Chosen = nullptr;
    }
    // Reached both when the first attempt failed and when its renderer was rejected. If this one
    // fails too, null goes back to CreateRenderer, which reports SDL's error.
    if (Chosen == nullptr) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Chosen = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    }
    return Chosen;
}

void TSdlDisplay::SetUpPacing() {
    SDL_DisplayMode Mode{};
    const int Index = SDL_GetWindowDisplayIndex(Window);
    // A rate of 0 tells the pacer that the refresh rate could not be read.
    Pacer.SetRate(Index >= 0 && SDL_GetCurrentDisplayMode(Index, &Mode) == 0 ? Mode.refresh_rate : 0);
    SDL_RendererInfo Info{};
    // The vsync hint is only a request, so the flag is read back from the renderer that was
    // actually made.
    Pacer.SetVsync(SDL_GetRendererInfo(Renderer, &Info) == 0 &&
                   (Info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
    Pacer.SetEnabled(!ShowsNothing());
}

// The texture goes first because destroying a renderer frees its textures too, and Texture would
// then point to freed memory. Cleared pointers let this run again without harm.
void TSdlDisplay::DestroyRenderer() {
    if (Texture != nullptr) {
        SDL_DestroyTexture(Texture);
        Texture = nullptr;
    }
    if (Renderer != nullptr) {
        SDL_DestroyRenderer(Renderer);
        Renderer = nullptr;
    }
}

// Takes things down in the reverse order of their making and skips what was never made, so it can
// run at any stage of Open and more than once. The write counter is raised and not reset.
void TSdlDisplay::Release() {
    ++Writes;
    DestroyRenderer();
    if (Window != nullptr) {
        SDL_DestroyWindow(Window);
        Window = nullptr;
    }
    if (VideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        VideoStarted = false;
    }
    FullScreen = false;
    Locked = false;
    RendererLost = false;
    Format = {};
    Width = Height = Pitch = 0;
    Buffer.clear();
    Pending.clear();
}

bool TSdlDisplay::Lock(TLockedBuffer& Locking) {
    if (!IsOpen() || Locked) {
        return false;
    }
    Locked = true;
    ++Writes;
    Locking = {Buffer.data(), Pitch, Width, Height};
    return true;
}

// Prepares the frame in the renderer without showing it; Present and ReadWindow both build on
// this.
void TSdlDisplay::Draw() {
    // The texture keeps the frame it was given while the back buffer stays unwritten.
    if (UploadedWrites != Writes) {
        SDL_UpdateTexture(Texture, nullptr, Buffer.data(), Pitch);
        UploadedWrites = Writes;
    }
    // The whole target is cleared each time, since its contents are undefined after a present and
    // the bars beside the frame would otherwise keep leftovers.
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
}

void TSdlDisplay::Present() {
    if (!IsOpen() || Locked || Texture == nullptr || RendererLost) {
        return;
    }
    Draw();
    Pacer.BeforePresent();
    SDL_RenderPresent(Renderer);
    Pacer.AfterPresent();
}

bool TSdlDisplay::Restore() {
    if (!IsOpen()) {
        return false;
    }
    if (!RendererLost && Texture != nullptr) {
        return true;
    }
    // The back buffer lives in memory, so only the renderer and its texture are made again.
    DestroyRenderer();
    // The caller learns only that it failed and may try again. On success the whole back buffer is
    // uploaded at the next Draw.
    std::string Ignored;
    return CreateRenderer(Ignored);
}

void TSdlDisplay::OutText(int32_t X, int32_t Y, const std::string& Text, int32_t TextHeight, uint32_t Color) {
    if (!IsOpen()) {
        return;
    }
    ++Writes;
    const TLockedBuffer Whole{Buffer.data(), Pitch, Width, Height};
    DrawDebugText(Whole, Format, X, Y, Text, TextHeight, Color);
}

// A device reset is only noted here; Present then shows nothing until Restore has built a new
// renderer. Modifiers are those in force when the event is taken from SDL's queue.
void TSdlDisplay::Take(const SDL_Event& Event) {
    if (Event.type == SDL_RENDER_DEVICE_RESET) {
        RendererLost = true;
    }
    std::vector<TInputEvent> Events;
    Translator.Translate(Event, static_cast<uint16_t>(SDL_GetModState()), Events);
    Pending.insert(Pending.end(), Events.begin(), Events.end());
}

bool TSdlDisplay::PollInput(TInputEvent& Event) {
    if (!IsOpen()) {
        return false;
    }
    SDL_Event Raw;
    // Loops because many SDL events translate to nothing. It stops at the first that yields input
    // and leaves the rest in SDL's queue.
    while (Pending.empty() && SDL_PollEvent(&Raw) != 0) {
        Take(Raw);
    }
    if (Pending.empty()) {
        return false;
    }
    Event = Pending.front();
    Pending.pop_front();
    return true;
}

bool TSdlDisplay::WaitInput(TInputEvent& Event, int32_t TimeoutMs) {
    if (!IsOpen()) {
        return false;
    }
    SDL_Event Raw;
    // Waits once at most: an SDL event that translates to nothing ends the wait, so false can come
    // back before TimeoutMs has passed.
    if (Pending.empty() && SDL_WaitEventTimeout(&Raw, TimeoutMs) != 0) {
        Take(Raw);
    }
    return PollInput(Event);
}

bool TSdlDisplay::QuitWaiting() {
    if (!IsOpen()) {
        return false;
    }
    SDL_Event Raw;
    // Empties SDL's queue into Pending to look behind earlier events. Nothing is lost: PollInput
    // later returns them in the same order.
    while (SDL_PollEvent(&Raw) != 0) {
        Take(Raw);
    }
    return std::any_of(Pending.begin(), Pending.end(),
                       [](const TInputEvent& Event) { return Event.Kind == TInputKind::Quit; });
}

bool TSdlDisplay::ReadWindow(std::vector<uint32_t>& Pixels, int32_t& OutWidth, int32_t& OutHeight) {
    if (!IsOpen() || Texture == nullptr) {
        return false;
    }
    int W = 0;
    int H = 0;
    if (SDL_GetRendererOutputSize(Renderer, &W, &H) != 0 || W <= 0 || H <= 0) {
        return false;
    }
    // Drawn afresh and read before the present, because the target's contents cannot be relied on
    // afterwards.
    Draw();
    // Without the logical size, its scale and its viewport, the read covers the whole
    // output, black bars included.
    SDL_RenderSetLogicalSize(Renderer, 0, 0);
    SDL_RenderSetScale(Renderer, 1, 1);
    SDL_RenderSetViewport(Renderer, nullptr);
    Pixels.assign(static_cast<size_t>(W) * H, 0);
    const bool Read =
        SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, Pixels.data(), W * 4) == 0;
    // Puts the scaling back, or the next Draw would stretch the frame over the whole output
    // without its bars. The sizes below are set even if the read failed; the earlier exits leave
    // them untouched.
    SDL_RenderSetLogicalSize(Renderer, Width, Height);
    SDL_RenderPresent(Renderer);
    OutWidth = W;
    OutHeight = H;
    return Read;
}
