#include "BlitTestSupport.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// Covered drawing: what an opaque picture drawn later paints over may be left out before
// it, and the frame must come out byte for byte as if everything had been drawn.

namespace {

using namespace blit_test;

TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    return {Left, Top, Right, Bottom};
}

void Scramble(std::vector<uint8_t>& Bytes, std::mt19937& Rng) {
    for (uint8_t& Byte : Bytes) {
        Byte = static_cast<uint8_t>(Rng());
    }
}

// The frame drawn in full, the frame drawn under a cover, and a random background for both.
void MakeFrames(TZorSurfaceEngine& Engine, int32_t Width, int32_t Height, std::mt19937& Rng) {
    MakeSurface(Engine, "Full", Width, Height, 0);
    MakeSurface(Engine, "Covered", Width, Height, 0);
    Scramble(MakeSurface(Engine, "Back", Width, Height, 0).Pixels, Rng);
}

// The rectangle OpaqueCover gives for pictures of a few shapes drawn at (5, 7) of a
// 100 x 80 frame: a whole group of eight alpha bytes of 255 is taken from the source, a
// row's bytes after its last whole group are not, nor is a group with any other alpha.
TEST(CoverOpaque, CoversThePixelsWholeGroupsPaint) {
    struct TCase {
        const char* Name;
        int32_t Width;
        int32_t Height;
        int32_t HoleX; // a pixel of alpha 254, or -1
        int32_t HoleY;
        TRect Expected;
    };
    const TCase Cases[] = {
        // 8 pixels are 24 bytes, three whole groups.
        {"eight wide", 8, 4, -1, 0, Rect(5, 7, 13, 11)},
        // 10 pixels are 30 bytes: the last 6 bytes (pixel 8 and 9) follow the last group.
        {"ten wide", 10, 4, -1, 0, Rect(5, 7, 13, 11)},
        // A hole in pixel 4 of row 1 (bytes 12 to 14, groups 1) spoils pixels 2 to 5 of
        // that row; the largest rectangle left is the rows below it.
        {"hole in row one", 16, 6, 4, 1, Rect(5, 9, 21, 13)},
        // A hole in the bottom row leaves the rows above.
        {"hole in the last row", 16, 6, 9, 5, Rect(5, 7, 21, 12)},
        // Three pixels are 9 bytes, one group and one byte: only pixels 0 and 1.
        {"three wide", 3, 5, -1, 0, Rect(5, 7, 7, 12)},
    };
    for (const TCase& Case : Cases) {
        TZorSurfaceEngine Engine;
        SetForm(Engine, TForm::Packed);
        MakeSurface(Engine, "Frame", 100, 80, 0);
        TZorSurface& Page = MakeSurface(Engine, "Page", Case.Width, Case.Height, 9);
        if (Case.HoleX >= 0) {
            SetAlpha(Page, Case.HoleX, Case.HoleY, 254);
        }
        EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 5, 7), Case.Expected) << Case.Name;
    }
}

TEST(CoverOpaque, NothingWhereTheRuleDoesNotHold) {
    TZorSurfaceEngine Engine;
    SetForm(Engine, TForm::Packed);
    MakeSurface(Engine, "Frame", 100, 80, 0);
    MakeSurface(Engine, "Page", 40, 30, 9);
    MakeSurface(Engine, "Clear", 40, 30, 9, true, 200);
    MakeSurface(Engine, "Plain", 40, 30, 9, false);
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 0, 0), Rect(0, 0, 40, 30));
    // Cut by an edge, the blit's groups start elsewhere.
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", -1, 0), TRect{});
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 61, 0), TRect{});
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 0, 51), TRect{});
    EXPECT_EQ(Engine.OpaqueCover("Clear", "Frame", 0, 0), TRect{});
    EXPECT_EQ(Engine.OpaqueCover("Plain", "Frame", 0, 0), TRect{});
    EXPECT_EQ(Engine.OpaqueCover("Missing", "Frame", 0, 0), TRect{});
    EXPECT_EQ(Engine.OpaqueCover("Page", "Page", 0, 0), TRect{});
    SetForm(Engine, TForm::PerPixel);
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 0, 0), TRect{});
}

