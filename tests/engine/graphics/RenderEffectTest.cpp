/*
 * Draws small particle effects onto surfaces of a few pixels and checks where they land and with
 * what colour. The tests build an engine, fill named surfaces, make an effect from plans of
 * systems and particles, and pass it to DrawEffectToSurface, mostly through Render, which expects
 * a surface named "D". The result is judged as a map of letters standing for red values, as a
 * bounding box, as single pixels, or against a second surface "Expected" painted by calling the
 * engine's own drawing routine with the values worked out by hand. That second way ties an effect
 * to a direct call without fixing the pixels themselves.
 */
#include "engine/graphics/ZorSurfaceEngine.h"

#include "EffectRenderSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace effect_render;

namespace {

// Draws the effect onto the surface "D" with the offset (X, Y).
void Render(TZorSurfaceEngine& Engine, TZorParticleEffect& Effect, int X = 0, int Y = 0) {
    // The surface is looked up by name on each call, so "D" has to be created before Render is
    // used. A test that draws to another surface calls the engine directly.
    Engine.DrawEffectToSurface(Effect, Engine.GetSurfaceIndex("D"), X, Y);
}

// Turns the literals into strings, so that an expected map can be compared with the result of
// RedMap by value and not by pointer.
std::vector<std::string> Rows(std::initializer_list<const char*> Lines) {
    return {Lines.begin(), Lines.end()};
}

TEST(RenderEffect, OutputModesDrawThePictureCentredOnTheParticle) {
    // A 2 x 2 picture of red 200 over a destination of red 50. The particle at (5, 3),
    // drawn with the offset (0, 1) and the effect's own offset (1, 0), is centred by half
    // the picture: the whole-pixel modes put it at (5, 3).
    struct TCase {
        const char* Name;
        int32_t Mode;
        std::vector<std::string> Red;
    };
    // Red tells the modes apart: 200 over 50 leaves 200 when the picture replaces the destination
    // and 250 when it is added. For the place, 5 + 0 + 1 - 1 = 5 across and 3 + 1 + 0 - 1 = 3
    // down, so the picture fills columns 5 and 6 of rows 3 and 4.
    const std::vector<TCase> Cases = {
        {"draw", 0, Rows({"--------", "--------", "--------", "-----##-", "-----##-", "--------"})},
        {"add", 1, Rows({"--------", "--------", "--------", "-----++-", "-----++-", "--------"})},
        {"add by 101", 101, Rows({"--------", "--------", "--------", "-----++-", "-----++-", "--------"})},
        {"no drawing", 5, Rows({"--------", "--------", "--------", "--------", "--------", "--------"})},
        {"no drawing by -1", -1,
         Rows({"--------", "--------", "--------", "--------", "--------", "--------"})},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        MakeSolid(Engine, "D", 8, 6, 50, 0, 0);
        MakeSolid(Engine, "P", 2, 2, 200, 0, 0);
        auto Effect = MakeEffect("E", {{"P", C.Mode, 0, {Pt(5, 3)}}}, 1, 0);
        Render(Engine, *Effect, 0, 1);
        EXPECT_EQ(RedMap(*Engine.FindSurface("D"), {{50, '-'}, {200, '#'}, {250, '+'}}), C.Red);
        // Every blit of an effect marks the dirty map with mask 1.
        EXPECT_EQ(Engine.DirtyMap[0], C.Mode == 5 || C.Mode == -1 ? 0 : 1);
    }
}

// Modes 10 and 11 have to match DrawReal and DrawRealAdd at the same fractional place. Across,
// 5.25 + 1 + 0 - 1 = 5.25; down, 3.5 + 0.25 + 1 - 1 = 3.75. The picture is 3 pixels wide and high,
// and its half counts as 1, not 1.5. Alpha 0.5 gives 127.5, which rounds to 128.
TEST(RenderEffect, RealModesDrawAtTheFractionalPosition) {
    for (const int32_t Mode : {10, 11}) {
        SCOPED_TRACE(Mode);
        TZorSurfaceEngine Engine;
        MakeSolid(Engine, "D", 10, 8, 50, 0, 0);
        MakeSolid(Engine, "Expected", 10, 8, 50, 0, 0);
        TZorSurface& P = MakeSolid(Engine, "P", 3, 3, 200, 10, 0);
        // A centre that differs from the rest makes a shifted or mirrored picture show up inside
        // the square and not just at its edges.
        SetPixel(P, 1, 1, 0, 250, 90);
        auto Effect = MakeEffect("E", {{"P", Mode, 0, {Pt(5.25f, 3.5f).WithAlpha(0.5f)}}}, 1, 0.25f);
        Render(Engine, *Effect, 0, 1);
        // Centred by half the picture (1 pixel) and offset: (5.25, 3.75).
        if (Mode == 10) {
            Engine.DrawReal("P", "Expected", 5.25, 3.75, 128, 0xFFFFFF, 0, nullptr);
        } else {
            Engine.DrawRealAdd("P", "Expected", 5.25, 3.75, 128, 0xFFFFFF, 0, nullptr);
        }
        EXPECT_EQ(Engine.FindSurface("D")->Pixels, Engine.FindSurface("Expected")->Pixels);
        EXPECT_EQ(Engine.DirtyMap[0], 1);
    }
}

// The particle has alpha 0.2, yet the reference call passes 255, so the test fails if mode 2
// starts to honour the particle's alpha.
TEST(RenderEffect, ShadedSystemsDrawWithFullAlpha) {
    TZorSurfaceEngine Engine;
    for (const char* Name : {"D", "Expected", "Initial"}) {
        TZorSurface& S = MakeSolid(Engine, Name, 24, 6, 0, 0, 0);
        for (int X = 0; X < 24; ++X) {
            for (int Y = 0; Y < 6; ++Y) {
                // Red grows by 10 per column and green by 40 per row, up to 230 and 200, so no two
                // pixels of the destination are alike and a pixel taken from a wrong place changes
                // the result.
                SetPixel(S, X, Y, static_cast<uint8_t>(X * 10), static_cast<uint8_t>(Y * 40), 7);
            }
        }
    }
    TZorSurface& Lens = MakeSolid(Engine, "Lens", 16, 4, 0, 0, 0);
    for (int X = 0; X < 16; ++X) {
        SetPixel(Lens, X, 1, 255, 128, 64);
        SetPixel(Lens, X, 2, 0, 128, 200);
    }
    Engine.CreateShaderOfSurface("Lens");
    auto Effect = MakeEffect("E", {{"Lens", 2, 0, {Pt(12, 3).WithAlpha(0.2f)}}});
    Render(Engine, *Effect);
    // Half of the 16 x 4 picture is (8, 2), which puts the particle at (12, 3) to the corner (4,
    // 1).
    Engine.DrawShader("Lens", "Expected", 4, 1, 255, nullptr, true, 1);
    EXPECT_EQ(Engine.FindSurface("D")->Pixels, Engine.FindSurface("Expected")->Pixels);
    // "Initial" keeps the untouched gradient. Without this check the test would also pass if
    // neither the effect nor the direct call drew anything.
    EXPECT_NE(Engine.FindSurface("D")->Pixels, Engine.FindSurface("Initial")->Pixels);
}

TEST(RenderEffect, ParticleValuesBecomeTheBlitsAlphaAndTint) {
    // Alpha and colour value are scaled to bytes and rounded (halves to even), held to
    // 0..255; colour components are truncated and taken modulo 256.
    struct TCase {
        const char* Name;
        float Alpha;
        TZorVector Color;
        float ColorValue;
        uint8_t ExpectedAlpha;
        uint32_t ExpectedTint;
        uint8_t ExpectedAmount;
    };
    // The tint holds red in its lowest byte, then green, then blue. For "wrapped colour", 300
    // becomes 300 - 256 = 44 (2C), -1 becomes 255 (FF) and 12.5 becomes 12 (0C), together
    // 0x0CFF2C. Its alpha is 0.75 x 255 = 191.25, so 191. In the last case 1.5 and 2 both go past
    // the range and are held to 255.
    const TCase Cases[] = {
        {"plain", 1, {255, 255, 255}, 0, 255, 0xFFFFFF, 0},
        {"half alpha", 0.5f, {255, 255, 255}, 0, 128, 0xFFFFFF, 0},
        {"tinted", 1, {10, 20.9f, 30}, 0.25f, 255, 0x1E140A, 64},
        {"wrapped colour", 0.75f, {300, -1, 12.5f}, 1, 191, 0x0CFF2C, 255},
        {"alpha above one", 1.5f, {0, 0, 255}, 2, 255, 0xFF0000, 255},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        MakeSolid(Engine, "D", 6, 6, 90, 90, 90);
        MakeSolid(Engine, "Expected", 6, 6, 90, 90, 90);
        TZorSurface& P = MakeSolid(Engine, "P", 2, 2, 200, 100, 30, 180);
        SetPixel(P, 1, 1, 20, 250, 140);
        TParticlePlan Plan = Pt(3, 3).WithAlpha(C.Alpha).WithColor(C.Color, C.ColorValue);
        auto Effect = MakeEffect("E", {{"P", 0, 0, {Plan}}});
        Render(Engine, *Effect);
        // The corner is (2, 2) because the particle at (3, 3) is moved back by half of the 2 x 2
        // picture.
        Engine.Draw("P", "Expected", 2, 2, C.ExpectedAlpha, C.ExpectedTint, C.ExpectedAmount, nullptr);
        EXPECT_EQ(Engine.FindSurface("D")->Pixels, Engine.FindSurface("Expected")->Pixels);
    }
}

// The expected picture is made by drawing the same four lines directly, in particle order. The
// order matters for blended lines, since neighbours meet at a shared end point.
TEST(RenderEffect, LineModesJoinSuccessiveParticles) {
    // Five particles make four lines, from each particle's point to the next, in the
    // particles' alpha and colour; a single particle draws nothing.
    const std::vector<TParticlePlan> Five = {
        Pt(2, 2).WithAlpha(0.5f).WithColor({300, 20, 10}, 0),
        Pt(20, 3).WithAlpha(0.5f).WithColor({300, 20, 10}, 0),
        Pt(20, 15).WithAlpha(1).WithColor({0, 255, 0}, 0),
        Pt(4, 14).WithAlpha(1).WithColor({0, 0, 255}, 0),
        Pt(12, 8).WithAlpha(0.25f).WithColor({255, 255, 0}, 0),
    };
    struct TCase {
        const char* Name;
        int32_t Mode;
        bool Add;
    };
    for (const TCase& C : {TCase{"blended", 3, false}, TCase{"added", 31, true}}) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        MakeSolid(Engine, "D", 24, 18, 40, 40, 40);
        MakeSolid(Engine, "Expected", 24, 18, 40, 40, 40);
        MakeSolid(Engine, "Dot", 1, 1, 1, 1, 1);
        auto Effect = MakeEffect("E", {{"Dot", C.Mode, 0, Five}}, 0.5f, 0.25f);
        Render(Engine, *Effect, 1, 0);
        for (size_t I = 1; I < Five.size(); ++I) {
            const TParticlePlan& From = Five[I - 1];
            const TParticlePlan& To = Five[I];
            // A line takes alpha and colour from the particle it runs to, not from the one it
            // leaves. The second line, from (20, 3) to (20, 15), is therefore opaque green
            // although it starts at a half-transparent particle.
            const uint8_t Alpha = static_cast<uint8_t>(std::nearbyint(To.Alpha * 255));
            // Red 300 is cut to its low byte, 44, as in the tint of a picture. The components in
            // this test are not negative, which the cast from float to an unsigned type relies on.
            const uint32_t Color = (static_cast<uint32_t>(To.Color.X) & 0xFF) |
                                   (static_cast<uint32_t>(To.Color.Y) & 0xFF) << 8 |
                                   (static_cast<uint32_t>(To.Color.Z) & 0xFF) << 16;
            // The 1.5 is the effect's offset 0.5 plus the drawing offset 1, and the 0.25 below is
            // 0.25 plus 0. Nothing is taken off for half a picture: lines run through the
            // particles' own points.
            const double X1 = From.X + 1.5;
            const double Y1 = From.Y + 0.25;
            const double X2 = To.X + 1.5;
            const double Y2 = To.Y + 0.25;
            if (C.Add) {
                Engine.DrawLineAdd("Expected", Alpha, X1, Y1, X2, Y2, Color);
            } else {
                Engine.DrawLine("Expected", Alpha, X1, Y1, X2, Y2, Color);
            }
        }
        EXPECT_EQ(Engine.FindSurface("D")->Pixels, Engine.FindSurface("Expected")->Pixels);
        EXPECT_NE(Engine.FindSurface("D")->Pixels, std::vector<uint8_t>(24 * 18 * 3, 40));

        // Drawn over the finished lines, so both surfaces stay equal only if the lone particle
        // leaves every pixel as it was.
        auto Single = MakeEffect("One", {{"Dot", C.Mode, 0, {Five[0]}}});
        Render(Engine, *Single);
        EXPECT_EQ(Engine.FindSurface("D")->Pixels, Engine.FindSurface("Expected")->Pixels);
    }
}

