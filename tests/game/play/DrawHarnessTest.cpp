#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

// A level of the first shop played for some seconds on the real sample data, its frame
// saved under build/golden/ for a player's eye.

namespace {

int32_t InTheShop(const TGame& G) {
    int32_t Count = 0;
    for (const tPerson& Person : G.Persons) {
        Count += Person.Graph == 1 ? 1 : 0;
    }
    return Count;
}

TEST(DrawOnTheData, ALevelInPlayShowsTheShopAndItsCustomers) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(10);

    // The fourth day of the first shop, started as a chosen level starts, with the shop's
    // starting zones.
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 3;
    G.LoadEpisod("Scene1.xml", H.Form().ProgramFolder + "..\\GameFolder\\Data\\XMLS\\");
    G.Player.Upgrades = G.StartZones;
    G.LoadLevel(3);
    H.Windows().HideModalList();
    G.PreStartLevel();
    G.StartLevel();
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WBeforeLevel"; }, 100));
    H.RunFrames(40);
    EXPECT_TRUE(H.SaveFrame("Level_Before"));
    ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::GamePlay; }, 50));
    G.HintStep = 100000; // no advice (the day's VIP customer has one) stops play

    // The light tour, then customers come in.
    ASSERT_TRUE(H.RunUntil([&] { return G.SofitOn[4] && InTheShop(G) >= 3; }, 3000));
    H.RunFrames(150);
    MousePos = {420, 300};
    EXPECT_TRUE(H.SaveFrame("Level_Drawn"));

    EXPECT_EQ(G.State, TGameState::GamePlay);
    EXPECT_FALSE(H.LogContains("TGame.Draw"));
    EXPECT_FALSE(H.LogContains("TGame.CreateSortPersByY"));
    EXPECT_FALSE(H.LogContains("_DrawMemorySurface_GamePlay"));
}

} // namespace
