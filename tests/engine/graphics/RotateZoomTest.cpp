#include "engine/graphics/ZorSurfaceEngine.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

size_t At(const TZorSurface& S, int X, int Y) {
    return (static_cast<size_t>(Y) * static_cast<size_t>(S.Width) + static_cast<size_t>(X)) * 3;
}

void SetPixel(TZorSurface& S, int X, int Y, uint8_t R, uint8_t G, uint8_t B) {
    S.Pixels[At(S, X, Y)] = R;
    S.Pixels[At(S, X, Y) + 1] = G;
    S.Pixels[At(S, X, Y) + 2] = B;
}

void SetAlpha(TZorSurface& S, int X, int Y, uint8_t A) {
    for (size_t I = 0; I < 3; ++I) {
        S.Alpha[At(S, X, Y) + I] = A;
    }
}

// A source whose every pixel tells where it came from: red 1 + column + 16 x row, green
// 100 + column, blue 200 + row, alpha 50 + 10 x column + 40 x row.
TZorSurface& MakeLabelledSource(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H) {
    Engine.CreateSurface(Name, W, H, "", 0, true, 0);
    TZorSurface& S = *Engine.FindSurface(Name);
    for (int Y = 0; Y < H; ++Y) {
        for (int X = 0; X < W; ++X) {
            SetPixel(S, X, Y, static_cast<uint8_t>(1 + X + 16 * Y), static_cast<uint8_t>(100 + X),
                     static_cast<uint8_t>(200 + Y));
            SetAlpha(S, X, Y, static_cast<uint8_t>(50 + 10 * X + 40 * Y));
        }
    }
    return S;
}

// A destination filled with one colour and one alpha.
TZorSurface& MakeFilled(TZorSurfaceEngine& Engine, const std::string& Name, int W, int H, uint8_t Value,
                        bool WithAlpha = true, uint8_t AlphaValue = 0) {
    Engine.CreateSurface(Name, W, H, "", 0, WithAlpha, AlphaValue);
    TZorSurface& S = *Engine.FindSurface(Name);
    std::fill(S.Pixels.begin(), S.Pixels.end(), Value);
    return S;
}

// The rows of Dest as the source pixels written there, "cr" for column c and row r of the
// labelled source and "--" for a pixel left black; every written pixel must also carry
// its source pixel's alpha in all three alpha bytes.
std::vector<std::string> Provenance(const TZorSurface& Dest) {
    std::vector<std::string> Rows;
    for (int Y = 0; Y < Dest.Height; ++Y) {
        std::string Row;
        for (int X = 0; X < Dest.Width; ++X) {
            const uint8_t* P = &Dest.Pixels[At(Dest, X, Y)];
            const uint8_t* A = &Dest.Alpha[At(Dest, X, Y)];
            Row += Row.empty() ? "" : " ";
            if (P[0] == 0 && P[1] == 0 && P[2] == 0) {
                Row += A[0] == 0 ? "--" : "?a";
                continue;
            }
            const int Column = P[1] - 100;
            const int SrcRow = P[2] - 200;
            const bool Consistent = P[0] == 1 + Column + 16 * SrcRow &&
                                    A[0] == 50 + 10 * Column + 40 * SrcRow && A[1] == A[0] && A[2] == A[0];
            Row += Consistent ? std::to_string(Column) + std::to_string(SrcRow) : "??";
        }
        Rows.push_back(Row);
    }
    return Rows;
}

