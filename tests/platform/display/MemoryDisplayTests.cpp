/*
 * Checks the in-memory display and the debug text drawn into it. The first tests cover which modes
 * open, the order of locking, unlocking and presenting, refused depths and the input queue. The
 * text tests draw with OutText on an opened display and look at the back buffer directly, without
 * presenting, either pixel by pixel or as a whole. Expected pixels are in the buffer's own format,
 * while text colours are given with red in the lowest byte.
 */
#include "platform/display/DebugFont.h"
#include "platform/display/MemoryDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplayModes, WindowAlwaysGets800x600In32BitsAndFullScreenGetsWhatItAsks) {
    const struct {
        const char* Name;
        TDisplayMode Mode;
        bool Opens;
        // What the display reports after Open; all zero when the mode is refused.
        int32_t Width;
        int32_t Height;
        int32_t Bits;
    } Cases[] = {
        {"window ignores size and depth", {1024, 768, 16, false, ""}, true, 800, 600, 32},
        {"full screen 16 bits", {800, 600, 16, true, ""}, true, 800, 600, 16},
        {"full screen 32 bits", {800, 600, 32, true, ""}, true, 800, 600, 32},
        {"full screen 24 bits", {800, 600, 24, true, ""}, false, 0, 0, 0},
        {"full screen 8 bits", {800, 600, 8, true, ""}, false, 0, 0, 0},
        {"full screen without size", {0, 600, 32, true, ""}, false, 0, 0, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMemoryDisplay Display;
        // Starts out filled, so that a successful Open has to clear it.
        std::string Error = "stale";
        EXPECT_EQ(Display.Open(Case.Mode, Error), Case.Opens);
        EXPECT_EQ(Display.IsOpen(), Case.Opens);
        EXPECT_EQ(Error.empty(), Case.Opens) << Error;
        EXPECT_EQ(Display.Width(), Case.Width);
        EXPECT_EQ(Display.Height(), Case.Height);
        EXPECT_EQ(Display.PixelFormat().BitsPerPixel, Case.Bits);
    }
    EXPECT_EQ(kPixelFormat565.RMask, 0xF800u);
    EXPECT_EQ(kPixelFormat8888.RMask, 0xFF0000u);
}

// Present does nothing while the buffer is locked or the display is closed. It gives no error, so
// the test tells by PresentCount, which also keeps its value after Release.
TEST(MemoryDisplay, LocksOnceAndPresentsOnlyWhenUnlocked) {
    TMemoryDisplay Display;
    std::string Error;
    TLockedBuffer Buffer;
    EXPECT_FALSE(Display.Lock(Buffer)) << "closed";
    ASSERT_TRUE(Display.Open({800, 600, 16, true, ""}, Error));
    ASSERT_TRUE(Display.Lock(Buffer));
    // A row may be longer than its 1600 bytes of pixels, so rows must be stepped by Pitch and not
    // by width.
    EXPECT_GE(Buffer.Pitch, 800 * 2);
    TLockedBuffer Again;
    EXPECT_FALSE(Display.Lock(Again));
    // The last pixel of the last row: 599 pitches down in bytes, then 799 pixels of 16 bits. A
    // wrong pitch or pixel size would miss the pixel that PixelAt reads back below.
    reinterpret_cast<uint16_t*>(Buffer.Pixels + 599 * Buffer.Pitch)[799] = 0xF800;
    Display.Present();
    EXPECT_EQ(Display.PresentCount(), 0) << "locked";
    Display.Unlock();
    Display.Present();
    EXPECT_EQ(Display.PresentCount(), 1);
    EXPECT_EQ(Display.PixelAt(799, 599), 0xF800u);
    EXPECT_EQ(Display.PresentedFrame(), Display.BackBuffer());
    Display.Release();
    EXPECT_FALSE(Display.IsOpen());
    Display.Present();
    EXPECT_EQ(Display.PresentCount(), 1);
}

TEST(MemoryDisplay, RefusedDepthFailsLikeAScreenWithoutIt) {
    TMemoryDisplay Display;
    // A refusal counts for full screen only, since a window still opens in 32 bits below. Refusals
    // add up: after 16 is refused as well, 32 still fails.
    Display.RefuseDepth(32);
    std::string Error;
    EXPECT_FALSE(Display.Open({800, 600, 32, true, ""}, Error));
    EXPECT_FALSE(Error.empty());
    EXPECT_TRUE(Display.Open({800, 600, 16, true, ""}, Error));
    EXPECT_TRUE(Display.Open({800, 600, 32, false, ""}, Error)) << "a window takes the desktop's format";
    Display.RefuseDepth(16);
    EXPECT_FALSE(Display.Open({800, 600, 16, true, ""}, Error)) << "both depths refused";
    EXPECT_FALSE(Display.Open({800, 600, 32, true, ""}, Error));
    // The window opened above is gone too: a failed Open leaves the display closed even if it was
    // open before.
    EXPECT_FALSE(Display.IsOpen());
}

