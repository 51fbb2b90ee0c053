#include "game/simulation/FirstShopData.h"
#include "game/simulation/SimulationRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

// Whether every day of the campaign can be won by an ordinary player, worked out from the
// scenes' own level parameters and prices: a player who carries every customer that comes
// in to the zone of her wish, picks the right garment about half the time, makes no
// combo and buys no upgrade. The expert goal must stay out of that player's reach.

namespace {

// What the ordinary player costs the heroine per customer: a walk to each zone and the
// choice window read and answered (the level clock runs meanwhile), and a walk to the
// cash desk to take the payment.
constexpr double kWalkS = 2.5;
constexpr double kWindowS = 4.0;
constexpr double kCashDeskS = 2.5;
// The harness's frame, the step of the spawn timer below.
constexpr int64_t kFrameMs = 40;
// Tips (per cent of the bill): half the choices right and served without waiting long,
// customers leave pleased (tip level 2); when customers queue for the heroine they leave
// sullen (tip level 1).
constexpr double kTipServedSoon = 0.14;
constexpr double kTipAfterQueueing = 0.07;

// Prices of the shop's three goods kinds, at the zones the shop starts with.
using TPrices = std::array<double, 3>;

TPrices PricesOf(const TGame& G, int32_t Shop) {
    TPrices Prices{};
    for (int32_t Kind = 1; Kind <= 3; ++Kind) {
        for (const TZones& Zone : G.Zones) {
            const bool Owned =
                std::find(G.StartZones.begin(), G.StartZones.end(), Zone.ID) != G.StartZones.end();
            if (Owned && Zone.Type == G.ShopGoods[Shop][Kind]) {
                Prices[static_cast<size_t>(Kind - 1)] = Zone.Money;
                break;
            }
        }
    }
    return Prices;
}

// The wish weights of a level (the first nine values, missing ones 0).
std::array<double, 9> Weights(const TLevel& Level) {
    std::array<double, 9> P{};
    for (size_t I = 0; I < P.size() && I < Level.PropValues.size(); ++I) {
        P[I] = Level.PropValues[I];
    }
    return P;
}

// What a customer buys on average, by the wish rules: a first wish among the three kinds
// (or any zone, counted at the cheapest kind), after an outfit maybe the second or third
// kind, after the second kind maybe the third, after the third nothing more.
double ExpectedBill(const TLevel& Level, const TPrices& Price) {
    const std::array<double, 9> P = Weights(Level);
    const double Cheapest = std::min({Price[0], Price[1], Price[2]});
    const double First = P[0] + P[1] + P[2] + P[8];
    if (First <= 0) {
        return 0;
    }
    const double AfterSecond = P[6] / (P[0] + P[6]) * Price[2];
    const double AfterOutfit = (P[3] * (Price[1] + AfterSecond) + P[4] * Price[2]) / (P[0] + P[3] + P[4]);
    return (P[0] * (Price[0] + AfterOutfit) + P[1] * (Price[1] + AfterSecond) + P[2] * Price[2] +
            P[8] * Cheapest) /
           First;
}

double ExpectedServices(const TLevel& Level) {
    return ExpectedBill(Level, {1, 1, 1});
}

// Length in pixels of the street walk from a street end to the shop door, the longer one.
int32_t DoorWalk(TGame& G) {
    int32_t Door = -1;
    for (const TZones& Zone : G.Zones) {
        Door = Zone.Type == ztOutSideIn ? Zone.PosPers : Door;
    }
    int32_t Longest = 0;
    for (const TZones& Zone : G.Zones) {
        if (Zone.Type == ztOutSide && Door >= 0) {
            tPerson Walker;
            G.MovePers(Walker, Zone.PosPers, Door, 0, G.OutPoints, G.OutLines, 0, 2, {});
            Longest = std::max(Longest, Walker.PathLength);
        }
    }
    return Longest;
}

double Distance(TPoint A, TPoint B) {
    return std::hypot(static_cast<double>(A.X - B.X), static_cast<double>(A.Y - B.Y));
}

// When the shop opens: the heroine's tour from the first light point to the second light.
int64_t OpeningMs(const TGame& G, double HeroineSpeed) {
    const TPoints& P = G.SofitPoints;
    const TIntegers& Tour = G.LevelsSofitPoints;
    const double Walk = Distance(P[0], P[static_cast<size_t>(Tour[0])]) +
                        Distance(P[static_cast<size_t>(Tour[0])], P[static_cast<size_t>(Tour[1])]);
    return static_cast<int64_t>(std::ceil(Walk / HeroineSpeed * 1000.0));
}

struct TArrivals {
    int32_t Count = 0;
    int64_t FirstMs = -1; // when the first one stands in the door
};

// The spawn timer played frame by frame: a person every AddNewPersOut, a customer among
// them once AddNewPersInShop has passed since the last one (a closed shop turns her into a
// passer-by all the same); she comes in when she reaches the door before closing time.
// After the first day's lesson the day starts with the shop open and a customer at once.
TArrivals Arrivals(const TLevel& Level, int64_t OpensMs, int64_t DoorWalkMs, bool AfterLesson) {
    const int64_t Day = static_cast<int64_t>(Level.LevelTime) * 1000;
    int64_t LastOut = AfterLesson ? -Day : 100 - Level.AddNewPersOut;
    int64_t LastIn = AfterLesson ? -Day : 100 - Level.AddNewPersInShop;
    TArrivals A;
    for (int64_t Now = 0; Now < Day; Now += kFrameMs) {
        if (LastOut + Level.AddNewPersOut >= Now) {
            continue;
        }
        LastOut = Now;
        if (LastIn + Level.AddNewPersInShop >= Now) {
            continue;
        }
        LastIn = Now;
        const bool Open = AfterLesson || Now >= OpensMs;
        if (Open && Now + DoorWalkMs < Day) {
            A.FirstMs = A.Count == 0 ? Now + DoorWalkMs : A.FirstMs;
            ++A.Count;
        }
    }
    return A;
}

struct TDayBalance {
    int32_t Arrived = 0;
    int32_t Served = 0;
    double Earned = 0;
};

TDayBalance WhatTheOrdinaryPlayerEarns(const TLevel& Level, const TPrices& Prices, int64_t OpensMs,
                                       int64_t DoorWalkMs, bool AfterLesson) {
    TDayBalance B;
    const TArrivals A = Arrivals(Level, OpensMs, DoorWalkMs, AfterLesson);
    B.Arrived = A.Count;
    if (A.Count == 0) {
        return B;
    }
    // The heroine serves one customer after the other from the first arrival to closing
    // time, and the one she is busy with when the shop closes.
    const double PerCustomerS = ExpectedServices(Level) * (kWalkS + kWindowS) + kCashDeskS;
    const double WorkS =
        static_cast<double>(static_cast<int64_t>(Level.LevelTime) * 1000 - A.FirstMs) / 1000.0;
    const int32_t Capacity = 1 + static_cast<int32_t>(WorkS / PerCustomerS);
    B.Served = std::min(A.Count, Capacity);
    const double Tip = B.Served == A.Count ? kTipServedSoon : kTipAfterQueueing;
    B.Earned = B.Served * ExpectedBill(Level, Prices) * (1.0 + Tip);
    if (AfterLesson) {
        // The lesson's customer bought an outfit and a hat and paid before the day began.
        B.Earned += (Prices[0] + Prices[1]) * (1.0 + kTipServedSoon);
    }
    return B;
}

class CampaignBalance : public TFirstShopDataTest {};

} // namespace

