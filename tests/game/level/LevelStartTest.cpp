/*
 * Checks what starting a level leaves behind in the game state, the windows and the log. Tests
 * work on a fresh rig: they load a day of the first shop, change player or game data where the
 * case needs it, then call StartLevel and look at the result. That order matters, because
 * LoadLevel sets the episode, the day and the owned upgrades anew and would wipe out changes made
 * before it. Only the tour test goes on to confirm the opening window and run a frame.
 */
#include "game/level/LevelRig.h"
#include "game/shell/ZorSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelStart, TheLessonStepFollowsTheShopAndTheDay) {
    struct TCase {
        int32_t Episod;
        int32_t Day;
        bool Ultimate;
        int32_t Step;
    };
    // Both shop and day count: day 1 gives 100 in shop 1, 700 in shop 3 and 100000 in shop 2. The
    // ultimate mode overrides the pair, so 1/3 gives 800 instead of 300.
    const TCase Cases[] = {
        {1, 0, false, 0},
        {1, 1, false, 100},
        {1, 2, false, 200},
        {1, 3, false, 300},
        {1, 4, false, 100000},
        {2, 0, false, 400},
        {3, 0, false, 500},
        {4, 0, false, 600},
        {3, 1, false, 700},
        {5, 0, false, 100000},
        {2, 1, false, 100000},
        // Without a profile the ultimate mode's advice has not been shown yet.
        {1, 3, true, 800},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Episod) + "/" + std::to_string(C.Day) +
                     (C.Ultimate ? " ultimate" : ""));
        TLevelRig Rig;
        Rig.LoadLevel(C.Day);
        // Set after loading because LoadLevel always puts the player in episode 1; the level data
        // stay those of the first shop.
        Rig.G().Player.CurrentEpisod = C.Episod;
        Rig.G().UltimateMode = C.Ultimate;
        Rig.G().StartLevel();
        EXPECT_EQ(Rig.G().HintStep, C.Step);
        if (C.Episod == 1 && C.Day == 2) {
            EXPECT_GE(Rig.G().Player.Discount, 1);
        }
    }
}

TEST(LevelStart, TheFirstLessonStartsAtOnceWithItsCustomer) {
    TLevelRig Rig;
    Rig.LoadLevel(0);
    // Day 0 goes straight to GamePlay without the opening window, so no confirmation is called
    // here.
    Rig.G().StartLevel();
    TGame& G = Rig.G();
    EXPECT_EQ(G.State, TGameState::GamePlay);
    EXPECT_FALSE(G.Paused);
    EXPECT_FALSE(Rig.Windows().IsInModalList("WBeforeLevel"));
    EXPECT_FALSE(Rig.Played("BeginLevel"));
    // Stops the test here if the list is empty, since the lines below index its first element.
    ASSERT_EQ(G.Persons.size(), 1u);
    EXPECT_EQ(G.Persons[0].PersType, 4);
    EXPECT_EQ(G.Persons[0].ZoneID, 104);
    EXPECT_EQ(G.Persons[0].AllTime, 100000000);
    EXPECT_EQ(G.Persons[0].X, G.InPoints[51].X);
    EXPECT_TRUE(G.Persons[0].OnStreet);
    EXPECT_TRUE(G.Jen.Walking);
    EXPECT_EQ(G.Jen.Graph, 0);
    EXPECT_EQ(G.Jen.ArriveState, 2);
    EXPECT_TRUE(G.ShopClosed);
}

TEST(LevelStart, TheUltimateModeTakesItsFirstGoalsAndOpensAtOnce) {
    TLevelRig Rig;
    Rig.LoadLevel(3);
    // The mode is switched on before StartLevel, which then replaces the goals that came with the
    // loaded day.
    Rig.G().UltimateMode = true;
    Rig.G().StartLevel();
    TGame& G = Rig.G();
    EXPECT_EQ(G.Level.Goal, G.UltimateGoals[0]);
    EXPECT_EQ(G.Level.ExGoal, G.UltimateGoals[1]);
    EXPECT_EQ(G.State, TGameState::GamePlay);
    EXPECT_EQ(Rig.Top(), "WGame");
    EXPECT_EQ(G.Jen.ArriveState, 13);
    for (int K = 1; K <= 5; ++K) {
        EXPECT_EQ(Rig.Property("WGame_TFUltimate_LHeart" + std::to_string(K), "Visible"), "True") << K;
    }
    EXPECT_EQ(Rig.Property("WGame_TFStandart", "Visible"), "False");
}

