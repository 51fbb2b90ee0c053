#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"

#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/AdviceArrows.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Every advice that shows an arrow, on the screen where the game shows it, on the real
// sample data: only that advice's arrow is visible, its tip lies on the control or the
// place of the shop its text names, and it covers no figure of the play screen's panel.
// A frame of each is saved under build/golden/Pointers/.

namespace {

// How far the tip may lie from what it points at.
constexpr double kNearEnough = 16.0;
// The play screen's clock, drawn by the panel picture.
const TRect kClock{502, 4, 548, 50};
// The coupons' plate.
const TRect kCoupons{0, 508, 130, 600};

TRect ControlRect(TGameHarness& H, const std::string& Name) {
    const auto* Object = dynamic_cast<const TZorInterfaceObject*>(H.Windows().GetObjectByName(Name));
    if (!Object) {
        ADD_FAILURE() << Name << " not found";
        return {};
    }
    const TPoint At = Object->GetAbsolutePos();
    const auto Size = [&](const char* Prop) {
        return static_cast<int32_t>(H.Windows().GetObjectValue(Name, Prop).AsInteger());
    };
    return {At.X, At.Y, At.X + Size("Width"), At.Y + Size("Height")};
}

bool Visible(TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Visible").AsString() == "True";
}

double Distance(TPoint P, const TRect& R) {
    const double DX = std::max({R.Left - P.X, 0, P.X - R.Right});
    const double DY = std::max({R.Top - P.Y, 0, P.Y - R.Bottom});
    return std::sqrt(DX * DX + DY * DY);
}

bool Overlap(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// The part of an arrow's picture that is drawn (its polygon and shadow).
TRect DrawnPart(const TRect& Picture) {
    constexpr int32_t Margin = 8;
    return {Picture.Left + Margin, Picture.Top + Margin, Picture.Right - Margin, Picture.Bottom - Margin};
}

// The figures of the play screen's panel that is shown now.
std::vector<TRect> PanelFigures(TGameHarness& H) {
    std::vector<TRect> Figures;
    const bool Ultimate = H.GameObject().UltimateMode;
    const std::vector<std::string> Names =
        Ultimate
            ? std::vector<std::string>{"WGame_TFUltimate_LGoalCount", "WGame_TFUltimate_LRevenueCount",
                                       "WGame_TFUltimate_LProgress"}
            : std::vector<std::string>{"WGame_TFStandart_LGoalCount", "WGame_TFStandart_LExGoalCount",
                                       "WGame_TFStandart_LCurrentCashCount", "WGame_TFStandart_LProgress"};
    for (const std::string& Name : Names) {
        Figures.push_back(ControlRect(H, Name));
    }
    for (const char* Day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
        const std::string Name = std::string("WGame_TFStandart_L") + Day;
        if (!Ultimate && Visible(H, Name)) {
            Figures.push_back(ControlRect(H, Name));
        }
    }
    if (!Ultimate) {
        Figures.push_back(kClock);
    }
    return Figures;
}

struct TTally {
    int32_t Checked = 0;
    int32_t OnTarget = 0;
};

// Advice N shown as the game shows it, then checked against the place its text names.
void Check(TGameHarness& H, TTally& Tally, const std::string& Name, int32_t N, int32_t Zone,
           const std::function<TRect()>& Target, bool OnPlayScreen) {
    SCOPED_TRACE(Name);
    TGame& G = H.GameObject();
    if (N > 0) {
        G.ShowHints(N, 0, 0, Zone, -1);
    }
    H.RunFrames(3);
    H.SaveFrame("Pointers/" + Name);
    ++Tally.Checked;
    const TZorForm* Top = H.Windows().GetTopModal();
    ASSERT_TRUE(Top && Top->Name() == "WGrannyAdvice") << "top " << TopName(H);
    const TRect Window = ControlRect(H, "WGrannyAdvice");
    std::vector<int32_t> Shown;
    for (int32_t Arrow = 1; Arrow <= kArrowCount; ++Arrow) {
        if (Visible(H, AdviceArrowName(Arrow))) {
            Shown.push_back(Arrow);
        }
    }
    ASSERT_EQ(Shown.size(), 1u) << "arrows shown: " << Shown.size();
    const int32_t Arrow = Shown[0];
    const TRect Picture = ControlRect(H, AdviceArrowName(Arrow));
    const TPoint Tip = ArrowTipAt(Arrow, Picture.Left, Picture.Top);
    const TRect Aim = Target();
    bool Good = Distance(Tip, Aim) <= kNearEnough;
    EXPECT_TRUE(Good) << "arrow " << Arrow << " tip " << Tip.X << "," << Tip.Y << " aim " << Aim.Left << ","
                      << Aim.Top << "-" << Aim.Right << "," << Aim.Bottom;
    // The whole arrow on the screen, clear of the adviser's window.
    const TRect Drawn = DrawnPart(Picture);
    const bool OnScreen = Drawn.Left >= 0 && Drawn.Top >= 0 && Drawn.Right <= 800 && Drawn.Bottom <= 600;
    EXPECT_TRUE(OnScreen) << "arrow " << Arrow << " at " << Picture.Left << "," << Picture.Top;
    EXPECT_FALSE(Overlap(Drawn, Window)) << "arrow " << Arrow << " over the adviser";
    EXPECT_FALSE(Overlap(Aim, Window)) << "the adviser hides what the arrow names";
    Good = Good && OnScreen && !Overlap(Drawn, Window) && !Overlap(Aim, Window);
    if (OnPlayScreen) {
        for (const TRect& Figure : PanelFigures(H)) {
            if (Figure == Aim) {
                continue;
            }
            const bool Covers = Overlap(Drawn, Figure);
            EXPECT_FALSE(Covers) << "arrow " << Arrow << " covers the figure at " << Figure.Left << ","
                                 << Figure.Top;
            Good = Good && !Covers;
        }
    }
    Tally.OnTarget += Good ? 1 : 0;
}

// The adviser closed as a click closes it, with the clock running again.
void CloseAdvice(TGameHarness& H) {
    TGame& G = H.GameObject();
    const TZorForm* Top = H.Windows().GetTopModal();
    if (Top && Top->Name() == "WGrannyAdvice") {
        H.Windows().HideTopModal();
    }
    if (G.Paused) {
        G.ReInitTimers();
    }
    H.RunFrames(2);
}

// Level Level of shop Shop started as the map starts it, with no lesson running, up to
// play with the lights on.
void OpenLevel(TGameHarness& H, int32_t Shop, int32_t Level, bool Ultimate) {
    TGame& G = H.GameObject();
    StartShopLevel(H, Shop, Level, Ultimate);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    G.HintStep = 100000;
    if (!Ultimate) {
        ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WBeforeLevel"; }, 200)) << "top " << TopName(H);
        H.RunFrames(20);
        ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    }
    ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::GamePlay && TopName(H) == "WGame"; }, 300))
        << "top " << TopName(H);
    H.RunFrames(250); // the light tour
    G.HintStep = 100000;
}

