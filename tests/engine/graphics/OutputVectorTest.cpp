/*
 * Pins the pixel conversion down in three steps. Written-out pixel values check the plain loop and
 * the vector loops alike; the plain loop then serves as the reference for random layouts and
 * sizes; last, two engines that differ only in HasSSE2 draw the same things and their back buffers
 * are compared. A TConversion drops low bits of each colour byte and shifts the rest into place,
 * and the sum of the three channels is the pixel. The generators have fixed seeds, so a failure
 * can be repeated.
 */
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/graphics/ZorSurfaceEngineOutput.h"
#include "platform/display/MemoryDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The vector conversions into the screen's pixels against the plain loop, on random rows:
// every pixel format a display can report and odd ones, widths on both sides of each
// loop's step, strides with padding; and the engine's output through each loop, with
// random positions and rectangles.

namespace {

using namespace zor_output;

const char* UnitName(TUnit Unit) {
    return Unit == TUnit::Plain ? "plain" : Unit == TUnit::SSSE3 ? "SSSE3" : "AVX2";
}

// The vector units this processor can run.
std::vector<TUnit> VectorUnits() {
    std::vector<TUnit> Result;
    for (TUnit Unit : {TUnit::SSSE3, TUnit::AVX2}) {
        if (CanUse(Unit)) {
            Result.push_back(Unit);
        }
    }
    return Result;
}

// Channels come in the order of the source bytes: red, green, blue. A drop of zero keeps all eight
// bits, which the 32-bit layouts rely on, while 565 passes 3, 2, 3 to keep 5, 6 and 5 bits.
TConversion Make(int32_t BytesPerPixel, int32_t R, int32_t G, int32_t B, int32_t RDrop = 0, int32_t GDrop = 0,
                 int32_t BDrop = 0) {
    TConversion C;
    C.BytesPerPixel = BytesPerPixel;
    C.Shift[0] = R;
    C.Shift[1] = G;
    C.Shift[2] = B;
    C.Drop[0] = RDrop;
    C.Drop[1] = GDrop;
    C.Drop[2] = BDrop;
    return C;
}

// Now and then a layout a display reports or a forced format gives, else random shifts
// and drops (channels may overlap, so the sums carry).
TConversion RandomConversion(std::mt19937& Rng) {
    const TConversion Known[] = {
        Make(4, 16, 8, 0),          Make(4, 0, 8, 16),          Make(4, 24, 16, 8),
        Make(4, 8, 16, 24),         Make(4, 20, 10, 0),         Make(4, 0, 0, 0),
        Make(2, 11, 5, 0, 3, 2, 3), Make(2, 10, 5, 0, 3, 3, 3), Make(2, 0, 5, 11, 3, 2, 3),
        Make(2, 0, 0, 0, 8, 8, 8),  Make(2, 12, 8, 4, 4, 4, 4),
    };
    // Eleven of the sixteen picks hit the table, so about two rounds in three use a known layout.
    // The arguments below are drawn in an order the language leaves open, so another compiler may
    // build other layouts from the same seed.
    const uint32_t Pick = Rng() % 16;
    if (Pick < std::size(Known)) {
        return Known[Pick];
    }
    if (Rng() % 2) {
        return Make(4, int32_t(Rng() % 32), int32_t(Rng() % 32), int32_t(Rng() % 32));
    }
    // A drop of 8 empties a channel, and a high shift pushes bits out of the 16-bit pixel, so the
    // vector loops must cut off the same bits as the plain one.
    return Make(2, int32_t(Rng() % 16), int32_t(Rng() % 16), int32_t(Rng() % 16), int32_t(Rng() % 9),
                int32_t(Rng() % 9), int32_t(Rng() % 9));
}

std::string Describe(const TConversion& C, int32_t Width, int32_t Height) {
    return std::to_string(C.BytesPerPixel * 8) + " bits, shifts " + std::to_string(C.Shift[0]) + "," +
           std::to_string(C.Shift[1]) + "," + std::to_string(C.Shift[2]) + " drops " +
           std::to_string(C.Drop[0]) + "," + std::to_string(C.Drop[1]) + "," + std::to_string(C.Drop[2]) +
           " size " + std::to_string(Width) + "x" + std::to_string(Height);
}

// A row of one colour (R = 0x87, G = 0x4B, B = 0x2D) through every loop, long enough for
// each loop's steps and tail.
TEST(OutputVector, KnownPixelsThroughEveryLoop) {
    struct TCase {
        const char* Name;
        TConversion Conversion;
        uint32_t Pixel;
    };
    // 565 traced: 0x87 >> 3 is 16, 0x4B >> 2 is 18 and 0x2D >> 3 is 5; 16 << 11 plus 18 << 5 plus
    // 5 gives 0x8245. With all shifts zero the bytes simply add up, 135 + 75 + 45 = 255. In the
    // last case the sum is 0x22562D and only its low 16 bits are stored.
    const TCase Cases[] = {
        {"B8G8R8", Make(4, 16, 8, 0), 0x00874B2D},
        {"R8G8B8", Make(4, 0, 8, 16), 0x002D4B87},
        {"bytes 1 to 3", Make(4, 24, 16, 8), 0x874B2D00},
        {"ten-bit fields", Make(4, 20, 10, 0), 0x08712C2D},
        {"one place, the sum", Make(4, 0, 0, 0), 0x000000FF},
        {"565", Make(2, 11, 5, 0, 3, 2, 3), 0x8245},
        {"555", Make(2, 10, 5, 0, 3, 3, 3), 0x4125},
        {"BGR 565", Make(2, 0, 5, 11, 3, 2, 3), 0x2A50},
        {"past 16 bits", Make(2, 14, 9, 0, 0, 0, 0), 0x562D},
    };
    constexpr int32_t kWidth = 29;
    std::vector<uint8_t> Src;
    for (int32_t I = 0; I < kWidth; ++I) {
        Src.insert(Src.end(), {0x87, 0x4B, 0x2D});
    }
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // CanUse is not asked here, so the test counts on ConvertWith to give the right bytes for
        // a unit the processor lacks as well.
        for (TUnit Unit : {TUnit::Plain, TUnit::SSSE3, TUnit::AVX2}) {
            SCOPED_TRACE(UnitName(Unit));
            const int32_t Bytes = C.Conversion.BytesPerPixel;
            std::vector<uint8_t> Dest(static_cast<size_t>(kWidth * Bytes), 0xEE);
            ConvertWith(Unit, C.Conversion, {Src.data(), 0, Dest.data(), 0, kWidth, 1});
            for (int32_t I = 0; I < kWidth; ++I) {
                uint32_t Pixel = 0;
                // Builds the pixel from its highest byte down, so the byte at the lowest address
                // ends up as the low one, whatever the byte order of the machine.
                for (int32_t K = Bytes - 1; K >= 0; --K) {
                    Pixel = Pixel << 8 | Dest[static_cast<size_t>(I * Bytes + K)];
                }
                ASSERT_EQ(Pixel, C.Pixel) << "pixel " << I;
            }
        }
    }
}

