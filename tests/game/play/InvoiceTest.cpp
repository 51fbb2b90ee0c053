/*
 * Each test starts from a level set up as already won, changes the figures its case needs, then
 * has the game open the invoice and compares captions, effects and player fields. Opening settles
 * the awards and the ultimate bonus at once, while the counted labels reach their values only
 * through later interface ticks. OK then books level and coins into the profile and writes it to
 * disk.
 */
#include "game/play/SelectRig.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// The invoice of a won level: its figures, its awards, the ultimate bonus, and its OK
// button booking the level and saving the player.

namespace {

// A won level of the first shop on the given day, its invoice not opened yet.
void WinLevel(TSelectRig& Rig, int32_t Day) {
    // The level started is day index 3 for every caller; Day only replaces CurrentLevel
    // afterwards, so the first-level case still runs on this level's data.
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    G.Player.CurrentLevel = Day;
    // Revenue 120 passes the goal of 100 but stays under the expert goal of 150 and under twice
    // the goal, so a test must raise it to earn either.
    G.Level.Goal = 100;
    G.Level.ExGoal = 150;
    G.Player.Revenue = 120;
    G.Player.TotalCoins = 1000;
    G.AwardAllHappy = -1;
    G.AwardAllVeryHappy = -1;
    G.AwardCombo2 = 0;
    G.AwardCombo3 = 0;
    G.AwardDoubleGoal = 0;
    G.Award5Items = 0;
    G.Player.Caps.assign(7, 0);
}

} // namespace

// The expected values fit weights of 100, 75, 50 and 25 percent for columns 1 to 4, averaged over
// the choices: one in column 1 and one in column 4 give 125 / 2 = 62.5. Without choices the result
// is 0%.
TEST(Invoice, TheSuccessOfTheChoicesWeighsEachRating) {
    struct TCase {
        std::vector<std::array<int32_t, 3>> Counts; // row, column, count
        const char* Expected;
    };
    const TCase Cases[] = {
        {{}, "0%"},
        {{{1, 1, 3}, {2, 1, 1}, {3, 1, 2}}, "100%"},
        {{{1, 4, 2}, {2, 4, 2}}, "25%"},
        {{{1, 1, 1}, {2, 4, 1}}, "62%"}, // 62.5 rounds to the even neighbour
        {{{1, 2, 1}, {3, 3, 1}}, "62%"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Expected);
        TSelectRig Rig;
        WinLevel(Rig, 3);
        for (const auto& [Row, Column, Count] : C.Counts) {
            Rig.G().Player.SelectStat[Row][Column] = Count;
        }
        Rig.G().CreateCompleteLevelEvent();
        EXPECT_EQ(Rig.Caption("WLevelComplete_LTotalSuccessCount"), C.Expected);
        EXPECT_EQ(Rig.Caption("WLevelComplete_LC1R1"),
                  "x " + std::to_string(Rig.G().Player.SelectStat[1][1]));
        EXPECT_EQ(Rig.G().State, TGameState::Complete);
        EXPECT_EQ(Rig.Top(), "WLevelComplete");
    }
}

