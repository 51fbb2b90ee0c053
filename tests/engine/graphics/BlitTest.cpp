/*
 * Runs the surface engine's four blits, Draw, DrawAdd, DrawReal and DrawRealAdd, on small surfaces
 * and compares the resulting bytes with stated ones. Most cases go through several forms of the
 * inner loop: per pixel, packed in groups of 8 bytes and, for fractional positions, packed in
 * groups of 16. The forms round differently, so many cases carry one expectation for each. The
 * drawing tests build a fresh engine per case, choose the form before drawing, address the
 * surfaces by name and read the result through the reference MakeSurface returned. The last tests
 * cover sources without alpha, missing surfaces and rectangle arithmetic.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "BlitTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace blit_test;

namespace {

const TForm kBothForms[] = {TForm::PerPixel, TForm::Packed};

// ---- Whole-pixel blenders ---------------------------------------------------------------

enum class TBlit { Draw, DrawAdd };

// One whole-pixel blit of a single row. S and D fill the colour bytes of source and destination, P
// the source's alpha plane, and Alpha applies to the whole blit on top of P. The pixels of a row
// are alike, so one expected triple per form is enough.
struct TByteCase {
    const char* Name;
    TBlit Blit;
    int32_t Width; // 1: the row's bytes are all left over after the groups; 8: three whole groups
    uint8_t S, D, P, Alpha;
    uint32_t TintColor;
    // How far the source colour moves towards TintColor before it is blended. In the grey case 200
    // moves towards 100 and gives 149 per pixel and 150 packed; the alpha, 255 x 255 / 256 = 254,
    // then makes 147 and 148 of them on black.
    uint8_t TintAmount;
    std::array<uint8_t, 3> PerPixel; // expected R, G, B
    std::array<uint8_t, 3> Packed;
};

// The forms differ in how they round. For S = 200, D = 100 and alpha 128 the per-pixel form uses
// weights that add up to 255: (200 x 128 + 100 x 127) / 256 = 149. The packed form adds a share of
// the difference: 100 + 100 x 128 / 256 = 150. An alpha that scales to 0 (1 x 128 / 256) thus
// gives 100 x 255 / 256 = 99 against 100 + 0 = 100. The packed share is rounded downwards for
// either sign, so an opaque left-over byte gives 100 + 99 = 199, but 200 - 100 = 100.
const TByteCase kByteCases[] = {
    {"half alpha, S above D", TBlit::Draw, 8, 200, 100, 128, 255, 0, 0, {149, 149, 149}, {150, 150, 150}},
    {"half alpha, S below D", TBlit::Draw, 8, 100, 200, 128, 255, 0, 0, {149, 149, 149}, {150, 150, 150}},
    {"opaque groups are copied", TBlit::Draw, 8, 200, 100, 255, 255, 0, 0, {200, 200, 200}, {200, 200, 200}},
    {"opaque left-over byte steps, S above D",
     TBlit::Draw,
     1,
     200,
     100,
     255,
     255,
     0,
     0,
     {200, 200, 200},
     {199, 199, 199}},
    {"opaque left-over byte steps, S below D",
     TBlit::Draw,
     1,
     100,
     200,
     255,
     255,
     0,
     0,
     {100, 100, 100},
     {100, 100, 100}},
    {"transparent pixel", TBlit::Draw, 8, 200, 100, 0, 255, 0, 0, {100, 100, 100}, {100, 100, 100}},
    {"global alpha 128 of an opaque pixel",
     TBlit::Draw,
     8,
     200,
     0,
     255,
     128,
     0,
     0,
     {99, 99, 99},
     {99, 99, 99}},
    {"scaled alpha 0 still lowers D by one",
     TBlit::Draw,
     8,
     200,
     100,
     1,
     128,
     0,
     0,
     {99, 99, 99},
     {100, 100, 100}},
    {"red tint on black", TBlit::Draw, 8, 0, 0, 255, 255, 0x0000FF, 128, {126, 0, 0}, {126, 0, 0}},
    {"grey tint over a lighter colour",
     TBlit::Draw,
     8,
     200,
     0,
     255,
     255,
     0x646464,
     128,
     {147, 147, 147},
     {148, 148, 148}},
    {"add saturates", TBlit::DrawAdd, 8, 200, 100, 255, 255, 0, 0, {255, 255, 255}, {255, 255, 255}},
    {"add of half alpha", TBlit::DrawAdd, 8, 100, 100, 128, 255, 0, 0, {150, 150, 150}, {150, 150, 150}},
    {"add of opaque groups without multiplication",
     TBlit::DrawAdd,
     8,
     100,
     100,
     255,
     255,
     0,
     0,
     {199, 199, 199},
     {200, 200, 200}},
    {"add of an opaque left-over byte",
     TBlit::DrawAdd,
     1,
     100,
     100,
     255,
     255,
     0,
     0,
     {199, 199, 199},
     {199, 199, 199}},
    {"add with global alpha", TBlit::DrawAdd, 8, 100, 10, 255, 128, 0, 0, {59, 59, 59}, {59, 59, 59}},
    {"add with red tint", TBlit::DrawAdd, 8, 0, 10, 255, 255, 0x0000FF, 128, {136, 10, 10}, {136, 10, 10}},
    {"tint bits 24 to 31 are ignored",
     TBlit::DrawAdd,
     8,
     0,
     10,
     255,
     255,
     0xFF0000FF,
     128,
     {136, 10, 10},
     {136, 10, 10}},
};

TEST(Blit, WholePixelBlendersGiveTheStatedBytesInBothForms) {
    for (const TByteCase& C : kByteCases) {
        for (TForm Form : kBothForms) {
            SCOPED_TRACE(std::string(C.Name) + ", " + FormName(Form));
            TZorSurfaceEngine Engine;
            SetForm(Engine, Form);
            MakeSurface(Engine, "Src", C.Width, 1, C.S, true, C.P);
            TZorSurface& Dest = MakeSurface(Engine, "Dest", C.Width, 1, C.D);
            if (C.Blit == TBlit::Draw) {
                Engine.Draw("Src", "Dest", 0, 0, C.Alpha, C.TintColor, C.TintAmount, nullptr, false, 0);
            } else {
                Engine.DrawAdd("Src", "Dest", 0, 0, C.Alpha, C.TintColor, C.TintAmount, nullptr, false, 0);
            }
            const std::array<uint8_t, 3> Expected = Form == TForm::PerPixel ? C.PerPixel : C.Packed;
            for (int32_t X = 0; X < C.Width; ++X) {
                const uint8_t* P = Pixel(Dest, X, 0);
                EXPECT_EQ((std::array<uint8_t, 3>{P[0], P[1], P[2]}), Expected) << "pixel " << X;
            }
        }
    }
}

TEST(Blit, PackedFormAppliesTheWholeGroupRuleOnlyToWholeGroups) {
    // Six pixels are 18 bytes: groups at bytes 0 and 8, then two bytes left over. Pixel 0
    // is half transparent, so the first group is mixed; the second group is all opaque.
    const std::string PerPixel = "149 149 149 200 200 200 200 200 200 200 200 200 200 200 200 200 200 200";
    // Bytes 3 to 7 belong to opaque pixels but share a group with the half-transparent one, so
    // they are blended to 100 + 100 x 255 / 256 = 199. The next eight are copied as 200, and the
    // two left over are blended to 199 again.
    const std::string Packed = "150 150 150 199 199 199 199 199 200 200 200 200 200 200 200 200 199 199";
    for (TForm Form : kBothForms) {
        SCOPED_TRACE(FormName(Form));
        TZorSurfaceEngine Engine;
        SetForm(Engine, Form);
        TZorSurface& Src = MakeSurface(Engine, "Src", 6, 1, 200);
        SetAlpha(Src, 0, 0, 128);
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 6, 1, 100);
        Engine.Draw("Src", "Dest", 0, 0, 255);
        std::string Bytes;
        for (size_t I = 0; I < Dest.Pixels.size(); ++I) {
            Bytes += (I ? " " : "") + std::to_string(Dest.Pixels[I]);
        }
        EXPECT_EQ(Bytes, Form == TForm::PerPixel ? PerPixel : Packed);
    }
}

TEST(Blit, PackedFormTakesEachBytesOwnAlpha) {
    // An alpha plane whose triples differ (as after an exchange of planes): the per-pixel
    // form reads the first byte of the triple, the packed form each byte's own.
    for (TForm Form : kBothForms) {
        SCOPED_TRACE(FormName(Form));
        TZorSurfaceEngine Engine;
        SetForm(Engine, Form);
        TZorSurface& Src = MakeSurface(Engine, "Src", 1, 1, 200);
        // The plane holds three bytes per pixel. A single pixel never fills a group, so the byte
        // with alpha 255 gives 199 and not 200; the per-pixel form sees alpha 0 and leaves the
        // whole pixel alone.
        Src.Alpha = {0, 128, 255};
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 1, 1, 100);
        Engine.Draw("Src", "Dest", 0, 0, 255);
        const std::vector<uint8_t> Expected = Form == TForm::PerPixel ? std::vector<uint8_t>{100, 100, 100}
                                                                      : std::vector<uint8_t>{100, 150, 199};
        EXPECT_EQ(Dest.Pixels, Expected);
    }
}

// ---- Whole-pixel clipping ---------------------------------------------------------------

struct TClipCase {
    const char* Name;
    int32_t X, Y;
    // False passes a null rectangle, which means the whole source; an empty rectangle draws
    // nothing instead.
    bool HasRect;
    TRect SrcRect;
    // The destination block that changes and the source pixel at its top-left corner.
    int32_t DestLeft, DestTop, DestRight, DestBottom; // exclusive; Right 0: nothing drawn
    int32_t SrcLeft, SrcTop;
};

// At X = -3 a 10-pixel source loses its first three columns, so destination columns 0 to 6 show
// source columns 3 to 9. A source rectangle is cut to the source, and the cut does not shift the
// block: {-4, 0, 3, 2} at X = 2 becomes {0, 0, 3, 2} and fills columns 2 to 4. The extreme
// positions matter because negating them, or adding a size to them, can leave the 32-bit range.
const TClipCase kClipCases[] = {
    {"above and left", -3, -3, false, {}, 0, 0, 7, 7, 3, 3},
    {"at the right edge", 15, 0, false, {}, 15, 0, 20, 10, 0, 0},
    {"just beyond the right edge", 20, 0, false, {}, 0, 0, 0, 0, 0, 0},
    {"just beyond the left edge", -10, 0, false, {}, 0, 0, 0, 0, 0, 0},
    {"below the bottom", 0, 20, false, {}, 0, 0, 0, 0, 0, 0},
    {"inside", 4, 5, false, {}, 4, 5, 14, 15, 0, 0},
    {"part of the source", 2, 3, true, {4, 5, 7, 9}, 2, 3, 5, 7, 4, 5},
    {"rectangle reaching left of the source keeps the position", 2, 0, true, {-4, 0, 3, 2}, 2, 0, 5, 2, 0, 0},
    {"rectangle beyond the source", 0, 0, true, {8, 8, 30, 30}, 0, 0, 2, 2, 8, 8},
    {"rectangle starting at the source's width", 0, 0, true, {10, 0, 12, 5}, 0, 0, 0, 0, 0, 0},
    {"empty rectangle", 0, 0, true, {5, 5, 5, 9}, 0, 0, 0, 0, 0, 0},
    {"far negative position", INT32_MIN, INT32_MIN, false, {}, 0, 0, 0, 0, 0, 0},
    {"far positive position with a far rectangle",
     INT32_MAX,
     0,
     true,
     {INT32_MIN, 0, INT32_MAX, 5},
     0,
     0,
     0,
     0,
     0,
     0},
};

TEST(Blit, WholePixelClippingPlacesTheBlockInBothForms) {
    // A destination of 255 makes the packed form's left-over bytes copy too (a source byte
    // never lies above it), so both forms show the plain mapping.
    for (const TClipCase& C : kClipCases) {
        for (TForm Form : kBothForms) {
            SCOPED_TRACE(std::string(C.Name) + ", " + FormName(Form));
            TZorSurfaceEngine Engine;
            SetForm(Engine, Form);
            PaintCoordinates(MakeSurface(Engine, "Src", 10, 10, 0));
            TZorSurface& Dest = MakeSurface(Engine, "Dest", 20, 20, 255);
            Engine.Draw("Src", "Dest", C.X, C.Y, 255, 0, 0, C.HasRect ? &C.SrcRect : nullptr, false, 0);
            for (int32_t Y = 0; Y < 20; ++Y) {
                for (int32_t X = 0; X < 20; ++X) {
                    const bool Inside =
                        X >= C.DestLeft && X < C.DestRight && Y >= C.DestTop && Y < C.DestBottom;
                    const uint8_t* P = Pixel(Dest, X, Y);
                    const std::array<uint8_t, 3> Got{P[0], P[1], P[2]};
                    // The source pixel at column x and row y is expected as (10 + x, 10 + y, 7),
                    // at most 19 here, so it can't be confused with the untouched 255. For the
                    // block cut above and left, destination (0, 0) must show (13, 13, 7).
                    const std::array<uint8_t, 3> Want =
                        Inside
                            ? std::array<uint8_t, 3>{static_cast<uint8_t>(10 + C.SrcLeft + X - C.DestLeft),
                                                     static_cast<uint8_t>(10 + C.SrcTop + Y - C.DestTop), 7}
                            : std::array<uint8_t, 3>{255, 255, 255};
                    ASSERT_EQ(Got, Want) << "at " << X << "," << Y;
                }
            }
        }
    }
}

TEST(Blit, DirtyMapGetsTheClippedBlockInclusive) {
    struct TCase {
        const char* Name;
        bool Real;
        double X, Y;
        int32_t Width, Height;
        TRect Marked; // in tiles, inclusive
    };
    // The expected marks fit tiles of 40 x 40 pixels: columns 30 to 49 fall in tiles 0 and 1, rows
    // 50 to 59 in tile 1. The fractional block at the tile edge is marked by its full size of 2,
    // so columns 79 and 80 touch tiles 1 and 2, and rows 119 and 120 tiles 2 and 3, although the
    // drawing itself stops one column and one row short.
    const TCase Cases[] = {
        {"whole-pixel block", false, 30, 50, 20, 10, {0, 1, 1, 1}},
        {"whole-pixel block cut at the corner", false, -15, -15, 20, 20, {0, 0, 0, 0}},
        {"fractional block", true, 30.5, 50.5, 20, 10, {0, 1, 1, 1}},
        {"fractional block at a tile edge", true, 79.25, 119.0, 2, 2, {1, 2, 2, 3}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        MakeSurface(Engine, "Src", C.Width, C.Height, 50);
        MakeSurface(Engine, "Dest", 800, 600, 0);
        if (C.Real) {
            Engine.DrawReal("Src", "Dest", C.X, C.Y, 255, 0, 0, nullptr, true, 0x24);
        } else {
            Engine.Draw("Src", "Dest", static_cast<int32_t>(C.X), static_cast<int32_t>(C.Y), 255, 0, 0,
                        nullptr, true, 0x24);
        }
        // The whole map is compared, so a mark outside the block fails just as a missing one does.
        for (int32_t Row = 0; Row < kDirtyTilesDown; ++Row) {
            for (int32_t Column = 0; Column < kDirtyTilesAcross; ++Column) {
                const bool Marked = Column >= C.Marked.Left && Column <= C.Marked.Right &&
                                    Row >= C.Marked.Top && Row <= C.Marked.Bottom;
                EXPECT_EQ(Engine.DirtyMap[static_cast<size_t>(Row * kDirtyTilesAcross + Column)],
                          Marked ? 0x24 : 0)
                    << "tile " << Column << "," << Row;
            }
        }
    }
}

// ---- Fractional blits -------------------------------------------------------------------

const TForm kRealForms[] = {TForm::PerPixel, TForm::Packed, TForm::PackedSSE2};

// At a whole position the full weight goes to the source pixel one right and one down, which costs
// the block its last column and row: 8 x 8 at (10, 20) fills columns 10 to 16 and rows 20 to 26.
// The source has one colour here, so this checks the extent; PositionsMapSourcePixels checks which
// pixel is shown.
TEST(BlitReal, WholeNumberPositionShowsTheNextSourcePixel) {
    for (TForm Form : kRealForms) {
        SCOPED_TRACE(FormName(Form));
        TZorSurfaceEngine Engine;
        SetForm(Engine, Form);
        MakeSurface(Engine, "Src", 8, 8, 200);
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 40, 40, 0);
        Engine.DrawReal("Src", "Dest", 10.0, 20.0, 255);
        // An opaque source gives a0 = 254; 200 sampled with weight 255 gives 199.
        EXPECT_EQ(Pixel(Dest, 10, 20)[0], 197);
        EXPECT_EQ(Pixel(Dest, 16, 26)[2], 197);
        EXPECT_EQ(Pixel(Dest, 17, 26)[0], 0); // the block is one column and one row short
        EXPECT_EQ(Pixel(Dest, 16, 27)[0], 0);
        EXPECT_EQ(Pixel(Dest, 9, 20)[0], 0);
    }
}

TEST(BlitReal, PositionsMapSourcePixels) {
    struct TCase {
        const char* Name;
        double X, Y;
        int32_t DestX, DestY; // a destination pixel and the source pixel it must show
        int32_t SrcX, SrcY;
        int32_t UntouchedX, UntouchedY; // and one it must leave alone
    };
    // The source column shown is destination - position + 1: at X = -2, column 1 shows 1 + 2 + 1 =
    // 4, and at Y = -3, row 1 shows row 5. A negative whole position leaves the first column or
    // row of the destination untouched.
    const TCase Cases[] = {
        {"whole position", 10.0, 20.0, 10, 20, 1, 1, 9, 20},
        {"negative whole position starts at column 1", -2.0, 0.0, 1, 0, 4, 1, 0, 0},
        {"negative whole position starts at row 1", 0.0, -3.0, 0, 1, 1, 5, 0, 0},
        {"last source column", 10.0, 20.0, 16, 26, 7, 7, 17, 26},
    };
    for (const TCase& C : Cases) {
        for (TForm Form : kRealForms) {
            SCOPED_TRACE(std::string(C.Name) + ", " + FormName(Form));
            TZorSurfaceEngine Engine;
            SetForm(Engine, Form);
            PaintCoordinates(MakeSurface(Engine, "Src", 8, 8, 0));
            TZorSurface& Dest = MakeSurface(Engine, "Dest", 40, 40, 0);
            Engine.DrawRealAdd("Src", "Dest", C.X, C.Y, 255);
            // Added over black at a0 = 254: a sampled value v shows as v x 254 / 256.
            const uint8_t* P = Pixel(Dest, C.DestX, C.DestY);
            // Source column 1 holds 11, which becomes 10 after sampling and 9 on the surface.
            EXPECT_EQ(P[0], ((((10 + C.SrcX) * 255) >> 8) * 254) >> 8);
            EXPECT_EQ(P[1], ((((10 + C.SrcY) * 255) >> 8) * 254) >> 8);
            // Even the darkest painted value, 10, would show as 8, so 0 means that nothing was
            // added here.
            EXPECT_EQ(Pixel(Dest, C.UntouchedX, C.UntouchedY)[0], 0);
        }
    }
}

TEST(BlitReal, WeightsGoToTheStatedNeighbours) {
    // One lit source pixel (255) at a time, added over black: the destination shows
    // floor(floor(W x 255 / 256) x a0 / 256), with a0 = floor(252 x 255 / 256) = 251.
    struct TCase {
        double X, Y;
        int32_t LitX, LitY;
        uint8_t Expected;
    };
    // A source pixel's weight is 255 times its share on each axis, rounded down. At (10.5, 20.25)
    // row 0 has a quarter and row 1 three quarters: 255 / 8 = 31 and 255 x 3 / 8 = 95, which show
    // as 29 and 92. At -0.75 the fraction counts from -1, so it is 0.25 and destination pixel 0
    // lies between source pixels 1 and 2: weights 15 and 143 show as 13 and 139, and source pixel
    // 0 takes no part.
    const TCase Cases[] = {
        {10.5, 20.25, 0, 0, 29},  {10.5, 20.25, 1, 0, 29},   {10.5, 20.25, 0, 1, 92}, {10.5, 20.25, 1, 1, 92},
        {10.25, 20.5, 0, 0, 29},  {10.25, 20.5, 1, 0, 92},   {10.25, 20.5, 0, 1, 29}, {10.25, 20.5, 1, 1, 92},
        {-0.75, -0.75, 1, 1, 13}, {-0.75, -0.75, 2, 2, 139}, {-0.75, -0.75, 0, 0, 0},
    };
    for (const TCase& C : Cases) {
        for (TForm Form : kRealForms) {
            SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y) + " lit " + std::to_string(C.LitX) +
                         "," + std::to_string(C.LitY) + ", " + FormName(Form));
            TZorSurfaceEngine Engine;
            SetForm(Engine, Form);
            TZorSurface& Src = MakeSurface(Engine, "Src", 3, 3, 0);
            SetPixel(Src, C.LitX, C.LitY, 255, 255, 255);
            TZorSurface& Dest = MakeSurface(Engine, "Dest", 40, 40, 0);
            Engine.DrawRealAdd("Src", "Dest", C.X, C.Y, 255);
            const int32_t DestX = C.X < 0 ? 0 : static_cast<int32_t>(C.X);
            const int32_t DestY = C.Y < 0 ? 0 : static_cast<int32_t>(C.Y);
            EXPECT_EQ(Pixel(Dest, DestX, DestY)[1], C.Expected);
        }
    }
}

TEST(BlitReal, BlendersGiveTheStatedBytes) {
    // A 4 x 2 source at a whole position blends one row of 3 pixels (9 bytes): one group
    // of 8 and one byte left over, or, for the 16-byte loop, 9 bytes left over.
    struct TCase {
        const char* Name;
        bool Add;
        uint8_t S, D, P, Alpha;
        uint32_t TintColor;
        uint8_t TintAmount;
        uint8_t PerPixel, Packed, PackedSSE2; // the red byte of the first pixel
    };
    // The sampled colour c follows the same two roundings as above: (199 x 127 + 100 x 128) / 256
    // = 148 per pixel, 100 + 99 x 127 / 256 = 149 packed. With a tint, a0 is also scaled by the
    // global alpha, 254 x 255 / 256 = 253, so the red tint adds 127 x 253 / 256 = 125 to 10 and
    // ends at 135, one below the whole-pixel 136.
    const TCase Cases[] = {
        // c = 199 (S = 200), a0 = 127 (P = 128) or 254 (P = 255).
        {"opaque blender", false, 200, 100, 128, 255, 0, 0, 148, 149, 149},
        {"alpha blender", false, 200, 100, 255, 128, 0, 0, 148, 149, 149},
        {"tint blender", false, 200, 0, 255, 255, 0x646464, 128, 146, 147, 147},
        {"add, opaque", true, 200, 100, 255, 255, 0, 0, 255, 255, 255},
        {"add, alpha", true, 100, 10, 255, 128, 0, 0, 59, 59, 59},
        {"add, tint", true, 0, 10, 255, 255, 0x0000FF, 128, 135, 135, 135},
    };
    for (const TCase& C : Cases) {
        for (TForm Form : kRealForms) {
            SCOPED_TRACE(std::string(C.Name) + ", " + FormName(Form));
            TZorSurfaceEngine Engine;
            SetForm(Engine, Form);
            MakeSurface(Engine, "Src", 4, 2, C.S, true, C.P);
            TZorSurface& Dest = MakeSurface(Engine, "Dest", 4, 2, C.D);
            if (C.Add) {
                Engine.DrawRealAdd("Src", "Dest", 0.0, 0.0, C.Alpha, C.TintColor, C.TintAmount, nullptr,
                                   false, 0);
            } else {
                Engine.DrawReal("Src", "Dest", 0.0, 0.0, C.Alpha, C.TintColor, C.TintAmount, nullptr, false,
                                0);
            }
            const uint8_t Expected = Form == TForm::PerPixel ? C.PerPixel
                                     : Form == TForm::Packed ? C.Packed
                                                             : C.PackedSSE2;
            EXPECT_EQ(Pixel(Dest, 0, 0)[0], Expected);
            EXPECT_EQ(Pixel(Dest, 2, 0)[0], Expected);
            // Column 3 and row 1 are the ones the block is short of, so they keep the
            // destination's colour.
            EXPECT_EQ(Pixel(Dest, 3, 0)[0], C.D);
            EXPECT_EQ(Pixel(Dest, 0, 1)[0], C.D);
        }
    }
}

TEST(BlitReal, LeftOverBytesSkipATransparentOwnPixel) {
    // Source pixel (2, 0) transparent, its neighbours opaque: the sampled alpha of
    // destination pixel 2 is not 0. The per-pixel form and every byte of a whole group
    // blend; a left-over byte whose own source pixel is transparent stays. Three destination
    // pixels are 9 bytes: with groups of 8 only the ninth byte is left over, with groups of
    // 16 all nine are.
    struct TCase {
        TForm Form;
        std::array<uint8_t, 3> ThirdPixel;
    };
    // Pixel 2 is bytes 6 to 8. The packed form keeps only byte 8, as bytes 6 and 7 belong to the
    // group; the 16-byte loop has no whole group in nine bytes and keeps all three.
    const TCase Cases[] = {{TForm::PerPixel, {26, 26, 26}},
                           {TForm::Packed, {26, 26, 100}},
                           {TForm::PackedSSE2, {100, 100, 100}}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(FormName(C.Form));
        TZorSurfaceEngine Engine;
        SetForm(Engine, C.Form);
        TZorSurface& Src = MakeSurface(Engine, "Src", 4, 2, 0);
        SetAlpha(Src, 2, 0, 0);
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 4, 2, 100);
        // At (0.5, 0.5) the four weights are 63: a0 = floor(3 x 63 x 255 / 256) = 188, and
        // black over 100 gives 26 in both byte rules.
        Engine.DrawReal("Src", "Dest", 0.5, 0.5, 255);
        const uint8_t* P = Pixel(Dest, 2, 0);
        EXPECT_EQ((std::array<uint8_t, 3>{P[0], P[1], P[2]}), C.ThirdPixel);
        // Per pixel this is 100 x (255 - 251) / 256 = 1; packed, the share 98.05 counts as 99 and
        // leaves 1 as well.
        EXPECT_EQ(Pixel(Dest, 0, 0)[0], 1); // all four neighbours opaque: a0 = 251
    }
}

struct TNothingCase {
    const char* Name;
    int32_t SrcWidth, SrcHeight, DestWidth, DestHeight;
    double X, Y;
};

// Fractional blits stop at 800 x 600 even on a larger surface: the 900 x 900 destination has room
// at the tested positions, so only that limit can hold them back. A source one pixel wide or high
// has nothing left once the block is a column and a row short. The last three positions don't fit
// a 32-bit integer, and C++ leaves such a conversion undefined, so the range has to be settled
// while the position is still a double.
TEST(BlitReal, NothingIsDrawnOutsideTheFrameOrForAOnePixelSource) {
    const TNothingCase Cases[] = {
        {"X beyond 800 on a wide surface", 10, 10, 900, 900, 850, 10},
        {"Y beyond 600 on a tall surface", 10, 10, 900, 900, 10, 650},
        {"one pixel wide", 1, 10, 40, 40, 5, 5},
        {"one pixel high", 10, 1, 40, 40, 5, 5},
        {"far left", 10, 10, 40, 40, -11, 5},
        {"not a number", 10, 10, 40, 40, std::nan(""), 5},
        {"infinite", 10, 10, 40, 40, 5, -HUGE_VAL},
        {"too far for any frame", 10, 10, 40, 40, -1e300, 5},
    };
    for (const TNothingCase& C : Cases) {
        for (bool Add : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Add ? ", add" : ""));
            TZorSurfaceEngine Engine;
            MakeSurface(Engine, "Src", C.SrcWidth, C.SrcHeight, 200);
            TZorSurface& Dest = MakeSurface(Engine, "Dest", C.DestWidth, C.DestHeight, 10);
            const std::vector<uint8_t> Before = Dest.Pixels;
            if (Add) {
                Engine.DrawRealAdd("Src", "Dest", C.X, C.Y, 255);
            } else {
                Engine.DrawReal("Src", "Dest", C.X, C.Y, 255);
            }
            EXPECT_TRUE(Dest.Pixels == Before);
        }
    }
}

// ---- Sources without alpha, missing surfaces, rectangles --------------------------------

TEST(Blit, SourceWithoutAlphaIsOpaque) {
    // The three blits land on separate parts of Dest, so no result builds on another.
    for (TForm Form : kRealForms) {
        SCOPED_TRACE(FormName(Form));
        TZorSurfaceEngine Engine;
        SetForm(Engine, Form);
        MakeSurface(Engine, "Src", 5, 5, 200, false);
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 20, 20, 0);
        Engine.Draw("Src", "Dest", 0, 0, 128);
        EXPECT_EQ(Pixel(Dest, 4, 4)[2], 99);
        Engine.DrawAdd("Src", "Dest", 10, 0, 255);
        // A row of 5 pixels is 15 bytes. That the PackedSSE2 form also gives 200 here shows that
        // its whole-pixel blits work in groups of 8: with groups of 16 this byte would be left
        // over and give 199.
        EXPECT_EQ(Pixel(Dest, 10, 0)[0], Form == TForm::PerPixel ? 199 : 200);
        Engine.DrawReal("Src", "Dest", 10.0, 10.0, 255);
        EXPECT_EQ(Pixel(Dest, 10, 10)[1], 197);
        EXPECT_EQ(Pixel(Dest, 13, 13)[1], 197);
    }
}

TEST(Blit, MissingSurfacesAreWarnedOnceAndNothingIsDrawn) {
    struct TCase {
        const char* Operation;
        const char* Src;
        const char* Dest;
        uint8_t Alpha;
        const char* Message; // empty: nothing logged
    };
    // When both names are missing only the source is reported. An alpha of 0 ends the call without
    // a warning, even for missing surfaces.
    const TCase Cases[] = {
        {"Draw", "Nope", "Dest", 255, "TZorSurfaceEngine.Draw(Nope,Dest,...) - Src Surface does not exists!"},
        {"Draw", "Src", "Nope", 255, "TZorSurfaceEngine.Draw(Src,Nope,...) - Dest Surface does not exists!"},
        {"Draw", "Nope", "Nope2", 255,
         "TZorSurfaceEngine.Draw(Nope,Nope2,...) - Src Surface does not exists!"},
        {"DrawAdd", "Src", "Nope", 255,
         "TZorSurfaceEngine.DrawAdd(Src,Nope,...) - Dest Surface does not exists!"},
        {"DrawReal", "Nope", "Dest", 1,
         "TZorSurfaceEngine.DrawReal(Nope,Dest,...) - Src Surface does not exists!"},
        {"DrawRealAdd", "Src", "Nope", 255,
         "TZorSurfaceEngine.DrawRealAdd(Src,Nope,...) - Dest Surface does not exists!"},
        {"Draw", "Nope", "Nope2", 0, ""},
        {"DrawRealAdd", "Nope", "Nope2", 0, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Operation) + " " + C.Src + " " + C.Dest);
        // Built before the engine and anew for each case, so the count below starts from zero.
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        MakeSurface(Engine, "Src", 4, 4, 200);
        TZorSurface& Dest = MakeSurface(Engine, "Dest", 4, 4, 0);
        const std::string Op = C.Operation;
        if (Op == "Draw") {
            Engine.Draw(C.Src, C.Dest, 0, 0, C.Alpha);
        } else if (Op == "DrawAdd") {
            Engine.DrawAdd(C.Src, C.Dest, 0, 0, C.Alpha);
        } else if (Op == "DrawReal") {
            Engine.DrawReal(C.Src, C.Dest, 0, 0, C.Alpha);
        } else {
            Engine.DrawRealAdd(C.Src, C.Dest, 0, 0, C.Alpha);
        }
        EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(48, 0));
        EXPECT_EQ(Log.Count("does not exists!"), *C.Message ? 1 : 0);
        if (*C.Message) {
            EXPECT_TRUE(Log.Contains(C.Message));
        }
    }
}

TEST(Blit, RectangleFunctions) {
    // Rectangles that don't meet give an inverted result, here left 20 and right 10, so a caller
    // has to check that left is below right, and top below bottom, before using it.
    EXPECT_EQ(TZorSurfaceEngine::IntersectRect({0, 0, 10, 10}, {20, 20, 30, 30}), (TRect{20, 20, 10, 10}));
    EXPECT_EQ(TZorSurfaceEngine::IntersectRect({-5, 2, 10, 10}, {0, 0, 8, 30}), (TRect{0, 2, 8, 10}));
    struct TCase {
        TRect A, B;
        bool Overlap;
    };
    // Right and bottom are exclusive: rectangles that share only an edge don't overlap, while {9,
    // 9, 20, 20} shares the pixel (9, 9) with the first.
    const TCase Cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},  {{5, 5, 6, 6}, {0, 0, 10, 10}, true},
        {{0, 0, 10, 10}, {-10, -10, 0, 0}, false},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(TZorSurfaceEngine::RectsOverlap(C.A, C.B), C.Overlap)
            << C.A.Left << "," << C.A.Top << "," << C.A.Right << "," << C.A.Bottom << " / " << C.B.Left << ","
            << C.B.Top;
    }
}

} // namespace
