#include "game/level/LevelRig.h"
#include "game/simulation/GameLevelServices.h"

#include <gtest/gtest.h>

namespace {

// What the player does in these runs, without the presses of the play window: customers
// seated on their waiting places are put down on a free zone of their wish (as a drop
// does), the heroine is sent to them and to the cash desk, and a customer she comes to
// takes the first offer of the choice window.
class TPlayer {
public:
    explicit TPlayer(TLevelRig& ARig) : Rig(ARig) {}

    void Act() {
        TGame& G = Rig.G();
        ConfirmChoice(G);
        for (size_t I = 0; I < G.Persons.size(); ++I) {
            Seat(G, static_cast<int32_t>(I));
        }
        // A customer waiting at a cash desk calls the heroine there.
        const int32_t Desk = LevelServices::FirstZone(G.Zones, ztKassa);
        for (const tPerson& Person : G.Persons) {
            const TZones* Zone = LevelServices::ZoneByID(G.Zones, Person.ZoneID);
            if (!Person.Walking && !Person.Paid && Zone && Zone->Type == ztKassa) {
                Queue(G, Desk);
                break;
            }
        }
    }

    int32_t Seated = 0;
    int32_t Served = 0;

private:
    void Queue(TGame& G, int32_t ZoneIndex) {
        for (const TJenAction& Action : G.JenActionList) {
            if (Action.ZoneIndex == ZoneIndex) {
                return;
            }
        }
        G.JenActionList.push_back({0, 0, ZoneIndex});
        if (G.JenActionList.size() == 1 && !G.Jen.Walking) {
            G.ActionJen(ZoneIndex);
        }
    }

    static bool Fits(const TZones& Zone, tZoneTypes Wish) {
        const bool Goods = Zone.Type == ztKabinka || Zone.Type == ztFootWears || Zone.Type == ztHats;
        return Zone.Installed && !Zone.Busy && !Zone.Dirty && (Zone.Type == Wish || (Wish == ztAny && Goods));
    }

    void Seat(TGame& G, int32_t Index) {
        tPerson& Person = G.Persons[static_cast<size_t>(Index)];
        TZones* From = LevelServices::ZoneByID(G.Zones, Person.ZoneID);
        const bool Waiting = From && (From->Type == ztBegin || (!Person.InZone && From->Type != ztKassa));
        if (Person.Walking || Person.Paid || Person.WaitJen || Person.WantZone == ztNone || !Waiting ||
            Person.InZoneTime > 0 || Person.WaitKassa) {
            return;
        }
        for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
            TZones& Zone = G.Zones[Z];
            if (!Fits(Zone, Person.WantZone)) {
                continue;
            }
            From->Busy = false;
            Zone.Busy = true;
            Person.InZone = false;
            Person.ZoneID = Zone.ID;
            Person.WaitJen = true;
            ++Seated;
            Queue(G, static_cast<int32_t>(Z));
            return;
        }
    }

    // The choice window is confirmed on the offer it opened with; a footwear or bags order
    // is placed by the level itself.
    void ConfirmChoice(TGame& G) {
        if (G.State == TGameState::Select && G.SelectPers >= 0 && G.SelectZone >= 0 &&
            static_cast<size_t>(G.SelectZone) < G.Zones.size()) {
            if (G.Zones[static_cast<size_t>(G.SelectZone)].Type == ztKabinka) {
                Rig.Form().WSelectOutfits_BOk_MouseUp();
            } else {
                Rig.Form().WSelectHat_BOk_MouseUp();
            }
            ++Windows;
        }
        Served = Windows + G.Player.SelectStat[3][1];
    }

    int32_t Windows = 0;
    TLevelRig& Rig;
};

// Friday of the first shop with the charlady hired, started and confirmed.
void StartFriday(TLevelRig& Rig) {
    Rig.LoadLevel(4, {201});
    Rig.Sync();
    Rig.G().StartLevel();
    ASSERT_EQ(Rig.G().State, TGameState::Menu);
    ASSERT_EQ(Rig.Top(), "WBeforeLevel");
    Rig.Frame();
    Rig.Form().WBeforeLevel_BOk_MouseUp();
}

