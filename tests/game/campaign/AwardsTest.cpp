/*
 * Runs the game's own handlers and drawing methods on a TMapRig and checks what they leave behind:
 * window properties, running effects, game state and pixels. Each test builds its own rig and sets
 * the TGame fields it needs, so no level has to be played first. Where timing matters, the rig's
 * clock is set by hand. The awards room goes back to the state it was opened from, so tests of its
 * closing open it through a handler first. The chart is drawn from plain grey pictures, and single
 * pixels are read back.
 */
#include "MapRig.h"

#include <gtest/gtest.h>

// The invoice's awards, the awards room and the ultimate chart.

namespace {

// The invoice's fly-in effect of an award, made from a shipped effect for the test.
void StartInvoiceEffect(TMapRig& Rig, const std::string& Name, int64_t Start) {
    TZorSurfaceEngine& S = Rig.Surfaces();
    // The effect is loaded once per name, always from the same shipped file, so Name serves as a
    // label and says nothing about how the effect looks.
    if (S.GetEffectIndex(Name) < 0) {
        S.LoadEffectFromFile(Name, TMapRig::Source() + "GameFolder/Data/Effects/efExGoal.xml");
    }
    // The list has to exist before the effect is added to it below.
    if (S.GetEffectListIndex("Coins") < 0) {
        S.AddEffectList("Coins");
    }
    S.AddEffectToList(Name, "Coins", Name, static_cast<uint32_t>(Start), 0, 0);
}

} // namespace

TEST(Awards, AnAwardLabelLightsOneSecondAfterItsEffectStarted) {
    TMapRig Rig;
    Rig.G().State = TGameState::Complete;
    const int64_t Start = Rig.Clock.NowMs();
    StartInvoiceEffect(Rig, "efInvoiceCombo2.xml", Start);
    // At exactly 1000 ms the label must still be dim; one millisecond later it is lit and its
    // effect is gone. The clock is set before Sync and the tick, so that the tick works with the
    // new time.
    Rig.Clock.Set(Start + 1000);
    Rig.Sync();
    Rig.Form()._TickTimer_Complete();
    EXPECT_EQ(Rig.Property("WLevelComplete_LCombo2", "Enabled"), "False");
    EXPECT_NE(Rig.RunningEffect("efInvoiceCombo2.xml", "Coins"), nullptr);
    Rig.Clock.Set(Start + 1001);
    Rig.Sync();
    Rig.Form()._TickTimer_Complete();
    EXPECT_EQ(Rig.Property("WLevelComplete_LCombo2", "Enabled"), "True");
    EXPECT_EQ(Rig.Property("WLevelComplete_LCombo2", "PictureAlpha"), "255");
    EXPECT_EQ(Rig.RunningEffect("efInvoiceCombo2.xml", "Coins"), nullptr);
    // An award not won keeps its label dim.
    EXPECT_EQ(Rig.Property("WLevelComplete_LAllHappy", "Enabled"), "False");
    EXPECT_EQ(Rig.Property("WLevelComplete_LAllHappy", "PictureAlpha"), "80");
}

TEST(Awards, OnlyTheFirstPressOnTheInvoiceStopsTheCountUps) {
    TMapRig Rig;
    Rig.G().State = TGameState::Complete;
    Rig.G().InvoiceStopped = false;
    Rig.Press(10, 10);
    EXPECT_TRUE(Rig.G().InvoiceStopped);
    Rig.Press(10, 10);
    EXPECT_TRUE(Rig.G().InvoiceStopped);
}