// The box is remembered, and found again once the picture may have been written.
TEST(CoverOpaque, FollowsChangesOfTheAlphaPlane) {
    TZorSurfaceEngine Engine;
    SetForm(Engine, TForm::Packed);
    MakeSurface(Engine, "Frame", 100, 80, 0);
    MakeSurface(Engine, "Page", 40, 30, 9);
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 0, 0), Rect(0, 0, 40, 30));
    const TRect Top{0, 0, 40, 10};
    Engine.FillAlphaChannelByValue("Page", 0, &Top);
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 0, 0), Rect(0, 10, 40, 30));
    Engine.SwapAlphaChannel("Page"); // colour 9 as alpha
    EXPECT_EQ(Engine.OpaqueCover("Page", "Frame", 0, 0), TRect{});
}

TEST(CoverOpaque, HoldsOnlyForItsSurfaceUntilCleared) {
    TZorSurfaceEngine Engine;
    TZorSurface& Frame = MakeSurface(Engine, "Frame", 100, 80, 0);
    TZorSurface& Other = MakeSurface(Engine, "Other", 100, 80, 0);
    Engine.SetCover("Frame", Rect(10, 10, 50, 40));
    EXPECT_TRUE(Engine.IsCovered(Frame, Rect(10, 10, 50, 40)));
    EXPECT_FALSE(Engine.IsCovered(Frame, Rect(9, 10, 50, 40)));
    EXPECT_FALSE(Engine.IsCovered(Frame, Rect(10, 10, 50, 41)));
    EXPECT_FALSE(Engine.IsCovered(Other, Rect(20, 20, 30, 30)));
    Engine.ClearCover();
    EXPECT_FALSE(Engine.IsCovered(Frame, Rect(20, 20, 30, 30)));
    // A cover is cut to its surface.
    Engine.SetCover("Frame", Rect(-10, -10, 500, 20));
    EXPECT_EQ(Engine.CoverOf(Frame), Rect(0, 0, 100, 20));
    Engine.SetCover("Missing", Rect(0, 0, 10, 10));
    EXPECT_EQ(Engine.CoverOf(Frame), TRect{});
}