TEST(RotateZoom, NearestTurnsAndScalesAboutTheCentres) {
    struct TCase {
        double Angle;
        double Zoom;
        int SrcW, SrcH, DestW, DestH;
        std::vector<std::string> Expected;
    };
    const TCase Cases[] = {
        {0, 1, 4, 4, 4, 4, {"00 10 20 30", "01 11 21 31", "02 12 22 32", "03 13 23 33"}},
        // A quarter turn: the right edge comes to the top; row 0 would sample column 4.
        {90, 1, 4, 4, 4, 4, {"-- -- -- --", "30 31 32 33", "20 21 22 23", "10 11 12 13"}},
        {180, 1, 4, 4, 4, 4, {"-- -- -- --", "-- 33 23 13", "-- 32 22 12", "-- 31 21 11"}},
        {270, 1, 4, 4, 4, 4, {"-- 03 02 01", "-- 13 12 11", "-- 23 22 21", "-- 33 32 31"}},
        // Zoom 2: each source pixel covers two by two destination pixels.
        {0, 2, 4, 4, 4, 4, {"11 11 21 21", "11 11 21 21", "12 12 22 22", "12 12 22 22"}},
        {0, 2, 2, 2, 4, 4, {"00 00 10 10", "00 00 10 10", "01 01 11 11", "01 01 11 11"}},
        // Zoom 0.5 takes every second source pixel.
        {0, 0.5, 4, 4, 4, 4, {"-- -- -- --", "-- 00 20 --", "-- 02 22 --", "-- -- -- --"}},
        {0, 0.5, 4, 4, 2, 2, {"00 20", "02 22"}},
        // A picture wider than high turned into one higher than wide.
        {90, 1, 4, 2, 2, 4, {"-- --", "30 31", "20 21", "10 11"}},
        // An eighth of a turn: C = S = 46341.
        {45,
         1,
         5,
         5,
         5,
         5,
         {"-- -- 30 41 42", "-- 20 21 32 42", "00 11 22 22 33", "-- 02 12 23 24", "-- -- 03 14 24"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Angle) + " degrees, zoom " + std::to_string(C.Zoom));
        TZorSurfaceEngine Engine;
        MakeLabelledSource(Engine, "Src", C.SrcW, C.SrcH);
        TZorSurface& Dest = MakeFilled(Engine, "Dest", C.DestW, C.DestH, 0);
        Engine.RotoZoomSurface("Src", "Dest", C.Angle, C.Zoom, false, true);
        EXPECT_EQ(Provenance(Dest), C.Expected);
    }
}

TEST(RotateZoom, BlendingFormMixesByTheSourceAlpha) {
    struct TCase {
        uint8_t S, A, D, Expected;
    };
    const TCase Cases[] = {
        {200, 255, 10, 200}, // opaque: copied
        {200, 0, 10, 10},    // transparent: untouched
        {200, 128, 10, 104}, // (200 x 128 + 127 x 10) shr 8
        {10, 1, 250, 248},   // (10 + 254 x 250) shr 8
    };
    TZorSurfaceEngine Engine;
    Engine.CreateSurface("Src", 4, 1, "", 0, true, 0);
    TZorSurface& Dest = MakeFilled(Engine, "Dest", 4, 1, 0, true, 33);
    TZorSurface& Src = *Engine.FindSurface("Src");
    for (int X = 0; X < 4; ++X) {
        SetPixel(Src, X, 0, Cases[X].S, Cases[X].S, Cases[X].S);
        SetAlpha(Src, X, 0, Cases[X].A);
        SetPixel(Dest, X, 0, Cases[X].D, Cases[X].D, Cases[X].D);
    }
    Engine.RotoZoomSurface("Src", "Dest", 0, 1, false, false);
    for (int X = 0; X < 4; ++X) {
        SCOPED_TRACE(X);
        for (size_t I = 0; I < 3; ++I) {
            EXPECT_EQ(Dest.Pixels[At(Dest, X, 0) + I], Cases[X].Expected);
        }
    }
    EXPECT_EQ(Dest.Alpha, std::vector<uint8_t>(12, 33)); // the blending form leaves alpha alone

    // A source without an alpha plane counts as opaque.
    Engine.CreateSurface("Opaque", 4, 1, "", 0, false, 0);
    std::fill(Engine.FindSurface("Opaque")->Pixels.begin(), Engine.FindSurface("Opaque")->Pixels.end(), 77);
    Engine.RotoZoomSurface("Opaque", "Dest", 0, 1, false, false);
    EXPECT_EQ(Engine.FindSurface("Dest")->Pixels, std::vector<uint8_t>(12, 77));
}