TEST(OutputVector, VectorLoopsGiveThePlainBytes) {
    const std::vector<TUnit> Units = VectorUnits();
    if (Units.empty()) {
        GTEST_SKIP() << "no vector unit on this processor";
    }
    for (TUnit Unit : Units) {
        SCOPED_TRACE(UnitName(Unit));
        std::mt19937 Rng(20240611);
        for (int Round = 0; Round < 4000; ++Round) {
            const TConversion C = RandomConversion(Rng);
            const int32_t Width = 1 + static_cast<int32_t>(Rng() % 70);
            const int32_t Height = 1 + static_cast<int32_t>(Rng() % 4);
            const ptrdiff_t SrcStride = Width * 3 + static_cast<ptrdiff_t>(Rng() % 9);
            const ptrdiff_t DestStride = Width * C.BytesPerPixel + static_cast<ptrdiff_t>(Rng() % 9);
            // The source ends right after its last pixel, so that a read past it shows
            // under the address sanitizer.
            std::vector<uint8_t> Src(static_cast<size_t>(SrcStride * (Height - 1) + Width * 3));
            for (uint8_t& Byte : Src) {
                Byte = static_cast<uint8_t>(Rng());
            }
            // Eight spare bytes, four before the first row and four after the last. They and the
            // row padding hold random values that Got copies before either conversion, so a write
            // outside a row's pixels shows in the comparison just as a wrong pixel does.
            std::vector<uint8_t> Expected(static_cast<size_t>(DestStride * Height) + 8);
            for (uint8_t& Byte : Expected) {
                Byte = static_cast<uint8_t>(Rng());
            }
            std::vector<uint8_t> Got = Expected;
            const auto RowsInto = [&](std::vector<uint8_t>& Dest) {
                TRows Rows;
                Rows.Src = Src.data();
                Rows.SrcStride = SrcStride;
                Rows.Dest = Dest.data() + 4;
                Rows.DestStride = DestStride;
                Rows.Width = Width;
                Rows.Height = Height;
                return Rows;
            };
            ConvertPlain(C, RowsInto(Expected));
            ConvertWith(Unit, C, RowsInto(Got));
            ASSERT_EQ(Got, Expected) << Describe(C, Width, Height);
        }
    }
}

