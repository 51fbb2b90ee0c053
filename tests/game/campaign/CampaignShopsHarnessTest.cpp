#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/DialogEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <sstream>

// The later shops and their stories on the real sample data, headless: a level of each
// shop is started as the map starts one and played for a while, and each story is played
// and skipped. Frames are saved under build/golden/ for a player's eye.

namespace {

// The log's error lines written since Since characters of it.
std::string ErrorsSince(const TGameHarness& H, size_t Since) {
    std::istringstream In(H.Log().substr(Since));
    std::string Line;
    std::string Errors;
    while (std::getline(In, Line)) {
        if (Line.find("ERROR") != std::string::npos || Line.find("not found") != std::string::npos) {
            Errors += Line + "\n";
        }
    }
    return Errors;
}

// A new game past the opening story, on the first level of the first shop.
void PastTheOpeningStory(TGameHarness& H) {
    NewGameWithStorySkipped(H);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(50);
}

} // namespace

TEST(CampaignShops, EachLaterShopOpensItsDoorsAndFillsWithCustomers) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    PastTheOpeningStory(H);
    ASSERT_FALSE(HasFatalFailure());
    TGame& G = H.GameObject();
    const std::string Folder = H.Form().ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\";
    for (int32_t E = 2; E <= 7; ++E) {
        SCOPED_TRACE("shop " + std::to_string(E));
        const size_t LogFrom = H.Log().size();
        G.Player.CurrentEpisod = E;
        G.Player.CurrentLevel = 1;
        G.LoadEpisod("Scene" + std::to_string(E) + ".xml", Folder);
        ASSERT_EQ(G.LevelCount, 7);
        G.Player.Upgrades = G.StartZones;
        G.Player.Upgrades.push_back(201);
        ASSERT_TRUE(G.LoadLevel(G.Player.CurrentLevel));
        G.PreStartLevel();
        G.StartLevel();
        H.RunFrames(20);
        ASSERT_NE(H.Windows().GetTopModal(), nullptr);
        EXPECT_EQ(H.Windows().GetTopModal()->Name(), "WBeforeLevel");
        H.Form().WBeforeLevel_BOk_MouseUp();
        // The light tour, the doors opening and the first customers coming in.
        H.RunFrames(900);
        EXPECT_EQ(G.State, TGameState::GamePlay);
        EXPECT_FALSE(G.ShopClosed);
        EXPECT_FALSE(G.Persons.empty());
        EXPECT_TRUE(H.SaveFrame("Shop" + std::to_string(E)));
        EXPECT_EQ(ErrorsSince(H, LogFrom), "");
    }
}

TEST(CampaignShops, EachLaterStoryPlaysAndCanBeSkipped) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    PastTheOpeningStory(H);
    ASSERT_FALSE(HasFatalFailure());
    TGame& G = H.GameObject();
    for (int32_t E = 3; E <= 7; ++E) {
        SCOPED_TRACE("story " + std::to_string(E));
        const size_t LogFrom = H.Log().size();
        G.Player.CurrentEpisod = E;
        G.ShowBeforeMap();
        ASSERT_TRUE(H.RunUntil([&] { return G.State == TGameState::Dialog; }, 50));
        ASSERT_NE(G.Level.Dialog, nullptr);
        // Past the drive, with the first line typed out.
        H.RunFrames(250);
        EXPECT_TRUE(H.SaveFrame("Story" + std::to_string(E)));
        // Past the drive's two lines, in the new shop with its first line typed out.
        const TDialog& D = *G.Level.Dialog;
        for (int32_t Press = 0; Press < 12 && D.FindObject("Shop") < 0; ++Press) {
            H.Click(400, 300);
            H.RunFrames(60);
        }
        ASSERT_TRUE(H.RunUntil([&] { return D.FindObject("WGame_LDialog1_") >= 0; }, 300));
        H.RunFrames(120);
        EXPECT_TRUE(H.SaveFrame("Story" + std::to_string(E) + "Shop"));
        ASSERT_TRUE(H.ClickControl("WGame_BSkip"));
        // The skip leads past the story's EndForSkip and on to the map.
        EXPECT_TRUE(H.RunUntil([&] { return G.State != TGameState::Dialog; }, 500));
        H.RunFrames(20);
        EXPECT_EQ(ErrorsSince(H, LogFrom), "");
    }
}