TEST(RenderEffect, FramesAreCutFromRowsOrGrids) {
    // The 2 x 2 frame that lands at the destination's top-left, by the picture's column
    // (red 10 x (column + 1)) and row (green 40 x (row + 1)) of its top-left pixel.
    struct TCase {
        const char* Name;
        int W, H;
        int32_t FrameCount;
        float Frame;
        std::optional<float> PerLine;
        int Column, Row; // -1: nothing drawn
    };
    // A frame is 2 x 2 in these pictures. Frame 5 in rows of 4 sits in row 5 / 4 = 1 at place 5 -
    // 4 = 1, so its top-left pixel is at column 2, row 2. Frame 14 would sit in row 3 and start at
    // pixel row 6, below a picture that is 6 high.
    const TCase Cases[] = {
        {"frame 2 of a row of 4", 8, 2, 4, 2, std::nullopt, 4, 0},
        {"frame 5 of 10 in rows of 4", 8, 6, 10, 5, 4.0f, 2, 2},
        {"frame 4 of 8 in rows of 4", 8, 4, 8, 4, 4.0f, 0, 2},
        {"rows of 4.9 frames count as 4", 8, 6, 10, 5, 4.9f, 2, 2},
        {"rows of 0 frames count as absent", 8, 2, 4, 2, 0.0f, 4, 0},
        {"rows of -3 frames count as absent", 8, 2, 4, 1, -3.0f, 2, 0},
        {"frame past the last", 8, 2, 4, 7, std::nullopt, -1, -1},
        {"frame before the first", 8, 2, 4, -1, std::nullopt, -1, -1},
        {"frame past the grid", 8, 6, 10, 14, 4.0f, -1, -1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        MakeSolid(Engine, "D", 4, 4, 0, 0, 0);
        TZorSurface& P = MakeSolid(Engine, "Strip", C.W, C.H, 0, 0, 0);
        for (int Y = 0; Y < C.H; ++Y) {
            for (int X = 0; X < C.W; ++X) {
                SetPixel(P, X, Y, static_cast<uint8_t>(10 * (X + 1)), static_cast<uint8_t>(40 * (Y + 1)), 0);
            }
        }
        TParticlePlan Plan = Pt(1, 1).WithFrame(C.Frame).WithFramePerLine(C.PerLine);
        auto Effect = MakeEffect("E", {{"Strip", 0, C.FrameCount, {Plan}}});
        Render(Engine, *Effect);
        const TZorSurface& D = *Engine.FindSurface("D");
        for (int Y = 0; Y < 2; ++Y) {
            for (int X = 0; X < 2; ++X) {
                SCOPED_TRACE(std::to_string(X) + "," + std::to_string(Y));
                const int Red = C.Column < 0 ? 0 : 10 * (C.Column + X + 1);
                const int Green = C.Row < 0 ? 0 : 40 * (C.Row + Y + 1);
                // Neighbouring columns differ by 10 in red and neighbouring rows by 40 in green,
                // so a tolerance of 2 still tells a wrong frame from the right one. Where nothing
                // is drawn, the destination's black is expected.
                EXPECT_NEAR(D.Pixels[At(D, X, Y)], Red, 2);
                EXPECT_NEAR(D.Pixels[At(D, X, Y) + 1], Green, 2);
            }
        }
    }
}

// The destination's columns and rows that hold any red.
TRect RedBounds(const TZorSurface& S) {
    // Starts with an inverted box, so the first red pixel sets all four sides. A 20 x 20 surface
    // without red returns {20, 20, -1, -1}, which is how the table below writes "nothing drawn"; a
    // Right below 0 means the same.
    TRect B{S.Width, S.Height, -1, -1};
    for (int Y = 0; Y < S.Height; ++Y) {
        for (int X = 0; X < S.Width; ++X) {
            if (S.Pixels[At(S, X, Y)] != 0) {
                B = {std::min(B.Left, X), std::min(B.Top, Y), std::max(B.Right, X), std::max(B.Bottom, Y)};
            }
        }
    }
    return B;
}

TEST(RenderEffect, TurnedAndZoomedParticlesGoThroughTheRotationBuffer) {
    // A 4 x 2 picture around the particle at (10, 10); bounds include their last pixel.
    struct TCase {
        const char* Name;
        TParticlePlan Particle;
        int32_t FrameCount;
        TRect Bounds; // Left > Right: nothing drawn
        bool BufferUsed;
    };
    const float Quarter = static_cast<float>(std::numbers::pi / 2);
    // Unturned, the picture covers columns 8 to 11 and rows 9 to 10. A quarter turn swaps its
    // sides, giving 2 columns and 4 rows; a zoom by 2 gives 8 columns, 6 to 13, and 4 rows, 8 to
    // 11. A turn by 0 still takes the way through the buffer, so what counts is that a rotation is
    // set, not its value.
    const TCase Cases[] = {
        {"unturned", Pt(10, 10), 0, {8, 9, 11, 10}, false},
        {"turned by 0", Pt(10, 10).WithRotation(0.0f).Rough(), 0, {8, 9, 11, 10}, true},
        {"turned by a quarter", Pt(10, 10).WithRotation(Quarter).Rough(), 0, {9, 7, 10, 10}, true},
        {"zoomed by 2", Pt(10, 10).WithSize(2, true).Rough(), 0, {6, 8, 13, 11}, true},
        {"zoomed by -2", Pt(10, 10).WithSize(-2, true).Rough(), 0, {6, 8, 13, 11}, true},
        {"a size without a morph", Pt(10, 10).WithSize(2, false), 0, {8, 9, 11, 10}, false},
        {"transparent", Pt(10, 10).WithAlpha(0).WithRotation(0.0f), 0, {20, 20, -1, -1}, false},
        {"outside the destination", Pt(60, 10).WithRotation(0.0f), 0, {20, 20, -1, -1}, false},
        {"frame box above 600", Pt(10, 10).WithSize(300, true), 2, {20, 20, -1, -1}, false},
        {"whole box above the buffer", Pt(10, 10).WithSize(4, true), 0, {20, 20, -1, -1}, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZorSurfaceEngine Engine;
        MakeSolid(Engine, "D", 20, 20, 0, 0, 0);
        // With two frames the picture is 8 wide, which keeps a single frame at 4 x 2 as in the
        // other cases.
        MakeSolid(Engine, "P", C.FrameCount > 1 ? 8 : 4, 2, 200, 0, 0);
        Engine.CreateRotationBuffer(16, 16);
        auto Effect = MakeEffect("E", {{"P", 0, C.FrameCount, {C.Particle}}});
        Render(Engine, *Effect);
        const TRect B = RedBounds(*Engine.FindSurface("D"));
        EXPECT_EQ(B.Left, C.Bounds.Left);
        EXPECT_EQ(B.Top, C.Bounds.Top);
        EXPECT_EQ(B.Right, C.Bounds.Right);
        EXPECT_EQ(B.Bottom, C.Bounds.Bottom);
        const TZorSurface& Buffer = *Engine.FindSurface(kRotationBufferName);
        // Red left in the rotation buffer shows which way the particle went. The cases that draw
        // nothing must also leave the buffer without red, so they are turned away before the
        // picture is put into it.
        EXPECT_EQ(RedBounds(Buffer).Right >= 0, C.BufferUsed);
    }
}

TEST(RenderEffect, LastSystemOfMode9xxComposesTheEffect) {
    // The card is put into the rotation buffer, the dot system draws into it at the
    // card's own coordinates, and the card's system (mode 901: added) draws the result.
    TZorSurfaceEngine Engine;
    Engine.CreateRotationBuffer(16, 16);
    MakeSolid(Engine, "D", 12, 8, 10, 0, 0);
    MakeSolid(Engine, "Card", 4, 4, 100, 0, 0);
    MakeSolid(Engine, "Dot", 1, 1, 50, 0, 0);
    // A dot outside the card is cut away with the rest of the buffer.
    const TSystemPlan Dots{"Dot", 1, 0, {Pt(1, 1), Pt(5, 1)}};
    auto Effect = MakeEffect("Composed", {Dots, {"Card", 901, 0, {Pt(2, 2)}}}, 5, 2);
    Render(Engine, *Effect);
    // The card lands at (2 - 2 + 5, 2 - 2 + 2) = (5, 2). Its pixels give 10 + 100 = 110, and the
    // dot at the card's (1, 1) gives 10 + 100 + 50 = 160 at column 6, row 3. The effect's offset
    // moves the finished card, not the dots inside it.
    EXPECT_EQ(RedMap(*Engine.FindSurface("D"), {{10, '-'}, {110, 'c'}, {160, 'd'}}),
              Rows({"------------", "------------", "-----cccc---", "-----cdcc---", "-----cccc---",
                    "-----cccc---", "------------", "------------"}));

    // On any other system than the last, mode 901 is mode 1 and nothing is composed.
    MakeSolid(Engine, "E2", 12, 8, 10, 0, 0);
    // With the systems swapped, the dots go straight to the destination and get the effect's
    // offset: (1, 1) lands at (6, 3) on the card, and (5, 1) at (10, 3) beside it, where 10 + 50 =
    // 60 now stays visible.
    auto Plain = MakeEffect("Plain", {{"Card", 901, 0, {Pt(2, 2)}}, Dots}, 5, 2);
    Engine.DrawEffectToSurface(*Plain, Engine.GetSurfaceIndex("E2"), 0, 0);
    EXPECT_EQ(RedMap(*Engine.FindSurface("E2"), {{10, '-'}, {110, 'c'}, {160, 'd'}, {60, 'e'}}),
              Rows({"------------", "------------", "-----cccc---", "-----cdcc-e-", "-----cccc---",
                    "-----cccc---", "------------", "------------"}));
}

TEST(RenderEffect, ComposedFrameIsTheFirstParticlesFrame) {
    TZorSurfaceEngine Engine;
    Engine.CreateRotationBuffer(16, 16);
    MakeSolid(Engine, "D", 8, 4, 0, 0, 0);
    TZorSurface& Strip = MakeSolid(Engine, "Strip", 6, 2, 0, 0, 0);
    for (int X = 0; X < 6; ++X) {
        for (int Y = 0; Y < 2; ++Y) {
            // Red rises by 10 per column, so frame 1, columns 2 and 3, holds 30 and 40, while
            // frame 2 would bring 50 and 60.
            SetPixel(Strip, X, Y, static_cast<uint8_t>(10 * (X + 1)), 0, 0);
        }
    }
    // Three frames of 2 x 2; the first particle shows frame 1 (red 30 and 40) at (1, 1)
    // and the second, whatever its own frame, the same composed frame at (5, 1).
    auto Effect = MakeEffect("E", {{"Strip", 900, 3, {Pt(2, 2).WithFrame(1), Pt(6, 2).WithFrame(2)}}});
    Render(Engine, *Effect);
    EXPECT_EQ(RedMap(*Engine.FindSurface("D"), {{30, 'a'}, {40, 'b'}}),
              Rows({"........", ".ab..ab.", ".ab..ab.", "........"}));
}

TEST(RenderEffect, MissingPictureIsReportedEachTimeAndSkipped) {
    TLogCapture Log;
    TZorSurfaceEngine Engine;
    MakeSolid(Engine, "D", 4, 4, 0, 0, 0);
    MakeSolid(Engine, "P", 2, 2, 200, 0, 0);
    auto Effect =
        MakeEffect("Sparks", {{"P", 0, 0, {Pt(2, 2)}}, {"Nope", 0, 0, {Pt(1, 1)}}, {"", 0, 0, {Pt(1, 1)}}});
    Render(Engine, *Effect);
    // The effect outlives its picture here: it was drawn once with "P" present, and the next
    // drawing has to look the surface up again and report it as missing.
    Engine.DeleteSurface("P");
    Render(Engine, *Effect);
    // The pixel still comes from the first drawing, since the second skips the system and nothing
    // clears the destination in between.
    EXPECT_NEAR(Engine.FindSurface("D")->Pixels[At(*Engine.FindSurface("D"), 1, 1)], 200, 2);
    EXPECT_EQ(Log.Count("Warning! DrawEffectToSurface Surface not Exist.  Eff.Name-Sparks Surface-Nope"), 2);
    EXPECT_EQ(Log.Count("Surface-P"), 1);
}

} // namespace
