/*
 * Sets a player's progress on the short fixture, opens the map with ShowMap and checks the
 * resulting shift, windows, effects and press targets. Scrolling, hovering and the figure's place
 * need Rig.Frame after that, because the tick and the drawing update them; presses and arrow
 * handlers are called directly. The tables that open the map build a new rig per case, so no shift
 * or running effect passes from one row to the next. MousePos is shared with the game, so a test
 * sets it before the frame that reads it.
 */
#include "MapRig.h"

#include <gtest/gtest.h>

// The episode map on the short map fixture: its data, the centring, the level points,
// scrolling, the last episode, the ultimate offer and the heroine's figure.

TEST(MapPoints, ReadsEachShopInOrderAndRefusesPathsAsEffectNames) {
    TMapRig Rig;
    TGame& G = Rig.G();
    EXPECT_EQ(G.RectOnMap[2], (TRect{300, 100, 500, 300}));
    EXPECT_EQ(G.HintOnMap[1], (TPoint{50, 150}));
    ASSERT_EQ(G.MapPoints[1].size(), 3u);
    EXPECT_EQ(G.MapPoints[1][1], (TPoint{1300, 410}));
    EXPECT_EQ(G.MapPoints[2].size(), 7u);
    // A point without a place is at 0,0; a shop without a hint keeps what it had.
    ASSERT_EQ(G.MapPoints[3].size(), 2u);
    EXPECT_EQ(G.MapPoints[3][1], (TPoint{0, 0}));
    EXPECT_EQ(G.HintOnMap[3], (TPoint{0, 0}));
    // Only the bare effect name is kept.
    ASSERT_EQ(G.MapCompleteEffects[1].size(), 1u);
    EXPECT_EQ(G.MapCompleteEffects[1][0].FileName, "efMapShop1Done.xml");
    EXPECT_EQ(G.MapCompleteEffects[1][0].Pos, (TPoint{10, 20}));
    EXPECT_TRUE(G.MapPoints[4].empty());
}

TEST(MapPoints, MissingAndBrokenFilesAreLoggedAndLeaveTheMapAsItWas) {
    TMapRig Rig;
    const std::string Folder = Rig.Folder + "GameFolder/Data/XMLS/";
    Rig.G().LoadMapPoints("Missing.xml", Folder);
    EXPECT_TRUE(Rig.Logged("TGame.LoadMapPoints (Missing.xml, " + Folder + ")  File not found"));
    // The text stops with three elements still open, and it holds a rectangle of two numbers and a
    // point that is no number. Shop 1 must still have its three points and whole rectangle
    // afterwards, so a broken file may not be applied in part.
    WriteWholeFile(Folder + "Broken.xml", "<Map><A RectOnMap=\"1,2\"><Points><P pos=\"x,y\"/>");
    Rig.G().LoadMapPoints("Broken.xml", Folder);
    EXPECT_EQ(Rig.G().MapPoints[1].size(), 3u);
    EXPECT_EQ(Rig.G().RectOnMap[1], (TRect{0, 100, 200, 300}));
}

TEST(Map, CentresOnTheCurrentLevelWhereTheMapAllows) {
    struct TCase {
        int32_t Episod, Level, Before, Shift;
    };
    // The shift puts the level's point in the middle of the 800 pixel screen, kept within 0 to
    // 700: 900 - 400 = 500, 300 - 400 = -100 becomes 0, and 1300 - 400 = 900 becomes 700. The
    // starting value 123 tells a map left alone from one reset to 0.
    const TCase Cases[] = {
        {1, 0, 123, 0},   // point at 300
        {1, 1, 123, 700}, // point at 1300
        {1, 2, 123, 500}, // point at 900
        {3, 5, 123, 123}, // no such point: the map stays where it was
        {0, 0, 123, 123}, // a damaged profile: no shop 0
        {8, 6, 40, 90},   // after the last shop: shop 7 has no points here either
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Episod) + "-" + std::to_string(C.Level));
        TMapRig Rig;
        Rig.G().Player.CurrentEpisod = C.Episod;
        Rig.G().Player.CurrentLevel = C.Level;
        Rig.G().MapShift = C.Before;
        // Seven points are put in for shop 7, and the last alone is away from 0. The expected 490
        // - 400 = 90 can therefore come from no other point, as X 0 would end at shift 0.
        if (C.Episod == 8) {
            Rig.G().MapPoints[7] = TPoints(7, TPoint{0, 0});
            Rig.G().MapPoints[7][6] = TPoint{490, 0};
        }
        Rig.G().ShowMap(false, true);
        EXPECT_EQ(Rig.G().MapShift, C.Shift);
        EXPECT_EQ(Rig.G().State, TGameState::Map);
        EXPECT_EQ(Rig.Top(), "WMap");
    }
}

