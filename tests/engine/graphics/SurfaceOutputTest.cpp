/*
 * Checks the way from a surface in memory to the screen: setting up a display, analysing its pixel
 * format, converting and clipping pixels into the back buffer, writing text over them and
 * presenting the frame. Most tests use a memory display whose buffers can be read back; the last
 * one runs the SDL display without a screen. InitDirectDraw comes first and AnalyzePixelFormat
 * after it, since the conversion relies on the shifts and bit counts found there. ZorDirectDraw is
 * a global that follows the engine's current display and is null again after DDrawRelease.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "platform/display/MemoryDisplay.h"
#include "platform/display/SdlDisplay.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// Bits per pixel, then the masks of red, green and blue.
const TPixelFormat kFormat555{16, 0x7C00, 0x03E0, 0x001F};
const TPixelFormat kFormatBgr565{16, 0x001F, 0x07E0, 0xF800};
const TPixelFormat kFormatAbgr{32, 0x000000FF, 0x0000FF00, 0x00FF0000};
const TPixelFormat kFormat24{24, 0xFF0000, 0x00FF00, 0x0000FF};
const TPixelFormat kFormat8{8, 0, 0, 0};

// An engine whose display is a memory display, opened full screen at the given size,
// with its pixel format analysed.
class TMemoryOutput {
public:
    TMemoryOutput(std::optional<TPixelFormat> Format, int32_t Width = 64, int32_t Height = 48,
                  int32_t BitsPerPixel = 32) {
        // The factory keeps the address of this object and writes Screen through it during
        // InitDirectDraw. The engine owns the display; Screen merely observes it and is valid
        // until the engine replaces or releases it.
        Engine.DisplayFactory = [this, Format] {
            auto Made = std::make_unique<TMemoryDisplay>(Format);
            Screen = Made.get();
            return Made;
        };
        std::string Error;
        // Full screen, because a window would ignore the size asked for. A format handed to the
        // memory display wins over the depth requested here; without one, the depth decides.
        EXPECT_TRUE(Engine.InitDirectDraw("Test", Width, Height, BitsPerPixel, 1, Error)) << Error;
        Engine.AnalyzePixelFormat();
    }
    // A copy would hold a factory that still points at the first object.
    TMemoryOutput(const TMemoryOutput&) = delete;
    TMemoryOutput& operator=(const TMemoryOutput&) = delete;

    TZorSurfaceEngine Engine;
    TMemoryDisplay* Screen = nullptr;
};

// The screen pixel of a colour, worked out from the masks alone: each channel's top bits
// placed at its mask.
uint32_t ScreenPixel(const TPixelFormat& Format, uint8_t R, uint8_t G, uint8_t B) {
    const auto Place = [](uint32_t Mask, uint8_t Value) -> uint32_t {
        // A mask of 0 has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined.
        if (Mask == 0) {
            return 0;
        }
        // Works for unbroken masks of up to 8 bits. For 0x4B under 0x07E0, six bits are kept: 75
        // >> 2 = 18, moved up by 5 gives 0x0240.
        return (uint32_t(Value) >> (8 - std::popcount(Mask))) << std::countr_zero(Mask);
    };
    return Place(Format.RMask, R) | Place(Format.GMask, G) | Place(Format.BMask, B);
}

// Fills the surface's colour with a pattern that runs through many byte values.
void FillPattern(TZorSurface& S) {
    for (int32_t Y = 0; Y < S.Height; ++Y) {
        for (int32_t X = 0; X < S.Width; ++X) {
            uint8_t* P = &S.Pixels[size_t(Y * S.Width + X) * 3];
            P[0] = static_cast<uint8_t>(X * 3 + 1);
            // The byte first wraps to 0 at row 102 (102 x 5 + 2 = 512), so a test that takes 0 to
            // mean "not copied" needs a surface with fewer rows than that. It also needs 8 bits
            // per channel, as 565 reduces the 2 of row 0 to 0.
            P[1] = static_cast<uint8_t>(Y * 5 + 2); // never 0 here, so a copied pixel is never 0
            P[2] = static_cast<uint8_t>(X * 11 + Y * 7 + 3);
        }
    }
}

TEST(SurfaceOutput, AnalysesThePixelFormat) {
    struct TCase {
        const char* Name;
        TPixelFormat Format;
        int32_t Shifts[3];
        int32_t Bits[3];
        const char* Text;
    };
    // A shift is the number of zero bits below the mask and a bit count its width. The text names
    // the channels from the lowest bits up, so red at the top of 565 reads B5G6R5. Empty masks
    // give shift 0, 8 bits and no text.
    const TCase Cases[] = {
        {"565", kPixelFormat565, {11, 5, 0}, {5, 6, 5}, "B5G6R5"},
        {"555", kFormat555, {10, 5, 0}, {5, 5, 5}, "B5G5R5"},
        {"BGR 565", kFormatBgr565, {0, 5, 11}, {5, 6, 5}, "R5G6B5"},
        {"8888", kPixelFormat8888, {16, 8, 0}, {8, 8, 8}, "B8G8R8"},
        {"ABGR", kFormatAbgr, {0, 8, 16}, {8, 8, 8}, "R8G8B8"},
        {"24 bits", kFormat24, {16, 8, 0}, {8, 8, 8}, "B8G8R8"},
        {"8 bits", kFormat8, {0, 0, 0}, {8, 8, 8}, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMemoryOutput Out(C.Format);
        EXPECT_EQ(Out.Engine.PixelFormat.BitsPerPixel, C.Format.BitsPerPixel);
        EXPECT_EQ(Out.Engine.RShift, C.Shifts[0]);
        EXPECT_EQ(Out.Engine.GShift, C.Shifts[1]);
        EXPECT_EQ(Out.Engine.BShift, C.Shifts[2]);
        EXPECT_EQ(Out.Engine.RBits, C.Bits[0]);
        EXPECT_EQ(Out.Engine.GBits, C.Bits[1]);
        EXPECT_EQ(Out.Engine.BBits, C.Bits[2]);
        EXPECT_EQ(Out.Engine.PixelFormatText, C.Text);
    }
}

TEST(SurfaceOutput, ConvertsEveryPixelExactly) {
    struct TCase {
        const char* Name;
        TPixelFormat Format;
    };
    const TCase Cases[] = {
        {"565", kPixelFormat565},   {"555", kFormat555},   {"BGR 565", kFormatBgr565},
        {"8888", kPixelFormat8888}, {"ABGR", kFormatAbgr},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TMemoryOutput Out(C.Format);
        Out.Engine.CreateSurface("MemorySurface", 64, 48, "", 0, true, 255);
        TZorSurface& S = *Out.Engine.FindSurface("MemorySurface");
        FillPattern(S);
        Out.Engine.DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        // Mismatches are counted and checked once, so a broken conversion gives one failure and
        // not thousands.
        int Wrong = 0;
        for (int32_t Y = 0; Y < 48; ++Y) {
            for (int32_t X = 0; X < 64; ++X) {
                const uint8_t* P = &S.Pixels[size_t(Y * 64 + X) * 3];
                Wrong += Out.Screen->PixelAt(X, Y) != ScreenPixel(C.Format, P[0], P[1], P[2]) ? 1 : 0;
            }
        }
        EXPECT_EQ(Wrong, 0);
    }
}

TEST(SurfaceOutput, KnownScreenPixels) {
    struct TCase {
        TPixelFormat Format;
        uint8_t R, G, B;
        uint32_t Pixel;
    };
    // Fixed numbers, so that an error shared by the engine and ScreenPixel would still show. 0x87,
    // 0x4B, 0x2D keep 16, 18 and 5: 0x8000 + 0x0240 + 5 = 0x8245. Low bits are cut off and not
    // rounded: 7, 3, 7 becomes 0.
    const TCase Cases[] = {
        {kPixelFormat565, 255, 0, 0, 0xF800},     {kPixelFormat565, 0x87, 0x4B, 0x2D, 0x8245},
        {kPixelFormat565, 255, 255, 255, 0xFFFF}, {kPixelFormat565, 7, 3, 7, 0x0000},
        {kFormat555, 255, 255, 255, 0x7FFF},      {kPixelFormat8888, 1, 2, 3, 0x010203},
        {kFormatAbgr, 1, 2, 3, 0x030201},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(::testing::Message()
                     << C.Format.BitsPerPixel << " bits, " << int(C.R) << "," << int(C.G) << "," << int(C.B));
        TMemoryOutput Out(C.Format);
        Out.Engine.CreateSurface("Dot", 1, 1, "", 0, false, 0);
        Out.Engine.FindSurface("Dot")->Pixels = {C.R, C.G, C.B};
        Out.Engine.DrawToDDrawBack("Dot", 3, 2, nullptr);
        EXPECT_EQ(Out.Screen->PixelAt(3, 2), C.Pixel);
    }
}

// Just 16 and 32 bits are converted. At 24 bits the masks are analysed like the others, but
// drawing still writes nothing.
TEST(SurfaceOutput, OtherDepthsLeaveTheBackBufferAlone) {
    for (const TPixelFormat& Format : {kFormat24, kFormat8}) {
        SCOPED_TRACE(Format.BitsPerPixel);
        TMemoryOutput Out(Format);
        Out.Engine.CreateSurface("MemorySurface", 64, 48, "", 0, true, 255);
        FillPattern(*Out.Engine.FindSurface("MemorySurface"));
        const std::vector<uint8_t> Before = Out.Screen->BackBuffer();
        Out.Engine.DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        EXPECT_EQ(Out.Screen->BackBuffer(), Before);
    }
}

TEST(SurfaceOutput, CutsTheRectangleToTheSurfaceAndTheBackBuffer) {
    struct TCase {
        const char* Name;
        int32_t Width, Height; // of the memory surface
        int32_t X, Y;
        std::optional<TRect> Rect;
    };
    // The position belongs to the rectangle's own corner, even when that corner lies outside the
    // surface: with Left -5 at X = 10, surface column 0 lands on 10 + 5 = 15. Far values must be
    // cut without overflowing, and an inverted rectangle copies nothing.
    const TCase Cases[] = {
        {"inside", 20, 10, 5, 7, std::nullopt},
        {"left of the screen", 20, 10, -10, 0, std::nullopt},
        {"above the screen", 20, 10, 3, -4, std::nullopt},
        {"wider and taller than the screen", 100, 70, 0, 0, std::nullopt},
        {"rectangle cut at the right edge", 100, 70, 50, 40, TRect{30, 20, 90, 60}},
        {"rectangle past the surface's right edge", 20, 10, 10, 0, TRect{15, 0, 30, 10}},
        {"rectangle left of and above the surface", 20, 10, 10, 10, TRect{-5, -3, 10, 10}},
        {"right of the screen", 20, 10, 64, 0, std::nullopt},
        {"wholly left of the screen", 20, 10, -20, 0, std::nullopt},
        {"below the screen", 20, 10, 0, 48, std::nullopt},
        {"inverted rectangle", 20, 10, 0, 0, TRect{10, 0, 5, 10}},
        {"far away", 20, 10, INT_MIN, INT_MAX, std::nullopt},
        {"far rectangle", 20, 10, 0, 0, TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
    };
    TLogCapture Log;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh display for each case, so its back buffer starts at 0 and whatever was not
        // copied must still be 0.
        TMemoryOutput Out(kPixelFormat8888);
        Out.Engine.CreateSurface("S", C.Width, C.Height, "", 0, false, 0);
        const TZorSurface& S = *Out.Engine.FindSurface("S");
        FillPattern(*Out.Engine.FindSurface("S"));
        Out.Engine.DrawToDDrawSurface("S", Out.Engine.BackSurface, C.X, C.Y, C.Rect ? &*C.Rect : nullptr);

        // Surface pixel (SX, SY) belongs at (X + SX - Left, Y + SY - Top) when it lies
        // inside the rectangle and the surface, and the place inside the screen.
        const TRect R = C.Rect.value_or(TRect{0, 0, C.Width, C.Height});
        int Wrong = 0;
        int Copied = 0;
        for (int32_t DY = 0; DY < 48; ++DY) {
            for (int32_t DX = 0; DX < 64; ++DX) {
                // Computed in 64 bits, because subtracting an X of INT_MIN overflows 32.
                const int64_t SX = int64_t(DX) - C.X + R.Left;
                const int64_t SY = int64_t(DY) - C.Y + R.Top;
                uint32_t Expected = 0;
                if (SX >= std::max(R.Left, 0) && SX < std::min(R.Right, C.Width) &&
                    SY >= std::max(R.Top, 0) && SY < std::min(R.Bottom, C.Height)) {
                    const uint8_t* P = &S.Pixels[size_t(SY * C.Width + SX) * 3];
                    Expected = ScreenPixel(kPixelFormat8888, P[0], P[1], P[2]);
                    ++Copied;
                }
                Wrong += Out.Screen->PixelAt(DX, DY) != Expected ? 1 : 0;
            }
        }
        EXPECT_EQ(Wrong, 0) << Copied << " pixels expected";
        // The padding behind each row stays untouched.
        const std::vector<uint8_t>& Buffer = Out.Screen->BackBuffer();
        for (int32_t Row = 0; Row < 48; ++Row) {
            // 64 pixels take 256 bytes; the pitch is the distance from one row to the next and may
            // be larger.
            for (int32_t I = 64 * 4; I < Out.Screen->Pitch(); ++I) {
                ASSERT_EQ(Buffer[size_t(Row * Out.Screen->Pitch() + I)], 0);
            }
        }
    }
    EXPECT_FALSE(Log.Contains("Warning!"));
}

TEST(SurfaceOutput, MissingSurfacesAndTargets) {
    TLogCapture Log;
    TMemoryOutput Out(kPixelFormat8888);
    const std::vector<uint8_t> Before = Out.Screen->BackBuffer();
    // Without a target the call returns before it looks up the name, hence no warning. This has to
    // be checked before the next call, which does log the name.
    Out.Engine.DrawToDDrawSurface("Missing", nullptr, 0, 0, nullptr);
    EXPECT_FALSE(Log.Contains("Missing"));
    Out.Engine.DrawToDDrawBack("Missing", 0, 0, nullptr);
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.DrawToDDrawSurface(Missing,..) - Surface does not exists!"));
    EXPECT_EQ(Out.Screen->BackBuffer(), Before);

    // Text is stricter than the copy above: a null target is reported as an error.
    Out.Engine.OutTextToDDrawSurface(nullptr, 0, 0, "FPS", 12, 0xFFFFFF);
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.OutTextToDDrawSurface() - Error getting DC!"));
}

TEST(SurfaceOutput, SetsUpAndReleasesTheDisplay) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    TMemoryDisplay* Screen = nullptr;
    int Made = 0;
    Engine.DisplayFactory = [&] {
        ++Made;
        auto Display = std::make_unique<TMemoryDisplay>();
        // Makes a full screen set-up at 24 bits fail later on, after the display has already been
        // created.
        Display->RefuseDepth(24);
        Screen = Display.get();
        return Display;
    };
    EXPECT_EQ(ZorDirectDraw, nullptr);
    // Starts with text in it to show that a successful set-up clears it.
    std::string Error = "stale";

    // A window ignores the size and depth asked for.
    ASSERT_TRUE(Engine.InitDirectDraw("Zelmora", 1024, 768, 16, 0, Error));
    EXPECT_EQ(Error, "");
    EXPECT_EQ(ZorDirectDraw, Screen);
    EXPECT_EQ(Engine.BackSurface, Screen);
    EXPECT_FALSE(Screen->IsFullScreen());
    EXPECT_EQ(Screen->Width(), 800);
    EXPECT_EQ(Screen->Height(), 600);
    Engine.AnalyzePixelFormat();
    EXPECT_EQ(Engine.PixelFormatText, "B8G8R8");
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.InitDirectDraw for windowed mode - Done"));

    // Full screen takes the size and depth; a new set-up replaces the old display.
    ASSERT_TRUE(Engine.InitDirectDraw("Zelmora", 800, 600, 16, 1, Error));
    EXPECT_EQ(Made, 2);
    EXPECT_EQ(ZorDirectDraw, Screen);
    EXPECT_TRUE(Screen->IsFullScreen());
    Engine.AnalyzePixelFormat();
    EXPECT_EQ(Engine.PixelFormatText, "B5G6R5");
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.InitDirectDraw for full screen - Done"));

    // A depth the screen refuses: false with the reason; the display stays until released.
    EXPECT_FALSE(Engine.InitDirectDraw("Zelmora", 800, 600, 24, 1, Error));
    EXPECT_FALSE(Error.empty());
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.InitDirectDraw - Failed : " + Error));
    // After a refused mode the engine still has a display but no back surface, so drawing and
    // presenting must do nothing until the next set-up. The two calls below pass if they simply
    // return.
    EXPECT_EQ(Engine.BackSurface, nullptr);
    EXPECT_EQ(ZorDirectDraw, Screen);
    Engine.DrawToDDrawBack("Anything", 0, 0, nullptr);
    Engine.DDrawBackToPrimary(1);

    Engine.DDrawRelease();
    EXPECT_EQ(ZorDirectDraw, nullptr);
    EXPECT_EQ(Engine.Display, nullptr);
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.DDrawRelease - Done"));

    // No display can be made at all.
    Engine.DisplayFactory = [] { return std::unique_ptr<IDisplay>(); };
    EXPECT_FALSE(Engine.InitDirectDraw("Zelmora", 800, 600, 32, 0, Error));
    // The reason left by the refused depth is gone although this set-up failed as well. A caller
    // therefore has to go by the return value, not by whether the text is empty.
    EXPECT_EQ(Error, "");
    EXPECT_TRUE(Log.Contains("ERROR !!! TZorSurfaceEngine.InitDirectDraw - Direct Draw Create Failed"));
    EXPECT_EQ(ZorDirectDraw, nullptr);
}

TEST(SurfaceOutput, AFrameGoesFromTheMemorySurfaceToTheScreen) {
    // No format is given, so the requested depth of 32 bits decides it.
    TMemoryOutput Out(std::nullopt, 800, 600, 32);
    Out.Engine.CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
    FillPattern(*Out.Engine.FindSurface("MemorySurface"));
    Out.Engine.DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
    // A copy taken before the text goes on; without it the comparison could not show that the text
    // changed the buffer.
    const std::vector<uint8_t> Frame = Out.Screen->BackBuffer();
    Out.Engine.OutTextToDDrawSurface(Out.Engine.BackSurface, 4, 4, "FPS = 60", 16, 0x00FFFFFF);
    EXPECT_NE(Out.Screen->BackBuffer(), Frame);
    // Text is written into the back buffer after the surface and before presenting; drawing the
    // surface later would cover it.
    Out.Engine.DDrawBackToPrimary(1);
    EXPECT_EQ(Out.Screen->PresentCount(), 1);
    EXPECT_EQ(Out.Screen->PresentedFrame(), Out.Screen->BackBuffer());
    // The text only touches its own corner.
    const TZorSurface& S = *Out.Engine.FindSurface("MemorySurface");
    const uint8_t* P = &S.Pixels[size_t(300 * 800 + 400) * 3];
    EXPECT_EQ(Out.Screen->PixelAt(400, 300), ScreenPixel(kPixelFormat8888, P[0], P[1], P[2]));
}

// The real display under SDL's dummy video driver: no screen, the same path.
TEST(SurfaceOutput, PresentsAComposedFrameThroughSdl) {
    // Has to be set before SDL starts its video part. It overrides a driver already chosen and
    // stays in force for later tests in this process.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    struct TCase {
        const char* Name;
        int32_t BitsPerPixel;
        int32_t FullScreen;
        int Tolerance;
    };
    // In 16 bits red and blue lose three low bits, up to 7 steps, and green two, so a tolerance of
    // 8 covers the way there and back. In 32 bits the colours must return unchanged.
    const TCase Cases[] = {
        {"window", 32, 0, 0}, {"full screen 16 bits", 16, 1, 8}, {"full screen 32 bits", 32, 1, 0}};
    // Four flat quarters: red, green, blue and a grey that 565 cannot hold exactly.
    const uint8_t Colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0x87, 0x4B, 0x2D}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        std::string Error;
        ASSERT_TRUE(Engine.InitDirectDraw("Zelmora", 800, 600, C.BitsPerPixel, C.FullScreen, Error)) << Error;
        Engine.AnalyzePixelFormat();
        EXPECT_EQ(Engine.PixelFormat.BitsPerPixel, C.BitsPerPixel);
        Engine.CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
        TZorSurface& S = *Engine.FindSurface("MemorySurface");
        for (int32_t Y = 0; Y < 600; ++Y) {
            for (int32_t X = 0; X < 800; ++X) {
                // Quarters are numbered along the rows: (400, 0) is 1, green, and (0, 300) is 2,
                // blue.
                const uint8_t* Colour = Colours[(Y / 300) * 2 + X / 400];
                std::copy(Colour, Colour + 3, &S.Pixels[size_t(Y * 800 + X) * 3]);
            }
        }
        Engine.DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        Engine.DDrawBackToPrimary(C.FullScreen);

        // No DisplayFactory was set, so the engine must have made its own display, and that has to
        // be the SDL one.
        auto* Screen = dynamic_cast<TSdlDisplay*>(ZorDirectDraw);
        ASSERT_NE(Screen, nullptr);
        std::vector<uint32_t> Pixels;
        int32_t W = 0;
        int32_t H = 0;
        ASSERT_TRUE(Screen->ReadWindow(Pixels, W, H));
        ASSERT_GT(W, 0);
        ASSERT_GT(H, 0);
        // The window may be larger than the frame, which is then scaled to fit and centred between
        // bars. At 1920 x 1080 the scale is 1.8 and the frame is 1440 wide, with 240 free on each
        // side.
        const double Scale = std::min(W / 800.0, H / 600.0);
        const int32_t FrameW = int32_t(800 * Scale);
        const int32_t FrameH = int32_t(600 * Scale);
        for (int Q = 0; Q < 4; ++Q) {
            SCOPED_TRACE(Q);
            // The middle of quarter Q, far from the seams where scaling could mix two colours. In
            // that window quarter 0 is read at 240 + 360 = 600 and quarter 1 at 1320.
            const int32_t X = (W - FrameW) / 2 + FrameW / 4 + (Q % 2) * FrameW / 2;
            const int32_t Y = (H - FrameH) / 2 + FrameH / 4 + (Q / 2) * FrameH / 2;
            const uint32_t Argb = Pixels[size_t(Y) * size_t(W) + size_t(X)];
            const int Got[3] = {int((Argb >> 16) & 0xFF), int((Argb >> 8) & 0xFF), int(Argb & 0xFF)};
            for (int Ch = 0; Ch < 3; ++Ch) {
                EXPECT_LE(std::abs(Got[Ch] - Colours[Q][Ch]), C.Tolerance) << "channel " << Ch;
            }
        }
        // Released before the engine goes out of scope, so the next case starts with the global
        // back at null.
        Engine.DDrawRelease();
        EXPECT_EQ(ZorDirectDraw, nullptr);
    }
}

} // namespace
