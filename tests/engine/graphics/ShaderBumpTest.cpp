/*
 * Checks in-place conversion of a height picture into slopes, and the bump drawing that uses such
 * slopes to shift where a light picture is sampled. The conversion tests write heights into byte 2
 * of a pixel and expect signed slopes back in bytes 0 and 1. The drawing tests build a bump, a
 * light whose pixels mostly encode their own position, and a destination filled with a constant,
 * then call DrawBumpFlat by surface name. A destination pixel therefore shows which light pixel it
 * was given, or by keeping its fill that nothing was drawn there.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Byte offset of a pixel's first channel: rows follow each other without padding, three bytes a
// pixel. In a surface 8 wide, pixel (2, 3) starts at (3 x 8 + 2) x 3 = 78. The casts come before
// the multiplication so that it runs in size_t. Coordinates are not checked, so they must lie
// inside the surface.
size_t At(const TZorSurface& S, int X, int Y) {
    return (static_cast<size_t>(Y) * static_cast<size_t>(S.Width) + static_cast<size_t>(X)) * 3;
}

void SetPixel(TZorSurface& S, int X, int Y, uint8_t R, uint8_t G, uint8_t B) {
    S.Pixels[At(S, X, Y)] = R;
    S.Pixels[At(S, X, Y) + 1] = G;
    S.Pixels[At(S, X, Y) + 2] = B;
}

// One pixel's three bytes in storage order, held as int so that expected values can be written and
// computed without narrowing casts. The defaulted comparison lets EXPECT_EQ compare single pixels
// and whole vectors of them.
struct TPixel {
    int B0, B1, B2;
    friend bool operator==(const TPixel&, const TPixel&) = default;
};

// Found by gtest through argument-dependent lookup, so a failed comparison prints numbers such as
// (3,3,244) instead of a raw byte dump.
std::ostream& operator<<(std::ostream& Out, const TPixel& P) {
    return Out << "(" << P.B0 << "," << P.B1 << "," << P.B2 << ")";
}

TPixel PixelAt(const TZorSurface& S, int X, int Y) {
    const uint8_t* P = &S.Pixels[At(S, X, Y)];
    return {P[0], P[1], P[2]};
}

// A light picture whose pixel (x, y) is (x, y, 250 - x - y), so every copied pixel says
// where it was taken from.
TZorSurface& MakeLight(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H) {
    Engine.CreateSurface(Name, W, H, "", 0, true, 255);
    TZorSurface& S = *Engine.FindSurface(Name);
    for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
            // The third byte stays in range only while x + y is at most 250; the largest light
            // made here, 100 x 50, ends at 250 - 99 - 49 = 102.
            SetPixel(S, X, Y, static_cast<uint8_t>(X), static_cast<uint8_t>(Y),
                     static_cast<uint8_t>(250 - X - Y));
        }
    }
    return S;
}

// The value MakeLight stores at (X, Y). The two formulas must change together, or the expectations
// no longer name the sampled position.
TPixel LightPixel(int X, int Y) {
    return {X, Y, 250 - X - Y};
}

// The drawing tests fill destinations with 7, which no MakeLight pixel can equal: the one with
// first bytes 7 and 7 has 236 as its third. An untouched pixel is thus never mistaken for a copied
// one.
TZorSurface& MakeFilled(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H, uint8_t Value) {
    Engine.CreateSurface(Name, W, H, "", 0, true, 255);
    TZorSurface& S = *Engine.FindSurface(Name);
    std::fill(S.Pixels.begin(), S.Pixels.end(), Value);
    return S;
}

// A bump picture of one row whose pixels have the given slopes.
TZorSurface& MakeBumpRow(TZorSurfaceEngine& Engine, const std::string& Name,
                         const std::vector<TPixel>& Slopes) {
    Engine.CreateSurface(Name, static_cast<int32_t>(Slopes.size()), 1, "", 0, true, 255);
    TZorSurface& S = *Engine.FindSurface(Name);
    for (size_t X = 0; X < Slopes.size(); ++X) {
        // Slopes are given as raw bytes in two's complement, so -1 is passed as 255 and -5 as 251.
        // Byte 2 is set to 0, as the conversion leaves it.
        SetPixel(S, static_cast<int>(X), 0, static_cast<uint8_t>(Slopes[X].B0),
                 static_cast<uint8_t>(Slopes[X].B1), 0);
    }
    return S;
}

TEST(ShaderNormalMap, SlopesAreTheHeightDifferencesAcross) {
    // The middle pixel of a 3 x 3 height picture, from the heights left, right, above and below.
    struct TCase {
        int Left, Right, Above, Below;
        int B0, B1;
    };
    // B0 is left minus right and B1 is above minus below, each wrapped to a signed byte and stored
    // as a byte: 10 - 30 = -20 is stored as 256 - 20 = 236. A result of -128 becomes -127, stored
    // as 129.
    const TCase Cases[] = {
        {10, 30, 10, 30, 236, 236},                             // -20
        {30, 10, 30, 10, 20, 20},   {0, 128, 0, 128, 129, 129}, // -128 is taken as -127
        {128, 0, 128, 0, 129, 129},                             // 128 wraps to -128, then -127
        {200, 0, 0, 200, 200, 56},                              // 200 wraps to -56; -200 to 56
        {7, 7, 255, 0, 0, 255},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Left) + " " + std::to_string(C.Right) + " " + std::to_string(C.Above) +
                     " " + std::to_string(C.Below));
        TZorSurfaceEngine Engine;
        Engine.CreateSurface("Height", 3, 3, "", 0, true, 91);
        TZorSurface& S = *Engine.FindSurface("Height");
        std::fill(S.Pixels.begin(), S.Pixels.end(), 77); // bytes 0 and 1 are overwritten
        // Only byte 2 counts as height. The corners and the centre keep 77 there, so a slope that
        // used one of them would miss the expected value.
        S.Pixels[At(S, 0, 1) + 2] = static_cast<uint8_t>(C.Left);
        S.Pixels[At(S, 2, 1) + 2] = static_cast<uint8_t>(C.Right);
        S.Pixels[At(S, 1, 0) + 2] = static_cast<uint8_t>(C.Above);
        S.Pixels[At(S, 1, 2) + 2] = static_cast<uint8_t>(C.Below);
        Engine.ConvertSurfaceToNormalMap("Height");
        for (int Y = 0; Y < 3; ++Y) {
            for (int X = 0; X < 3; ++X) {
                const bool Inner = X == 1 && Y == 1;
                // Border pixels lack a neighbour on some side and become zero in all three bytes.
                // The parentheses around the conditional are needed because the preprocessor would
                // split the macro arguments at the commas inside the braces.
                EXPECT_EQ(PixelAt(S, X, Y), (Inner ? TPixel{C.B0, C.B1, 0} : TPixel{0, 0, 0}))
                    << X << "," << Y;
            }
        }
        EXPECT_EQ(S.Alpha, std::vector<uint8_t>(27, 91));
    }
}

// Guards against reading heights that the conversion has already overwritten. Pixel (2, 1) needs
// the height 20 to its left: 20 - 250 = -230 wraps to 26. Had the finished pixel (1, 1) been read
// instead, its byte 2 would be 0 and the slope 0 - 250 = -250, or 6. The surface has no alpha
// plane, so the conversion must also work without one.
TEST(ShaderNormalMap, EverySlopeComesFromTheHeightsAsGiven) {
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("Height", 4, 3, "", 0, false, 0);
    TZorSurface& S = *Engine.FindSurface("Height");
    const int Heights[3][4] = {{5, 50, 90, 7}, {10, 20, 30, 250}, {1, 60, 200, 3}};
    for (int Y = 0; Y < 3; ++Y) {
        for (int X = 0; X < 4; ++X) {
            SetPixel(S, X, Y, 1, 2, static_cast<uint8_t>(Heights[Y][X]));
        }
    }
    Engine.ConvertSurfaceToNormalMap("Height");
    const std::vector<TPixel> Expected = {
        {0, 0, 0}, {0, 0, 0},     {0, 0, 0},    {0, 0, 0}, // border
        {0, 0, 0}, {236, 246, 0}, {26, 146, 0}, {0, 0, 0}, // 10 - 30, 50 - 60; 20 - 250, 90 - 200
        {0, 0, 0}, {0, 0, 0},     {0, 0, 0},    {0, 0, 0}, // border
    };
    std::vector<TPixel> Got;
    for (int Y = 0; Y < 3; ++Y) {
        for (int X = 0; X < 4; ++X) {
            Got.push_back(PixelAt(S, X, Y));
        }
    }
    EXPECT_EQ(Got, Expected);

    TLogCapture Log;
    Engine.ConvertSurfaceToNormalMap("Nope");
    EXPECT_TRUE(Log.Contains(
        "Warning! TZorSurfaceEngine.ConvertSurfaceToNormalMap(Nope) - Surface does not exists!"));
}

TEST(ShaderBump, FlatBumpCopiesTheLightCentredOnTheLightPoint) {
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("Bump", 100, 50, "", 0, true, 255);
    std::fill(Engine.FindSurface("Bump")->Pixels.begin(), Engine.FindSurface("Bump")->Pixels.end(), 0);
    MakeLight(Engine, "Light", 100, 50);
    TZorSurface& Dest = MakeFilled(Engine, "Dest", 100, 50, 7);
    // The light point (50, 25) is also half the light's size, so the offsets cancel: a destination
    // pixel at (x, y) samples x - 50 + 50 and y - 25 + 25, its own position.
    Engine.DrawBumpFlat("Bump", "Light", "Dest", 0, 0, 50, 25, nullptr, false, 0);
    for (int Y = 0; Y < 50; ++Y) {
        for (int X = 0; X < 100; ++X) {
            // Column 0 and row 0 of the light are never used.
            const TPixel Expected = X == 0 || Y == 0 ? TPixel{7, 7, 7} : LightPixel(X, Y);
            // ASSERT stops at the first wrong pixel, where EXPECT could report up to 5000 of them.
            ASSERT_EQ(PixelAt(Dest, X, Y), Expected) << X << "," << Y;
        }
    }
}

TEST(ShaderBump, SlopesDisplaceTheLightSamples) {
    // The light 8 x 8 centred on (4, 4): a sample at (px, py) reads (px + dx, py + dy).
    TZorSurfaceEngine Engine;
    // The row is drawn from (2, 3). Its first pixel samples (2 + 1, 3) = (3, 3); the second lies
    // at (3, 3) and, with slopes -1 and 2, samples (2, 5). The last three are chosen to land
    // outside the usable part of the light: 4 + 127 = 131, 5 - 5 = 0 and, downwards, 3 - 3 = 0.
    MakeBumpRow(Engine, "Bump", {{1, 0, 0}, {255, 2, 0}, {127, 0, 0}, {251, 0, 0}, {0, 253, 0}});
    MakeLight(Engine, "Light", 8, 8);
    TZorSurface& Dest = MakeFilled(Engine, "Dest", 8, 8, 7);
    Engine.DrawBumpFlat("Bump", "Light", "Dest", 2, 3, 4, 4, nullptr, false, 0);
    const std::vector<TPixel> Expected = {
        {7, 7, 7},        {7, 7, 7}, LightPixel(3, 3), // (1, 0)
        LightPixel(2, 5),                              // (-1, 2)
        {7, 7, 7},                                     // (127, 0): far right of the light
        {7, 7, 7},                                     // (-5, 0): column 0 of the light
        {7, 7, 7},                                     // (0, -3): row 0 of the light
        {7, 7, 7},
    };
    std::vector<TPixel> Row;
    for (int X = 0; X < 8; ++X) {
        Row.push_back(PixelAt(Dest, X, 3));
    }
    EXPECT_EQ(Row, Expected);
}

TEST(ShaderBump, BlockIsPlacedFromItsCutRectangle) {
    // Bump pixel i shifts its sample down by i; the light 8 x 8 on (3, 4) reads
    // (px + 1, py + i).
    struct TCase {
        const char* What;
        int X;
        bool HasRect;
        TRect SrcRect;
        std::vector<TPixel> Row; // destination row 2
    };
    const TPixel Untouched{7, 7, 7};
    // Since slope i marks bump pixel i, the row read from the light reveals which bump pixel
    // landed in a column. Past the right edge, bump pixel 1 does land at column 7, but its sample
    // column is 7 + 1 = 8, beyond the light, so the fill stays. With a rectangle, its first column
    // goes to X: bump pixel 2 lands at column 0 and reads row 2 + 2 = 4.
    const TCase Cases[] = {
        {"whole",
         0,
         false,
         {},
         {LightPixel(1, 2), LightPixel(2, 3), LightPixel(3, 4), LightPixel(4, 5), Untouched, Untouched,
          Untouched, Untouched}},
        // Cut on the left: bump pixel 1 lands at column 0.
        {"past the left edge",
         -1,
         false,
         {},
         {LightPixel(1, 3), LightPixel(2, 4), LightPixel(3, 5), Untouched, Untouched, Untouched, Untouched,
          Untouched}},
        {"past the right edge",
         6,
         false,
         {},
         {Untouched, Untouched, Untouched, Untouched, Untouched, Untouched, LightPixel(7, 2), Untouched}},
        {"a rectangle",
         0,
         true,
         {2, 0, 4, 1},
         {LightPixel(1, 4), LightPixel(2, 5), Untouched, Untouched, Untouched, Untouched, Untouched,
          Untouched}},
        {"right of the destination", 8, false, {}, std::vector<TPixel>(8, Untouched)},
        {"a rectangle outside the bump", 0, true, {4, 0, 6, 1}, std::vector<TPixel>(8, Untouched)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // A new engine for each case keeps a dirty mark left by one case from satisfying the next.
        TZorSurfaceEngine Engine;
        MakeBumpRow(Engine, "Bump", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}});
        MakeLight(Engine, "Light", 8, 8);
        TZorSurface& Dest = MakeFilled(Engine, "Dest", 8, 8, 7);
        Engine.DrawBumpFlat("Bump", "Light", "Dest", C.X, 2, 3, 4, C.HasRect ? &C.SrcRect : nullptr, true, 2);
        std::vector<TPixel> Row;
        for (int X = 0; X < 8; ++X) {
            Row.push_back(PixelAt(Dest, X, 2));
        }
        EXPECT_EQ(Row, C.Row);
        // The call passes true and 2 as its last arguments; DirtyMap must then hold 2 if the block
        // reaches the destination and stay 0 if clipping leaves nothing.
        const bool Drawn = C.Row != std::vector<TPixel>(8, Untouched);
        EXPECT_EQ(Engine.DirtyMap[0], Drawn ? 2 : 0);
    }
}

// Light point (5, 5) with a 10 x 10 light makes samples coincide with their own position, so a
// skipped last row or column of the 3 x 2 block shows up as fill. The bump has no alpha plane
// here.
TEST(ShaderBump, SmallBumpDrawsEveryRowAndColumnOfItsBlock) {
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("Bump", 3, 2, "", 0, false, 0);
    std::fill(Engine.FindSurface("Bump")->Pixels.begin(), Engine.FindSurface("Bump")->Pixels.end(), 0);
    MakeLight(Engine, "Light", 10, 10);
    TZorSurface& Dest = MakeFilled(Engine, "Dest", 10, 10, 7);
    Engine.DrawBumpFlat("Bump", "Light", "Dest", 4, 5, 5, 5, nullptr, false, 0);
    for (int Y = 0; Y < 10; ++Y) {
        for (int X = 0; X < 10; ++X) {
            const bool Inside = X >= 4 && X < 7 && Y >= 5 && Y < 7;
            ASSERT_EQ(PixelAt(Dest, X, Y), (Inside ? LightPixel(X, Y) : TPixel{7, 7, 7})) << X << "," << Y;
        }
    }
}

TEST(ShaderBump, TallLightPicturesAreReadWhole) {
    TZorSurfaceEngine Engine;
    MakeBumpRow(Engine, "Bump", {{0, 0, 0}});
    Engine.CreateSurface("Light", 2, 700, "", 0, true, 255);
    TZorSurface& Light = *Engine.FindSurface("Light");
    std::fill(Light.Pixels.begin(), Light.Pixels.end(), 0);
    // The one pixel that is not black, in column 1 because column 0 is never sampled. A wrong
    // sample position would give black, and a row taken as outside the light would leave 7.
    SetPixel(Light, 1, 650, 11, 22, 33);
    TZorSurface& Dest = MakeFilled(Engine, "Dest", 4, 4, 7);
    // lx = 0 - 0 + 1 and ly = 0 + 300 + 350.
    Engine.DrawBumpFlat("Bump", "Light", "Dest", 0, 0, 0, -300, nullptr, false, 0);
    EXPECT_EQ(PixelAt(Dest, 0, 0), (TPixel{11, 22, 33}));
}

TEST(ShaderBump, MissingSurfacesAreWarnedInOrder) {
    struct TCase {
        const char* Bump;
        const char* Light;
        const char* Dest;
        const char* Which;
    };
    // Several names are missing in some cases to fix the order of the checks: bump first, then
    // light, then destination. Only the first missing one is reported.
    const TCase Cases[] = {
        {"Nope", "Light", "Dest", "Bump"}, {"Nope", "Nope", "Nope", "Bump"},
        {"Bump", "Nope", "Dest", "Light"}, {"Bump", "Nope", "Nope", "Light"},
        {"Bump", "Light", "Nope", "Dest"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Which);
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        MakeFilled(Engine, "Bump", 4, 4, 0);
        MakeLight(Engine, "Light", 4, 4);
        TZorSurface& Dest = MakeFilled(Engine, "Dest", 4, 4, 7);
        Engine.DrawBumpFlat(C.Bump, C.Light, C.Dest, 0, 0, 2, 2, nullptr, true, 1);
        EXPECT_EQ(Log.Count(std::string("Warning! TZorSurfaceEngine.DrawBumpFlat(") + C.Bump + "," + C.Light +
                            "," + C.Dest + ",...) - " + C.Which + " Surface does not exists!"),
                  1);
        // Together with the count above, this proves that no second warning follows. The call must
        // also return before it draws or marks anything dirty.
        EXPECT_EQ(Log.Count("Warning!"), 1);
        EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(48, 7));
        EXPECT_EQ(Engine.DirtyMap[0], 0);
    }
}

} // namespace