// A 2 x 2 source of reds 0, 200 / 100, 40, opaque, zoomed twice into 4 x 4 with bilinear
// sampling; green and blue equal the destination's 10. The right column and bottom row
// sample beyond the source and fade into the destination.
struct TSmoothSetUp {
    TZorSurfaceEngine Engine;
    TZorSurface* Dest = nullptr;

    explicit TSmoothSetUp(bool SourceHasAlpha) {
        Engine.CreateSurface("Src", 2, 2, "", 0, SourceHasAlpha, 255);
        TZorSurface& Src = *Engine.FindSurface("Src");
        const uint8_t Reds[4] = {0, 200, 100, 40};
        for (int I = 0; I < 4; ++I) {
            SetPixel(Src, I % 2, I / 2, Reds[I], 10, 10);
        }
        Dest = &MakeFilled(Engine, "Dest", 4, 4, 10, true, 0);
    }

    std::vector<int> Channel(const std::vector<uint8_t>& Plane, size_t Byte) const {
        std::vector<int> Values;
        for (size_t I = Byte; I < Plane.size(); I += 3) {
            Values.push_back(Plane[I]);
        }
        return Values;
    }
};

TEST(RotateZoom, SmoothBlendingFadesTheEdgesIntoTheDestination) {
    for (bool SourceHasAlpha : {true, false}) {
        SCOPED_TRACE(SourceHasAlpha);
        TSmoothSetUp Set(SourceHasAlpha);
        Set.Engine.RotoZoomSurface("Src", "Dest", 0, 2, true, false);
        const std::vector<int> Red = {0, 100, 200, 57, 50, 85, 120, 37, 100, 70, 40, 17, 32, 24, 17, 11};
        // Green: 10 where the sample is opaque, (10 x A + (255 - A) x 10) shr 8 = 9 elsewhere.
        const std::vector<int> Green = {10, 10, 10, 9, 10, 10, 10, 9, 10, 10, 10, 9, 9, 9, 9, 9};
        EXPECT_EQ(Set.Channel(Set.Dest->Pixels, 0), Red);
        EXPECT_EQ(Set.Channel(Set.Dest->Pixels, 1), Green);
        EXPECT_EQ(Set.Channel(Set.Dest->Pixels, 2), Green);
        EXPECT_EQ(Set.Dest->Alpha, std::vector<uint8_t>(48, 0));
    }
}

TEST(RotateZoom, SmoothAlphaWritingKeepsTheInterpolatedAlpha) {
    TSmoothSetUp Set(true);
    Set.Engine.RotoZoomSurface("Src", "Dest", 0, 2, true, true);
    const std::vector<int> Red = {0, 100, 200, 105, 50, 85, 120, 65, 100, 70, 40, 25, 55, 40, 25, 17};
    const std::vector<int> Alpha = {255, 255, 255, 127, 255, 255, 255, 127,
                                    255, 255, 255, 127, 127, 127, 127, 63};
    EXPECT_EQ(Set.Channel(Set.Dest->Pixels, 0), Red);
    EXPECT_EQ(Set.Channel(Set.Dest->Pixels, 1), std::vector<int>(16, 10));
    for (size_t Byte = 0; Byte < 3; ++Byte) {
        EXPECT_EQ(Set.Channel(Set.Dest->Alpha, Byte), Alpha);
    }
}

TEST(RotateZoom, NothingIsDrawnWithoutAUsableZoomOrAngle) {
    const double Inf = std::numeric_limits<double>::infinity();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        double Angle;
        double Zoom;
    };
    const TCase Cases[] = {{0, 0.0005}, {0, 0}, {0, -1}, {0, NaN}, {NaN, 1}, {Inf, 1}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Angle) + " " + std::to_string(C.Zoom));
        TZorSurfaceEngine Engine;
        MakeLabelledSource(Engine, "Src", 3, 3);
        TZorSurface& Dest = MakeFilled(Engine, "Dest", 3, 3, 0);
        Engine.RotoZoomSurface("Src", "Dest", C.Angle, C.Zoom, true, true);
        Engine.RotoZoomSurfacePos("Src", "Dest", 0, 0, C.Angle, C.Zoom, nullptr, false, true, false);
        EXPECT_EQ(Dest.Pixels, std::vector<uint8_t>(27, 0));
        EXPECT_EQ(Dest.Alpha, std::vector<uint8_t>(27, 0));
    }
}