std::function<TRect()> ZoneWithId(TGameHarness& H, int32_t ID) {
    return [&H, ID] {
        TGame& G = H.GameObject();
        const int32_t Z = G.GetZoneByID(ID);
        return Z >= 0 ? G.Zones[static_cast<size_t>(Z)].Rect : TRect{};
    };
}

int32_t FirstZoneOfType(TGame& G, tZoneTypes Type) {
    for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
        if (G.Zones[Z].Type == Type && G.Zones[Z].Installed && !G.Zones[Z].Picture.empty()) {
            return static_cast<int32_t>(Z);
        }
    }
    return -1;
}

std::function<TRect()> ZoneOfType(TGameHarness& H, tZoneTypes Type) {
    return [&H, Type] {
        TGame& G = H.GameObject();
        const int32_t Z = FirstZoneOfType(G, Type);
        return Z >= 0 ? G.Zones[static_cast<size_t>(Z)].Rect : TRect{};
    };
}

std::function<TRect()> Control(TGameHarness& H, const std::string& Name) {
    return [&H, Name] { return ControlRect(H, Name); };
}

std::function<TRect()> Fixed(TRect R) {
    return [R] { return R; };
}

// The first award the invoice lights.
std::function<TRect()> FirstAward(TGameHarness& H) {
    return [&H] {
        for (const char* Label :
             {"WLevelComplete_LAllHappy", "WLevelComplete_LAllVeryHappy", "WLevelComplete_LCombo2",
              "WLevelComplete_LCombo3", "WLevelComplete_LDoubleGoal", "WLevelComplete_L5Items"}) {
            if (H.Windows().GetObjectValue(Label, "Enabled").AsString() == "True") {
                return ControlRect(H, Label);
            }
        }
        return TRect{};
    };
}

