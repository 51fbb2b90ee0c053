#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

// The VIP round played on the real sample data after the first shop's third level, with
// frames saved for a player's eye under build/golden/.

namespace {

// From the start to the first shop's fourth day (Thursday), won with F1; the level
// invoice's OK button opens the round with both VIPs of the day.
void ToTheRound(TGameHarness& H) {
    NewPlayerAtTheTitle(H, "Vera");
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    ASSERT_TRUE(H.ClickControl("WTitle_BPlay"));
    ASSERT_TRUE(H.RunUntil([&] { return InDialog(H); }, 100));
    H.RunFrames(60);
    ASSERT_TRUE(H.ClickControl("WGame_BSkip"));
    ASSERT_TRUE(H.RunUntil([&] { return !InDialog(H); }, 500));
    H.RunFrames(50);
    ASSERT_EQ(H.Form().DebugMode, ZorSettings().DebugCode);
    ASSERT_EQ(H.Form().TestingMode, ZorSettings().TestingCode);

    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 3;
    G.Player.Upgrades = G.StartZones;
    ASSERT_TRUE(G.LoadLevel(3));
    ASSERT_EQ(G.Level.VipTypes.size(), 2u);
    G.PreStartLevel();
    G.StartLevel();
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WBeforeLevel"; }, 100));
    H.RunFrames(40);
    ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    H.RunFrames(600); // the light tour, the doors opening and the first customers
    ASSERT_EQ(G.State, TGameState::GamePlay) << static_cast<int>(G.State) << " " << TopName(H);
    H.Key(112); // F1
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WLevelComplete"; }, 1000));
    H.RunFrames(400); // the labels count up
    EXPECT_TRUE(H.SaveFrame("Vip_LevelInvoice"));
    SendOnThePrizeAdvice(H);
    ASSERT_TRUE(H.ClickControl("WLevelComplete_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::Vip; }, 200))
        << static_cast<int>(G.State) << " " << TopName(H) << " " << G.InvoiceBooked;
    // The first round of the campaign opens with two advices, each sent on by a click.
    for (const char* Frame : {"Vip_Advice1", "Vip_Advice2"}) {
        H.RunFrames(60);
        ASSERT_EQ(TopName(H), "WGrannyAdvice") << Frame;
        EXPECT_TRUE(H.SaveFrame(Frame));
        ASSERT_TRUE(H.ClickControl("WGrannyAdvice_BContinue"));
    }
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WVip"; }, 100)) << TopName(H);
    H.RunFrames(30);
}

const char* const PartNames[] = {"Hat", "Glasses", "Top", "Bottom", "Shoes"};

// Dresses the VIP by the right arrows until every part is the wished one.
void DressByTheArrows(TGameHarness& H) {
    TGame& G = H.GameObject();
    for (int N : {0, 2, 3, 4}) {
        const TSelectKostum& Selector = G.SelectKostums[static_cast<size_t>(N)];
        const int32_t Size = static_cast<int32_t>(Selector.Items.size());
        const int32_t Steps = (G.VipWish[static_cast<size_t>(N)] - Selector.Current + Size) % Size;
        for (int32_t S = 0; S < Steps; ++S) {
            ASSERT_TRUE(H.ClickControl(std::string("WVip_BRight") + PartNames[N]));
            H.RunFrames(3);
        }
    }
}

} // namespace

TEST(VipOnTheData, TheRoundIsDressedTimedOutAndPaid) {
    SKIP_WITHOUT_DATA();
    TGameHarness H(WithTheCodes());
    ToTheRound(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    EXPECT_EQ(G.State, TGameState::Vip);
    EXPECT_EQ(TopName(H), "WVip");
    EXPECT_EQ(G.Level.VipTypes.size(), 2u);
    EXPECT_EQ(G.VipQueue.size(), 1u);
    EXPECT_EQ(G.Level.VipTime, 120);
    EXPECT_TRUE(H.SaveFrame("Vip_Start"));

    DressByTheArrows(H);
    EXPECT_EQ(G.VipMood, 100);
    EXPECT_EQ(H.Windows().GetObjectValue("WVip_LEmotion", "Picture").AsString(), "VipWoman1_E2.png");
    ASSERT_TRUE(H.ClickControl("WVip_BDone"));
    H.RunFrames(2);
    EXPECT_EQ(G.Player.Revenue, 200);
    EXPECT_TRUE(H.GameObject().VipDoneTime > 0);
    EXPECT_TRUE(H.Form().SurfaceEngine->GetEffectIndexInList(
                    "efVIPGreatJob.xml", H.Form().SurfaceEngine->GetEffectListIndex("Coins")) >= 0);
    EXPECT_EQ(G.Player.Caps.size() > 6 ? G.Player.Caps[6] : 0, 1);
    H.RunFrames(70);
    EXPECT_TRUE(H.SaveFrame("Vip_Stars"));

    // The second VIP comes in and is left to time out.
    ASSERT_TRUE(H.RunUntil([&] { return G.VipDoneTime == 0; }, 400));
    EXPECT_EQ(G.Level.VipTypes.size(), 1u);
    H.RunFrames(10);
    G.LevelStartTime -= (G.Level.VipTime - 6) * 1000; // six seconds left
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WVipInvoice"; }, 600));
    EXPECT_EQ(G.Level.VipTypes.size(), 0u);
    H.RunFrames(60);
    EXPECT_TRUE(H.SaveFrame("Vip_Invoice"));
    EXPECT_FALSE(H.LogContains("Error loading file"));

    const int32_t Total = G.Player.TotalCoins;
    const int32_t Earned = G.Player.Revenue;
    ASSERT_TRUE(H.ClickControl("WVipInvoice_BOK"));
    H.RunFrames(10);
    EXPECT_EQ(G.Player.TotalCoins, Total + Earned);
    EXPECT_NE(TopName(H), "WVipInvoice");
    EXPECT_TRUE(FileExists(H.SaveFolder() + "Players.dat"));
    // Thursday needs no upgrade: the map follows.
    EXPECT_TRUE(H.RunUntil([&] { return TopName(H) == "WMap"; }, 200)) << TopName(H);
    H.RunFrames(60);
    EXPECT_TRUE(H.SaveFrame("Vip_AfterTheRound"));
}

TEST(VipOnTheData, ASecondRunIsSkippedFromThePauseMenu) {
    SKIP_WITHOUT_DATA();
    TGameHarness H(WithTheCodes());
    ToTheRound(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    const int32_t Total = G.Player.TotalCoins;
    ASSERT_TRUE(H.ClickControl("WVip_BMenu"));
    H.RunFrames(20);
    EXPECT_EQ(G.State, TGameState::MenuBonus);
    ASSERT_TRUE(H.ClickControl("WGameMenuBonus_BSkipBonusLevel"));
    H.RunFrames(20);
    EXPECT_EQ(TopName(H), "WSkip");
    ASSERT_TRUE(H.ClickControl("WSkip_BOk"));
    H.RunFrames(20);
    EXPECT_EQ(G.Player.TotalCoins, Total);
    EXPECT_NE(TopName(H), "WSkip");
    EXPECT_NE(TopName(H), "WGameMenuBonus");
}
