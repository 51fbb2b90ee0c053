/*
 * Draws rectangles, lines, fills, flat copies, corners and mirrored pictures on surfaces made for
 * the purpose and compares the bytes with worked-out values. A test makes its own engine, adds
 * surfaces with MakeSurface, calls the engine by surface name and reads the planes back through
 * the references it kept. Colour and alpha planes hold three bytes per pixel. RedRows gives the
 * red channel as text, and PaintCoordinates gives a pixel red 10 + x and green 10 + y, so a copied
 * byte tells where it came from. Messages are read through a TLogCapture made before the call.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "BlitTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace blit_test;

namespace {

// ---- Rectangles --------------------------------------------------------------------------

TEST(PrimitiveRectangle, BlendsTheColourOverTheCutRectangle) {
    // Before fills the colour plane ahead of the call, so pixels outside the rectangle must still
    // show it. Red holds one text row per surface row.
    struct TCase {
        const char* Name;
        TRect Rect;
        uint32_t Color;
        uint8_t Alpha;
        uint8_t Before;
        std::string Red; // golden red channel of a 6 x 4 surface
    };
    // The blend is floor((colour x alpha + old x (255 - alpha)) / 256). White at 255 gives 255 x
    // 255 / 256 = 254, and at 128 over black 127. Right and bottom edges are exclusive: {4,2,6,4}
    // fills columns 4 and 5 of rows 2 and 3.
    const TCase Cases[] = {
        {"black at full strength",
         {1, 1, 4, 3},
         0x000000,
         255,
         200,
         "200 200 200 200 200 200\n200 0 0 0 200 200\n200 0 0 0 200 200\n200 200 200 200 200 200\n"},
        {"white at full strength gives 254",
         {0, 0, 6, 4},
         0xFFFFFF,
         255,
         0,
         "254 254 254 254 254 254\n254 254 254 254 254 254\n254 254 254 254 254 254\n254 254 254 254 254 "
         "254\n"},
        {"white at half strength over black",
         {4, 2, 6, 4},
         0xFFFFFF,
         128,
         0,
         "0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 127 127\n0 0 0 0 127 127\n"},
        {"reaching outside is cut",
         {-3, -3, 2, 1},
         0x0000FF,
         255,
         0,
         "254 254 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n"},
        {"empty", {3, 3, 3, 4}, 0xFFFFFF, 255, 9, "9 9 9 9 9 9\n9 9 9 9 9 9\n9 9 9 9 9 9\n9 9 9 9 9 9\n"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        TZorSurface& S = MakeSurface(Engine, "S", 6, 4, C.Before);
        const std::vector<uint8_t> Alpha = S.Alpha;
        Engine.DrawRectangle("S", &C.Rect, C.Color, C.Alpha);
        EXPECT_EQ(RedRows(S), C.Red);
        EXPECT_EQ(S.Alpha, Alpha);
    }
}

TEST(PrimitiveRectangle, ChannelsTakeTheirOwnComponent) {
    TZorSurfaceEngine Engine;
    TZorSurface& S = MakeSurface(Engine, "S", 7, 1, 100);
    const TRect Whole{0, 0, 7, 1};
    // Red is the lowest byte of the colour. Red: (255 x 128 + 100 x 127) / 256 = 177; green: (64 x
    // 128 + 12700) / 256 = 81; blue: (128 x 128 + 12700) / 256 = 113. The sum is rounded down
    // once; rounding the two products apart would give 176 for red.
    Engine.DrawRectangle("S", &Whole, 0x8040FF, 128);
    for (int32_t X = 0; X < 7; ++X) {
        const uint8_t* P = Pixel(S, X, 0);
        EXPECT_EQ((std::array<uint8_t, 3>{P[0], P[1], P[2]}), (std::array<uint8_t, 3>{177, 81, 113})) << X;
    }
}

TEST(PrimitiveRectangle, ExclusiveEdgesOnTheFrame) {
    TZorSurfaceEngine Engine;
    TZorSurface& S = MakeSurface(Engine, "S", 800, 600, 50);
    // Right 799 and bottom 599 are the first column and row not drawn, so the last ones of the 800
    // x 600 surface keep their 50.
    const TRect R{0, 0, 799, 599};
    Engine.DrawRectangle("S", &R, 0xFFFFFF, 255);
    EXPECT_EQ(Pixel(S, 798, 598)[0], 254);
    EXPECT_EQ(Pixel(S, 799, 0)[0], 50);
    EXPECT_EQ(Pixel(S, 0, 599)[2], 50);
}

// ---- Lines -------------------------------------------------------------------------------

struct TLineCase {
    const char* Name;
    double X1, Y1, X2, Y2;
    uint8_t Alpha;
    std::string Red; // golden red channel of a 7 x 7 black surface, white line
};

// A step along the longer axis splits its weight between two neighbouring pixels. In the first
// case X grows by 0.25 per row: at row 2 X is 2.25, so column 2 gets 0.75 (190) and column 3 gets
// 0.25 (63). Both ends count half and give 127. Row 0 and column 0 stay untouched, even by a line
// that runs along them, and a line of length 0 draws nothing.
const TLineCase kLineCases[] = {
    {"steep line downward", 2, 1, 3, 5, 255,
     "0 0 0 0 0 0 0\n0 0 127 0 0 0 0\n0 0 190 63 0 0 0\n0 0 127 127 0 0 0\n0 0 63 190 0 0 0\n0 0 0 127 0 0 "
     "0\n"
     "0 0 0 0 0 0 0\n"},
    {"steep line upward gives the same", 3, 5, 2, 1, 255,
     "0 0 0 0 0 0 0\n0 0 127 0 0 0 0\n0 0 190 63 0 0 0\n0 0 127 127 0 0 0\n0 0 63 190 0 0 0\n0 0 0 127 0 0 "
     "0\n"
     "0 0 0 0 0 0 0\n"},
    {"45 degrees counts as steep", 1, 1, 5, 5, 255,
     "0 0 0 0 0 0 0\n0 127 0 0 0 0 0\n0 0 254 0 0 0 0\n0 0 0 254 0 0 0\n0 0 0 0 254 0 0\n0 0 0 0 0 127 0\n"
     "0 0 0 0 0 0 0\n"},
    {"flat line at half strength", 1, 3, 5, 3.5, 128,
     "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 63 111 95 79 31 0\n0 0 15 31 47 31 0\n0 0 0 0 0 0 0\n"
     "0 0 0 0 0 0 0\n"},
    {"along row 0", 0, 0, 6, 0, 255,
     "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 "
     "0\n"},
    {"along column 0", 0, 1, 0, 6, 255,
     "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 "
     "0\n"},
    {"of length 0", 3, 3, 3, 3, 255,
     "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 "
     "0\n"},
    {"far beyond both ends", -1e12, 2, 1e12, 2, 255,
     "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 254 254 254 254 254 254\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n"
     "0 0 0 0 0 0 0\n"},
};

TEST(PrimitiveLine, DrawsTheGoldenLines) {
    for (const TLineCase& C : kLineCases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        TZorSurface& S = MakeSurface(Engine, "S", 7, 7, 0);
        // One case spans 2e12 columns, so the walk has to be cut to the surface before it starts,
        // or the call would not return in useful time.
        Engine.DrawLine("S", C.Alpha, C.X1, C.Y1, C.X2, C.Y2, 0xFFFFFF);
        EXPECT_EQ(RedRows(S), C.Red);
    }
}

TEST(PrimitiveLine, EndsTakeTheirGapWeights) {
    struct TCase {
        double X1, X2;
        uint8_t EndValue;
    };
    // Weight 0.5 gives intensity 128 and 127; weight 0.25 gives 64 and 63.
    const TCase Cases[] = {{10, 20, 127}, {10.25, 20.25, 63}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.X1);
        TZorSurfaceEngine Engine;
        TZorSurface& S = MakeSurface(Engine, "S", 100, 100, 0);
        Engine.DrawLine("S", 255, C.X1, 10, C.X2, 10, 0xFFFFFF);
        EXPECT_EQ(Pixel(S, 10, 10)[0], C.EndValue);
        EXPECT_EQ(Pixel(S, 20, 10)[1], C.EndValue);
        for (int32_t X = 11; X <= 19; ++X) {
            EXPECT_EQ(Pixel(S, X, 10)[2], 254) << X;
        }
        // Row 11 is plotted with weight 0 and stays black; nothing else changes.
        int Changed = 0;
        for (uint8_t V : S.Pixels) {
            Changed += V != 0;
        }
        // Counts bytes, not pixels: columns 10 to 20 are 11 pixels of three channels.
        EXPECT_EQ(Changed, 11 * 3);
    }
}

TEST(PrimitiveLine, WeightZeroPlotsStillLowerTheColour) {
    TZorSurfaceEngine Engine;
    TZorSurface& S = MakeSurface(Engine, "S", 30, 30, 100);
    // The line lies exactly on row 10, so the pair pixel on row 11 has weight 0. It is blended all
    // the same, and the old value is multiplied by 255 / 256, so a plot of weight 0 is not without
    // effect. Row 12 is not part of the pair.
    Engine.DrawLine("S", 255, 10, 10, 20, 10, 0x000000);
    EXPECT_EQ(Pixel(S, 15, 11)[0], 99); // weight 0: floor(100 x 255 / 256)
    EXPECT_EQ(Pixel(S, 15, 12)[0], 100);
}

TEST(PrimitiveLine, AddedLineSaturatesAndKeepsToTheSurface) {
    TZorSurfaceEngine Engine;
    TZorSurface& S = MakeSurface(Engine, "S", 100, 100, 0);
    // A bright pixel under the line: 200 + 254 passes 255, and a byte that wrapped round would
    // show 198.
    Pixel(S, 50, 50)[0] = 200;
    Engine.DrawLineAdd("S", 255, 0, 50, 500, 50, 0xFFFFFF);
    EXPECT_EQ(Pixel(S, 0, 50)[0], 0);
    EXPECT_EQ(Pixel(S, 1, 50)[0], 254);
    EXPECT_EQ(Pixel(S, 50, 50)[0], 255);
    EXPECT_EQ(Pixel(S, 99, 50)[2], 254);
    int Changed = 0;
    for (uint8_t V : S.Pixels) {
        Changed += V != 0;
    }
    // Columns 1 to 99 change. Column 0 is left out although the line starts there, and the other
    // row of the pair gains 0.
    EXPECT_EQ(Changed, 99 * 3);
}

TEST(PrimitiveLine, LongLinesLeaveTheSameBytesInsideTheSurface) {
    // The same line on a small surface and on a large one: the walk of the small one stops
    // at its edge, and everything inside it matches.
    struct TCase {
        double X1, Y1, X2, Y2;
    };
    // The first line is flat and passes the small surface from about row 20 at column 0 to about
    // row 32 at column 39; the second is steep and crosses it near column 13.
    const TCase Cases[] = {{-3000.3, -880.1, 2500.7, 770.2}, {5.5, -4000.25, 30.75, 9000.5}};
    for (const TCase& C : Cases) {
        for (bool Add : {false, true}) {
            TZorSurfaceEngine Engine;
            TZorSurface& Small = MakeSurface(Engine, "Small", 40, 40, 30);
            // Small is still used after Large is added, so the test relies on the engine keeping
            // its surfaces in place.
            TZorSurface& Large = MakeSurface(Engine, "Large", 400, 400, 30);
            for (const char* Name : {"Small", "Large"}) {
                if (Add) {
                    Engine.DrawLineAdd(Name, 200, C.X1, C.Y1, C.X2, C.Y2, 0x102030);
                } else {
                    Engine.DrawLine(Name, 200, C.X1, C.Y1, C.X2, C.Y2, 0x102030);
                }
            }
            int Drawn = 0;
            for (int32_t Y = 0; Y < 40; ++Y) {
                for (int32_t X = 0; X < 40; ++X) {
                    // The large surface has no edge at column 39 and row 39.
                    ASSERT_EQ(Pixel(Small, X, Y)[0], Pixel(Large, X, Y)[0]) << X << "," << Y;
                    Drawn += Pixel(Small, X, Y)[0] != 30;
                }
            }
            // Two untouched surfaces would match as well, so the line has to show in more than 10
            // pixels.
            EXPECT_GT(Drawn, 10);
        }
    }
}

TEST(PrimitiveLine, RefusesCoordinatesThatAreNotFinite) {
    const double NaN = std::nan("");
    const double Inf = HUGE_VAL;
    // -1e308 and 1e308 are both finite, but their difference of 2e308 is beyond the range of a
    // double and becomes infinite, so checking the four numbers alone does not suffice.
    const std::array<double, 4> Cases[] = {
        {NaN, 1, 5, 5}, {1, Inf, 5, 5}, {1, 1, -Inf, 5}, {-1e308, 2, 1e308, 2}, {1, 1, 5, NaN}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::to_string(C[0]) + "," + std::to_string(C[1]) + "," + std::to_string(C[2]) + "," +
                     std::to_string(C[3]));
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        TZorSurface& S = MakeSurface(Engine, "S", 10, 10, 0);
        Engine.DrawLine("S", 255, C[0], C[1], C[2], C[3], 0xFFFFFF);
        Engine.DrawLineAdd("S", 255, C[0], C[1], C[2], C[3], 0xFFFFFF);
        EXPECT_EQ(S.Pixels, std::vector<uint8_t>(300, 0));
        EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.DrawLine(S,...) - Incorrect coordinates!"));
        EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.DrawLineAdd(S,...) - Incorrect coordinates!"));
    }
}

// ---- Fills, exchange, size ---------------------------------------------------------------

TEST(PrimitiveFill, FillsPlanesAndRectangles) {
    struct TCase {
        const char* Name;
        bool HasRect;
        TRect Rect;
        int Expected; // alpha bytes set
    };
    // {-3,3,2,9} on a surface of 6 x 5 leaves columns 0 and 1 of rows 3 and 4, so 4 pixels with 3
    // bytes each. A null rectangle means the whole plane.
    const TCase Cases[] = {
        {"whole plane", false, {}, 6 * 5 * 3},
        {"four pixels", true, {2, 2, 4, 4}, 4 * 3},
        {"cut to the surface", true, {-3, 3, 2, 9}, 2 * 2 * 3},
        {"outside", true, {7, 0, 9, 2}, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        TZorSurface& S = MakeSurface(Engine, "S", 6, 5, 40, true, 0);
        Engine.FillAlphaChannelByValue("S", 77, C.HasRect ? &C.Rect : nullptr);
        int Set = 0;
        for (uint8_t V : S.Alpha) {
            Set += V == 77;
        }
        EXPECT_EQ(Set, C.Expected);
        // The probe is the first pixel after cutting. Where nothing is expected it would lie
        // outside the surface, at column 7 of 6.
        if (C.HasRect && C.Expected) {
            EXPECT_EQ(AlphaAt(S, std::max(C.Rect.Left, 0), std::max(C.Rect.Top, 0))[2], 77);
        }
        EXPECT_EQ(S.Pixels, std::vector<uint8_t>(90, 40));
    }
    TZorSurfaceEngine Engine;
    TZorSurface& S = MakeSurface(Engine, "S", 3, 2, 40);
    Engine.FillSurfaceByValue("S", 9);
    EXPECT_EQ(S.Pixels, std::vector<uint8_t>(18, 9));
    EXPECT_EQ(S.Alpha, std::vector<uint8_t>(18, 255));
}

TEST(PrimitiveFill, SwapExchangesThePlanesAndTwiceRestores) {
    TZorSurfaceEngine Engine;
    TZorSurface& S = MakeSurface(Engine, "S", 3, 2, 40, true, 200);
    Engine.SwapAlphaChannel("S");
    EXPECT_EQ(S.Pixels, std::vector<uint8_t>(18, 200));
    EXPECT_EQ(S.Alpha, std::vector<uint8_t>(18, 40));
    Engine.SwapAlphaChannel("S");
    EXPECT_EQ(S.Pixels, std::vector<uint8_t>(18, 40));
    EXPECT_EQ(S.Alpha, std::vector<uint8_t>(18, 200));
}

TEST(PrimitiveFill, SurfaceSize) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    MakeSurface(Engine, "S", 13, 7, 0);
    TPoint Size{5, 5};
    Engine.GetSurfaceSize("S", Size);
    EXPECT_EQ(Size, (TPoint{13, 7}));
    // A missing surface sets the size to 0,0 rather than leaving the 13,7 of the call before.
    Engine.GetSurfaceSize("Nope", Size);
    EXPECT_EQ(Size, (TPoint{0, 0}));
    EXPECT_TRUE(Log.Contains("TZorSurfaceEngine.GetSurfaceSize(Nope) - Surface does not exists!"));
}

// ---- Flat copies -------------------------------------------------------------------------

TEST(PrimitiveCopy, FlatCopyIsClippedAndUnblended) {
    struct TCase {
        const char* Name;
        int32_t X, Y;
        bool HasRect;
        TRect SrcRect;
        // The copied area in the destination and the source pixel at its top left corner.
        // DestRight 0 marks a case where nothing is drawn.
        int32_t DestLeft, DestTop, DestRight, DestBottom, SrcLeft, SrcTop;
    };
    // In the second case a 5 x 4 source at (-2,-1) loses two columns and one row, so source pixel
    // (2,1) lands on (0,0) and the area ends at -2 + 5 = 3 and -1 + 4 = 3. In the third, a part 3
    // wide at column 6 is cut to columns 6 and 7.
    const TCase Cases[] = {
        {"inside", 2, 1, false, {}, 2, 1, 7, 5, 0, 0},
        {"above and left", -2, -1, false, {}, 0, 0, 3, 3, 2, 1},
        {"part at the right edge", 6, 0, true, {1, 1, 4, 3}, 6, 0, 8, 2, 1, 1},
        {"beyond", 8, 0, false, {}, 0, 0, 0, 0, 0, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        TZorSurface& Src = MakeSurface(Engine, "Src", 5, 4, 0, true, 0); // transparent, and still copied
        PaintCoordinates(Src);
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 8, 6, 1, true, 99);
        Engine.DrawFlat("Src", "Dest", C.X, C.Y, C.HasRect ? &C.SrcRect : nullptr, true, 3);
        for (int32_t Y = 0; Y < 6; ++Y) {
            for (int32_t X = 0; X < 8; ++X) {
                const bool Inside = X >= C.DestLeft && X < C.DestRight && Y >= C.DestTop && Y < C.DestBottom;
                const uint8_t* P = Pixel(Dest, X, Y);
                EXPECT_EQ(P[0], Inside ? 10 + C.SrcLeft + X - C.DestLeft : 1) << X << "," << Y;
                EXPECT_EQ(P[1], Inside ? 10 + C.SrcTop + Y - C.DestTop : 1) << X << "," << Y;
            }
        }
        EXPECT_EQ(Dest.Alpha, std::vector<uint8_t>(144, 99));
        // A copy that is clipped away entirely must not mark the map.
        EXPECT_EQ(Engine.DirtyMap[0], C.DestRight ? 3 : 0);
    }
}

TEST(PrimitiveCopy, TileWrapsAround) {
    struct TCase {
        int32_t DX, DY;
    };
    const TCase Cases[] = {{0, 0}, {10, 0}, {0, 7}, {33, 91}, {99, 99}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.DX) + "," + std::to_string(C.DY));
        TZorSurfaceEngine Engine;
        PaintCoordinates(MakeSurface(Engine, "Src", 100, 100, 0));
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 100, 100, 0);
        Engine.DrawFlatTile("Src", "Dest", C.DX, C.DY, true, 1);
        for (int32_t Y = 0; Y < 100; ++Y) {
            for (int32_t X = 0; X < 100; ++X) {
                const uint8_t* P = Pixel(Dest, X, Y);
                // The source is shifted right and down and wraps round: with DX 33, column 0 shows
                // source column 67, red 77. Adding 100 keeps the remainder from going negative for
                // X below DX.
                ASSERT_EQ(P[0], 10 + (X - C.DX + 100) % 100) << X << "," << Y;
                ASSERT_EQ(P[1], 10 + (Y - C.DY + 100) % 100) << X << "," << Y;
            }
        }
        EXPECT_EQ(Engine.DirtyMap[0], 1);
        EXPECT_EQ(Engine.DirtyMap[2 * kDirtyTilesAcross + 2], 1);
    }
}

TEST(PrimitiveCopy, TileOfExtremeShiftsStaysInside) {
    TZorSurfaceEngine Engine;
    MakeSurface(Engine, "Src", 10, 10, 5);
    TZorSurface& Dest = MakeSurface(Engine, "Dest", 10, 10, 0);
    // Negating INT32_MIN or adding to INT32_MAX overflows, so such shifts need care before they
    // become indexes. The source has one value throughout, and the 5 shows that pixels were taken
    // from inside it.
    Engine.DrawFlatTile("Src", "Dest", INT32_MIN, INT32_MAX);
    Engine.DrawFlatTile("Src", "Dest", -4, -4);
    EXPECT_EQ(Pixel(Dest, 0, 0)[0], 5);
}

TEST(PrimitiveCopy, AlphaCopyAndMoveBits) {
    TZorSurfaceEngine Engine;
    TZorSurface& Src = MakeSurface(Engine, "Src", 4, 3, 10, true, 0);
    for (int32_t Y = 0; Y < 3; ++Y) {
        for (int32_t X = 0; X < 4; ++X) {
            SetAlpha(Src, X, Y, static_cast<uint8_t>(100 + 10 * Y + X));
        }
    }
    MakeSurface(Engine, "Opaque", 2, 2, 10, false);
    TZorSurface& Dest = MakeSurface(Engine, "Dest", 4, 3, 20, true, 1);

    const TRect Part{1, 1, 4, 3};
    // The part starts at source (1,1) and goes to column -1, so its first column is lost:
    // destination (0,0) takes source (2,1) = 112 and (1,1) takes (3,2) = 123. Column 2 and row 2
    // lie beyond the part and keep 1.
    Engine.CopyAlphaChannel("Src", "Dest", -1, 0, &Part);
    EXPECT_EQ(AlphaAt(Dest, 0, 0)[0], 112);
    EXPECT_EQ(AlphaAt(Dest, 1, 1)[2], 123);
    EXPECT_EQ(AlphaAt(Dest, 2, 0)[0], 1);
    EXPECT_EQ(AlphaAt(Dest, 0, 2)[0], 1);
    // A source without an alpha plane counts as opaque and writes 255. Just one of its four pixels
    // fits at (3,2).
    Engine.CopyAlphaChannel("Opaque", "Dest", 3, 2, nullptr);
    EXPECT_EQ(AlphaAt(Dest, 3, 2)[1], 255);
    EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(36, 20));

    Engine.MoveBits("Src", "Dest");
    EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(36, 10));
    EXPECT_EQ(AlphaAt(Dest, 0, 0)[0], 112);
    Engine.MoveBits("Opaque", "Dest");
    EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(36, 10));
}

TEST(PrimitiveCopy, MoveBitsBetweenDifferentSizesDoesNothingQuietly) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    MakeSurface(Engine, "A", 800, 600, 1);
    TZorSurface& B = MakeSurface(Engine, "B", 800, 800, 2);
    // The widths match but the heights do not. The rows they have in common are not copied either,
    // and no message is logged.
    Engine.MoveBits("A", "B");
    EXPECT_EQ(Pixel(B, 0, 0)[0], 2);
    EXPECT_EQ(Log.Count("MoveBits"), 0);
}

// ---- Corners and mirroring ---------------------------------------------------------------

TEST(PrimitiveCorners, QuartersShowTheMatchingCorners) {
    struct TCase {
        const char* Name;
        int32_t X, Y, Width, Height;
        std::string Red; // of a 10 x 6 destination of 0, picture 6 x 4 with red 10 + x
    };
    // Each quarter takes half the box, rounded down. In the first case the halves are 4 x 2: the
    // left one shows picture columns 0 to 3 (10 to 13), the right one the last four, 2 to 5 (12 to
    // 15). In the third, halves of 8 x 5 exceed the 6 x 4 picture, so columns 6 and 7 and row 4
    // stay bare, and the right half is cut at the destination's edge.
    const TCase Cases[] = {
        {"box larger than the picture", 1, 1, 8, 4,
         "0 0 0 0 0 0 0 0 0 0\n0 10 11 12 13 12 13 14 15 0\n0 10 11 12 13 12 13 14 15 0\n"
         "0 10 11 12 13 12 13 14 15 0\n0 10 11 12 13 12 13 14 15 0\n0 0 0 0 0 0 0 0 0 0\n"},
        {"odd size leaves the last column and row", 0, 0, 5, 3,
         "10 11 14 15 0 0 0 0 0 0\n10 11 14 15 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n"
         "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n"},
        {"corners larger than the picture are cut", 0, 0, 16, 10,
         "10 11 12 13 14 15 0 0 10 11\n10 11 12 13 14 15 0 0 10 11\n10 11 12 13 14 15 0 0 10 11\n"
         "10 11 12 13 14 15 0 0 10 11\n0 0 0 0 0 0 0 0 0 0\n10 11 12 13 14 15 0 0 10 11\n"},
        {"width 1 draws nothing", 0, 0, 1, 4,
         "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n"
         "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        SetForm(Engine, TForm::PerPixel);
        PaintCoordinates(MakeSurface(Engine, "Pic", 6, 4, 0));
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 10, 6, 0);
        // At strength 255 an opaque picture is copied exactly and 10 stays 10, unlike a rectangle,
        // whose blend loses a step.
        Engine.DrawCorners("Pic", "Dest", C.X, C.Y, C.Width, C.Height, 255);
        EXPECT_EQ(RedRows(Dest), C.Red);
    }
}

TEST(PrimitiveCorners, OddBoxOnTheFrameLeavesItsLastColumnAndRow) {
    TZorSurfaceEngine Engine;
    SetForm(Engine, TForm::PerPixel);
    MakeSurface(Engine, "Pic", 200, 200, 90);
    TZorSurface& Dest = MakeSurface(Engine, "Dest", 300, 300, 0);
    // Halves of 101 x 51 are 50 x 25, so columns 10 to 109 and rows 20 to 69 are drawn; 110 and 70
    // stay free.
    Engine.DrawCorners("Pic", "Dest", 10, 20, 101, 51, 255, 0, 0, true, 8);
    EXPECT_EQ(Pixel(Dest, 10, 20)[0], 90);
    EXPECT_EQ(Pixel(Dest, 109, 69)[0], 90);
    EXPECT_EQ(Pixel(Dest, 110, 40)[0], 0);
    EXPECT_EQ(Pixel(Dest, 50, 70)[0], 0);
    EXPECT_EQ(Engine.DirtyMap[0], 8);
    EXPECT_EQ(Engine.DirtyMap[1 * kDirtyTilesAcross + 2], 8);
    EXPECT_EQ(Engine.DirtyMap[3], 0);
}

TEST(PrimitiveFlip, MirrorsColourAndAlpha) {
    struct TCase {
        int32_t Width;
        std::string Red;
    };
    // An odd width keeps its middle column, 12, in place, and a width of 1 stays as it is.
    const TCase Cases[] = {
        {4, "13 12 11 10\n13 12 11 10\n"}, {5, "14 13 12 11 10\n14 13 12 11 10\n"}, {1, "10\n10\n"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Width);
        TZorSurfaceEngine Engine;
        TZorSurface& S = MakeSurface(Engine, "S", C.Width, 2, 0);
        PaintCoordinates(S);
        for (int32_t X = 0; X < C.Width; ++X) {
            // Alpha in row 1 numbers the columns, so after the flip the first holds Width - 1 and
            // the last 0.
            SetAlpha(S, X, 1, static_cast<uint8_t>(X));
        }
        Engine.FlipHorizontal("S");
        EXPECT_EQ(RedRows(S), C.Red);
        EXPECT_EQ(Pixel(S, 0, 1)[1], 11); // rows stay in place
        EXPECT_EQ(AlphaAt(S, 0, 1)[2], C.Width - 1);
        EXPECT_EQ(AlphaAt(S, C.Width - 1, 1)[0], 0);
    }
}

// ---- Missing surfaces and missing alpha planes -------------------------------------------

TEST(PrimitiveMessages, MissingSurfacesAreWarnedAndNothingChanges) {
    struct TCase {
        // An empty message means that the call must stay silent.
        const char* Message;
        std::function<void(TZorSurfaceEngine&)> Call;
    };
    const TRect R{0, 0, 2, 2};
    // X and Y are missing, S is complete and N has no alpha plane. When both surfaces are missing
    // the source alone is reported. The last two cases also name X, yet log nothing: a null
    // rectangle and a strength of 0 end the call before a missing surface is reported.
    const TCase Cases[] = {
        {"TZorSurfaceEngine.DrawRectangle(X,...) - Surface does not exists!",
         [&](TZorSurfaceEngine& E) { E.DrawRectangle("X", &R, 0, 255); }},
        {"TZorSurfaceEngine.DrawLine(X,...) - Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawLine("X", 255, 1, 1, 3, 3, 0); }},
        {"TZorSurfaceEngine.DrawLineAdd(X,...) - Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawLineAdd("X", 255, 1, 1, 3, 3, 0); }},
        {"TZorSurfaceEngine.FillSurfaceByValue(X,..) - Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.FillSurfaceByValue("X", 1); }},
        {"TZorSurfaceEngine.FillAlphaChannelByValue(X,...) - Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.FillAlphaChannelByValue("X", 1, nullptr); }},
        {"TZorSurfaceEngine.SwapAlphaChannel(X) - Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.SwapAlphaChannel("X"); }},
        {"TZorSurfaceEngine.FlipHorizontal(X) - Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.FlipHorizontal("X"); }},
        {"TZorSurfaceEngine.CopyAlphaChannel(X,S,...) - Src Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.CopyAlphaChannel("X", "S", 0, 0, nullptr); }},
        {"TZorSurfaceEngine.CopyAlphaChannel(S,X,...) - Dest Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.CopyAlphaChannel("S", "X", 0, 0, nullptr); }},
        {"TZorSurfaceEngine.MoveBits(X,S) - Src Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.MoveBits("X", "S"); }},
        {"TZorSurfaceEngine.MoveBits(S,X) - Dest Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.MoveBits("S", "X"); }},
        {"TZorSurfaceEngine.DrawFlat(X,Y,...) - Src Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawFlat("X", "Y", 0, 0); }},
        {"TZorSurfaceEngine.DrawFlat(S,X,...) - Dest Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawFlat("S", "X", 0, 0); }},
        {"TZorSurfaceEngine.DrawFlatTile(X,S,...) - Src Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawFlatTile("X", "S", 0, 0); }},
        {"TZorSurfaceEngine.DrawFlatTile(S,X,...) - Dest Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawFlatTile("S", "X", 0, 0); }},
        {"TZorSurfaceEngine.DrawCorners(X,S,...) - Src Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawCorners("X", "S", 0, 0, 4, 4, 255); }},
        {"TZorSurfaceEngine.DrawCorners(S,X,...) - Dest Surface does not exists!",
         [](TZorSurfaceEngine& E) { E.DrawCorners("S", "X", 0, 0, 4, 4, 255); }},
        {"TZorSurfaceEngine.FillAlphaChannelByValue(N,...) - Surface has no alpha channel!",
         [&](TZorSurfaceEngine& E) { E.FillAlphaChannelByValue("N", 1, &R); }},
        {"TZorSurfaceEngine.SwapAlphaChannel(N) - Surface has no alpha channel!",
         [](TZorSurfaceEngine& E) { E.SwapAlphaChannel("N"); }},
        {"TZorSurfaceEngine.FlipHorizontal(N) - Surface has no alpha channel!",
         [](TZorSurfaceEngine& E) { E.FlipHorizontal("N"); }},
        {"TZorSurfaceEngine.CopyAlphaChannel(S,N,...) - Surface has no alpha channel!",
         [](TZorSurfaceEngine& E) { E.CopyAlphaChannel("S", "N", 0, 0, nullptr); }},
        {"", [&](TZorSurfaceEngine& E) { E.DrawRectangle("X", nullptr, 0, 255); }},
        {"", [&](TZorSurfaceEngine& E) { E.DrawRectangle("X", &R, 0, 0); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Message);
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        TZorSurface& S = MakeSurface(Engine, "S", 4, 4, 7, true, 8);
        TZorSurface& N = MakeSurface(Engine, "N", 4, 4, 9, false);
        N.Pixels[0] = 1; // an unsymmetric picture, so that a mirrored one would show
        C.Call(Engine);
        EXPECT_EQ(Log.Count("TZorSurfaceEngine."), *C.Message ? 1 : 0);
        if (*C.Message) {
            EXPECT_TRUE(Log.Contains(C.Message));
        }
        EXPECT_EQ(S.Pixels, std::vector<uint8_t>(48, 7));
        EXPECT_EQ(S.Alpha, std::vector<uint8_t>(48, 8));
        EXPECT_EQ(N.Pixels[0], 1);
        // Mirroring would have carried the 1 to the row's other end. The refused calls must not
        // create an alpha plane either.
        EXPECT_EQ(N.Pixels[3], 9);
        EXPECT_TRUE(N.Alpha.empty());
    }
}

} // namespace