TEST(Invoice, AwardsOfTheLevel) {
    struct TCase {
        const char* Name;
        int32_t Day;
        int32_t Revenue;
        int32_t AllHappy;
        int32_t AllVeryHappy;
        std::array<int32_t, 7> Caps;
        std::vector<std::string> Effects;
    };
    // Twice the goal counts inclusively: 200 earns the award, 199 does not. With both happy fields
    // at 0 only the very happy award is given, not both. Day 0 earns none, even at revenue 300.
    const TCase Cases[] = {
        {"exactly twice the goal", 3, 200, -1, -1, {0, 0, 0, 0, 1, 0, 0}, {"efInvoiceDoubleGoal.xml"}},
        {"just under twice the goal", 3, 199, -1, -1, {0, 0, 0, 0, 0, 0, 0}, {}},
        {"all very happy", 3, 120, 0, 0, {0, 1, 0, 0, 0, 0, 0}, {"efInvoiceAllVeryHappy.xml"}},
        {"all happy", 3, 120, 0, -1, {1, 0, 0, 0, 0, 0, 0}, {"efInvoiceAllHappy.xml"}},
        {"the first level", 0, 300, 0, 0, {0, 0, 0, 0, 0, 0, 0}, {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TSelectRig Rig;
        WinLevel(Rig, C.Day);
        TGame& G = Rig.G();
        G.Player.Revenue = C.Revenue;
        G.AwardAllHappy = C.AllHappy;
        G.AwardAllVeryHappy = C.AllVeryHappy;
        G.CreateCompleteLevelEvent();
        for (int I = 0; I < 7; ++I) {
            EXPECT_EQ(G.Player.Caps[static_cast<size_t>(I)], C.Caps[static_cast<size_t>(I)]) << "award " << I;
        }
        EXPECT_EQ(G.Player.NewAwards, static_cast<int32_t>(C.Effects.size()));
        for (const std::string& Effect : C.Effects) {
            EXPECT_TRUE(Rig.EffectRuns(Effect, "Coins")) << Effect;
        }
        EXPECT_EQ(Rig.Property("WLevelComplete_LDoubleGoal", "PictureAlpha"), "64");
        // The expert goal (150) earns its stamp.
        EXPECT_EQ(Rig.EffectRuns("efInvoiceExpert.xml", "Coins"), C.Revenue >= 150);
    }
}

TEST(Invoice, TheFiguresCountUpToTheLevelsResults) {
    TSelectRig Rig;
    WinLevel(Rig, 3);
    TGame& G = Rig.G();
    G.Player.HappyCount = 4;
    G.Player.PleasedCount = 3;
    G.Player.SullenCount = 2;
    G.Player.GoneCount = 1;
    Rig.Windows().SetObjectProperty("WResource_LThursday", "Caption", "Thursday");
    G.CreateCompleteLevelEvent();
    EXPECT_EQ(Rig.Caption("WLevelComplete_LTotalMoneyCount"), "1000");
    EXPECT_EQ(Rig.Caption("WLevelComplete_LDayCount"), "Thursday");
    EXPECT_EQ(Rig.Property("WLevelComplete_TFBoutique1", "Visible"), "True");
    EXPECT_EQ(Rig.Property("WLevelComplete_TFBoutique2", "Visible"), "False");
    const int64_t T = Rig.Clock.NowMs();
    // The figures do not all start together: at 250 ms the happy count shows 2 of 4 while the
    // pleased count is still 0.
    Rig.Form().TickInterfaceElement(T + 250);
    EXPECT_EQ(Rig.Caption("WLevelComplete_LHappyCount"), "2");
    EXPECT_EQ(Rig.Caption("WLevelComplete_LPleasedCount"), "0");
    // One late tick must land each label on its exact end value; total money goes from 1000 to
    // 1000 + 120.
    Rig.Form().TickInterfaceElement(T + 3000);
    EXPECT_EQ(Rig.Caption("WLevelComplete_LHappyCount"), "4");
    EXPECT_EQ(Rig.Caption("WLevelComplete_LGoneCount"), "1");
    EXPECT_EQ(Rig.Caption("WLevelComplete_LMoneyCount"), "120");
    EXPECT_EQ(Rig.Caption("WLevelComplete_LTotalMoneyCount"), "1120");
}

TEST(Invoice, TheUltimateBonusRoundsEachRound) {
    TSelectRig Rig;
    WinLevel(Rig, 3);
    TGame& G = Rig.G();
    G.UltimateMode = true;
    G.UltimateResults = {3, 4};
    G.Player.Revenue = 100;
    G.CreateCompleteLevelEvent();
    // The bonus of 18 joins Revenue as the invoice opens, before any tick; the labels only count
    // up to it.
    EXPECT_EQ(G.Player.Revenue, 118);
    EXPECT_EQ(Rig.Top(), "WUltimateInvoice");
    Rig.Form().TickInterfaceElement(Rig.Clock.NowMs() + 2000);
    EXPECT_EQ(Rig.Caption("WUltimateInvoice_LBonusesCount"), "18");
    EXPECT_EQ(Rig.Caption("WUltimateInvoice_LTotalCount"), "118");
}

TEST(Invoice, OkBooksTheLevelOnceAndMarksTheExpertGoal) {
    TSelectRig Rig;
    WinLevel(Rig, 3);
    TGame& G = Rig.G();
    G.Player.CurrentEpisod = 2;
    G.Player.Revenue = 160;
    G.Player.HappyCount = 5;
    G.Player.PleasedCount = 2;
    G.Player.SullenCount = 1;
    G.LevelCount = 7;
    G.Level.VipTypes.clear();
    // A satisfied VIP would send OK into a VIP round instead of on to the next level.
    G.Level.VipSatisfied.clear();
    G.Level.NeedUpgrade = false;
    G.CreateCompleteLevelEvent();
    Rig.Form().WLevelComplete_BOk_MouseUp();
    Rig.Form().WLevelComplete_BOk_MouseUp(); // a double click
    EXPECT_EQ(G.Player.CurrentLevel, 4);
    EXPECT_EQ(G.Player.TotalCoins, 1160);
    // Index 10 matches the 7 levels of the first episode plus day index 3; revenue 160 reaches the
    // expert goal of 150.
    EXPECT_EQ(PlayersHolder->GetInteger("Levels", 10), 1);
    EXPECT_EQ(PlayersHolder->GetInteger("PersCount", -1), 8);
    EXPECT_EQ(PlayersHolder->GetInteger("Submit", -1), 0);
    TZorPropertyHolder Saved;
    Saved.SetByTemplateFromFile(TLevelRig::Source() + "GameFolder/Data/Scripts/PlayersTemplate.xml");
    Saved.LoadFromFile(Rig.Folder + "Players.dat");
    ASSERT_GE(Saved.FindStateByName("Tess"), 0);
    EXPECT_EQ(Saved.GetInteger("TotalCoins", -1), 1160);
    EXPECT_EQ(Saved.GetInteger("CurrentLevel", -1), 4);
}

TEST(Invoice, KilledWhileTheOkSavesThePlayerTheProfileFileIsWhole) {
    TSelectRig Rig;
    WinLevel(Rig, 3);
    TGame& G = Rig.G();
    G.LevelCount = 1000000;
    G.Level.VipTypes.clear();
    G.Level.VipSatisfied.clear();
    G.Level.NeedUpgrade = false;
    // Saving before the fork leaves a whole file to load even if the child is killed before its
    // own first save.
    Rig.Form().SavePlayer();
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    // The child plays on its own copy of the game and shares only the profile file with the
    // parent; the endless loop keeps it from returning into the test runner.
    if (Child == 0) {
        // Wins and hands over level after level until killed.
        for (;;) {
            G.CreateCompleteLevelEvent();
            Rig.Form().WLevelComplete_BOk_MouseUp();
        }
    }
    ::usleep(400000);
    ::kill(Child, SIGKILL);
    // Waiting for the child's end ensures it no longer writes when the file is read.
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    TZorPropertyHolder Saved;
    Saved.SetByTemplateFromFile(TLevelRig::Source() + "GameFolder/Data/Scripts/PlayersTemplate.xml");
    Saved.LoadFromFile(Rig.Folder + "Players.dat");
    ASSERT_GE(Saved.FindStateByName("Tess"), 0);
    const int32_t Level = Saved.GetInteger("CurrentLevel", -1);
    // Each booked level adds 120 coins, so a file saved at level 5 must hold 1000 + 2 * 120 =
    // 1240.
    const int32_t Coins = Saved.GetInteger("TotalCoins", -1);
    EXPECT_GE(Level, 3);
    // Old or new, the file is one whole save: the coins match the levels booked.
    EXPECT_EQ(Coins, 1000 + (Level - 3) * 120);
    EXPECT_NE(ReadWholeFile(Rig.Folder + "Players.dat").value_or("").find("</Root>"), std::string::npos);
}