TEST(LevelPlay, AFridayIsPlayedThroughAndWon) {
    TLevelRig Rig(11);
    PropabilityGarbage = 60;
    Rig.LoadLevel(4, {201});
    Rig.Sync();
    Rig.G().StartLevel();
    TGame& G = Rig.G();
    EXPECT_EQ(G.State, TGameState::Menu);
    EXPECT_TRUE(G.Paused);
    EXPECT_EQ(Rig.Caption("WBeforeLevel_LGoalCount"), "260");
    EXPECT_EQ(Rig.Caption("WBeforeLevel_LExGoalCount"), "540");
    EXPECT_EQ(Rig.Caption("WBeforeLevel_LDay"), "Friday");
    EXPECT_EQ(Rig.Property("WGame_TFStandart_LFri", "Visible"), "True");
    EXPECT_TRUE(Rig.Played("BeginLevel"));
    EXPECT_TRUE(G.ShopClosed);
    EXPECT_EQ(G.HintStep, 100000);
    EXPECT_EQ(LoadingPercent, 99);

    Rig.Frame();
    Rig.Form().WBeforeLevel_BOk_MouseUp();
    EXPECT_EQ(G.State, TGameState::GamePlay);
    EXPECT_FALSE(G.Paused);
    EXPECT_EQ(G.Jen.ArriveState, 13);

    // The light tour: the lights come on left-bottom, left-top, right-top, right-bottom,
    // and the shop opens with the second.
    ASSERT_TRUE(Rig.RunUntil([&] { return G.SofitOn[2]; }, 30000));
    EXPECT_TRUE(G.SofitOn[1]);
    EXPECT_FALSE(G.ShopClosed);
    ASSERT_TRUE(Rig.RunUntil([&] { return G.SofitTour; }, 30000));
    EXPECT_EQ(Rig.CountPlayed("SofitOn"), 4);
    for (const char* Light :
         {"efShopSofitLB.xml", "efShopSofitLT.xml", "efShopSofitRT.xml", "efShopSofitRB.xml"}) {
        EXPECT_TRUE(Rig.EffectRuns(Light, "Coins")) << Light;
    }
    EXPECT_TRUE(Rig.Played("goodmorning"));

    TPlayer Player(Rig);
    bool Cleaned = false;
    const bool Ended = Rig.RunUntil(
        [&] {
            Player.Act();
            Cleaned = Cleaned || G.CharLady.TimeBusy > 0;
            return G.LevelComplete || G.GameOverTime > 0;
        },
        200000);
    ASSERT_TRUE(Ended);
    EXPECT_TRUE(G.LevelComplete) << "revenue " << G.Player.Revenue;
    EXPECT_GE(G.Player.Revenue, G.Level.Goal);
    EXPECT_GT(G.Player.PersCount, 3);
    EXPECT_GT(Player.Served, 3);
    EXPECT_TRUE(Rig.Played("DoorOpen"));
    EXPECT_TRUE(Rig.Played("PersonCash"));
    EXPECT_TRUE(Rig.Played("Garbage"));
    EXPECT_TRUE(Cleaned);
    EXPECT_TRUE(Rig.Played("ShopClose"));
    EXPECT_TRUE(Rig.Played("LevelComplete"));
    EXPECT_TRUE(G.ShopClosed);
    EXPECT_EQ(Rig.Caption("WGame_TFStandart_LCurrentCashCount"), std::to_string(G.Player.Revenue));
    EXPECT_GT(G.Player.Tips, 0);
    EXPECT_FALSE(G.MoneyEffects.empty());

    // The invoice is due two seconds later.
    ASSERT_GT(G.InvoiceTime, 0);
    ASSERT_TRUE(Rig.RunUntil([&] { return G.State == TGameState::Complete; }, 3000));
    EXPECT_EQ(G.InvoiceTime, 0);
}

TEST(LevelPlay, ASecondRunWithoutServiceIsLost) {
    TLevelRig Rig(23);
    StartFriday(Rig);
    TGame& G = Rig.G();
    ASSERT_TRUE(Rig.RunUntil([&] { return G.GameOverTime > 0; }, 200000));
    EXPECT_FALSE(G.LevelComplete);
    EXPECT_TRUE(Rig.Played("LevelFaled"));
    EXPECT_GT(G.Player.GoneCount, 0);
    EXPECT_EQ(Rig.Caption("WGameOver_LRevenueCount"), "0");
    EXPECT_EQ(Rig.Caption("WGameOver_LGoalCount"), "260");
    EXPECT_EQ(Rig.Caption("WGameOver_LExGoalCount"), "540");
    // The window comes half a second later.
    ASSERT_TRUE(Rig.RunUntil([&] { return G.State == TGameState::Lose; }, 1000));
    EXPECT_EQ(G.PrevState, TGameState::GamePlay);
    EXPECT_EQ(Rig.Top(), "WGameOver");
}

TEST(LevelPlay, APauseOfFiveSecondsLeavesWalkersAndTheClockWhereTheyWere) {
    TLevelRig Rig(5);
    StartFriday(Rig);
    TGame& G = Rig.G();
    ASSERT_TRUE(Rig.RunUntil(
        [&] { return !G.Persons.empty() && G.Persons[0].Walking && G.Persons[0].PathLength > 200; }, 30000));
    Rig.Frame(300);
    const tPerson Before = G.Persons[0];
    const int32_t TimeLeft = G.LevelTimeLeft;

    G.StopTimers();
    G.StopTimers(); // a second pause changes nothing
    const int64_t PauseStart = G.PauseStart;
    for (int I = 0; I < 250; ++I) {
        Rig.Frame(20); // nothing runs while paused
    }
    EXPECT_EQ(G.PauseStart, PauseStart);
    EXPECT_EQ(G.Persons[0].X, Before.X);
    G.ReInitTimers();
    G.ReInitTimers(); // a second resume changes nothing
    Rig.Frame(0);
    EXPECT_EQ(G.Persons[0].X, Before.X);
    EXPECT_EQ(G.Persons[0].Y, Before.Y);
    EXPECT_EQ(G.Persons[0].TimeWalk, Before.TimeWalk + 5000);
    EXPECT_EQ(G.LevelTimeLeft, TimeLeft);
    Rig.Frame(200);
    EXPECT_NE(std::make_pair(G.Persons[0].X, G.Persons[0].Y), std::make_pair(Before.X, Before.Y));
}

} // namespace
