#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/GameDemo.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The game menu, as its button in play opens it.
void OpenTheGameMenu(TGameHarness& H) {
    H.GameObject().State = TGameState::Menu;
    H.Windows().ShowModal("WGameMenu");
    H.RunFrames(30);
}

} // namespace

// The instructions window and the level editor on the real sample data, with frames
// saved for a player's eye under build/golden/.

TEST(InstructionsOnTheData, EveryDemoPagePlaysToItsRestart) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& Game = H.GameObject();
    OpenTheGameMenu(H);
    EXPECT_TRUE(H.SaveFrame("GameMenuInstructions"));
    ASSERT_TRUE(H.ClickControl("WGameMenu_BInstructions"));
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WInstructions"; }, 50));
    EXPECT_EQ(Game.State, TGameState::PlayDemo);
    EXPECT_EQ(Game.ReturnState, TGameState::Menu);

    struct TPage {
        int Page;
        const char* File;
        int ShotFrame; // the frame of the demo a player sees in the picture
    };
    const TPage Pages[] = {
        {6, "Demo.dat", 170}, {7, "Demo2.dat", 200}, {8, "Demo3.dat", 120}, {9, "Demo4.dat", 170}};
    for (const TPage& Page : Pages) {
        SCOPED_TRACE(Page.File);
        EXPECT_EQ(Game.DemoFile, Page.File);
        EXPECT_TRUE(Game.DemoPlaying);
        EXPECT_GT(Game.DemoList.Count(), 2);
        H.RunFrames(Page.ShotFrame);
        EXPECT_TRUE(H.SaveFrame("Instructions_" + std::to_string(Page.Page)));
        // The demo runs to its last line and starts again.
        const int64_t Start = Game.DemoStart;
        // On its way the demo opens the windows it takes, and closes them with their OK.
        std::set<std::string> Seen;
        bool OpenAtRestart = false;
        EXPECT_TRUE(H.RunUntil(
            [&] {
                Seen.insert(TopName(H));
                OpenAtRestart = TopName(H) != "WInstructions";
                return Game.DemoStart != Start;
            },
            1500));
        EXPECT_EQ(Game.DemoLine, 1);
        if (Page.Page == 7) {
            EXPECT_TRUE(Seen.count("WSelectOutfits"));
            EXPECT_TRUE(Seen.count("WSelectHat"));
            EXPECT_FALSE(OpenAtRestart);
        }
        const std::string Next = "WInstructions_TFPage" + std::to_string(Page.Page) + "_BNext";
        ASSERT_TRUE(H.ClickControl(Next));
        H.RunFrames(5);
    }
    EXPECT_EQ(Game.State, TGameState::Menu);
    EXPECT_TRUE(H.Windows().GetObjectValue("WInstructions_TFPage4", "Visible").AsBoolean());
    H.RunFrames(10);
    EXPECT_TRUE(H.SaveFrame("Instructions_4"));
    ASSERT_TRUE(H.ClickControl("WInstructions_TFPage4_BClose"));
    H.RunFrames(10);
    EXPECT_EQ(TopName(H), "WGameMenu");
    EXPECT_FALSE(H.LogContains("Error loading file!"));
    EXPECT_FALSE(H.LogContains("TGame.RunDemo"));
    EXPECT_FALSE(H.LogContains("TGame.DrawDemo"));
}

// A customer the demo carries hangs from the demo's hand: wherever the player's own
// pointer rests (here on the page's header), nothing is drawn there.
TEST(InstructionsOnTheData, ACarriedDemoCustomerHangsFromTheDemosHand) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& Game = H.GameObject();
    OpenTheGameMenu(H);
    ASSERT_TRUE(H.ClickControl("WGameMenu_BInstructions"));
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WInstructions"; }, 50));
    TInputEvent Move;
    Move.Kind = TInputKind::MouseMove;
    Move.X = 700;
    Move.Y = 60;
    H.At(-1, Move);
    H.RunFrames(40); // the page has faded in
    const std::vector<uint8_t> Before = H.FrameRGB();
    const auto Carried = [&] {
        const int32_t Index = Game.DragPersDemo[0];
        return Index >= 0 && static_cast<size_t>(Index) < Game.PersDemo.size() &&
               Game.PersDemo[static_cast<size_t>(Index)].Graph == 1;
    };
    ASSERT_TRUE(H.RunUntil(Carried, 1500));
    H.RunFrames(2);
    ASSERT_TRUE(Carried());
    const std::vector<uint8_t> During = H.FrameRGB();
    // The header below and around the player's pointer, the pointer's own picture left out.
    int32_t Changed = 0;
    for (int32_t Y = 0; Y < 110; ++Y) {
        for (int32_t X = 560; X < 800; ++X) {
            const bool UnderPointer = X >= 696 && X < 740 && Y >= 56 && Y < 100;
            const size_t At = (static_cast<size_t>(Y) * 800 + X) * 3;
            Changed +=
                !UnderPointer && (Before[At] != During[At] || Before[At + 1] != During[At + 1]) ? 1 : 0;
        }
    }
    EXPECT_EQ(Changed, 0);
}

TEST(InstructionsOnTheData, TheEditorMovesAPointAndAZoneAndSavesTheScene) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& Game = H.GameObject();
    H.Form().DebugMode = ZorSettings().DebugCode;
    H.Form().WGame_BEdit_MouseUp();
    H.RunFrames(5);
    ASSERT_EQ(Game.State, TGameState::Edit);
    ASSERT_FALSE(Game.JenPoints.empty());
    const TPoint Point = Game.JenPoints[3];
    H.Click(Point.X + 3, Point.Y);
    H.RunFrames(3);
    H.Key(39, {TShiftFlag::Ctrl});
    H.RunFrames(3);
    EXPECT_EQ(Game.JenPoints[3], (TPoint{Point.X + 10, Point.Y}));

    ASSERT_TRUE(H.ClickControl("WEditor_TFPanel_RBZones"));
    H.RunFrames(3);
    ASSERT_TRUE(Game.Editor.ZonesMode);
    const int32_t Zone = LevelServices::ZoneIndexByID(Game.Zones, 14);
    ASSERT_GE(Zone, 0);
    const TZones Before = Game.Zones[static_cast<size_t>(Zone)];
    H.Click((Before.Rect.Left + Before.Rect.Right) / 2, (Before.Rect.Top + Before.Rect.Bottom) / 2);
    H.RunFrames(3);
    EXPECT_EQ(Game.Editor.SelZone, Zone);
    H.Key(37, {TShiftFlag::Ctrl});
    H.Key(37, {TShiftFlag::Ctrl});
    H.RunFrames(10);
    EXPECT_EQ(Game.Zones[static_cast<size_t>(Zone)].PosPicture.X, Before.PosPicture.X - 20);
    EXPECT_TRUE(H.SaveFrame("Editor"));

    // Saved into a copy of the data folder, never over the built data.
    const std::string Copy = H.SaveFolder() + "EditedData/";
    std::filesystem::create_directories(Copy);
    Game.SaveEpisod("Scene1.xml", Copy);
    TGame Again;
    Again.LoadEpisod("Scene1.xml", Copy);
    EXPECT_EQ(Again.JenPoints, Game.JenPoints);
    EXPECT_EQ(Again.Zones.at(static_cast<size_t>(Zone)).PosPicture,
              Game.Zones[static_cast<size_t>(Zone)].PosPicture);

    ASSERT_TRUE(H.ClickControl("WEditor_TFPanel_BQuit"));
    H.RunFrames(3);
    EXPECT_EQ(Game.State, TGameState::GamePlay);
}
