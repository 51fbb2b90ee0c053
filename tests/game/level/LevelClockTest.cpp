/*
 * Pins down how a level's stored times react to pauses, lesson steps and the running clock. The
 * tests start a level on a TLevelRig, write the TGame fields they need, call a game method or run
 * a frame, and read the fields back. StopTimers and ReInitTimers bracket a pause, CheckEndLevel
 * closes the shop and decides between win and loss, and TickDoorAndLift moves the door and the
 * lift. Times are in milliseconds, except Level.LevelTime, which is in seconds.
 */
#include "game/level/LevelRig.h"
#include "game/shell/ZorSettings.h"

#include <gtest/gtest.h>

namespace {

// An expected value below is the stored one plus the 5000 ms pause, or the stored one itself where
// nothing was running. TimeWalk moves only while Walking is set, as the heroine and the charlady
// show, whereas TimeBusy moves for both of them.
TEST(LevelClock, AResumeMovesEveryRunningDeadlineByThePause) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3, {201});
    TGame& G = Rig.G();
    G.Jen.Walking = true;
    G.Jen.TimeWalk = 100;
    G.Jen.TimeBusy = 200;
    G.Jen.IdleTime = 300;
    G.CharLady.Walking = false;
    G.CharLady.TimeWalk = 400; // not walking: stays
    G.CharLady.TimeBusy = 500;
    G.CharLady.IdleTime = 0; // none: stays
    tPerson Walker;
    Walker.Walking = true;
    Walker.TimeWalk = 600;
    Walker.TimeStart = 700;
    tPerson Seated;
    Seated.InZone = true;
    Seated.InZoneTime = 800;
    Seated.TimeStart = 0; // none: stays
    G.Persons = {Walker, Seated};
    G.DoorOpenTime = 900;
    G.DoorCloseTime = 0;
    G.LastPersOutTime = 1000;
    G.LastPersInShopTime = 1100;
    // The mark for "no time" differs by field: HintShowTime keeps its -1, but a 0 in
    // SkillsRoomTime counts as a real time and becomes 5000.
    G.HintShowTime = -1;
    G.SkillsRoomTime = 0;
    G.AddPictures = {{"a", {}, 1200, 1300}};
    G.Zones[0].PaketsTimes = {1400, 0};
    const int64_t Start = G.LevelStartTime;

    // A second stop must not restart the pause, or the 5000 ms already gone would be lost. A
    // second resume must not add them again, or Jen.TimeWalk would end at 10100 instead of 5100.
    G.StopTimers();
    Rig.Clock.Advance(5000);
    G.StopTimers();
    G.ReInitTimers();
    G.ReInitTimers();
    EXPECT_EQ(G.LevelStartTime, Start + 5000);
    EXPECT_EQ(G.Jen.TimeWalk, 5100);
    EXPECT_EQ(G.Jen.TimeBusy, 5200);
    EXPECT_EQ(G.Jen.IdleTime, 5300);
    EXPECT_EQ(G.CharLady.TimeWalk, 400);
    EXPECT_EQ(G.CharLady.TimeBusy, 5500); // her cleaning is not cut short either
    EXPECT_EQ(G.CharLady.IdleTime, 0);
    EXPECT_EQ(G.Persons[0].TimeWalk, 5600);
    EXPECT_EQ(G.Persons[0].TimeStart, 5700);
    EXPECT_EQ(G.Persons[1].InZoneTime, 5800);
    EXPECT_EQ(G.Persons[1].TimeStart, 0);
    EXPECT_EQ(G.DoorOpenTime, 5900);
    EXPECT_EQ(G.DoorCloseTime, 0);
    EXPECT_EQ(G.LastPersOutTime, 6000);
    EXPECT_EQ(G.LastPersInShopTime, 6100);
    EXPECT_EQ(G.HintShowTime, -1);
    EXPECT_EQ(G.SkillsRoomTime, 5000);
    EXPECT_EQ(G.AddPictures[0].StartTime, 6200);
    EXPECT_EQ(G.AddPictures[0].EndTime, 6300);
    EXPECT_EQ(G.Zones[0].PaketsTimes, (std::vector<int64_t>{6400, 0}));
}

