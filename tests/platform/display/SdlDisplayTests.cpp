#include "platform/display/SdlDisplay.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The X client libraries and the session bus that SDL starts under an X server keep
// blocks for the life of the process. The leak checker is told to ignore what is
// allocated while the X test runs; our own code runs the same paths under the dummy
// driver, where it is checked. Weak, so that a build without the checker links too.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

class TLeakCheckPause {
public:
    TLeakCheckPause() {
        if (__lsan_disable != nullptr) {
            __lsan_disable();
        }
    }
    ~TLeakCheckPause() {
        if (__lsan_enable != nullptr) {
            __lsan_enable();
        }
    }
    TLeakCheckPause(const TLeakCheckPause&) = delete;
    TLeakCheckPause& operator=(const TLeakCheckPause&) = delete;
};

// A composed frame: four flat quadrants, red, green, blue and white on black, written
// into the locked back buffer in its own format.
const uint32_t kQuadrantColors[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}; // $00BBGGRR
const uint32_t kQuadrantArgb[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

int QuadrantOf(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
    return (X * 2 / Width) + 2 * (Y * 2 / Height);
}

void ComposeFrame(IDisplay& Display) {
    TLockedBuffer Buffer;
    ASSERT_TRUE(Display.Lock(Buffer));
    const TPixelFormat Format = Display.PixelFormat();
    for (int32_t Y = 0; Y < Buffer.Height; ++Y) {
        uint8_t* Row = Buffer.Pixels + static_cast<size_t>(Y) * Buffer.Pitch;
        for (int32_t X = 0; X < Buffer.Width; ++X) {
            const uint32_t C = kQuadrantColors[QuadrantOf(X, Y, Buffer.Width, Buffer.Height)];
            const uint32_t R = C & 0xFF, G = (C >> 8) & 0xFF, B = (C >> 16) & 0xFF;
            if (Format.BitsPerPixel == 16) {
                const auto Pixel = static_cast<uint16_t>(((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3));
                std::memcpy(Row + X * 2, &Pixel, 2);
            } else {
                const uint32_t Pixel = (R << 16) | (G << 8) | B;
                std::memcpy(Row + X * 4, &Pixel, 4);
            }
        }
    }
    Display.Unlock();
}

// Checks the window's pixels against the frame: the frame fills the largest centred
// rectangle of its aspect, black bars around it; the middle of each quadrant must be
// exact (scaling blends only near the quadrant borders).
// Empty when the window shows the composed frame (the four quadrants in place and black
// bars around it), else what differs.
std::string FrameMismatch(TSdlDisplay& Display) {
    std::vector<uint32_t> Pixels;
    int32_t W = 0, H = 0;
    if (!Display.ReadWindow(Pixels, W, H) || W <= 0 || H <= 0) {
        return "the window cannot be read";
    }
    // The frame's place in the window.
    const double Scale = std::min(W / 800.0, H / 600.0);
    const int32_t FrameW = static_cast<int32_t>(800 * Scale), FrameH = static_cast<int32_t>(600 * Scale);
    const int32_t Left = (W - FrameW) / 2, Top = (H - FrameH) / 2;
    for (int Q = 0; Q < 4; ++Q) {
        const int32_t X = Left + FrameW / 4 + (Q % 2) * FrameW / 2;
        const int32_t Y = Top + FrameH / 4 + (Q / 2) * FrameH / 2;
        if (Pixels[static_cast<size_t>(Y) * W + X] != kQuadrantArgb[Q]) {
            return "quadrant " + std::to_string(Q);
        }
    }
    if (Left > 2 && ((Pixels[static_cast<size_t>(H / 2) * W + 1] & 0xFFFFFF) != 0 ||
                     (Pixels[static_cast<size_t>(H / 2) * W + W - 2] & 0xFFFFFF) != 0)) {
        return "side bars";
    }
    if (Top > 2 && (Pixels[static_cast<size_t>(1) * W + W / 2] & 0xFFFFFF) != 0) {
        return "top bar";
    }
    return "";
}

void ExpectFrameOnScreen(TSdlDisplay& Display) {
    EXPECT_EQ(FrameMismatch(Display), "");
}

class DummyVideo : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

TEST_F(DummyVideo, OpensLocksWritesAndPresentsWithoutAScreen) {
    const struct {
        const char* Name;
        TDisplayMode Mode;
        int32_t Bits;
    } Cases[] = {
        {"window", {800, 600, 16, false, "Zelmora"}, 32},
        {"full screen 32 bits", {800, 600, 32, true, "Zelmora"}, 32},
        {"full screen 16 bits", {800, 600, 16, true, "Zelmora"}, 16},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TSdlDisplay Display;
        std::string Error;
        ASSERT_TRUE(Display.Open(Case.Mode, Error)) << Error;
        EXPECT_EQ(Display.IsFullScreen(), Case.Mode.FullScreen);
        EXPECT_EQ(Display.PixelFormat().BitsPerPixel, Case.Bits);
        ComposeFrame(Display);
        Display.OutText(20, 18, "FPS = 60", 24, 0);
        Display.Present();
        EXPECT_TRUE(Display.Restore());
        ExpectFrameOnScreen(Display);
        TInputEvent Event;
        while (Display.PollInput(Event)) {
        }
        Display.Release();
        EXPECT_FALSE(Display.IsOpen());
    }
}

TEST_F(DummyVideo, PresentsWithoutWritesShowTheSameFrameAndAWriteShowsAtOnce) {
    TSdlDisplay Display;
    std::string Error;
    ASSERT_TRUE(Display.Open({800, 600, 32, false, "Zelmora"}, Error)) << Error;
    ComposeFrame(Display);
    const uint64_t Writes = Display.BackBufferWrites();
    for (int Present = 0; Present < 3; ++Present) {
        Display.Present();
        ExpectFrameOnScreen(Display);
    }
    EXPECT_EQ(Display.BackBufferWrites(), Writes);
    // One write turns the frame black; the next present shows it.
    TLockedBuffer Buffer;
    ASSERT_TRUE(Display.Lock(Buffer));
    for (int32_t Y = 0; Y < Buffer.Height; ++Y) {
        std::memset(Buffer.Pixels + static_cast<size_t>(Y) * Buffer.Pitch, 0,
                    static_cast<size_t>(Buffer.Width) * 4);
    }
    Display.Unlock();
    EXPECT_GT(Display.BackBufferWrites(), Writes);
    Display.Present();
    EXPECT_EQ(FrameMismatch(Display), "quadrant 0");
}

TEST_F(DummyVideo, RefusesADepthItCannotShow) {
    TSdlDisplay Display;
    std::string Error;
    EXPECT_FALSE(Display.Open({800, 600, 24, true, ""}, Error));
    EXPECT_FALSE(Error.empty());
    EXPECT_FALSE(Display.IsOpen());
    TLockedBuffer Buffer;
    EXPECT_FALSE(Display.Lock(Buffer));
    Display.Present();
}

TEST_F(DummyVideo, PushedEventsComeOutAsTheFormsEvents) {
    TSdlDisplay Display;
    std::string Error;
    ASSERT_TRUE(Display.Open({800, 600, 32, false, ""}, Error)) << Error;
    TInputEvent Drain;
    while (Display.PollInput(Drain)) {
    }
    SDL_Event Key{};
    Key.type = SDL_KEYDOWN;
    Key.key.keysym.sym = SDLK_F9;
    Key.key.keysym.scancode = SDL_SCANCODE_F9;
    ASSERT_EQ(SDL_PushEvent(&Key), 1);
    SDL_Event Quit{};
    Quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&Quit), 1);
    std::vector<TInputEvent> Got;
    TInputEvent Event;
    while (Display.PollInput(Event)) {
        Got.push_back(Event);
    }
    ASSERT_EQ(Got.size(), 2u);
    EXPECT_EQ(Got[0].Kind, TInputKind::KeyDown);
    EXPECT_EQ(Got[0].Key, VK_F9);
    EXPECT_EQ(Got[1].Kind, TInputKind::Quit);
}

