/*
 * Checks how a surface's colours become a 3 x 3 filter kernel per pixel, and how those kernels are
 * drawn over another surface. MakeShader paints a source in one kernel colour and has the engine
 * derive the weights; DrawShader then filters the destination's own pixels with them and blends
 * the result in place. The weights are tested on their own first, because the drawing tests take
 * their expected bytes from them. CreateShaderOfSurface must run after the source is painted,
 * since the weights come from the colours it finds at that moment.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Offset of a pixel's first byte: rows follow each other without padding, three bytes to a pixel.
// In a surface 10 wide, pixel (3, 1) starts at (1 x 10 + 3) x 3 = 39. Nothing is range checked, so
// X and Y must lie inside the surface.
size_t At(const TZorSurface& S, int X, int Y) {
    return (static_cast<size_t>(Y) * static_cast<size_t>(S.Width) + static_cast<size_t>(X)) * 3;
}

void SetPixel(TZorSurface& S, int X, int Y, uint8_t R, uint8_t G, uint8_t B) {
    S.Pixels[At(S, X, Y)] = R;
    S.Pixels[At(S, X, Y) + 1] = G;
    S.Pixels[At(S, X, Y) + 2] = B;
}

// A surface whose every pixel is the colour R, G, B.
TZorSurface& MakeUniform(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H, uint8_t R,
                         uint8_t G, uint8_t B) {
    Engine.CreateSurface(Name, W, H, "", 0, true, 255);
    // A reference to the surface the engine holds, not a copy: later engine calls show through it,
    // and it must not be used once the engine is gone.
    TZorSurface& S = *Engine.FindSurface(Name);
    for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
            SetPixel(S, X, Y, R, G, B);
        }
    }
    return S;
}

// Shader pictures by what their kernels do.
constexpr std::array<uint8_t, 3> kKeep = {128, 128, 255};  // the centre alone
// Red picks the column the weight gathers at, green the row, and blue how sharply: 0, 0 is the
// upper left, 128, 128 the centre and 255, 255 the lower right.
constexpr std::array<uint8_t, 3> kUpperLeft = {0, 0, 255}; // the upper-left neighbour alone
// With blue 0 the position no longer matters: 255 / 9 = 28.3 is rounded to 28. The sum is 252
// rather than 255, so this kernel darkens a flat area slightly, 255 to 252 and 100 to 99, which is
// how the tests recognise a pixel that was drawn.
constexpr std::array<uint8_t, 3> kBoxBlur = {10, 200, 0};  // nine weights of 28
constexpr std::array<uint8_t, 3> kHeavy = {0, 15, 35};     // weights adding up to 258

// The picture is painted before the weights are derived; in the opposite order the kernels would
// come from whatever colours the new surface started with.
TZorSurface& MakeShader(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H,
                        const std::array<uint8_t, 3>& Kernel) {
    TZorSurface& S = MakeUniform(Engine, Name, W, H, Kernel[0], Kernel[1], Kernel[2]);
    Engine.CreateShaderOfSurface(Name);
    return S;
}

// The first colour byte of every pixel of a row.
std::vector<int> RedRow(const TZorSurface& S, int Y) {
    // Red alone is enough where a pixel's three bytes are equal or, as in the filter test, the
    // other two are checked separately.
    std::vector<int> Row;
    for (int X = 0; X < S.Width; ++X) {
        Row.push_back(S.Pixels[At(S, X, Y)]);
    }
    return Row;
}

// The weight is 1 - D tan(B pi / 512), held at 0 from below. B stops at 255, so the angle stays
// short of a right angle and the tangent finite: about 163 at B = 255, which at D = 0.5 gives
// roughly -80 and therefore 0.
TEST(ShaderWeights, CurveFallsWithDistanceBySharpness) {
    struct TCase {
        uint8_t B;
        double D;
        double Expected;
    };
    const TCase Cases[] = {
        {0, 0.0, 1.0},           {0, 1.0, 1.0},   // no sharpness: 1 everywhere
        {255, 0.0, 1.0},                          // the centre of a kernel always weighs 1
        {128, 0.25, 0.75},                        // 1 - D tan(pi / 4)
        {64, 0.5, 0.7928932188}, {255, 0.5, 0.0}, // 1 - 0.5 tan(pi / 8); below 0 becomes 0
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.B) + " at " + std::to_string(C.D));
        EXPECT_NEAR(ShaderWeight(C.B, C.D), C.Expected, 1e-9);
    }
}

// The nine curve values are scaled to a total of 255 and then rounded one by one, so the stored
// sum may miss 255: nine times 28 is 252. At 64, 64, 255 the point lies midway between positions
// and the curve is too steep to reach one, so all nine values are 0 and there is no total to scale
// by; the centre then takes 255.
TEST(ShaderWeights, KernelsOfShaderPixels) {
    using TWeights = std::array<uint8_t, 9>;
    struct TCase {
        uint8_t R, G, B;
        TWeights Expected;
    };
    const TCase Cases[] = {
        {128, 128, 255, {0, 0, 0, 0, 255, 0, 0, 0, 0}}, // sharp at the centre
        {0, 0, 255, {255, 0, 0, 0, 0, 0, 0, 0, 0}},     // sharp at the upper left
        {128, 0, 255, {0, 255, 0, 0, 0, 0, 0, 0, 0}},
        {255, 255, 255, {0, 0, 0, 0, 0, 0, 0, 0, 255}},
        {64, 64, 255, {0, 0, 0, 0, 255, 0, 0, 0, 0}}, // near no position: the centre alone
        {10, 200, 0, {28, 28, 28, 28, 28, 28, 28, 28, 28}},
        {255, 0, 0, {28, 28, 28, 28, 28, 28, 28, 28, 28}},
        {128, 128, 64, {23, 31, 23, 31, 39, 31, 23, 31, 23}}, // a soft blur around the centre
        {200, 60, 180, {0, 0, 172, 0, 0, 83, 0, 0, 0}},
        {0, 15, 35, {36, 32, 28, 33, 29, 25, 29, 25, 21}}, // each weight rounded on its own: 258
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.R) + "," + std::to_string(C.G) + "," + std::to_string(C.B));
        EXPECT_EQ(MakeShaderWeights(C.R, C.G, C.B), C.Expected);
    }
}

TEST(ShaderWeights, CreateShaderLaysTheWeightsBesideTheColours) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("Pic", 2, 1, "", 0, true, 77);
    TZorSurface& Pic = *Engine.FindSurface("Pic");
    // Two pixels with different kernels show the layout: the weights are stored plane by plane,
    // one plane for each kernel position, and not kernel by kernel.
    SetPixel(Pic, 0, 0, 0, 0, 255);
    SetPixel(Pic, 1, 0, 10, 200, 0);
    // A copy, because Pic refers to the live surface and would otherwise be compared with itself.
    const std::vector<uint8_t> Colours = Pic.Pixels;
    Engine.CreateShaderOfSurface("Pic");
    // Nine planes of 2 pixels x 3 colour bytes. The check stops the test on failure, since the
    // slices below would run past the end of a shorter vector.
    ASSERT_EQ(Pic.Shader.size(), 54u);
    EXPECT_EQ(Pic.ShaderPlane.size(), 6u);
    for (size_t K = 0; K < 9; ++K) {
        SCOPED_TRACE(K);
        const std::vector<uint8_t> Plane(Pic.Shader.begin() + static_cast<long>(K * 6),
                                         Pic.Shader.begin() + static_cast<long>(K * 6 + 6));
        // The first pixel puts its whole weight at the upper left, which is plane 0; the second
        // has 28 in all nine planes. Each weight is repeated for red, green and blue, so a plane
        // lines up byte for byte with the colours.
        const uint8_t First = K == 0 ? 255 : 0;
        EXPECT_EQ(Plane, (std::vector<uint8_t>{First, First, First, 28, 28, 28}));
    }
    EXPECT_EQ(Pic.Pixels, Colours);
    // Three alpha bytes per pixel, still holding the 77 given to CreateSurface.
    EXPECT_EQ(Pic.Alpha, std::vector<uint8_t>(6, 77));

    Engine.CreateShaderOfSurface("Nope");
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.CreateShaderOfSurface(Nope) - Surface does not exists!"));
}

// A weight of 255 is not quite a factor of one under a shift by 8. The 254 added first makes up
// for it up to 254: (255 x 254 + 254) / 256 = 254. For 255 the sum is 65279, which also gives 254,
// so full brightness loses one step.
TEST(ShaderDraw, KeepingKernelLeavesTheDestinationButForItsBrightest) {
    TZorSurfaceEngine Engine;
    MakeShader(Engine, "Shader", 10, 3, kKeep);
    Engine.CreateSurface("Dest", 10, 3, "", 0, false, 0);
    TZorSurface& Dest = *Engine.FindSurface("Dest");
    for (size_t I = 0; I < Dest.Pixels.size(); ++I) {
        Dest.Pixels[I] = static_cast<uint8_t>(I * 37 % 256);
    }
    // The pattern reaches 255 just once in these 90 bytes, at byte 83, which is in row 2 and is
    // not drawn. A 255 has to be planted in row 1 to see the loss, with a 254 beside it to see the
    // value that survives.
    Dest.Pixels[At(Dest, 3, 1) + 1] = 255;
    Dest.Pixels[At(Dest, 3, 1) + 2] = 254;
    std::vector<uint8_t> Expected = Dest.Pixels;
    // The part a 10 x 3 block draws: columns 0 to 7 of the middle row.
    for (int X = 0; X < 8; ++X) {
        for (size_t B = 0; B < 3; ++B) {
            uint8_t& Byte = Expected[At(Dest, X, 1) + B];
            Byte = Byte == 255 ? 254 : Byte; // (255 x d + 254) shr 8
        }
    }
    Engine.DrawShader("Shader", "Dest", 0, 0, 255, nullptr, false, 0);
    EXPECT_EQ(Dest.Pixels, Expected);
}

TEST(ShaderDraw, FiltersTheDestinationAsItWasBeforeTheCall) {
    // The upper-left kernel moves every filtered pixel one down and one right. The left
    // neighbour of column 0 is the last pixel of the row above; the neighbour before the
    // destination's first pixel reads as that first pixel.
    TZorSurfaceEngine Engine;
    MakeShader(Engine, "Shader", 10, 4, kUpperLeft);
    Engine.CreateSurface("Dest", 10, 4, "", 0, false, 0);
    TZorSurface& Dest = *Engine.FindSurface("Dest");
    for (int Y = 0; Y < 4; ++Y) {
        for (int X = 0; X < 10; ++X) {
            // A running pixel number, so an expected value names the pixel it was taken from;
            // green and blue carry the same number plus 50 and plus 100.
            const int Index = Y * 10 + X;
            SetPixel(Dest, X, Y, static_cast<uint8_t>(Index), static_cast<uint8_t>(Index + 50),
                     static_cast<uint8_t>(Index + 100));
        }
    }
    Engine.DrawShader("Shader", "Dest", 0, 0, 255, nullptr, false, 0);
    EXPECT_EQ(RedRow(Dest, 0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Column 0 would read pixel 10 - 11 = -1 and gets pixel 0 instead. Columns 8 and 9 lie outside
    // the group of eight and keep 18 and 19.
    EXPECT_EQ(RedRow(Dest, 1), (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6, 18, 19}));
    // Column 0 takes pixel 20 - 11 = 9. Column 1 takes 10, the value pixel (0, 1) had before the
    // call; reading from the row just written would give 0.
    EXPECT_EQ(RedRow(Dest, 2), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 28, 29}));
    EXPECT_EQ(RedRow(Dest, 3), (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
    EXPECT_EQ(Dest.Pixels[At(Dest, 0, 2) + 1], 59);
    EXPECT_EQ(Dest.Pixels[At(Dest, 0, 2) + 2], 109);
}

// A block W wide and H high draws (W - 2) / 8 whole groups of eight columns and H - 2 rows. Width
// 17 leaves 15 and so one group, width 18 leaves 16 and so two. Width 9 or height 2 draws nothing.
TEST(ShaderDraw, DrawsWholeGroupsOfEightBetweenTheFirstAndLastRows) {
    struct TCase {
        int W, H, X, Y;
        int FirstColumn, Columns, FirstRow, Rows;
    };
    const TCase Cases[] = {
        {9, 3, 0, 0, 0, 0, 0, 0},   {10, 3, 0, 0, 0, 8, 1, 1}, {17, 3, 0, 0, 0, 8, 1, 1},
        {18, 3, 0, 0, 0, 16, 1, 1}, {10, 2, 0, 0, 0, 0, 0, 0}, {10, 5, 0, 0, 0, 8, 1, 3},
        {10, 3, 5, 2, 5, 8, 3, 1}, // the columns drawn start at X
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.W) + " x " + std::to_string(C.H) + " at " + std::to_string(C.X) + "," +
                     std::to_string(C.Y));
        TZorSurfaceEngine Engine;
        MakeShader(Engine, "Blur", C.W, C.H, kBoxBlur);
        // Large enough to hold each block at its position, so the drawn size depends on the block
        // alone and not on clipping.
        TZorSurface& Dest = MakeUniform(Engine, "Dest", 24, 8, 255, 255, 255);
        Engine.DrawShader("Blur", "Dest", C.X, C.Y, 255, nullptr, false, 0);
        for (int Y = 0; Y < Dest.Height; ++Y) {
            for (int X = 0; X < Dest.Width; ++X) {
                const bool Drawn = X >= C.FirstColumn && X < C.FirstColumn + C.Columns && Y >= C.FirstRow &&
                                   Y < C.FirstRow + C.Rows;
                ASSERT_EQ(Dest.Pixels[At(Dest, X, Y)], Drawn ? 252 : 255) << X << "," << Y; // 9 x 28 x 255
            }
        }
    }
}

TEST(ShaderDraw, BlendsTheFilteredColourByAlpha) {
    // Row 0 is 200 and row 1 is 40: the upper-left kernel gives v = 200 over d = 40.
    struct TCase {
        uint8_t Alpha;
        int Expected;
    };
    // For alpha 128 this is (25600 + 5080) / 256 = 119. The same sum for alpha 255 would be 51000
    // / 256 = 199, so the expected 200 means that full alpha stores v without the blend.
    const TCase Cases[] = {{255, 200}, {128, 119}, {64, 79}, {1, 40}}; // (a v + (255 - a) d) shr 8
    for (const TCase& C : Cases) {
        SCOPED_TRACE(static_cast<int>(C.Alpha));
        TZorSurfaceEngine Engine;
        MakeShader(Engine, "Shader", 10, 3, kUpperLeft);
        TZorSurface& Dest = MakeUniform(Engine, "Dest", 12, 3, 0, 0, 0);
        // 36 bytes are one row of 12 pixels. The rows differ so that the filtered value, taken
        // from row 0, can be told from the row 1 value it is blended over.
        std::fill_n(Dest.Pixels.begin(), 36, 200);
        std::fill_n(Dest.Pixels.begin() + 36, 36, 40);
        Engine.DrawShader("Shader", "Dest", 1, 0, C.Alpha, nullptr, false, 0);
        std::vector<int> Row(12, 40);
        std::fill_n(Row.begin() + 1, 8, C.Expected);
        EXPECT_EQ(RedRow(Dest, 1), Row);
    }
}

// Rounding lifts this kernel's weights to a total of 258. On white the sum is 65790; in 16 bits it
// would wrap to 254 and come out almost black.
TEST(ShaderDraw, HeavyKernelsSaturateInsteadOfWrapping) {
    // 258 x 255 is past 65535: white stays white.
    TZorSurfaceEngine Engine;
    MakeShader(Engine, "Heavy", 10, 3, kHeavy);
    TZorSurface& Dest = MakeUniform(Engine, "Dest", 10, 3, 255, 255, 255);
    Engine.DrawShader("Heavy", "Dest", 0, 0, 255, nullptr, false, 0);
    EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(90, 255));
}

TEST(ShaderDraw, BlockIsCutToBothSurfaces) {
    // The source is 13 x 4: columns 0 to 2 keep, columns 3 on blur; row 0 keeps. Over a
    // destination of 100s a blurred pixel becomes 99.
    struct TCase {
        const char* What;
        int X, Y;
        // A null rectangle stands for the whole source, which an empty TRect could not express.
        bool HasRect;
        TRect SrcRect;
        std::vector<int> Row1, Row2;
    };
    const std::vector<int> Untouched(12, 100);
    const std::vector<int> FirstEight = {99, 99, 99, 99, 99, 99, 99, 99, 100, 100, 100, 100};
    // A position left of or above the destination skips that much of the source: at X = -3 source
    // column 3 lands on column 0. A rectangle starting before the source behaves differently: -4
    // is raised to 0 and source column 0 is still drawn at X, so blurring starts at column 3 and
    // not at 7.
    const TCase Cases[] = {
        {"past the left edge", -3, 0, false, {}, FirstEight, FirstEight},
        // Cut above: the block's rows 1 to 3 at rows 0 to 2, so only destination row 1 is drawn.
        {"past the top edge", -3, -1, false, {}, FirstEight, Untouched},
        {"a rectangle of the blurring columns", 0, 0, true, {3, 0, 13, 4}, FirstEight, FirstEight},
        // Cut to the source: columns 3 to 12, ten wide.
        {"a rectangle past the source",
         2,
         0,
         true,
         {3, 0, 40, 9},
         {100, 100, 99, 99, 99, 99, 99, 99, 99, 99, 100, 100},
         {100, 100, 99, 99, 99, 99, 99, 99, 99, 99, 100, 100}},
        // A rectangle reaching before the source is cut while the position stays.
        {"a rectangle before the source",
         0,
         0,
         true,
         {-4, 0, 13, 4},
         {100, 100, 100, 99, 99, 99, 99, 99, 100, 100, 100, 100},
         {100, 100, 100, 99, 99, 99, 99, 99, 100, 100, 100, 100}},
        // Cut by the destination's right edge: 11 wide leaves 8 columns.
        {"past the right edge",
         1,
         0,
         false,
         {},
         {100, 100, 100, 100, 99, 99, 99, 99, 99, 100, 100, 100},
         {100, 100, 100, 100, 99, 99, 99, 99, 99, 100, 100, 100}},
        {"right of the destination", 12, 0, false, {}, Untouched, Untouched},
        {"left of the destination", -13, 0, false, {}, Untouched, Untouched},
        {"below the destination", 0, 4, false, {}, Untouched, Untouched},
        {"a rectangle outside the source", 0, 0, true, {13, 0, 20, 4}, Untouched, Untouched},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        TZorSurface& Src = MakeUniform(Engine, "Shader", 13, 4, kBoxBlur[0], kBoxBlur[1], kBoxBlur[2]);
        for (int Y = 0; Y < 4; ++Y) {
            for (int X = 0; X < 13; ++X) {
                // The keeping columns act as a marker: 100 stays 100 there, so a wrong source
                // offset shifts the place where the 99s begin.
                if (X < 3 || Y == 0) {
                    SetPixel(Src, X, Y, kKeep[0], kKeep[1], kKeep[2]);
                }
            }
        }
        Engine.CreateShaderOfSurface("Shader");
        TZorSurface& Dest = MakeUniform(Engine, "Dest", 12, 4, 100, 100, 100);
        Engine.DrawShader("Shader", "Dest", C.X, C.Y, 255, C.HasRect ? &C.SrcRect : nullptr, true, 1);
        EXPECT_EQ(RedRow(Dest, 0), Untouched);
        EXPECT_EQ(RedRow(Dest, 1), C.Row1);
        EXPECT_EQ(RedRow(Dest, 2), C.Row2);
        EXPECT_EQ(RedRow(Dest, 3), Untouched);
        // A block clipped away completely leaves the map alone even though an update is asked for.
        EXPECT_EQ(Engine.DirtyMap[0], C.Row1 == Untouched ? 0 : 1);
        EXPECT_EQ(Log.Count("Warning!"), 0);
    }
}

// The map receives the clipped block and not just the pixels drawn. At -5 five columns remain, too
// few for a group of eight, yet tile 0 is marked.
TEST(ShaderDraw, EntersTheWholeClippedBlockInTheDirtyMap) {
    struct TCase {
        int X, Y;
        bool Update;
        std::vector<int> Tiles; // tile indexes expected to carry the mask
    };
    // Tile numbers run along a row and the next tile row starts 20 later. Columns 35 to 44 touch
    // two tiles, and rows 38 to 40 add the pair below them.
    const TCase Cases[] = {
        {35, 0, true, {0, 1}},          // columns 35 to 44
        {35, 38, true, {0, 1, 20, 21}}, // rows 38 to 40
        {-5, 0, true, {0}},             // cut to columns 0 to 4
        {35, 0, false, {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
        TZorSurfaceEngine Engine;
        MakeShader(Engine, "Shader", 10, 3, kKeep);
        MakeUniform(Engine, "Dest", 100, 100, 0, 0, 0);
        Engine.DrawShader("Shader", "Dest", C.X, C.Y, 255, nullptr, C.Update, 4);
        std::vector<int> Tiles;
        for (size_t I = 0; I < Engine.DirtyMap.size(); ++I) {
            if (Engine.DirtyMap[I] != 0) {
                EXPECT_EQ(Engine.DirtyMap[I], 4);
                Tiles.push_back(static_cast<int>(I));
            }
        }
        EXPECT_EQ(Tiles, C.Tiles);
    }
}

// The source is looked up before the destination and the first one missing ends the call, so two
// unknown names give a single warning, about the source.
TEST(ShaderDraw, MissingSurfacesAndMissingShaderData) {
    struct TCase {
        const char* Src;
        const char* Dest;
        uint8_t Alpha;
        const char* Warning; // empty: nothing logged
    };
    const TCase Cases[] = {
        {"Nope", "Dest", 255, "TZorSurfaceEngine.DrawShader(Nope,Dest,...) - Src Surface does not exists!"},
        {"Nope", "Nada", 255, "TZorSurfaceEngine.DrawShader(Nope,Nada,...) - Src Surface does not exists!"},
        {"Shader", "Nada", 255,
         "TZorSurfaceEngine.DrawShader(Shader,Nada,...) - Dest Surface does not exists!"},
        {"Nope", "Nada", 0, ""},    // alpha 0 looks nothing up
        {"Plain", "Dest", 255, ""}, // no shader data: nothing drawn, nothing said
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Src) + "," + C.Dest);
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        // A blurring kernel over white, because anything drawn by mistake would show as 252.
        MakeShader(Engine, "Shader", 10, 3, kBoxBlur);
        MakeUniform(Engine, "Plain", 10, 3, kBoxBlur[0], kBoxBlur[1], kBoxBlur[2]);
        TZorSurface& Dest = MakeUniform(Engine, "Dest", 10, 3, 255, 255, 255);
        // An update is requested in each case, so the empty dirty map below shows that the call
        // ended before marking.
        Engine.DrawShader(C.Src, C.Dest, 0, 0, C.Alpha, nullptr, true, 1);
        EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(90, 255));
        EXPECT_EQ(Engine.DirtyMap[0], 0);
        if (*C.Warning) {
            EXPECT_EQ(Log.Count(std::string("Warning! ") + C.Warning), 1);
        }
        // The total is counted as well, so a second, different warning fails the case.
        EXPECT_EQ(Log.Count("Warning!"), *C.Warning ? 1 : 0);
    }
}

} // namespace