TEST(LevelClock, TheEndOfALevelIsDecidedWhenTheShopIsEmpty) {
    struct TCase {
        const char* Name;
        int32_t Revenue;
        int64_t SinceStart;
        bool PersonInside;
        bool Won;
        bool Lost;
    };
    const TCase Cases[] = {
        {"revenue equal to the goal wins", 250, 5000, false, true, false},
        {"a missed goal waits 30 s", 249, 20000, false, false, false},
        {"a missed goal is lost after 30 s", 249, 30001, false, false, true},
        {"someone inside keeps it open", 400, 40000, true, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        TGame& G = Rig.G();
        G.ShopClosed = true;
        G.Jen.Graph = 1;
        G.Level.Goal = 250;
        G.Player.Revenue = C.Revenue;
        G.Persons.clear();
        if (C.PersonInside) {
            tPerson Inside;
            Inside.Graph = 1;
            G.Persons.push_back(Inside);
        }
        // The start is moved back instead of the clock forward: in the third row it lies 30001 ms
        // ago, just past the 30 s that a missed goal is given.
        G.LevelStartTime = Rig.Clock.NowMs() - C.SinceStart;
        Rig.Sync();
        G.CheckEndLevel();
        EXPECT_EQ(G.LevelComplete, C.Won);
        EXPECT_EQ(G.InvoiceTime > 0, C.Won);
        EXPECT_EQ(G.GameOverTime > 0, C.Lost);
    }
}

// Step 13 holds the shop open even with no time left, and step 14 already lets it close. The
// closing sound has to go with the closing, so both are compared with the same flag.
TEST(LevelClock, TheShopClosesByTimeOnlyAfterTheFirstLessonSteps) {
    for (const auto& [Step, Closes] : {std::pair{13, false}, {14, true}, {100000, true}}) {
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        TGame& G = Rig.G();
        G.ShopClosed = false;
        G.HintStep = Step;
        G.LevelTimeLeft = 0;
        G.CheckEndLevel();
        EXPECT_EQ(G.ShopClosed, Closes) << Step;
        EXPECT_EQ(Rig.Played("ShopClose"), Closes) << Step;
    }
}

TEST(LevelClock, TheLiftFollowsTheClock) {
    struct TCase {
        int64_t Phase;
        int32_t Open;
    };
    // One cycle lasts 40000 ms: open, closing from 10000, shut from 20000, opening from 30000.
    // Whole percents passed are counted, so at 19999 the lift has closed by 99 and 1 is left, and
    // at 10001 it still shows 100.
    const TCase Cases[] = {{0, 100},    {9999, 100}, {10000, 77}, {10001, 100}, {15000, 50}, {19999, 1},
                           {20000, 55}, {25000, 0},  {30000, 55}, {30100, 1},   {35000, 50}, {39999, 99}};
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    G.LiftStart = 1;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Phase);
        G.LiftOpen = C.Open == 77 || C.Open == 55 ? C.Open : -1; // values kept at the exact bounds
        // The base is a whole number of cycles, so the remainder is the phase. It is not counted
        // from LiftStart: one millisecond less at phase 10000 would give 100 and not the kept 77.
        Rig.Form().CurrentTime = 40000 * 1000 + C.Phase;
        G.TickDoorAndLift(Rig.Form().CurrentTime);
        EXPECT_EQ(G.LiftOpen, C.Open);
    }
}

TEST(LevelClock, TheDoorClosesSevenHundredMsAfterItsLastPerson) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    Rig.Sync();
    G.DoorPersons.clear();
    G.OpenDoor(3);
    G.OpenDoor(3);
    EXPECT_EQ(G.DoorPersons, TIntegers{3});
    EXPECT_EQ(Rig.CountPlayed("DoorOpen"), 1);
    const int64_t Opened = G.DoorOpenTime;
    Rig.Clock.Advance(300);
    Rig.Sync();
    G.OpenDoor(-1);
    EXPECT_EQ(G.DoorOpenTime, Opened);
    EXPECT_EQ(G.DoorCloseTime, Rig.Clock.NowMs() + 700);
    // The close time comes after 700 ms and the closing itself takes another 700. After 1399 ms
    // DoorOpenTime is already 0 but the person is still listed; the next millisecond empties the
    // list.
    Rig.Clock.Advance(1399);
    Rig.Sync();
    G.TickDoorAndLift(Rig.Clock.NowMs());
    EXPECT_EQ(G.DoorOpenTime, 0);
    EXPECT_FALSE(G.DoorPersons.empty());
    Rig.Clock.Advance(1);
    Rig.Sync();
    G.TickDoorAndLift(Rig.Clock.NowMs());
    EXPECT_TRUE(G.DoorPersons.empty());
}

TEST(LevelClock, DeveloperKeysNeedTheirCodes) {
    struct TCase {
        uint16_t Key;
        bool Testing;
        bool Debug;
    };
    const TCase Cases[] = {{112, false, false}, {112, true, false}, {113, false, false}, {113, false, true},
                           {115, false, false}, {115, false, true}, {116, false, false}, {116, false, true},
                           {117, false, false}, {117, false, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Key) + (C.Testing ? " testing" : "") + (C.Debug ? " debug" : ""));
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        TGame& G = Rig.G();
        Rig.Form().TestingMode = C.Testing ? ZorSettings().TestingCode : 0;
        Rig.Form().DebugMode = C.Debug ? ZorSettings().DebugCode : 0;
        const int64_t Start = G.LevelStartTime;
        // The handler takes the key from LastKey, so it has to be set before KeyDown is executed.
        LastKey = C.Key;
        Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::KeyDown));
        const bool Open = C.Testing || C.Debug;
        switch (C.Key) {
        case 112:
            EXPECT_EQ(G.LevelComplete, Open);
            // The key wins the level with a revenue near the expert goal, from 50 below it up to
            // 49 above.
            if (Open) {
                EXPECT_GE(G.Player.Revenue, G.Level.ExGoal - 50);
                EXPECT_LT(G.Player.Revenue, G.Level.ExGoal + 50);
            }
            break;
        case 113:
            EXPECT_EQ(G.GameOverTime > 0, Open);
            break;
        case 115:
            // Moving the start 10000 ms back makes the level 10 s older without touching the
            // clock.
            EXPECT_EQ(G.LevelStartTime, Open ? Start - 10000 : Start);
            break;
        case 116:
            EXPECT_EQ(G.Player.Revenue, Open ? 500 : 0);
            break;
        default:
            EXPECT_EQ(G.DemoRecording, Open);
            break;
        }
    }
}

TEST(LevelClock, TheClockStandsStillDuringLessonSteps) {
    for (const auto& [Step, Still] :
         {std::pair{14, true}, {15, false}, {201, true}, {710, true}, {805, true}, {100000, false}}) {
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        TGame& G = Rig.G();
        G.HintStep = Step;
        Rig.Frame(3000);
        // LevelTimeLeft still equals the full level time only if the 3000 ms frame took nothing
        // off it. Step 14 holds the clock and step 15 lets it run, though the shop may already
        // close by time at 14.
        EXPECT_EQ(G.LevelTimeLeft == G.Level.LevelTime * 1000, Still) << Step;
    }
}

} // namespace