TEST(RotateZoom, PosDrawsTheRectangleIntoItsBoxCutToBothSurfaces) {
    struct TCase {
        const char* What;
        int X, Y;
        bool HasRect;
        TRect SrcRect;
        std::vector<std::string> Expected;
    };
    const std::string Empty = "-- -- -- -- -- --";
    const TCase Cases[] = {
        // Box 6 (the diagonal 5.66 plus one): the source lands one pixel in.
        {"whole source",
         0,
         0,
         false,
         {},
         {Empty, "-- 00 10 20 30 --", "-- 01 11 21 31 --", "-- 02 12 22 32 --", "-- 03 13 23 33 --", Empty}},
        // Cut to (2, 2, 4, 4): a box of 3.
        {"rectangle past the source",
         0,
         0,
         true,
         {2, 2, 10, 10},
         {Empty, "-- 22 32 -- -- --", "-- 23 33 -- -- --", Empty, Empty, Empty}},
        {"rectangle before the source",
         0,
         0,
         true,
         {-2, -2, 2, 2},
         {Empty, "-- 00 10 -- -- --", "-- 01 11 -- -- --", Empty, Empty, Empty}},
        {"rectangle outside the source",
         0,
         0,
         true,
         {5, 5, 8, 8},
         {Empty, Empty, Empty, Empty, Empty, Empty}},
        {"box past the left edge",
         -2,
         0,
         false,
         {},
         {Empty, "10 20 30 -- -- --", "11 21 31 -- -- --", "12 22 32 -- -- --", "13 23 33 -- -- --", Empty}},
        {"box past the bottom edge",
         1,
         3,
         false,
         {},
         {Empty, Empty, Empty, Empty, "-- -- 00 10 20 30", "-- -- 01 11 21 31"}},
        {"box right of the destination", 6, 0, false, {}, {Empty, Empty, Empty, Empty, Empty, Empty}},
        {"box above the destination", 0, -6, false, {}, {Empty, Empty, Empty, Empty, Empty, Empty}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TZorSurfaceEngine Engine;
        MakeLabelledSource(Engine, "Src", 4, 4);
        TZorSurface& Dest = MakeFilled(Engine, "Dest", 6, 6, 0);
        Engine.RotoZoomSurfacePos("Src", "Dest", C.X, C.Y, 0, 1, C.HasRect ? &C.SrcRect : nullptr, false,
                                  true, false);
        EXPECT_EQ(Provenance(Dest), C.Expected);
    }
}

// Where the written pixels of Dest lie: their bounding box (edges included).
TRect WrittenBounds(const TZorSurface& Dest) {
    TRect Bounds{Dest.Width, Dest.Height, -1, -1};
    for (int Y = 0; Y < Dest.Height; ++Y) {
        for (int X = 0; X < Dest.Width; ++X) {
            if (Dest.Alpha[At(Dest, X, Y)] != 0) {
                Bounds = {std::min(Bounds.Left, X), std::min(Bounds.Top, Y), std::max(Bounds.Right, X),
                          std::max(Bounds.Bottom, Y)};
            }
        }
    }
    return Bounds;
}

TEST(RotateZoom, PosBoxIsTheZoomedDiagonalPlusOne) {
    // 30 x 40 at zoom 1: a box of 51 x 51, the rectangle in its middle.
    struct TCase {
        bool Center;
        TRect Written;
        int X0, Y0; // where source pixel (0, 0) lands
    };
    const TCase Cases[] = {
        {false, {11, 6, 40, 45}, 11, 6},
        // Centred: the box moves by (51 - 30) div 2 and (51 - 40) div 2.
        {true, {1, 1, 30, 40}, 1, 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Center);
        TZorSurfaceEngine Engine;
        Engine.CreateSurface("Src", 30, 40, "", 0, true, 255);
        TZorSurface& Src = *Engine.FindSurface("Src");
        std::fill(Src.Pixels.begin(), Src.Pixels.end(), 1);
        SetPixel(Src, 0, 0, 9, 8, 7);
        TZorSurface& Dest = MakeFilled(Engine, "Dest", 60, 60, 0);
        Engine.RotoZoomSurfacePos("Src", "Dest", 0, 0, 0, 1, nullptr, false, true, C.Center);
        EXPECT_EQ(WrittenBounds(Dest), C.Written);
        EXPECT_EQ(Dest.Pixels[At(Dest, C.X0, C.Y0)], 9);
        EXPECT_EQ(Dest.Pixels[At(Dest, C.X0, C.Y0) + 2], 7);
    }
}

TEST(RotateZoom, PosTurnsAQuarterInsideItsBox) {
    // Box 6 for 4 x 4: h = 3, Du = Dv = -65536; at 90 degrees u = 65536 (5 - j), v = 65536 (i - 1).
    TZorSurfaceEngine Engine;
    MakeLabelledSource(Engine, "Src", 4, 4);
    TZorSurface& Dest = MakeFilled(Engine, "Dest", 6, 6, 0);
    Engine.RotoZoomSurfacePos("Src", "Dest", 0, 0, 90, 1, nullptr, false, true, false);
    const std::vector<std::string> Expected = {"-- -- -- -- -- --", "-- -- -- -- -- --", "-- 30 31 32 33 --",
                                               "-- 20 21 22 23 --", "-- 10 11 12 13 --", "-- 00 01 02 03 --"};
    EXPECT_EQ(Provenance(Dest), Expected);
}

TEST(RotateZoom, MissingSurfacesAndAMissingAlphaPlaneAreWarned) {
    struct TCase {
        const char* Src;
        const char* Dest;
        bool AlphaOut;
        std::string Message; // the part after "TZorSurfaceEngine.<operation>(Src,Dest,...) - "
    };
    const TCase Cases[] = {
        {"Nope", "Dest", false, "Src Surface does not exists!"},
        {"Nope", "Nada", false, "Src Surface does not exists!"},
        {"Src", "Nada", false, "Dest Surface does not exists!"},
        {"Src", "NoAlpha", true, "Dest Surface has no alpha channel!"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Message);
        TLogCapture Log;
        TZorSurfaceEngine Engine;
        MakeLabelledSource(Engine, "Src", 2, 2);
        MakeFilled(Engine, "Dest", 2, 2, 0);
        TZorSurface& NoAlpha = MakeFilled(Engine, "NoAlpha", 2, 2, 0, false);
        const std::string Args = std::string("(") + C.Src + "," + C.Dest + ",...) - " + C.Message;
        Engine.RotoZoomSurface(C.Src, C.Dest, 0, 1, false, C.AlphaOut);
        Engine.RotoZoomSurfacePos(C.Src, C.Dest, 0, 0, 0, 1, nullptr, false, C.AlphaOut, false);
        EXPECT_EQ(Log.Count("Warning! TZorSurfaceEngine.RotoZoomSurface" + Args), 1);
        EXPECT_EQ(Log.Count("Warning! TZorSurfaceEngine.RotoZoomSurfacePos" + Args), 1);
        EXPECT_EQ(NoAlpha.Pixels, std::vector<uint8_t>(12, 0));
    }
}

TEST(RotateZoom, SameSurfaceAsSourceAndDestination) {
    // At angle 0 and zoom 1 every pixel of a surface drawn onto itself samples itself.
    TZorSurfaceEngine Engine;
    TZorSurface& S = MakeLabelledSource(Engine, "Self", 5, 3);
    const std::vector<uint8_t> Before = S.Pixels;
    Engine.RotoZoomSurface("Self", "Self", 0, 1, true, false);
    // Opaque pixels copy themselves; the others blend with themselves, (c A + (255 - A) c) shr 8.
    for (size_t I = 0; I < Before.size(); ++I) {
        const int A = S.Alpha[I];
        EXPECT_EQ(S.Pixels[I], (Before[I] * A + (255 - A) * Before[I]) >> 8) << I;
    }
}

} // namespace
