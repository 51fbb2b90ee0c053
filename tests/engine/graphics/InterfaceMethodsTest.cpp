/*
 * Tests the drawing interface that an engine hands to its clients. Calls go through IZorGraphic
 * and land on the named surface, or on the current target when the destination is empty; the tests
 * then read the surfaces' bytes or compare them with the same operation made on the engine itself.
 * Effects are reached by name through the same interface. The last tests cover drawing that also
 * carries the source's alpha plane over, including what both surfaces hold when memory runs out.
 */
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include "EffectRenderSupport.h"
#include "FailingAllocationSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace effect_render;

namespace {

// An engine with the target "MemorySurface", another surface "Other" and a picture
// "Pic", and its drawing interface as a client holds it.
struct TGraphicEngine {
    TGraphicEngine() {
        // Shares the engine's own interface object, so a target set through InterfaceMethods
        // applies to calls made through Graphic.
        Graphic = Engine.InterfaceMethods;
        Engine.InterfaceMethods->TargetSurface = "MemorySurface";
        MakeSolid(Engine, "MemorySurface", 16, 12, 0, 0, 0);
        MakeSolid(Engine, "Other", 16, 12, 0, 0, 0);
        TZorSurface& Pic = MakeSolid(Engine, "Pic", 12, 12, 200, 100, 50);
        // The gradient bytes run from 10 to 10 + 11 x 20 = 230 and the third byte is 5, so no
        // colour byte of Pic is 0 and an opaque copy of it shows in Touched. The gradient also
        // reveals a part taken from the wrong place.
        for (int Y = 0; Y < 12; ++Y) {
            for (int X = 0; X < 12; ++X) {
                SetPixel(Pic, X, Y, static_cast<uint8_t>(10 + X * 20), static_cast<uint8_t>(10 + Y * 20), 5);
            }
        }
    }
    // Whether any colour byte of the surface is not 0.
    bool Touched(const std::string& Name) const {
        // The named surface has to exist. Drawing black on the zeroed surfaces would go unseen, so
        // the cases use other colours.
        for (uint8_t B : Engine.FindSurface(Name)->Pixels) {
            if (B != 0) {
                return true;
            }
        }
        return false;
    }
    // Declared before Graphic and so destroyed after it: the interface keeps a pointer back to its
    // engine.
    TZorSurfaceEngine Engine;
    std::shared_ptr<IZorGraphic> Graphic;
};

// A new interface points back at its engine but has no target yet, so drawing without a
// destination needs TargetSurface set first. The screen size is available before any surface is
// made by the test.
TEST(InterfaceMethods, MadeWithTheEngine) {
    TZorSurfaceEngine Engine;
    ASSERT_NE(Engine.InterfaceMethods, nullptr);
    EXPECT_EQ(Engine.InterfaceMethods->Engine, &Engine);
    EXPECT_EQ(Engine.InterfaceMethods->TargetSurface, "");
    EXPECT_FALSE(Engine.InterfaceMethods->UpdateDirtyMap);
    EXPECT_EQ(Engine.InterfaceMethods->DirtyMask, 16);
    int32_t W = 0;
    int32_t H = 0;
    Engine.InterfaceMethods->GetScreenSize(W, H);
    EXPECT_EQ(W, 800);
    EXPECT_EQ(H, 600);
}

TEST(InterfaceMethods, CallsWithoutADestinationDrawOnTheTarget) {
    using TCall = std::function<void(IZorGraphic&, const std::string& Dest)>;
    struct TCase {
        const char* Name;
        TCall Call;
    };
    const TRect Box{2, 2, 9, 8};
    const std::vector<TCase> Cases = {
        {"Draw",
         [](IZorGraphic& G, const std::string& D) { G.Draw("Pic", 1, 1, D, 255, std::nullopt, 0, 0); }},
        {"filled rectangle",
         [&](IZorGraphic& G, const std::string& D) { G.DrawRectangle(Box, true, D, 0xFF, 255); }},
        {"outlined rectangle",
         [&](IZorGraphic& G, const std::string& D) { G.DrawRectangle(Box, false, D, 0xFF, 255); }},
        {"line", [](IZorGraphic& G, const std::string& D) { G.DrawLine(1, 1, 10, 7, D, 0xFF00, 255); }},
        {"parts",
         [](IZorGraphic& G, const std::string& D) {
             G.DrawParts("Pic", {{0, 0, 3, 3}}, {{4, 4}}, D, 0, 0, 255);
         }},
        {"corners",
         [](IZorGraphic& G, const std::string& D) { G.DrawCorners("Pic", 1, 1, 14, 10, D, 255, 0, 0); }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        {
            TGraphicEngine E;
            C.Call(*E.Graphic, "");
            EXPECT_TRUE(E.Touched("MemorySurface"));
            EXPECT_FALSE(E.Touched("Other"));
        }
        {
            TGraphicEngine E;
            C.Call(*E.Graphic, "Other");
            EXPECT_FALSE(E.Touched("MemorySurface"));
            EXPECT_TRUE(E.Touched("Other"));
        }
        {
            // Switching the target moves every later call without a destination.
            TGraphicEngine E;
            // The target is looked up at call time: Graphic was taken before this change and still
            // follows it.
            E.Engine.InterfaceMethods->TargetSurface = "Other";
            C.Call(*E.Graphic, "");
            EXPECT_FALSE(E.Touched("MemorySurface"));
            EXPECT_TRUE(E.Touched("Other"));
            // Its calls leave the dirty-tile map alone.
            EXPECT_EQ(E.Engine.DirtyMap[0], 0);
        }
    }
}

TEST(InterfaceMethods, CallsCarryOutTheEngineOperations) {
    // Each call through the interface onto the target, beside the engine operation it
    // stands for onto "Expected": the two surfaces must stay alike.
    using TGraphicCall = std::function<void(IZorGraphic&)>;
    using TEngineCall = std::function<void(TZorSurfaceEngine&)>;
    struct TCase {
        const char* Name;
        TGraphicCall Through;
        TEngineCall Direct;
    };
    // The two sides order their arguments differently: the engine's DrawLine takes alpha second
    // and the colour last, while the interface's ends with the colour and then alpha. Distinct
    // values such as alpha 200 and tint amount 90 make a swap show in the pixels.
    const std::vector<TCase> Cases = {
        {"draw a part tinted",
         [](IZorGraphic& G) {
             G.Draw("Pic", 3, 2, "", 200, TRect{1, 1, 5, 4}, 0x00FF00, 90);
         },
         [](TZorSurfaceEngine& S) {
             const TRect R{1, 1, 5, 4};
             S.Draw("Pic", "Expected", 3, 2, 200, 0x00FF00, 90, &R);
         }},
        {"parts include their right column and bottom row",
         [](IZorGraphic& G) {
             G.DrawParts("Pic", {{0, 0, 9, 9}, {10, 2, 11, 3}}, {{5, 3}, {0, 0}}, "", 0x0000FF, 40, 180);
         },
         [](TZorSurfaceEngine& S) {
             // DrawParts takes the last column and row inside the part, the engine's Draw the ones
             // just past it, so 9,9 becomes 10,10 and 11,3 becomes 12,4. By the same rule a font's
             // blank, whose right edge is -1, comes out 0 wide.
             const TRect A{0, 0, 10, 10};
             const TRect B{10, 2, 12, 4};
             S.Draw("Pic", "Expected", 5, 3, 180, 0x0000FF, 40, &A);
             S.Draw("Pic", "Expected", 0, 0, 180, 0x0000FF, 40, &B);
         }},
        {"parts without a point for every rectangle",
         [](IZorGraphic& G) {
             // Three rectangles with two points draw nothing, not even the two that have a point.
             // Empty lists and an empty source have no effect either.
             G.DrawParts("Pic", {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}, {{1, 1}, {2, 2}}, "", 0, 0, 255);
             G.DrawParts("Pic", {}, {}, "", 0, 0, 255);
             G.DrawParts("", {{0, 0, 1, 1}}, {{1, 1}}, "", 0, 0, 255);
         },
         [](TZorSurfaceEngine&) {}},
        {"outline through its corners",
         [](IZorGraphic& G) {
             G.DrawRectangle({2, 3, 12, 9}, false, "", 0x3060FF, 170);
         },
         [](TZorSurfaceEngine& S) {
             // The outline passes through 12 and 9 themselves, going top, right, bottom, left. At
             // alpha 170 a pixel drawn twice differs from one drawn once, so corners covered by
             // two lines have to match as well.
             S.DrawLine("Expected", 170, 2, 3, 12, 3, 0x3060FF);
             S.DrawLine("Expected", 170, 12, 3, 12, 9, 0x3060FF);
             S.DrawLine("Expected", 170, 12, 9, 2, 9, 0x3060FF);
             S.DrawLine("Expected", 170, 2, 9, 2, 3, 0x3060FF);
         }},
        {"filled rectangle",
         [](IZorGraphic& G) {
             G.DrawRectangle({2, 3, 12, 9}, true, "", 0x3060FF, 170);
         },
         [](TZorSurfaceEngine& S) {
             const TRect R{2, 3, 12, 9};
             S.DrawRectangle("Expected", &R, 0x3060FF, 170);
         }},
        {"line", [](IZorGraphic& G) { G.DrawLine(1, 10, 14, 2, "", 0x00A0FF, 220); },
         [](TZorSurfaceEngine& S) { S.DrawLine("Expected", 220, 1, 10, 14, 2, 0x00A0FF); }},
        {"corners", [](IZorGraphic& G) { G.DrawCorners("Pic", 1, 2, 13, 9, "", 150, 0xFF, 30); },
         [](TZorSurfaceEngine& S) { S.DrawCorners("Pic", "Expected", 1, 2, 13, 9, 150, 0xFF, 30); }},
        {"nothing without a source",
         [](IZorGraphic& G) {
             // An empty source is ignored silently; the count of warnings below would show a
             // failed lookup being logged.
             G.Draw("", 0, 0, "", 255, std::nullopt, 0, 0);
             G.DrawCorners("", 0, 0, 4, 4, "", 255, 0, 0);
         },
         [](TZorSurfaceEngine&) {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLogCapture Log;
        TGraphicEngine E;
        MakeSolid(E.Engine, "Expected", 16, 12, 0, 0, 0);
        C.Through(*E.Graphic);
        C.Direct(E.Engine);
        EXPECT_EQ(E.Engine.FindSurface("MemorySurface")->Pixels, E.Engine.FindSurface("Expected")->Pixels);
        EXPECT_EQ(Log.Count("Warning!"), 0);
    }
}

TEST(InterfaceMethods, SizesAndSurfaces) {
    TLogCapture Log;
    TGraphicEngine E;
    int32_t W = -1;
    int32_t H = -1;
    E.Graphic->GetSurfaceSize("Pic", W, H);
    EXPECT_EQ(W, 12);
    EXPECT_EQ(H, 12);
    for (const char* Name : {"", "Nothing"}) {
        // Reset to -1, which no surface size can be, so the zeros below prove that the call wrote
        // both.
        W = H = -1;
        E.Graphic->GetSurfaceSize(Name, W, H);
        EXPECT_EQ(W, 0);
        EXPECT_EQ(H, 0);
    }
    EXPECT_EQ(Log.Count("Warning!"), 0);

    E.Graphic->CreateSurface("Win_Surface", 5, 4, "src", 7, true, 33);
    const TZorSurface* Made = E.Engine.FindSurface("Win_Surface");
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->Width, 5);
    EXPECT_EQ(Made->Tag, 7);
    EXPECT_EQ(Made->SourceName, "src");
    EXPECT_EQ(Made->Alpha[0], 33);
    // A name in use keeps its surface: the second call leaves the width at 5 and logs a warning
    // instead of raising.
    E.Graphic->CreateSurface("Win_Surface", 1, 1, "", 0, false, 0);
    EXPECT_EQ(E.Engine.FindSurface("Win_Surface")->Width, 5);
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.CreateSurface(Win_Surface,...) - Surface already exists!"));
}

TEST(InterfaceMethods, EffectTemplatesPlayOnTheTarget) {
    TLogCapture Log;
    TGraphicEngine E;
    auto Effect = MakeEffect("Window", {{"%Picture;Pic", 0, 0, {Pt(8, 6)}}});
    Effect->HasLifetime = true;
    Effect->Lifetime = 500;
    E.Engine.AddEffect(std::move(Effect), "efWindow.xml");

    // Counted after AddEffect, so only the four calls below matter. An empty name is quiet in all
    // of them. An unknown name is quiet in UpdateEffect, but ReStartEffect and
    // SetResourceForEffect log it at the end of the test.
    const size_t Before = Log.Lines().size();
    EXPECT_FALSE(E.Graphic->UpdateEffect("", 10));
    EXPECT_FALSE(E.Graphic->UpdateEffect("efNone.xml", 10));
    E.Graphic->ReStartEffect("", 10);
    E.Graphic->DrawEffect("", 0, 0);
    EXPECT_EQ(Log.Lines().size(), Before);

    // Linked to a picture, the template draws on the target, whichever it is.
    E.Graphic->SetResourceForEffect("efWindow.xml", "Picture", "%Picture;Pic");
    // The value passed has the same form as the effect's placeholder; what the system ends up with
    // is the part after the semicolon.
    EXPECT_EQ(E.Engine.Effects[0]->GetSystem(0)->Resource, "Pic");
    E.Engine.InterfaceMethods->TargetSurface = "Other";
    E.Graphic->DrawEffect("efWindow.xml", 0, 0);
    EXPECT_TRUE(E.Touched("Other"));
    EXPECT_FALSE(E.Touched("MemorySurface"));

    // A restart drops the link; the effect finishes 500 ms after it.
    E.Graphic->ReStartEffect("efWindow.xml", 1000);
    EXPECT_EQ(E.Engine.Effects[0]->GetSystem(0)->Resource, "%Picture;Pic");
    // 1400 is 400 ms after the restart, short of the 500 ms lifetime. 1500 reaches it exactly, and
    // UpdateEffect then returns true.
    EXPECT_FALSE(E.Graphic->UpdateEffect("efWindow.xml", 1400));
    EXPECT_TRUE(E.Graphic->UpdateEffect("efWindow.xml", 1500));

    E.Graphic->ReStartEffect("efNone.xml", 10);
    E.Graphic->SetResourceForEffect("efNone.xml", "Picture", "%Picture;Pic");
    EXPECT_TRUE(
        Log.Contains("Warning! TZorSurfaceEngine.ReStartEffect(efNone.xml,..) - Effect does not exists!"));
    EXPECT_TRUE(
        Log.Contains("Warning! TZorInterfaceMethods.SetResourceForEffect(efNone.xml,Picture,%Picture;Pic) - "
                     "Effect does not exists!"));
}

// A 4 x 3 picture whose alpha grows along its pixels.
TZorSurface& MakeGlass(TZorSurfaceEngine& Engine, const std::string& Name, bool WithAlpha) {
    // The alpha plane has three bytes per pixel like the colour plane, here all equal. The last
    // pixel, 11, has alpha 21 x 11 = 231 and a first colour byte of 220, so the values fit a byte
    // and no two pixels are alike.
    Engine.CreateSurface(Name, 4, 3, "", 0, WithAlpha, 0);
    TZorSurface& S = *Engine.FindSurface(Name);
    for (int I = 0; I < 12; ++I) {
        S.Pixels[static_cast<size_t>(I) * 3] = static_cast<uint8_t>(20 * I);
        S.Pixels[static_cast<size_t>(I) * 3 + 1] = 240;
        S.Pixels[static_cast<size_t>(I) * 3 + 2] = static_cast<uint8_t>(255 - 20 * I);
        if (WithAlpha) {
            std::fill_n(S.Alpha.begin() + I * 3, 3, static_cast<uint8_t>(21 * I));
        }
    }
    return S;
}

TEST(InterfaceMethods, DrawWithAlphaChannelCopiesAlphaThenDraws) {
    struct TCase {
        const char* Name;
        bool SrcAlpha;
        bool DestExists;
        bool DestAlpha;
    };
    const TCase Cases[] = {
        {"both planes", true, true, true},
        {"destination without alpha", true, true, false},
        {"source without alpha", false, true, true},
        {"no destination", true, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLogCapture Log;
        TGraphicEngine E;
        TZorSurfaceEngine& S = E.Engine;
        // A copy, not a reference: it keeps the planes as they were before the call for the checks
        // below.
        const TZorSurface Glass = MakeGlass(S, "Glass", C.SrcAlpha);
        if (C.DestExists) {
            MakeSolid(S, "Win", 8, 6, 90, 60, 30, 7);
            if (!C.DestAlpha) {
                S.FindSurface("Win")->Alpha.clear();
            }
        }
        MakeSolid(S, "Expected", 8, 6, 90, 60, 30, 7);
        S.Draw("Glass", "Expected", 3, 2, 180, 0x0000FF, 64, nullptr);

        E.Graphic->DrawWithAlphaChannel("Glass", "Win", 3, 2, 180, 0x0000FF, 64);

        // The source is as it was; the destination shows the source drawn over it.
        EXPECT_EQ(S.FindSurface("Glass")->Pixels, Glass.Pixels);
        EXPECT_EQ(S.FindSurface("Glass")->Alpha, Glass.Alpha);
        if (!C.DestExists) {
            EXPECT_TRUE(Log.Contains("Win"));
            continue;
        }
        const TZorSurface& Win = *S.FindSurface("Win");
        EXPECT_EQ(Win.Pixels, S.FindSurface("Expected")->Pixels);
        EXPECT_EQ(S.DirtyMap[0], 1);
        if (!C.DestAlpha) {
            EXPECT_TRUE(Win.Alpha.empty());
            continue;
        }
        // Under the source, the destination's alpha is the source's; elsewhere it stays.
        for (int Y = 0; Y < 6; ++Y) {
            for (int X = 0; X < 8; ++X) {
                // Glass is 4 x 3 and lands at (3,2), covering X 3 to 6 and Y 2 to 4. At (4,3) the
                // source pixel is 1 x 4 + 1 = 5, so the alpha is 21 x 5 = 105: copied as it is,
                // not scaled by the draw's alpha of 180. A source without alpha leaves 7
                // everywhere.
                const bool Under = C.SrcAlpha && X >= 3 && X < 7 && Y >= 2 && Y < 5;
                const int Expected = Under ? 21 * ((Y - 2) * 4 + (X - 3)) : 7;
                EXPECT_EQ(Win.Alpha[At(Win, X, Y)], Expected) << X << "," << Y;
                EXPECT_EQ(Win.Alpha[At(Win, X, Y) + 2], Expected) << X << "," << Y;
            }
        }
    }
}

TEST(InterfaceMethods, DrawWithAlphaChannelPutsThePlanesBackWhenAnAllocationFails) {
    // Each allocation the call makes fails in turn, until the call gets through: whatever
    // fails, both surfaces hold their own colour and alpha planes afterwards.
    int Failures = 0;
    // FailAt selects which allocation fails. The upper bound merely ends the loop if the call
    // never gets through.
    for (int64_t FailAt = 0; FailAt < 10000; ++FailAt) {
        SCOPED_TRACE(FailAt);
        TLogCapture Log;
        TGraphicEngine E;
        TZorSurfaceEngine& S = E.Engine;
        const TZorSurface Glass = MakeGlass(S, "Glass", true);
        MakeSolid(S, "Win", 8, 6, 90, 60, 30, 7);
        TZorSurface& GlassNow = *S.FindSurface("Glass");
        TZorSurface& Win = *S.FindSurface("Win");
        // Addresses are kept as well as bytes, because equal contents could sit in a different
        // buffer; afterwards each surface has to hold its own buffers again.
        const uint8_t* GlassColour = GlassNow.Pixels.data();
        const uint8_t* GlassAlpha = GlassNow.Alpha.data();
        const uint8_t* WinColour = Win.Pixels.data();
        const uint8_t* WinAlpha = Win.Alpha.data();
        bool Failed = false;
        {
            // Only the call runs under this guard; the setup and the EXPECT checks may allocate
            // too and stay outside its scope. The surface names are short, since building a long
            // std::string argument could itself be the allocation that fails.
            const TFailingAllocation Fail(FailAt);
            try {
                E.Graphic->DrawWithAlphaChannel("Glass", "Win", 3, 2, 180, 0x0000FF, 64);
            } catch (const std::bad_alloc&) {
                ++Failures;
            }
            // Read while the guard still exists. The loop ends on this flag and not on the
            // exception, so a failure swallowed inside the call still leads to another round.
            Failed = Fail.Failed();
        }
        EXPECT_EQ(GlassNow.Pixels.data(), GlassColour);
        EXPECT_EQ(GlassNow.Alpha.data(), GlassAlpha);
        EXPECT_EQ(GlassNow.Pixels, Glass.Pixels);
        EXPECT_EQ(GlassNow.Alpha, Glass.Alpha);
        EXPECT_EQ(Win.Pixels.data(), WinColour);
        EXPECT_EQ(Win.Alpha.data(), WinAlpha);
        if (!Failed) {
            break;
        }
    }
    // A draw between two surfaces that exist allocates nothing, so no failure reaches it:
    // an allocation coming back into the call shows here, with its failures tried above.
    EXPECT_EQ(Failures, 0);
}

} // namespace