// An engine drawing into a memory display of the given format, opened full screen.
struct TOutput {
    TOutput(const TPixelFormat& Format, int32_t Width, int32_t Height, bool Vector) {
        // The lambda holds this, so a TOutput must stay where it was built. Screen only watches:
        // ownership of the display leaves with the returned pointer, and Screen is good for as
        // long as that display lives.
        Engine.DisplayFactory = [this, Format] {
            auto Made = std::make_unique<TMemoryDisplay>(Format);
            Screen = Made.get();
            return Made;
        };
        Engine.HasSSE2 = Vector;
        std::string Error;
        EXPECT_TRUE(Engine.InitDirectDraw("Test", Width, Height, Format.BitsPerPixel, 1, Error)) << Error;
        Engine.AnalyzePixelFormat();
    }
    TZorSurfaceEngine Engine;
    TMemoryDisplay* Screen = nullptr;
};

// The engine's output with its vector loops (the processor's best) and without, over
// random surfaces, places and rectangles, in every format a display can report and in
// forced ones.
TEST(OutputVector, EngineOutputIsTheSameWithAndWithoutVectors) {
    const TPixelFormat Formats[] = {
        kPixelFormat8888,
        kPixelFormat565,
        {16, 0x7C00, 0x03E0, 0x001F},
        {16, 0x001F, 0x07E0, 0xF800},
        {32, 0x000000FF, 0x0000FF00, 0x00FF0000},
        {32, 0xFF000000, 0x00FF0000, 0x0000FF00},
        {32, 0x3FF00000, 0x000FFC00, 0x000003FF},
    };
    std::mt19937 Rng(7);
    for (const TPixelFormat& Format : Formats) {
        SCOPED_TRACE(::testing::Message()
                     << Format.BitsPerPixel << " bits, red mask " << std::hex << Format.RMask);
        const int32_t ScreenWidth = 40 + static_cast<int32_t>(Rng() % 90);
        const int32_t ScreenHeight = 20 + static_cast<int32_t>(Rng() % 30);
        TOutput Plain(Format, ScreenWidth, ScreenHeight, false);
        TOutput Vector(Format, ScreenWidth, ScreenHeight, true);
        for (int Round = 0; Round < 60; ++Round) {
            const int32_t Width = 1 + static_cast<int32_t>(Rng() % 140);
            const int32_t Height = 1 + static_cast<int32_t>(Rng() % 60);
            std::vector<uint8_t> Pixels(static_cast<size_t>(Width * Height * 3));
            for (uint8_t& Byte : Pixels) {
                Byte = static_cast<uint8_t>(Rng());
            }
            // Both ends are included: Random(-30, 40) takes the remainder by 71 and gives -30 to
            // 40. High must not be below Low, or the remainder would be taken by zero or by a huge
            // wrapped number.
            const auto Random = [&Rng](int32_t Low, int32_t High) {
                return Low + static_cast<int32_t>(Rng() % static_cast<uint32_t>(High - Low + 1));
            };
            const int32_t X = Random(-30, ScreenWidth);
            const int32_t Y = Random(-30, ScreenHeight);
            const bool WithRect = Rng() % 2 == 0;
            // The corners are drawn independently, so the rectangle may reach outside the surface,
            // be empty, or have its second corner before its first; both engines must treat it
            // alike.
            const TRect Rect{Random(-10, Width), Random(-10, Height), Random(-10, Width + 10),
                             Random(-10, Height + 10)};
            // All random values are drawn before this loop, so both engines get the same surface
            // and place. Nothing here clears the back buffers between rounds, so comparing after
            // each draw points to the round that first differed.
            for (TOutput* Out : {&Plain, &Vector}) {
                Out->Engine.DeleteSurface("S");
                Out->Engine.CreateSurface("S", Width, Height, "", 0, false, 0);
                Out->Engine.FindSurface("S")->Pixels = Pixels;
                Out->Engine.DrawToDDrawBack("S", X, Y, WithRect ? &Rect : nullptr);
            }
            ASSERT_EQ(Vector.Screen->BackBuffer(), Plain.Screen->BackBuffer())
                << "surface " << Width << "x" << Height << " at " << X << "," << Y;
        }
    }
}

} // namespace