TEST(LevelStart, ZonesAreInstalledByWhatThePlayerOwns) {
    TLevelRig Rig;
    // Owning 90 is what triggers the UnVisibleIfZone lists below. Zone 151 stays installed in
    // spite of its list, while 80 is hidden by the same one.
    Rig.LoadLevel(3, {201, 90});
    TGame& G = Rig.G();
    TZones Kept;
    Kept.ID = 151;
    Kept.UnVisibleIfZone = {90};
    TZones Hidden;
    Hidden.ID = 80;
    Hidden.UnVisibleIfZone = {90};
    TZones Charlady;
    Charlady.ID = 201;
    G.Zones.push_back(Kept);
    G.Zones.push_back(Hidden);
    G.Zones.push_back(Charlady);
    G.Player.Upgrades.push_back(151);
    G.Player.Upgrades.push_back(80);
    G.StartLevel();
    // Counted from the end because the shop's own zones come first: the last three are 151, 80 and
    // 201. The last is owned, yet is not installed as a zone.
    EXPECT_TRUE(G.Zones[G.Zones.size() - 3].Installed);
    EXPECT_FALSE(G.Zones[G.Zones.size() - 2].Installed);
    EXPECT_FALSE(G.Zones[G.Zones.size() - 1].Installed);
    EXPECT_TRUE(G.Zones[static_cast<size_t>(G.GetZoneByID(16))].Installed);
    EXPECT_FALSE(G.Zones[static_cast<size_t>(G.GetZoneByID(104))].Installed);
}

TEST(LevelStart, TheHighestChargeOwnedMakesTheCharlady) {
    struct TCase {
        TIntegers Owned;
        const char* Type;
        std::array<bool, 3> Grades;
    };
    // The type follows the highest charge alone, but each owned charge sets its own grade: 201
    // with 203 gives CharladyOO with grades 1 and 3, not 2.
    const TCase Cases[] = {
        {{}, "", {false, false, false}},
        {{201}, "Charlady", {true, false, false}},
        {{202}, "CharladyO", {false, true, false}},
        {{201, 203}, "CharladyOO", {true, false, true}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Type);
        TLevelRig Rig;
        Rig.LoadLevel(3, C.Owned);
        Rig.G().StartLevel();
        const tPerson& Charlady = Rig.G().CharLady;
        for (int G = 1; G <= 3; ++G) {
            // Grades are numbered from 1 and the table's array from 0, hence the shift.
            EXPECT_EQ(Charlady.CharladyGrade[G], C.Grades[static_cast<size_t>(G - 1)]) << G;
        }
        // An empty type marks the case with no charlady, where PersType must not be used as an
        // index.
        if (*C.Type) {
            EXPECT_EQ(Rig.G().PersTypes[static_cast<size_t>(Charlady.PersType)].ID, C.Type);
            EXPECT_EQ(Charlady.ArriveState, 2); // walking in from the street
            EXPECT_TRUE(Charlady.Walking);
        }
    }
}

TEST(LevelStart, WithoutTheHeroinesTypeTheLevelDoesNotStart) {
    TLevelRig Rig;
    Rig.LoadLevel(3);
    for (TPersonType& Type : Rig.G().PersTypes) {
        if (Type.ID == "Dadiz") {
            Type.ID = "Other";
        }
    }
    Rig.G().StartLevel();
    EXPECT_TRUE(Rig.Log.Contains("TGame.StartLevel The person type Dadiz is missing"));
    EXPECT_EQ(Rig.G().State, TGameState::Title);
}

TEST(LevelStart, ALevelPastTheSeventhShowsSunday) {
    TLevelRig Rig;
    Rig.LoadLevel(3);
    // Days run from 0 to 6, so 9 matches none. It is changed after loading, so day 3's data are
    // still in use.
    Rig.G().Player.CurrentLevel = 9;
    Rig.G().StartLevel();
    EXPECT_EQ(Rig.Property("WGame_TFStandart_LSun", "Visible"), "True");
    EXPECT_EQ(Rig.Caption("WBeforeLevel_LDay"), "Sunday");
    EXPECT_TRUE(Rig.Log.Contains("Level 9 has no weekday"));
}

TEST(LevelStart, WithFewerThanFourTourPointsTheLightsComeOnWithoutATour) {
    TLevelRig Rig;
    Rig.LoadLevel(3);
    // Two points are too few for a tour, so confirming the window opens the shop at once and the
    // heroine stays where she is.
    Rig.G().LevelsSofitPoints = {1, 2};
    Rig.G().StartLevel();
    Rig.Form().WBeforeLevel_BOk_MouseUp();
    TGame& G = Rig.G();
    EXPECT_TRUE(G.SofitTour);
    EXPECT_FALSE(G.ShopClosed);
    EXPECT_FALSE(G.Jen.Walking);
    // One long frame gives the lights time to come on before all four are checked.
    Rig.Frame(2000);
    for (int K = 1; K <= 4; ++K) {
        EXPECT_TRUE(G.SofitOn[K]) << K;
    }
}

} // namespace