// Random frames drawn twice, once in full and once with the cover of the page drawn last:
// a background copied in, sprites of every kind of blit across and inside the cover, and
// the page at last. Both frames and the dirty maps must be the same.
TEST(CoverOpaque, LeavesTheFrameAsDrawingEverything) {
    std::mt19937 Rng(20261218);
    for (const TForm Form : {TForm::Packed, TForm::PackedSSE2}) {
        for (int Round = 0; Round < 24; ++Round) {
            TZorSurfaceEngine Engine;
            SetForm(Engine, Form);
            MakeFrames(Engine, 120, 90, Rng);
            // The page: random colours, opaque but for a soft frame of a few pixels and a
            // few holes.
            const int32_t PageW = 30 + static_cast<int32_t>(Rng() % 60);
            const int32_t PageH = 20 + static_cast<int32_t>(Rng() % 50);
            TZorSurface& Page = MakeSurface(Engine, "Page", PageW, PageH, 0);
            for (uint8_t& Byte : Page.Pixels) {
                Byte = static_cast<uint8_t>(Rng());
            }
            const int32_t Soft = static_cast<int32_t>(Rng() % 4);
            for (int32_t Y = 0; Y < PageH; ++Y) {
                for (int32_t X = 0; X < PageW; ++X) {
                    const bool Edge = X < Soft || Y < Soft || X >= PageW - Soft || Y >= PageH - Soft;
                    SetAlpha(Page, X, Y, Edge || Rng() % 97 == 0 ? static_cast<uint8_t>(Rng()) : 255);
                }
            }
            TZorSurface& Sprite = MakeSurface(Engine, "Sprite", 12 + static_cast<int32_t>(Rng() % 30),
                                              8 + static_cast<int32_t>(Rng() % 30), 0);
            for (size_t I = 0; I < Sprite.Pixels.size(); ++I) {
                Sprite.Pixels[I] = static_cast<uint8_t>(Rng());
                Sprite.Alpha[I] = static_cast<uint8_t>(Rng() % 3 ? Rng() : 255);
            }
            const int32_t PageX = static_cast<int32_t>(Rng() % static_cast<uint32_t>(120 - PageW));
            const int32_t PageY = static_cast<int32_t>(Rng() % static_cast<uint32_t>(90 - PageH));
            const TRect Cover = Engine.OpaqueCover("Page", "Full", PageX, PageY);
            struct TBlitCase {
                int Kind;
                int32_t X, Y;
                double RX, RY;
                uint8_t Alpha, Tint;
            };
            std::vector<TBlitCase> Blits;
            for (int I = 0; I < 40; ++I) {
                TBlitCase B;
                B.Kind = static_cast<int>(Rng() % 4);
                B.X = static_cast<int32_t>(Rng() % 130) - 10;
                B.Y = static_cast<int32_t>(Rng() % 100) - 10;
                B.RX = B.X + (Rng() % 100) / 100.0;
                B.RY = B.Y + (Rng() % 100) / 100.0;
                B.Alpha = static_cast<uint8_t>(Rng() % 2 ? 255 : Rng());
                B.Tint = static_cast<uint8_t>(Rng() % 3 ? 0 : Rng());
                Blits.push_back(B);
            }
            std::vector<std::array<uint8_t, kDirtyTilesAcross * kDirtyTilesDown>> Maps;
            for (const std::string Frame : {"Full", "Covered"}) {
                Engine.ClearDirtyMap();
                if (Frame == "Covered") {
                    Engine.SetCover(Frame, Cover);
                }
                Engine.MoveBits("Back", Frame);
                for (const TBlitCase& B : Blits) {
                    switch (B.Kind) {
                    case 0:
                        Engine.Draw("Sprite", Frame, B.X, B.Y, B.Alpha, 0x3366CC, B.Tint, nullptr, true, 2);
                        break;
                    case 1:
                        Engine.DrawAdd("Sprite", Frame, B.X, B.Y, B.Alpha, 0x3366CC, B.Tint, nullptr, true,
                                       2);
                        break;
                    case 2:
                        Engine.DrawReal("Sprite", Frame, B.RX, B.RY, B.Alpha, 0x3366CC, B.Tint, nullptr, true,
                                        2);
                        break;
                    default:
                        Engine.DrawRealAdd("Sprite", Frame, B.RX, B.RY, B.Alpha, 0, 0, nullptr, true, 2);
                        break;
                    }
                }
                Engine.ClearCover();
                Engine.Draw("Page", Frame, PageX, PageY, 255, 0, 0, nullptr, true, 4);
                Maps.push_back(Engine.DirtyMap);
            }
            ASSERT_EQ(Engine.FindSurface("Full")->Pixels, Engine.FindSurface("Covered")->Pixels)
                << FormName(Form) << " round " << Round;
            EXPECT_EQ(Maps[0], Maps[1]) << FormName(Form) << " round " << Round;
            EXPECT_LT(Cover.Left, Cover.Right) << "round " << Round;
        }
    }
}

