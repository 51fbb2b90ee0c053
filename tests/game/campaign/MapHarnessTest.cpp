#include "game/GameHarness.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

// The map and the awards room on the game's data, played by input: continuing a saved
// campaign to the map, scrolling it, hovering a finished shop, the awards room from the
// map, and the story before the second shop leading to its map.

namespace {

std::string TopName(const TGameHarness& H) {
    const TZorForm* Top = H.Windows().GetTopModal();
    return Top ? Top->Name() : std::string();
}

bool WaitFor(TGameHarness& H, const std::string& Window) {
    const bool Shown = H.RunUntil([&] { return TopName(H) == Window; }, 600);
    H.RunFrames(40);
    return Shown;
}

void MoveTo(TGameHarness& H, int32_t X, int32_t Y) {
    TInputEvent Move;
    Move.Kind = TInputKind::MouseMove;
    Move.X = X;
    Move.Y = Y;
    H.At(-1, Move);
}

// A new player on the title whose campaign stands at the first shop's fourth day, with
// the campaign won once before and a few awards.
void ToTheTitleWithACampaign(TGameHarness& H) {
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 2000));
    ASSERT_TRUE(WaitFor(H, "WYourName"));
    H.ClickControl("WYourName_EYourName");
    H.RunFrames(3);
    H.Type("Mara");
    H.RunFrames(5);
    ASSERT_TRUE(H.ClickControl("WYourName_BOk"));
    ASSERT_TRUE(WaitFor(H, "WTitle"));
    TPlayer& Player = H.GameObject().Player;
    Player.CurrentEpisod = 1;
    Player.CurrentLevel = 3;
    Player.Caps = {3, 1, 0, 2, 0, 1, 25};
    PlayersHolder->SetInteger("WinGame", 1, -1);
    PlayersHolder->SetIntegerArray("Levels", {1, 0, 1});
}

} // namespace