TEST(XvfbVideo, PresentsAFrameThatTheWindowShows) {
    TXvfbServer Server(1280, 720);
    if (!Server.Ready) {
        GTEST_SKIP() << "no X server could be started";
    }
    const TLeakCheckPause Pause;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", Server.DisplayName.c_str(), 1);
    // The software renderer puts the frame straight into the window; the GL one would
    // measure the X server's GL emulation as much as our layer.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    const struct {
        const char* Name;
        TDisplayMode Mode;
    } Cases[] = {
        {"window 32 bits", {800, 600, 32, false, "Zelmora"}},
        {"full screen 16 bits, 4:3 in 16:9", {800, 600, 16, true, "Zelmora"}},
        {"full screen 32 bits, 4:3 in 16:9", {800, 600, 32, true, "Zelmora"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TSdlDisplay Display;
        std::string Error;
        ASSERT_TRUE(Display.Open(Case.Mode, Error)) << Error;
        // The window reaches its final size some time after it opens (later on a busy
        // machine): present again until the frame shows, for at most a few seconds.
        ComposeFrame(Display);
        std::string Mismatch;
        for (int Try = 0; Try < 100; ++Try) {
            TInputEvent Event;
            while (Display.PollInput(Event)) {
            }
            Display.Present();
            Mismatch = FrameMismatch(Display);
            if (Mismatch.empty()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(Mismatch, "");
        Display.Release();
    }
    unsetenv("DISPLAY");
    unsetenv("SDL_RENDER_DRIVER");
}

} // namespace