// Sprites reaching into the cover from every side and across it, at every column offset
// modulo eight, in each kind of whole-pixel blit: only what lies beside or above or below
// the cover is drawn, and the frame equals the one drawn in full.
TEST(CoverOpaque, DrawsWhatBlitsReachOutsideTheCover) {
    std::mt19937 Rng(1812);
    for (const TForm Form : {TForm::Packed, TForm::PackedSSE2}) {
        TZorSurfaceEngine Engine;
        SetForm(Engine, Form);
        MakeFrames(Engine, 160, 100, Rng);
        Scramble(MakeSurface(Engine, "Page", 61, 43, 0).Pixels, Rng);
        // Wide and narrow sprites with opaque runs, soft pixels and holes.
        for (const auto& [Name, Width, Height] : {std::tuple{"Wide", 83, 9}, std::tuple{"Narrow", 13, 57}}) {
            TZorSurface& Sprite = MakeSurface(Engine, Name, Width, Height, 0);
            for (size_t I = 0; I < Sprite.Pixels.size(); ++I) {
                Sprite.Pixels[I] = static_cast<uint8_t>(Rng());
                Sprite.Alpha[I] = static_cast<uint8_t>(Rng() % 4 ? 255 : Rng() % 2 ? 0 : Rng());
            }
        }
        const int32_t PageX = 50;
        const int32_t PageY = 30;
        const TRect Cover = Engine.OpaqueCover("Page", "Full", PageX, PageY);
        // 61 pixels are 183 bytes: the last whole group ends in pixel 58.
        ASSERT_EQ(Cover, Rect(50, 30, 108, 73));
        for (const std::string Frame : {"Full", "Covered"}) {
            Engine.ClearDirtyMap();
            if (Frame == "Covered") {
                Engine.SetCover(Frame, Cover);
            }
            Engine.MoveBits("Back", Frame);
            for (int32_t Shift = 0; Shift < 16; ++Shift) {
                const uint8_t Alpha = Shift % 3 ? 255 : 140;
                const uint32_t Tint = Shift % 4 == 1 ? 90 : 0;
                // Across the cover, into it from the left and from the right.
                Engine.Draw("Wide", Frame, 40 + Shift, 26 + 3 * Shift, Alpha, 0x3366CC, Tint, nullptr, true,
                            2);
                Engine.Draw("Wide", Frame, -20 + 3 * Shift, 40, Alpha, 0x3366CC, Tint, nullptr, true, 2);
                Engine.DrawAdd("Wide", Frame, 95 + Shift, 50, Alpha, 0x3366CC, Tint, nullptr, true, 2);
                // Into it from above and from below, and down through it.
                Engine.Draw("Narrow", Frame, 45 + 4 * Shift, -10 + Shift, Alpha, 0, 0, nullptr, true, 2);
                Engine.DrawAdd("Narrow", Frame, 47 + 4 * Shift, 60 - Shift, Alpha, 0, 0, nullptr, true, 2);
                Engine.Draw("Narrow", Frame, 52 + 3 * Shift, 22, Alpha, 0, 0, nullptr, true, 2);
            }
            Engine.ClearCover();
            Engine.Draw("Page", Frame, PageX, PageY, 255, 0, 0, nullptr, true, 4);
        }
        ASSERT_EQ(Engine.FindSurface("Full")->Pixels, Engine.FindSurface("Covered")->Pixels)
            << FormName(Form);
    }
}

} // namespace

// A picture drawn again from the same, unwritten planes is copied where the blend would give
// its bytes unchanged; the frames must come out byte for byte as blended. Pictures of widths
// on and off groups of eight bytes, with and without a hole or an alpha plane, drawn whole,
// cut by the frame's edges and at every offset within a group.
TEST(CoverOpaque, APictureDrawnAgainComesOutAsBlended) {
    std::mt19937 Rng(20261219);
    for (const TForm Form : {TForm::Packed, TForm::PackedSSE2}) {
        for (int Round = 0; Round < 40; ++Round) {
            TZorSurfaceEngine Engine;
            SetForm(Engine, Form);
            MakeFrames(Engine, 96, 64, Rng);
            const int32_t Width = Round % 3 == 0 ? 10 + static_cast<int32_t>(Rng() % 40)
                                                 : 8 * (1 + static_cast<int32_t>(Rng() % 8));
            const int32_t Height = 4 + static_cast<int32_t>(Rng() % 40);
            const bool WithAlpha = Round % 5 != 4;
            TZorSurface& Picture = MakeSurface(Engine, "Picture", Width, Height, 0, WithAlpha, 255);
            Scramble(Picture.Pixels, Rng);
            if (WithAlpha && Round % 4 == 1) {
                SetAlpha(Picture, static_cast<int32_t>(Rng() % static_cast<uint32_t>(Width)),
                         static_cast<int32_t>(Rng() % static_cast<uint32_t>(Height)), 254);
            }
            const int32_t X = static_cast<int32_t>(Rng() % 110) - 15;
            const int32_t Y = static_cast<int32_t>(Rng() % 80) - 10;
            Engine.DrawFlat("Back", "Full", 0, 0);
            Engine.DrawFlat("Back", "Covered", 0, 0);
            // The first draw finds the plane unseen and blends; the second one may copy.
            Engine.Draw("Picture", "Full", X, Y, 255);
            Engine.Draw("Picture", "Covered", X, Y, 255);
            const TZorSurface* Full = Engine.FindSurface("Full");
            const TZorSurface* Covered = Engine.FindSurface("Covered");
            ASSERT_EQ(Full->Pixels, Covered->Pixels)
                << FormName(Form) << " round " << Round << ": " << Width << " x " << Height << " at " << X << ","
                << Y;
        }
    }
}