TEST(MapOnTheData, ContinueToTheMapScrollItAndHoverAFinishedShop) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToTheTitleWithACampaign(H);
    EXPECT_TRUE(H.SaveFrame("TitleAwardsButton"));
    // The awards room from the title, and back.
    ASSERT_TRUE(H.ClickControl("WTitle_BPrizes"));
    ASSERT_TRUE(WaitFor(H, "WDecorations"));
    ASSERT_TRUE(H.ClickControl("WDecorations_BContinue"));
    ASSERT_TRUE(WaitFor(H, "WTitle"));
    EXPECT_EQ(H.GameObject().State, TGameState::Title);
    ASSERT_TRUE(H.ClickControl("WTitle_BPlay"));
    ASSERT_TRUE(WaitFor(H, "WContinue"));
    ASSERT_TRUE(H.ClickControl("WContinue_BPlaySaved"));
    ASSERT_TRUE(H.RunUntil([&] { return H.GameObject().State == TGameState::Map; }, 200));
    MoveTo(H, 400, 450);
    H.RunFrames(20);
    EXPECT_EQ(TopName(H), "WMap");
    EXPECT_TRUE(H.SaveFrame("Map"));

    // Holding the right arrow scrolls the map; letting go stops it.
    ASSERT_EQ(H.GameObject().MapShift, 0);
    const int32_t ArrowX =
        static_cast<int32_t>(H.Windows().GetObjectValue("WMap_BRight", "Left").AsInteger()) + 20;
    const int32_t ArrowY =
        static_cast<int32_t>(H.Windows().GetObjectValue("WMap_BRight", "Top").AsInteger()) + 30;
    MoveTo(H, ArrowX, ArrowY);
    H.RunFrames(2);
    TInputEvent Press;
    Press.Kind = TInputKind::MouseDown;
    Press.X = ArrowX;
    Press.Y = ArrowY;
    H.At(-1, Press);
    H.RunFrames(25);
    TInputEvent Release = Press;
    Release.Kind = TInputKind::MouseUp;
    H.At(-1, Release);
    H.RunFrames(2);
    const int32_t Held = H.GameObject().MapShift;
    EXPECT_GT(Held, 50);
    H.RunFrames(10);
    EXPECT_EQ(H.GameObject().MapShift, Held);

    // The pointer at the right edge scrolls the map to its end.
    const int32_t Before = H.GameObject().MapShift;
    MoveTo(H, 799, 300);
    H.RunFrames(300);
    EXPECT_GT(H.GameObject().MapShift, Before);
    EXPECT_EQ(H.GameObject().MapShift, 700);
    MoveTo(H, 400, 450);
    H.RunFrames(5);
    EXPECT_TRUE(H.SaveFrame("MapScrolled"));

    // A finished shop under the pointer offers the ultimate round.
    const TRect& Shop = H.GameObject().RectOnMap[6];
    MoveTo(H, (Shop.Left + Shop.Right) / 2 - 700, (Shop.Top + Shop.Bottom) / 2);
    H.RunFrames(20);
    EXPECT_EQ(H.Windows().GetObjectValue("WDecorations_ELHintUltimate", "Visible").AsString(), "True");
    EXPECT_TRUE(H.SaveFrame("MapHover"));

    // The awards room from the map, and back.
    MoveTo(H, 400, 450);
    H.RunFrames(5);
    ASSERT_TRUE(H.ClickControl("WMap_BPrizesRoom"));
    ASSERT_TRUE(WaitFor(H, "WDecorations"));
    EXPECT_TRUE(H.SaveFrame("Awards"));
    ASSERT_TRUE(H.ClickControl("WDecorations_BContinue"));
    ASSERT_TRUE(WaitFor(H, "WMap"));
    EXPECT_EQ(H.GameObject().State, TGameState::Map);
    EXPECT_FALSE(H.LogContains("Error loading file!"));
    EXPECT_FALSE(H.LogContains("TGame.ShowMap"));
    EXPECT_FALSE(H.LogContains("_DrawMemorySurface_Map"));

    // Between days nothing can be lost: the map's menu button goes straight to the title.
    ASSERT_TRUE(H.ClickControl("WMap_BQuit"));
    H.RunFrames(2);
    EXPECT_NE(TopName(H), "WAbortLevel");
    ASSERT_TRUE(WaitFor(H, "WTitle"));
    EXPECT_EQ(H.GameObject().State, TGameState::Title);
}

TEST(MapOnTheData, TheStoryOfTheSecondShopLeadsToItsMap) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToTheTitleWithACampaign(H);
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 2;
    G.Player.CurrentLevel = 0;
    G.ShowBeforeMap();
    ASSERT_EQ(G.State, TGameState::Dialog);
    H.RunFrames(200);
    EXPECT_TRUE(H.SaveFrame("Story2"));
    // Each press moves the story on; it ends on the map of the second shop.
    for (int I = 0; I < 12 && G.State != TGameState::Map; ++I) {
        H.Click(400, 300);
        H.RunFrames(150);
    }
    ASSERT_EQ(G.State, TGameState::Map);
    H.RunFrames(20);
    EXPECT_TRUE(G.ShowJenInMap);
    EXPECT_TRUE(H.SaveFrame("Story2Map"));
    EXPECT_FALSE(H.LogContains("Dialog_Story_2.xml"));
}

TEST(MapOnTheData, AfterTheLastShopTheHeroinesClosingAdviceStandsOverTheMap) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    ToTheTitleWithACampaign(H);
    TGame& G = H.GameObject();
    G.Player.CurrentEpisod = 8;
    G.Player.CurrentLevel = 0;
    G.ShowJenInMap = true;
    G.ShowMap(true, true);
    H.RunFrames(80);
    EXPECT_EQ(G.FinalAdviceStep, 1);
    EXPECT_EQ(H.Windows().GetObjectValue("WMap_BPlay", "Visible").AsString(), "False");
    EXPECT_TRUE(H.SaveFrame("MapAfterLastShop"));
    EXPECT_FALSE(H.LogContains("TGame.ShowMap"));
    EXPECT_FALSE(H.LogContains("TGame.ShowHints"));
}