TEST(Awards, TheRoomFromTheInvoiceFlashesTheLevelsAwards125MsApart) {
    TMapRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentEpisod = 2;
    G.Player.CurrentLevel = 3;
    // Zero means not won and any other value counts, -1 included, so these six fields give three
    // new awards. With AwardAllHappy at 0 and AwardAllVeryHappy at -1, the flash expected is
    // efFlashAllHappy.xml.
    G.AwardAllHappy = 0;
    G.AwardAllVeryHappy = -1;
    G.AwardCombo2 = 0;
    G.AwardCombo3 = 2;
    G.AwardDoubleGoal = 0;
    G.Award5Items = 1;
    G.State = TGameState::Complete;
    // Taken before the room opens, because the flashes are timed from that moment: Now, Now + 125
    // and Now + 250.
    const uint32_t Now = static_cast<uint32_t>(Rig.Clock.NowMs());
    Rig.Form().WLevelComplete_LCombo3_MouseUp();
    EXPECT_EQ(Rig.Top(), "WDecorations");
    EXPECT_EQ(G.State, TGameState::Menu);
    EXPECT_EQ(G.ReturnState, TGameState::Complete);
    EXPECT_EQ(G.Player.NewAwards, 3);
    const char* Flashes[] = {"efFlashAllHappy.xml", "efFlashCombo3.xml", "efFlash5Items.xml"};
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(Flashes[I]);
        const TZorParticleEffect* Flash = Rig.RunningEffect(Flashes[I], "Decoration");
        // An assertion that ends the test, since the next line reads through the pointer.
        ASSERT_NE(Flash, nullptr);
        EXPECT_EQ(Flash->StartTime, Now + 125u * static_cast<uint32_t>(I));
    }
    EXPECT_EQ(Rig.RunningEffect("efFlashAllVeryHappy.xml", "Decoration"), nullptr);

    // The first day of the first shop shows the room without flashes.
    G.Player.CurrentEpisod = 1;
    // The award fields still hold their three wins, so the count of 0 comes from the day alone.
    // The flash started by the first opening must be gone as well.
    G.Player.CurrentLevel = 0;
    Rig.Form().WLevelComplete_BDecorations_MouseUp();
    EXPECT_EQ(G.Player.NewAwards, 0);
    EXPECT_EQ(Rig.RunningEffect("efFlashAllHappy.xml", "Decoration"), nullptr);
}

TEST(Awards, CupsAndCountsFollowTheCounters) {
    TMapRig Rig;
    struct TCase {
        int32_t Cap;
        int32_t Vip;
        bool Cup, Count, VipCup, VipCount;
        const char* VipCaption;
    };
    // A cup shows from 1 and its count from 2. VIPs count in full tens: 9 gives 0, 15 gives 1, and
    // both 20 and 25 give 2.
    const TCase Cases[] = {
        {0, 9, false, false, false, false, "0"},
        {1, 15, true, false, true, false, "1"},
        {2, 25, true, true, true, true, "2"},
        {15, 20, true, true, true, true, "2"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Cap) + " " + std::to_string(C.Vip));
        // The counters go by position: the first feeds the all-happy cup, the third the double
        // combo and the seventh the VIPs. The rest stay 0, which keeps the triple combo hidden.
        Rig.G().Player.Caps = {C.Cap, 0, C.Cap, 0, 0, 0, C.Vip};
        Rig.G().FillDecorations();
        EXPECT_EQ(Rig.Visible("WDecorations_LAllHappy"), C.Cup);
        EXPECT_EQ(Rig.Visible("WDecorations_LAllHappyCount"), C.Count);
        EXPECT_EQ(Rig.Visible("WDecorations_LDoubleCombo"), C.Cup);
        EXPECT_EQ(Rig.Property("WDecorations_LDoubleComboCount", "Caption"), std::to_string(C.Cap));
        EXPECT_FALSE(Rig.Visible("WDecorations_LTripleCombo"));
        EXPECT_EQ(Rig.Visible("WDecorations_LVIP"), C.VipCup);
        EXPECT_EQ(Rig.Visible("WDecorations_LVIPCount"), C.VipCount);
        EXPECT_EQ(Rig.Property("WDecorations_LVIPCount", "Caption"), C.VipCaption);
    }
    // A profile with too few counters shows empty shelves.
    Rig.G().Player.Caps = {3};
    Rig.G().FillDecorations();
    // The one counter present is still used: 3 is above 1, so its count shows, while the missing
    // VIP counter hides that cup.
    EXPECT_TRUE(Rig.Visible("WDecorations_LAllHappyCount"));
    EXPECT_FALSE(Rig.Visible("WDecorations_LVIP"));
    EXPECT_FALSE(Rig.Logged("TGame.FillDecorations"));
}