TEST(Map, LevelPointsShowOpenDoneAndExpertLevels) {
    TMapRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentEpisod = 2;
    G.Player.CurrentLevel = 3;
    // The table is flat with seven levels to a shop, so shop 2 begins at index 7: entries 7 and 9
    // are its levels 0 and 2. Level 1 is done without the expert mark, and level 3, the current
    // one, still shows as open.
    TIntegers Levels(14, 0);
    Levels[7] = 1;
    Levels[9] = 1;
    Rig.SetLevels(Levels);
    const char* Expected[] = {"MapPointDoneSuper.png", "MapPointDone.png", "MapPointDoneSuper.png",
                              "MapPoint.png",          "MapPoint.png",     "MapPoint.png",
                              "MapPoint.png"};
    for (int32_t Level = 0; Level <= 6; ++Level) {
        SCOPED_TRACE(Level);
        EXPECT_EQ(G.MapPointPicture(2, Level), Expected[Level]);
    }
    // Shops before the current one are done, shops after it are open.
    EXPECT_EQ(G.MapPointPicture(1, 6), "MapPointDone.png");
    EXPECT_EQ(G.MapPointPicture(3, 0), "MapPoint.png");
}

TEST(Map, ADamagedProfileCountsMissingLevelsAsNotExpert) {
    TMapRig Rig;
    // One entry covers shop 1's level 0 and nothing more. Shop 2's level 3 would be index 10, past
    // the end, and shops 0 and -5 would give negative indexes; these must all answer 0 instead of
    // reading outside the table.
    Rig.SetLevels({1});
    EXPECT_EQ(Rig.G().ExpertLevelDone(1, 0), 1);
    EXPECT_EQ(Rig.G().ExpertLevelDone(2, 3), 0);
    EXPECT_EQ(Rig.G().ExpertLevelDone(0, 0), 0);
    EXPECT_EQ(Rig.G().ExpertLevelDone(-5, 2), 0);
    // Drawing the map of a profile in shop 2 with too short a table goes through.
    Rig.G().Player.CurrentEpisod = 2;
    Rig.G().Player.CurrentLevel = 2;
    Rig.G().ShowJenInMap = true;
    Rig.G().ShowMap(false, true);
    Rig.Frame();
    EXPECT_FALSE(Rig.Logged("TGame.DrawMapPoint"));
    EXPECT_FALSE(Rig.Logged("_DrawMemorySurface_Map"));
}

TEST(Map, ScrollSpeedFollowsTheFrameRate) {
    // The step is 200 divided by the rate, so the map covers about 200 pixels a second at any of
    // these rates. A rate of 0.5 would give a jump of 400 pixels, so it takes the same fallback of
    // 4 as a rate of 0.
    EXPECT_EQ(TZorGameEngine::MapScrollSpeed(50), 4);
    EXPECT_EQ(TZorGameEngine::MapScrollSpeed(100), 2);
    EXPECT_EQ(TZorGameEngine::MapScrollSpeed(20), 10);
    // Before the rate is known the map moves as at 50 frames a second.
    EXPECT_EQ(TZorGameEngine::MapScrollSpeed(0), 4);
    EXPECT_EQ(TZorGameEngine::MapScrollSpeed(0.5), 4);
}