TEST_F(CampaignBalance, EveryLevelIsWinnableAndItsExpertGoalAStretch) {
    const std::string Folder = ZorGameEngine->ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\";
    const int32_t Heroine = Game->FindPersTypeByName("Dadiz");
    ASSERT_GE(Heroine, 0);
    const double HeroineSpeed = Game->PersTypes[static_cast<size_t>(Heroine)].Speed;
    ASSERT_GT(HeroineSpeed, 0);
    int32_t Levels = 0;
    int32_t Winnable = 0;
    std::printf("shop day  goal expert  arrive serve  earned  margin\n");
    for (int32_t Shop = 1; Shop <= 7; ++Shop) {
        Game->Player.CurrentEpisod = Shop;
        Game->LoadEpisod("Scene" + std::to_string(Shop) + ".xml", Folder);
        ASSERT_EQ(Game->LevelCount, 7) << Shop;
        const TPrices Prices = PricesOf(*Game, Shop);
        const int64_t OpensMs = OpeningMs(*Game, HeroineSpeed);
        const int32_t Customer = Game->FindPersTypeByName("Girl");
        ASSERT_GE(Customer, 0);
        const int64_t DoorWalkMs =
            DoorWalk(*Game) * 1000 / Game->PersTypes[static_cast<size_t>(Customer)].Speed;
        for (int32_t Day = 0; Day < Game->LevelCount; ++Day) {
            ASSERT_TRUE(Game->LoadLevel(Day));
            const TLevel& L = Game->Level;
            const bool AfterLesson = Shop == 1 && Day == 0;
            const TDayBalance B = WhatTheOrdinaryPlayerEarns(L, Prices, OpensMs, DoorWalkMs, AfterLesson);
            ++Levels;
            const bool Won = B.Earned >= L.Goal;
            Winnable += Won ? 1 : 0;
            const double Margin = L.Goal > 0 ? (B.Earned - L.Goal) * 100.0 / L.Goal : 0.0;
            std::printf("%4d %3d %5d %6d  %6d %5d %7.0f %6.0f%%%s\n", Shop, Day + 1, L.Goal, L.ExGoal,
                        B.Arrived, B.Served, B.Earned, Margin, Won ? "" : "  not winnable");
            // The expert goal asks for more than the ordinary player earns.
            EXPECT_GT(L.ExGoal, B.Earned) << "shop " << Shop << " day " << Day + 1;
        }
    }
    std::printf("BALANCE: %d of %d levels winnable\n", Winnable, Levels);
    EXPECT_EQ(Levels, 49);
    EXPECT_EQ(Winnable, 49);
}