TEST(Awards, TheRoomReturnsToWhereItWasOpened) {
    struct TCase {
        const char* Opener;
        TGameState State;
        std::vector<std::string> Shown; // bottom to top, after the room closes
    };
    const TCase Cases[] = {
        {"WMap_BPrizesRoom_MouseUp", TGameState::Map, {"WMap"}},
        {"WTitle_BPrizes_MouseUp", TGameState::Title, {"WTitle"}},
        {"WGameMenu_BDecorations_MouseUp", TGameState::Menu, {"WGame", "WGameMenu"}},
        {"WLevelComplete_BDecorations_MouseUp", TGameState::Complete, {"WGame", "WLevelComplete"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Opener);
        TMapRig Rig;
        // A state that differs from the one expected at the end in three of the four cases, so
        // there the opener and the closing handler must have set it.
        Rig.G().State = TGameState::Menu;
        Rig.Form().Handlers().Call(C.Opener);
        if (std::string(C.Opener) == "WGameMenu_BDecorations_MouseUp") {
            EXPECT_EQ(Rig.Top(), ""); // the button's script shows the room
            Rig.Windows().ShowModal("WDecorations");
        }
        EXPECT_EQ(Rig.Top(), "WDecorations");
        // Closing takes two steps: the handler restores the state and the windows beneath, then
        // HideModal, standing for the button's script, takes the room off the top.
        Rig.Form().WDecorations_BContinue_MouseUp();
        EXPECT_EQ(Rig.Top(), "WDecorations"); // on top until its script closes it
        Rig.Windows().HideModal("WDecorations");
        EXPECT_EQ(Rig.G().State, C.State);
        for (const std::string& Window : C.Shown) {
            EXPECT_TRUE(Rig.Windows().IsInModalList(Window)) << Window;
        }
        EXPECT_EQ(Rig.Top(), C.Shown.back());
    }
}

TEST(Awards, TheInvoiceComesBackFromTheRoomWithoutItsOpeningEffect) {
    TMapRig Rig;
    Rig.Form().WLevelComplete_BDecorations_MouseUp();
    Rig.Form().WDecorations_BContinue_MouseUp();
    EXPECT_EQ(Rig.Property("WLevelComplete", "OpeningEffectName"), "");
}

TEST(Awards, DebugKeysPlaceTheInvoiceCountsOnlyInTheDebugMode) {
    TMapRig Rig;
    TGame& G = Rig.G();
    G.PosOutfits = {10, 20};
    G.ShiftOutfits = {1, 2};
    // LastKey lives outside the test and the handler reads it, so it is set before the call. The
    // same 'T' is handled twice, first with the mode off, then on.
    LastKey = 'T';
    Rig.Form().DebugMode = 0;
    Rig.Form()._KeyDown_Complete();
    EXPECT_EQ(G.PosOutfits.X, 10);
    Rig.Form().DebugMode = 913;
    Rig.Form()._KeyDown_Complete();
    EXPECT_EQ(G.PosOutfits.X, 11);
    // The label sits at position plus shift plus a fixed offset: 11 + 1 + 100 = 112 across and 20
    // + 2 + 50 = 72 down.
    EXPECT_EQ(Rig.Property("WLevelComplete_LClothesCount", "Left"), std::to_string(11 + 1 + 100));
    EXPECT_EQ(Rig.Property("WLevelComplete_LClothesCount", "Top"), std::to_string(20 + 2 + 50));
    LastKey = 'Y';
    Rig.Form()._KeyDown_Complete();
    EXPECT_EQ(G.ShiftOutfits.Y, 1);
}

namespace {

// The chart's pictures as plain grey blocks, each of its own shade.
struct TChart {
    explicit TChart(TMapRig& Rig) : S(Rig.Surfaces()) {
        // Each shade differs, so one pixel tells which picture was drawn there. The pictures are
        // 200 high, enough for the longest bar of 170.
        const std::pair<const char*, uint8_t> Bars[] = {{"UltimateBarRed.png", 50},
                                                        {"UltimateBarYellow.png", 100},
                                                        {"UltimateBarGreen.png", 150},
                                                        {"UltimateBarElite.png", 200},
                                                        {"UltimateEndLine.png", 250}};
        S.CreateSurface("UltimateChart.png", 1, 1, "", 0, false, 255);
        S.FillSurfaceByValue("UltimateChart.png", 10);
        for (const auto& [Name, Shade] : Bars) {
            S.CreateSurface(Name, 28, 200, "", 0, false, 255);
            S.FillSurfaceByValue(Name, Shade);
        }
        // The 800 here must match the row width used in Shade.
        S.CreateSurface("Chart", 800, 600, "", 0, false, 255);
    }
    int Shade(int X, int Y) {
        const TZorSurface* Chart = S.FindSurface("Chart");
        // Pixels are stored row by row with three bytes each. The pictures are grey, so the first
        // byte is enough: (152, 310) is read at (310 * 800 + 152) * 3 = 744456.
        return Chart->Pixels[(static_cast<size_t>(Y) * 800 + static_cast<size_t>(X)) * 3];
    }
    void Draw(const TIntegers& Results, TGame& G) {
        // Cleared first, so that bars of an earlier draw can't be taken for new ones.
        S.FillSurfaceByValue("Chart", 0);
        G.UltimateResults = Results;
        G.DrawGraphInvoice("Chart");
    }
    // A reference into the rig, which therefore has to outlive the chart.
    TZorSurfaceEngine& S;
};

} // namespace

TEST(Awards, TheUltimateChartCapsItsBarsAndEndsAfterTheLastRound) {
    TMapRig Rig;
    TChart Chart(Rig);
    // A bar is 0.85 pixels high per point and stands on row 310: 200 gives 170, so its top is 140,
    // and 50 gives 42.5, so its top is 267.5 before rounding. Rounds are 24 pixels apart from 150,
    // and the X values below each fall within one round's column.
    Chart.Draw({0, 300, 100, 50}, Rig.G());
    // A round of 0: one red pixel at 310.
    EXPECT_EQ(Chart.Shade(152, 310), 50);
    EXPECT_EQ(Chart.Shade(152, 309), 0);
    // Above 200 counts as 200: an elite bar of 170 pixels from 140.
    EXPECT_EQ(Chart.Shade(185, 140), 200);
    EXPECT_EQ(Chart.Shade(185, 139), 0);
    // 100: from 225, 85 high, green; 50: from 268 (267.5 rounds to even), 42 high, yellow.
    EXPECT_EQ(Chart.Shade(210, 225), 150);
    EXPECT_EQ(Chart.Shade(210, 224), 0);
    EXPECT_EQ(Chart.Shade(240, 268), 100);
    EXPECT_EQ(Chart.Shade(240, 267), 0);
    // The end line after the fourth round.
    EXPECT_EQ(Chart.Shade(150 + 24 * 4, 161), 250);

    // 20 rounds still get the end line, 21 do not. Results of 10 make bars under 10 pixels high,
    // far below row 161, so they can't be mistaken for the line.
    Chart.Draw(TIntegers(21, 10), Rig.G());
    EXPECT_NE(Chart.Shade(150 + 24 * 21 + 20, 161), 250);
    Chart.Draw(TIntegers(20, 10), Rig.G());
    EXPECT_EQ(Chart.Shade(150 + 24 * 20 + 20, 161), 250);
    EXPECT_FALSE(Rig.Logged("TGame.DrawGraphInvoice"));
}