TEST(MemoryDisplay, HandsOutQueuedInputInOrder) {
    TMemoryDisplay Display;
    TInputEvent First;
    First.Kind = TInputKind::KeyDown;
    First.Key = VK_ESCAPE;
    TInputEvent Second;
    Second.Kind = TInputKind::Quit;
    Display.PushInput(First);
    Display.PushInput(Second);
    TInputEvent Got;
    ASSERT_TRUE(Display.PollInput(Got));
    EXPECT_EQ(Got.Key, VK_ESCAPE);
    // Takes from the same queue as PollInput, so mixing the two keeps the order. With an event
    // already queued, a timeout of 0 is enough.
    ASSERT_TRUE(Display.WaitInput(Got, 0));
    EXPECT_EQ(Got.Kind, TInputKind::Quit);
    EXPECT_FALSE(Display.PollInput(Got));
}

// Counts the pixels of the back buffer that hold Pixel.
int CountPixels(const TMemoryDisplay& Display, uint32_t Pixel) {
    int Count = 0;
    for (int32_t Y = 0; Y < Display.Height(); ++Y) {
        for (int32_t X = 0; X < Display.Width(); ++X) {
            Count += Display.PixelAt(X, Y) == Pixel ? 1 : 0;
        }
    }
    return Count;
}

TEST(DebugText, WritesLettersInTheBufferFormatAndLeavesTheRest) {
    const struct {
        const char* Name;
        int32_t Bits;
        uint32_t Color; // $00BBGGRR
        // Color as the buffer stores it. 0x00030201 is red 1, green 2, blue 3, which 32 bits hold
        // as 0x00010203. In 16 bits, blue 255 loses its low three bits and becomes 31, or 0x001F.
        uint32_t Pixel;
    } Cases[] = {
        {"32-bit red", 32, 0x000000FF, 0x00FF0000},
        {"32-bit mixed", 32, 0x00030201, 0x00010203},
        {"16-bit red", 16, 0x000000FF, 0xF800},
        {"16-bit white", 16, 0x00FFFFFF, 0xFFFF},
        {"16-bit blue cut to 5 bits", 16, 0x00FF0000, 0x001F},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMemoryDisplay Display;
        std::string Error;
        ASSERT_TRUE(Display.Open({800, 600, Case.Bits, true, ""}, Error));
        EXPECT_EQ(PackPixel(Display.PixelFormat(), Case.Color), Case.Pixel);
        Display.OutText(20, 18, "I", 24, Case.Color);
        // "I" at scale 3: a bar of three columns of five rows plus two serifs of three.
        EXPECT_EQ(CountPixels(Display, Case.Pixel), (3 + 5 + 3) * 9);
        // Two font columns right and one row down from the text's corner, at three pixels each.
        // The corner itself is blank because the letter's first column is empty.
        EXPECT_EQ(Display.PixelAt(20 + 2 * 3, 18 + 3), Case.Pixel) << "top of the bar";
        EXPECT_EQ(Display.PixelAt(20, 18), 0u) << "background stays";
    }
}

TEST(DebugText, ClipsAtEveryEdgeAndDrawsUnknownCharactersAsQuestionMarks) {
    TMemoryDisplay Display;
    std::string Error;
    ASSERT_TRUE(Display.Open({800, 600, 32, false, ""}, Error));
    // A copy, since the drawing below changes the buffer.
    const std::vector<uint8_t> Blank = Display.BackBuffer();
    // The text starts far off the left side, then runs over the right, top and bottom edges, and
    // last sits near the limits of int32_t, where careless sums could overflow.
    for (auto [X, Y] : {std::pair{-5000, 10}, {790, 10}, {10, -20}, {10, 595}, {-2147483647, 2147483000}}) {
        Display.OutText(X, Y, "WWWWWWWWWW", 24, 0xFFFFFF);
    }
    // The row padding of the memory buffer stays untouched.
    const std::vector<uint8_t>& After = Display.BackBuffer();
    for (int32_t Y = 0; Y < Display.Height(); ++Y) {
        // Bytes from 3200 up to the pitch belong to no pixel, so a letter drawn past the right
        // edge would show up here.
        for (int32_t I = 800 * 4; I < Display.Pitch(); ++I) {
            ASSERT_EQ(After[static_cast<size_t>(Y) * Display.Pitch() + I], 0) << Y;
        }
    }
    // Some of the clipped texts must still leave visible pixels.
    EXPECT_NE(After, Blank);

    TMemoryDisplay A;
    TMemoryDisplay B;
    ASSERT_TRUE(A.Open({800, 600, 32, false, ""}, Error));
    ASSERT_TRUE(B.Open({800, 600, 32, false, ""}, Error));
    A.OutText(0, 0, "\x01\xE9", 8, 0xFFFFFF);
    B.OutText(0, 0, "??", 8, 0xFFFFFF);
    EXPECT_EQ(A.BackBuffer(), B.BackBuffer());
}

TEST(DebugText, ScalesWithTheAskedHeight) {
    const struct {
        int32_t Height;
        int32_t Scale;
    } Cases[] = {{0, 1}, {8, 1}, {11, 1}, {12, 2}, {16, 2}, {24, 3}, {-4, 1}};
    // The font is eight pixels high at scale 1, and the scale goes to the nearest multiple: 11 / 8
    // is under 1.5 and gives 1, while 12 / 8 gives 2. Zero and negative heights still give 1, so
    // text never vanishes.
    for (const auto& Case : Cases) {
        EXPECT_EQ(DebugFontScale(Case.Height), Case.Scale) << Case.Height;
    }
}

} // namespace
