#include "BlitTestSupport.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

// A window drawn between BeginKept and EndKept: frame after frame, with or without a
// change in it, the frame must come out byte for byte as drawn in full, and the window's
// picture is taken from the frame before only when nothing in it changed.

namespace {

using namespace blit_test;

// What one window draws in a frame, through the drawing interface.
struct TWindowScene {
    int32_t PageX = 30;
    int32_t PageY = 20;
    std::string Child = "Sprite"; // a picture on the page, as a hovered button changes it
    int32_t ChildX = 40;
    int32_t ChildY = 35;
    uint8_t ChildTint = 0; // a pressed button
    std::vector<TRect> Glyphs{{0, 0, 6, 9}, {7, 0, 11, 9}, {12, 0, 20, 9}};
    int32_t TextX = 50;
    int32_t TextY = 70;
    int32_t LineColor = 0x2040C0;
    bool Elsewhere = false; // a call onto another surface in the middle
    bool Effect = false;    // a call that is not drawing on the target in the middle
    bool Shapes = true;     // the rectangles and the line

    void Draw(TZorInterfaceMethods& Drawing) const {
        Drawing.Draw("Page", PageX, PageY, "", 255, std::nullopt, 0, 0);
        Drawing.Draw(Child, ChildX, ChildY, "", 255, std::nullopt, 0x3366CC, ChildTint);
        // A picture reaching out of the page's box, and one cut from its source.
        Drawing.Draw("Sprite", PageX - 7, PageY + 50, "", 180, std::nullopt, 0, 0);
        Drawing.Draw("Sprite", PageX + 60, PageY + 5, "", 255, TRect{2, 3, 15, 12}, 0, 0);
        if (Elsewhere) {
            Drawing.Draw("Sprite", 3, 4, "Scratch", 255, std::nullopt, 0, 0);
        }
        if (Effect) {
            Drawing.UpdateEffect("NoSuchEffect", 10);
        }
        std::vector<TPoint> Points;
        int32_t Pen = TextX;
        for (const TRect& Glyph : Glyphs) {
            Points.push_back({Pen, TextY});
            Pen += Glyph.Right - Glyph.Left + 2;
        }
        Drawing.DrawParts("Font", Glyphs, Points, "", 0x10F040, 200, 255);
        if (!Shapes) {
            return;
        }
        Drawing.DrawRectangle({PageX + 5, PageY + 5, PageX + 30, PageY + 12}, true, "", LineColor, 128);
        Drawing.DrawRectangle({PageX + 2, PageY + 2, PageX + 90, PageY + 60}, false, "", LineColor, 255);
        Drawing.DrawLine(PageX, PageY + 80, PageX + 100, PageY + 85, "", LineColor, 200);
    }
};

void Randomize(TZorSurface& Surface, std::mt19937& Rng, bool SoftAlpha) {
    for (size_t I = 0; I < Surface.Pixels.size(); ++I) {
        Surface.Pixels[I] = static_cast<uint8_t>(Rng());
        if (SoftAlpha) {
            Surface.Alpha[I] = static_cast<uint8_t>(Rng() % 3 == 0 ? 0 : Rng() % 2 ? 255 : Rng());
        }
    }
}

// An engine with the window's pictures, the same bytes for the same seed.
void MakeScene(TZorSurfaceEngine& Engine, uint32_t Seed) {
    std::mt19937 Rng(Seed);
    SetForm(Engine, TForm::Packed);
    MakeSurface(Engine, "Frame", 200, 160, 0);
    MakeSurface(Engine, "Scratch", 40, 40, 0);
    Randomize(MakeSurface(Engine, "Back", 200, 160, 0, false), Rng, false);
    // The page: opaque but for a soft frame of three pixels.
    TZorSurface& Page = MakeSurface(Engine, "Page", 131, 101, 0);
    Randomize(Page, Rng, false);
    for (int32_t Y = 0; Y < Page.Height; ++Y) {
        for (int32_t X = 0; X < Page.Width; ++X) {
            if (X < 3 || Y < 3 || X >= Page.Width - 3 || Y >= Page.Height - 3) {
                SetAlpha(Page, X, Y, static_cast<uint8_t>(Rng()));
            }
        }
    }
    Randomize(MakeSurface(Engine, "Sprite", 23, 17, 0), Rng, true);
    Randomize(MakeSurface(Engine, "Hover", 23, 17, 0), Rng, true);
    Randomize(MakeSurface(Engine, "Font", 24, 10, 0), Rng, true);
    Engine.InterfaceMethods->TargetSurface = "Frame";
}

void DrawFrame(TZorSurfaceEngine& Engine, const TWindowScene& Scene) {
    Engine.ClearDirtyMap();
    Engine.MoveBits("Back", "Frame");
    TZorInterfaceMethods& Drawing = *Engine.InterfaceMethods;
    Drawing.UpdateDirtyMap = true;
    Drawing.BeginKept(&Scene);
    Scene.Draw(Drawing);
    Drawing.EndKept();
}

TEST(KeptWindow, EveryFrameAsDrawnInFull) {
    TZorSurfaceEngine Kept;
    TZorSurfaceEngine Full;
    MakeScene(Kept, 38);
    MakeScene(Full, 38);
    Full.InterfaceMethods->Kept.Enabled = false;

    struct TStep {
        const char* Name;
        std::function<void(TWindowScene&, TZorSurfaceEngine&)> Change;
        bool Reused; // whether the window's picture may come from the frame before
        bool Shows;  // whether the change is to be seen in the frame
    };
    const std::vector<TStep> Steps = {
        {"the first frame", [](TWindowScene&, TZorSurfaceEngine&) {}, false, true},
        {"nothing changed", [](TWindowScene&, TZorSurfaceEngine&) {}, true, false},
        {"the shop behind changed",
         [](TWindowScene&, TZorSurfaceEngine& E) {
             // Beside the window, and under its opaque box.
             E.FindSurface("Back")->Pixels[60000] ^= 0xFF;
             E.FindSurface("Back")->Pixels[30240] ^= 0xFF;
         },
         true, true},
        {"a hovered button", [](TWindowScene& S, TZorSurfaceEngine&) { S.Child = "Hover"; }, false, true},
        {"as before", [](TWindowScene&, TZorSurfaceEngine&) {}, true, false},
        {"a pressed button", [](TWindowScene& S, TZorSurfaceEngine&) { S.ChildTint = 90; }, false, true},
        {"a new text",
         [](TWindowScene& S, TZorSurfaceEngine&) {
             S.Glyphs[1] = {12, 0, 20, 9};
         },
         false, true},
        {"a clock's tick", [](TWindowScene& S, TZorSurfaceEngine&) { S.LineColor = 0x2040C1; }, false, true},
        {"the window moved", [](TWindowScene& S, TZorSurfaceEngine&) { S.PageX += 1; }, false, true},
        {"moved by eight", [](TWindowScene& S, TZorSurfaceEngine&) { S.PageX += 8; }, false, true},
        {"as before again", [](TWindowScene&, TZorSurfaceEngine&) {}, true, false},
        {"a picture written (a new language's font)",
         [](TWindowScene&, TZorSurfaceEngine& E) {
             for (uint8_t& Byte : E.FindSurface("Font")->Pixels) {
                 Byte ^= 0x55;
             }
         },
         false, true},
        {"the page written",
         [](TWindowScene&, TZorSurfaceEngine& E) { E.FindSurface("Page")->Pixels[9000] ^= 1; }, false, true},
        {"a child moved", [](TWindowScene& S, TZorSurfaceEngine&) { S.ChildY -= 30; }, false, true},
        {"a call elsewhere", [](TWindowScene& S, TZorSurfaceEngine&) { S.Elsewhere = true; }, false, false},
        {"still elsewhere", [](TWindowScene&, TZorSurfaceEngine&) {}, false, false},
        {"an effect call",
         [](TWindowScene& S, TZorSurfaceEngine&) {
             S.Elsewhere = false;
             S.Effect = true;
         },
         false, false},
        {"plain again", [](TWindowScene& S, TZorSurfaceEngine&) { S.Effect = false; }, true, false},
        {"and kept", [](TWindowScene&, TZorSurfaceEngine&) {}, true, false},
    };
    TWindowScene Scene;
    for (const TStep& Step : Steps) {
        Step.Change(Scene, Kept);
        Step.Change(Scene, Full);
        const std::vector<uint8_t> Before = Kept.FindSurface("Frame")->Pixels;
        const uint64_t Reused = Kept.InterfaceMethods->Kept.Reused;
        DrawFrame(Kept, Scene);
        DrawFrame(Full, Scene);
        ASSERT_EQ(Kept.FindSurface("Frame")->Pixels, Full.FindSurface("Frame")->Pixels) << Step.Name;
        EXPECT_EQ(Kept.DirtyMap, Full.DirtyMap) << Step.Name;
        EXPECT_EQ(Kept.FindSurface("Scratch")->Pixels, Full.FindSurface("Scratch")->Pixels) << Step.Name;
        EXPECT_EQ(Kept.InterfaceMethods->Kept.Reused - Reused, Step.Reused ? 1u : 0u) << Step.Name;
        if (Step.Shows) {
            EXPECT_NE(Kept.FindSurface("Frame")->Pixels, Before) << Step.Name << " shows";
        } else {
            EXPECT_EQ(Kept.FindSurface("Frame")->Pixels, Before) << Step.Name << " changes nothing";
        }
    }
    EXPECT_EQ(Full.InterfaceMethods->Kept.Reused, 0u);
}

// Two windows keep their pictures side by side; a window drawn under a cover set by
// someone else keeps nothing from it.
TEST(KeptWindow, TwoWindowsAndAForeignCover) {
    TZorSurfaceEngine Kept;
    TZorSurfaceEngine Full;
    MakeScene(Kept, 7);
    MakeScene(Full, 7);
    Full.InterfaceMethods->Kept.Enabled = false;
    TWindowScene Left;
    TWindowScene Right;
    Right.PageX = 60;
    Right.PageY = 50;
    Right.Child = "Hover";
    auto DrawBoth = [&](TZorSurfaceEngine& Engine) {
        DrawFrame(Engine, Left);
        TZorInterfaceMethods& Drawing = *Engine.InterfaceMethods;
        Drawing.BeginKept(&Right);
        Right.Draw(Drawing);
        Drawing.EndKept();
    };
    for (int Frame = 0; Frame < 3; ++Frame) {
        DrawBoth(Kept);
        DrawBoth(Full);
        ASSERT_EQ(Kept.FindSurface("Frame")->Pixels, Full.FindSurface("Frame")->Pixels) << Frame;
    }
    EXPECT_EQ(Kept.InterfaceMethods->Kept.Reused, 4u);
    // Under a foreign cover the box is left out of the drawing: not to be kept.
    for (TZorSurfaceEngine* Engine : {&Kept, &Full}) {
        Engine->SetCover("Frame", {0, 0, 200, 160});
        DrawFrame(*Engine, Left);
        Engine->ClearCover();
    }
    EXPECT_EQ(Kept.InterfaceMethods->Kept.Reused, 4u);
    DrawBoth(Kept);
    DrawBoth(Full);
    ASSERT_EQ(Kept.FindSurface("Frame")->Pixels, Full.FindSurface("Frame")->Pixels);
}

// The game draws the shop under the window's opaque box, which leaves the box as the last
// frame put it; then only what was written over the box since (a sprite reaching into it,
// the pointer) is copied back. A write the engine cannot place, or a frame drawn another
// way, brings the whole box back.
TEST(KeptWindow, UnderItsOwnCoverOnlyWhatWasWrittenOverTheBoxIsCopiedBack) {
    TZorSurfaceEngine Kept;
    TZorSurfaceEngine Full;
    MakeScene(Kept, 21);
    MakeScene(Full, 21);
    Full.InterfaceMethods->Kept.Enabled = false;
    struct TShop {
        int32_t SpriteX = 20; // reaches 10 pixels into the box from the left
        int32_t PointerX = 90;
        int32_t PointerY = 60;
        bool Pointer = true;
    };
    // Pictures and text only: a shape drawn onto the frame counts as written all over.
    TWindowScene Scene;
    Scene.Shapes = false;
    auto DrawShopFrame = [&](TZorSurfaceEngine& Engine, const TShop& Shop) {
        TZorInterfaceMethods& Drawing = *Engine.InterfaceMethods;
        Engine.SetCover("Frame", Engine.OpaqueCover("Page", "Frame", Scene.PageX, Scene.PageY));
        Engine.MoveBits("Back", "Frame");
        Engine.Draw("Sprite", "Frame", Shop.SpriteX, 40, 255);
        Engine.Draw("Sprite", "Frame", 100, 90, 200);
        Engine.ClearCover();
        Drawing.BeginKept(&Scene);
        Scene.Draw(Drawing);
        Drawing.EndKept();
        if (Shop.Pointer) {
            Engine.Draw("Hover", "Frame", Shop.PointerX, Shop.PointerY, 255);
        }
    };
    struct TStep {
        const char* Name;
        std::function<void(TShop&, TZorSurfaceEngine&)> Change;
        bool Mended; // whether only what was written since may have been copied back
    };
    const std::vector<TStep> Steps = {
        {"the first frame", [](TShop&, TZorSurfaceEngine&) {}, false},
        {"the same frame", [](TShop&, TZorSurfaceEngine&) {}, true},
        {"the pointer moved", [](TShop& S, TZorSurfaceEngine&) { S.PointerX += 13; }, true},
        {"a sprite moved", [](TShop& S, TZorSurfaceEngine&) { S.SpriteX += 5; }, true},
        {"the pointer gone", [](TShop& S, TZorSurfaceEngine&) { S.Pointer = false; }, true},
        {"a byte written by hand",
         [](TShop&, TZorSurfaceEngine& E) {
             TZorSurface& Frame = *E.FindSurface("Frame");
             Frame.Pixels[(60 * static_cast<size_t>(Frame.Width) + 80) * 3] ^= 0xFF;
         },
         false},
        {"a rectangle over the box",
         [](TShop&, TZorSurfaceEngine& E) {
             const TRect R{70, 50, 90, 70};
             E.DrawRectangle("Frame", &R, 0x123456, 100);
         },
         false},
        {"the frame drawn without keeping",
         [&Scene](TShop& S, TZorSurfaceEngine& E) {
             E.InterfaceMethods->Kept.Enabled = false;
             DrawFrame(E, Scene);
             E.InterfaceMethods->Kept.Enabled = true;
             S.Pointer = true;
         },
         true},
        {"and again as before", [](TShop&, TZorSurfaceEngine&) {}, true},
    };
    TShop Shop;
    for (const TStep& Step : Steps) {
        Step.Change(Shop, Kept);
        Step.Change(Shop, Full);
        const uint64_t Mended = Kept.InterfaceMethods->Kept.Mended;
        DrawShopFrame(Kept, Shop);
        DrawShopFrame(Full, Shop);
        // Read as the display reads it: taken for writing, the frame would count as written.
        ASSERT_EQ(std::as_const(Kept).FindSurface("Frame")->Pixels, Full.FindSurface("Frame")->Pixels)
            << Step.Name;
        EXPECT_EQ(Kept.InterfaceMethods->Kept.Mended - Mended, Step.Mended ? 1u : 0u) << Step.Name;
    }
}

} // namespace