TEST(Map, ThePointerAtTheLeftEdgeScrollsToTheStartAndHidesTheLeftArrow) {
    TMapRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentLevel = 2; // centred at 500
    G.ShowMap(false, true);
    ASSERT_EQ(G.MapShift, 500);
    EXPECT_TRUE(Rig.Visible("WMap_BLeft"));
    MousePos = {0, 300};
    // The first frame sets the speed and the second applies it, which is why two frames move the
    // map by one step: 500 - 4 = 496.
    Rig.Frame();
    EXPECT_EQ(G.MapShiftSpeed, -4);
    Rig.Frame();
    EXPECT_EQ(G.MapShift, 496);
    // From 496 the start is 124 steps of 4 away; the frames beyond that prove the shift stops at 0
    // and does not go negative.
    for (int I = 0; I < 200; ++I) {
        Rig.Frame();
    }
    EXPECT_EQ(G.MapShift, 0);
    EXPECT_FALSE(Rig.Visible("WMap_BLeft"));
    EXPECT_TRUE(Rig.Visible("WMap_BRight"));
    // The scenery moved with the map.
    const TZorParticleEffect* Captions = Rig.RunningEffect("efMapCaptions.xml", "Map");
    ASSERT_NE(Captions, nullptr);
    // Away from the edge and the arrows the map stops.
    MousePos = {400, 300};
    Rig.Frame();
    EXPECT_EQ(G.MapShiftSpeed, 0);
}

TEST(Map, TheArrowsScrollWhileHeld) {
    TMapRig Rig;
    Rig.G().ShowMap(false, true);
    // No frame runs in this test, so it checks the speed the handlers set and not the shift that
    // would follow.
    Rig.Form().WMap_BRight_MouseDown();
    EXPECT_EQ(Rig.G().MapShiftSpeed, 4);
    Rig.Form().WMap_BRight_MouseUp();
    EXPECT_EQ(Rig.G().MapShiftSpeed, 0);
    Rig.Form().WMap_BLeft_MouseDown();
    EXPECT_EQ(Rig.G().MapShiftSpeed, -4);
}

TEST(Map, AfterTheLastShopThereIsNothingToPlayAndTheClosingAdviceTakesThePresses) {
    TMapRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentEpisod = 8;
    G.Player.CurrentLevel = 0;
    G.ShowJenInMap = true;
    Rig.SetWinGame(1);
    G.ShowMap(true, true);
    EXPECT_FALSE(Rig.Visible("WMap_BPlay"));
    EXPECT_EQ(G.FinalAdviceStep, 1);
    Rig.Frame();
    // The figure is asked for by ShowJenInMap, yet with no level left its place must stay empty,
    // or a press there would start play.
    EXPECT_EQ(G.MapPlayRect, TRect{});
    G.Player.UltimateShop = 0;
    // The map window is put on top again so that the press is aimed at the map itself. Shop 1 is
    // finished, and without the advice such a press would offer its ultimate round.
    Rig.Windows().ShowModal("WMap");
    Rig.Press(100, 200); // inside shop 1
    EXPECT_EQ(G.Player.UltimateShop, 0);
}

TEST(Map, AFinishedShopOffersTheUltimateRound) {
    struct TCase {
        int32_t Episod;
        int32_t WinGame;
        int32_t X;
        int32_t Shop; // 0: nothing offered
    };
    // A shop is offered when it lies before the current one, or when the campaign has been won. In
    // shop 3 without a win, presses in shops 1 and 2 count; in shop 2 without a win, a press on
    // shop 2 itself does not; after a win even shop 3, still ahead, is offered.
    const TCase Cases[] = {
        {3, 0, 100, 1}, {3, 0, 400, 2}, {2, 0, 400, 0}, {2, 1, 700, 3}, {1, 0, 100, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Episod) + " " + std::to_string(C.X));
        TMapRig Rig;
        TGame& G = Rig.G();
        G.Player.CurrentEpisod = C.Episod;
        Rig.SetWinGame(C.WinGame);
        G.ShowMap(false, false);
        // ShowMap may have centred the map elsewhere; at shift 0 the screen position equals the
        // map position, so X 400 falls inside shop 2's 300 to 500.
        G.MapShift = 0;
        Rig.Press(C.X, 200);
        EXPECT_EQ(G.Player.UltimateShop, C.Shop);
        EXPECT_EQ(Rig.Top(), C.Shop ? "WUltimateQuest" : "WMap");
    }
}