// The VIP's wish card, drawn at the left edge.
std::function<TRect()> WishCard(TGameHarness& H) {
    return [&H] {
        TPoint Size;
        H.Form().SurfaceEngine->GetSurfaceSize("Buffer", Size);
        return TRect{0, 65, Size.X, 65 + Size.Y};
    };
}

} // namespace

TEST(AdvicePointers, EachArrowAloneOnWhatItsTextNames) {
    SKIP_WITHOUT_DATA();
    ForceFolders(GoldenFolder() + "Pointers/");
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Iris");
    ASSERT_FALSE(HasFatalFailure());
    H.RunFrames(30);
    TTally Tally;
    TGame& G = H.GameObject();

    // The first shop: the panel, the coupons and the places of the shop floor, one advice
    // after the other, each closed as a click closes it.
    OpenLevel(H, 1, 3, false);
    ASSERT_FALSE(HasFatalFailure());
    G.Player.Discount = 1; // the coupons' plate shows
    const struct {
        const char* Name;
        int32_t N;
        int32_t Zone;
        std::function<TRect()> Target;
    } Floor[] = {
        {"Goal", 7, -1, Control(H, "WGame_TFStandart_LGoalCount")},
        {"Clock", 8, -1, Fixed(kClock)},
        {"DirtyFittingRoom", 13, 6, ZoneWithId(H, 6)},
        {"DirtySeat", 13, 1, ZoneWithId(H, 1)},
        {"Coupon", 14, -1, Fixed(kCoupons)},
        {"CouponDrag", 15, -1, Fixed(kCoupons)},
        {"VipSeat1", 16, 1, ZoneWithId(H, 1)},
        {"VipSeat3", 16, 3, ZoneWithId(H, 3)},
        {"AnySeat2", 37, 2, ZoneWithId(H, 2)},
        {"CashDesk", 42, -1, ZoneOfType(H, ztKassa)},
        {"Shoes9", 43, 9, ZoneWithId(H, 9)},
        {"Shoes10", 43, 10, ZoneWithId(H, 10)},
    };
    for (const auto& Case : Floor) {
        Check(H, Tally, Case.Name, Case.N, Case.Zone, Case.Target, true);
        CloseAdvice(H);
    }

    // The new goods of shops 2, 3 and 4.
    const struct {
        int32_t Shop;
        int32_t N;
        tZoneTypes Type;
    } Goods[] = {{2, 25, ztGlove}, {3, 26, ztGlass}, {4, 27, ztBiju}};
    for (const auto& Case : Goods) {
        OpenLevel(H, Case.Shop, 0, false);
        ASSERT_FALSE(HasFatalFailure());
        Check(H, Tally, "NewGoods" + std::to_string(Case.Shop), Case.N, -1, ZoneOfType(H, Case.Type), true);
        CloseAdvice(H);
    }

    // The first ultimate game: its goal, a new counter, the hearts.
    OpenLevel(H, 1, 0, true);
    ASSERT_FALSE(HasFatalFailure());
    Check(H, Tally, "UltimateGoal", 34, -1, Control(H, "WGame_TFUltimate_LGoalCount"), true);
    CloseAdvice(H);
    const int32_t Counter = FirstZoneOfType(G, ztHats);
    ASSERT_GE(Counter, 0);
    Check(
        H, Tally, "UltimatePlace", 35, Counter, [&] { return G.Zones[static_cast<size_t>(Counter)].Rect; },
        true);
    CloseAdvice(H);
    Check(
        H, Tally, "UltimateHearts", 36, -1,
        [&] {
            const TRect First = ControlRect(H, "WGame_TFUltimate_LHeart1");
            const TRect Last = ControlRect(H, "WGame_TFUltimate_LHeart5");
            return TRect{First.Left, First.Top, Last.Right, Last.Bottom};
        },
        true);
    CloseAdvice(H);

    // A day won: the invoice's first awards, then the VIP round's two advices, as the game
    // shows them.
    OpenLevel(H, 1, 3, false);
    ASSERT_FALSE(HasFatalFailure());
    H.Form().TestingMode = ZorSettings().TestingCode;
    H.Key(112); // F1: the day won
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WLevelComplete"; }, 1000)) << "top " << TopName(H);
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WGrannyAdvice" && G.HintStep == 950; }, 400))
        << "top " << TopName(H);
    H.RunFrames(60);
    Check(H, Tally, "InvoiceAward", 0, -1, FirstAward(H), false);
    ClickTheAdvice(H);
    H.RunFrames(10);
    ASSERT_TRUE(H.ClickControl("WLevelComplete_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::Vip && TopName(H) == "WGrannyAdvice"; }, 300))
        << "top " << TopName(H);
    H.RunFrames(60);
    Check(H, Tally, "VipWishCard", 0, -1, WishCard(H), false);
    ASSERT_TRUE(H.ClickControl("WGrannyAdvice_BContinue"));
    H.RunFrames(30);
    Check(H, Tally, "VipParts", 0, -1, Control(H, "WVip_BLeftTop"), false);

    std::printf("ADVICE POINTERS: %d of %d\n", Tally.OnTarget, Tally.Checked);
    EXPECT_EQ(Tally.OnTarget, Tally.Checked);
    EXPECT_GE(Tally.Checked, 10);
    EXPECT_FALSE(H.LogContains("ShowHints"));
    // The coupon's hint and its arrow are controls of the play screen.
    EXPECT_FALSE(H.LogContains("LDiscountHint"));
}

// The pointer resting on the coupons shows their hint beside them, its arrow between the
// hint and the coupons.
TEST(AdvicePointers, TheCouponHintShowsBesideTheCoupons) {
    SKIP_WITHOUT_DATA();
    ForceFolders(GoldenFolder() + "Pointers/");
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Iris");
    ASSERT_FALSE(HasFatalFailure());
    H.RunFrames(30);
    OpenLevel(H, 1, 3, false);
    ASSERT_FALSE(HasFatalFailure());
    H.GameObject().Player.Discount = 2;
    TInputEvent Move;
    Move.Kind = TInputKind::MouseMove;
    Move.X = 30;
    Move.Y = 560;
    H.At(-1, Move);
    H.RunFrames(80);
    H.SaveFrame("Pointers/CouponHint");
    ASSERT_TRUE(Visible(H, "WGame_TFStandart_LDiscountHint"));
    ASSERT_TRUE(Visible(H, "WGame_TFStandart_LDiscountHintArrow"));
    const TRect Hint = ControlRect(H, "WGame_TFStandart_LDiscountHint");
    const TRect Arrow = ControlRect(H, "WGame_TFStandart_LDiscountHintArrow");
    EXPECT_LE(Distance({Arrow.Left, (Arrow.Top + Arrow.Bottom) / 2}, kCoupons), kNearEnough);
    EXPECT_LE(Arrow.Right, Hint.Left + 2);
    EXPECT_FALSE(Overlap(Hint, kCoupons));
    EXPECT_FALSE(H.LogContains("LDiscountHint"));
}
