#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

// A day of the first shop left to itself after its opening window: nobody is served, the
// goal is missed and the day ends in the game-over window; its frame saved under
// build/golden/ for a player's eye.

namespace {

TEST(LoseOnTheData, ADayWithoutInputEndsInTheGameOverWindow) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(10);

    // Thursday of the first shop (day index 3), started as the map's play button starts a
    // day whose shop window is skipped.
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 3;
    G.LoadEpisod("Scene1.xml", H.Form().ProgramFolder + "..\\GameFolder\\Data\\XMLS\\");
    G.Player.Upgrades = G.StartZones;
    ASSERT_TRUE(G.LoadLevel(3));
    H.Windows().HideModalList();
    G.PreStartLevel();
    G.StartLevel();
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WBeforeLevel"; }, 100));
    H.RunFrames(40);
    ASSERT_TRUE(H.ClickControl("WBeforeLevel_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::GamePlay; }, 50));
    G.HintStep = 100000; // a player past the lessons: the VIP customer's advice does not pause play

    // No more input: the day runs out.
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WGameOver"; }, 60000));
    H.RunFrames(60);
    MousePos = {700, 560};
    EXPECT_TRUE(H.SaveFrame("Level_Lose"));
    EXPECT_EQ(G.Player.TotalCoins, 0);
    EXPECT_EQ(G.Player.CurrentLevel, 3);
}

} // namespace