TEST(Map, HoveringAFinishedShopShowsTheHintAndItsGlow) {
    TMapRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentEpisod = 3;
    G.ShowMap(false, false);
    G.MapShift = 0;
    MousePos = {400, 200};
    Rig.Frame();
    EXPECT_TRUE(Rig.Visible("WDecorations_ELHintUltimate"));
    EXPECT_EQ(Rig.Property("WDecorations_LHintUltimateArrow", "Left"), "380");
    EXPECT_EQ(Rig.Property("WDecorations_ELHintUltimate", "Top"), "80");
    EXPECT_NE(Rig.RunningEffect("efMapCursorOn2.xml", "Map"), nullptr);
    // This place is outside shop 2's rectangle, so the glow must be swapped for its fading effect
    // and not just left running.
    MousePos = {650, 450};
    Rig.Frame();
    EXPECT_FALSE(Rig.Visible("WDecorations_ELHintUltimate"));
    EXPECT_EQ(Rig.RunningEffect("efMapCursorOn2.xml", "Map"), nullptr);
    EXPECT_NE(Rig.RunningEffect("efMapCursorOff2.xml", "Map"), nullptr);
}

TEST(Map, FinishedShopsShowTheirEffectsAndDonePlates) {
    TMapRig Rig;
    Rig.G().Player.CurrentEpisod = 3;
    Rig.G().ShowMap(false, true);
    EXPECT_NE(Rig.RunningEffect("efMapShop1Done.xml", "Map"), nullptr);
    EXPECT_NE(Rig.RunningEffect("efMap2Bee.xml_", "Map"), nullptr);
    EXPECT_NE(Rig.RunningEffect("efMapStars.xml", "Map"), nullptr);
    const TZorParticleEffect* Captions = Rig.RunningEffect("efMapCaptions.xml", "Map");
    ASSERT_NE(Captions, nullptr);
    // Captions are indexed from zero, so 0 belongs to finished shop 1 and 2 to the current shop 3,
    // which keeps its plain plate. The count is asserted first because index 2 needs three
    // systems.
    ASSERT_GE(Captions->GetSystemCount(), 3);
    EXPECT_EQ(Captions->GetSystem(0)->Resource, "MapCaption1Done.png");
    EXPECT_EQ(Captions->GetSystem(2)->Resource, "MapCaption3.png");
    EXPECT_FALSE(Rig.Logged("TGame.ShowMap"));
}

TEST(Map, TheFigureCyclesItsEightFramesEveryOnePointSixSeconds) {
    struct TCase {
        int64_t Now;
        int32_t Frame;
    };
    // Eight frames of 200 ms make the 1600 ms cycle. At 300 ms the figure is 1.5 steps in and
    // already shows frame 2, so the step is rounded and not cut. The last row is 3126 whole
    // cycles, which brings a large clock value back to frame 0.
    const TCase Cases[] = {{0, 0}, {200, 1}, {300, 2}, {1400, 7}, {1600, 0}, {1800, 1}, {5000000 + 1600, 0}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Now);
        EXPECT_EQ(TZorGameEngine::MapFigureFrame(C.Now, 50), C.Frame);
    }
}

TEST(Map, APressOnTheFigurePlaysTheLevelAndAStalePlaceDoesNot) {
    TMapRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentLevel = 0;
    G.ShowJenInMap = true;
    G.ShowMap(false, true);
    // The figure's place is known after a frame has been drawn, so the frame has to come before
    // the rectangle is read.
    Rig.Frame();
    ASSERT_NE(G.MapPlayRect, TRect{});
    // Coming back in ultimate mode without the figure, its old place plays nothing.
    const TRect Old = G.MapPlayRect;
    G.ShowJenInMap = false;
    G.ShowMap(false, true);
    Rig.Frame();
    EXPECT_EQ(G.MapPlayRect, TRect{});
    Rig.Press((Old.Left + Old.Right) / 2, (Old.Top + Old.Bottom) / 2);
    EXPECT_EQ(G.State, TGameState::Map);
}
