/*
 * Follows people through a level: how they walk, open the door, take a seat, lose patience, are
 * served, pay and leave, and how the charlady and the lights do their work. MovePers gives a
 * person a route and an arrival state, and SetPersPos places the person along it by the clock and,
 * at its end, acts on that state. TickPers handles patience and the end of a service, and
 * AddNewPersOut brings new people. Several tests skip the walk by setting Walking with a
 * PathLength of 0, so that the next SetPersPos runs the arrival at once. Other fields refer to
 * people by their place in G.Persons, which is why removing one has to correct them.
 */
#include "game/level/LevelRig.h"
#include "game/simulation/GameLevelServices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Persons name a zone by its ID, while G.Zones is indexed by position. The tests use the result as
// an index without checking it, so the ID has to exist in the level.
int32_t ZoneIndex(TGame& G, int32_t ID) {
    return G.GetZoneByID(ID);
}

// A customer of type Girl standing in the zone with that ID.
tPerson Customer(TGame& G, int32_t ZoneID) {
    tPerson Person;
    Person.PersType = G.FindPersTypeByName("Girl");
    Person.Graph = 1;
    Person.ZoneID = ZoneID;
    // This is the patience limit in milliseconds. As the waiting starts now, the customer has used
    // none of it yet.
    Person.AllTime = 80000;
    Person.TimeStart = Clock().NowMs();
    return Person;
}

TEST(LevelPersons, AWalkerIsPlacedAlongItsRouteWithItsDirection) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    // The legs are 100, 100, 50 and 60 pixels long, 310 in all. After 230 pixels the walker is 30
    // into the third leg, which runs left from (100, 100), so it stands at (70, 100).
    G.OutPoints = {{0, 0}, {100, 0}, {100, 100}, {50, 100}, {50, 40}};
    G.OutLines = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
    struct TCase {
        int64_t Ms; // at the type's speed
        TPoint At;
        int32_t Direction;
    };
    tPerson Walker = Customer(G, 0);
    Walker.Graph = 0;
    const int32_t Speed = G.PersTypes[static_cast<size_t>(Walker.PersType)].Speed;
    ASSERT_GT(Speed, 0);
    // Speed is in pixels a second. Rounding the time up keeps the walker from falling short of the
    // distance, and the small excess is covered by the tolerance of one pixel.
    const auto After = [Speed](double Pixels) {
        return static_cast<int64_t>(std::ceil(Pixels * 1000 / Speed));
    };
    const TCase Cases[] = {{After(50), {50, 0}, 1},
                           {After(150), {100, 50}, 3},
                           {After(230), {70, 100}, 2},
                           {After(290), {50, 60}, 4}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Ms);
        Rig.Sync();
        // Every row starts the route again from point 0 at the current time, so the distances do
        // not add up over the rows. The last number is the arrival state, 1.
        G.MovePers(Walker, 0, 4, 0, G.OutPoints, G.OutLines, 0, 1, {});
        ASSERT_EQ(Walker.PathLength, 310);
        Rig.Clock.Advance(C.Ms);
        Rig.Sync();
        G.SetPersPos(Walker, G.Persons, G.Zones, 0);
        EXPECT_NEAR(Walker.X, C.At.X, 1);
        EXPECT_NEAR(Walker.Y, C.At.Y, 1);
        EXPECT_EQ(Walker.Direction, C.Direction);
        EXPECT_TRUE(Walker.Walking);
    }
    // At the end the arrival runs: state 1 stands.
    Rig.Clock.Advance(After(400));
    Rig.Sync();
    G.SetPersPos(Walker, G.Persons, G.Zones, 0);
    EXPECT_FALSE(Walker.Walking);
}

TEST(LevelPersons, TheDoorOpensAtTheShareOfTheRouteEachPersonHas) {
    struct TCase {
        const char* Who;
        int32_t State;
        double Share;
        bool Opens;
    };
    // The pairs enclose the share at which the door opens: about 0.9 for a customer coming in, 0.7
    // for the heroine and 0.8 for someone leaving with state 5. Grade 3 already opens it at 0.71,
    // while grade 1 does not at 0.85.
    const TCase Cases[] = {
        {"customer", 2, 0.89, false}, {"customer", 2, 0.91, true}, {"heroine", 2, 0.69, false},
        {"heroine", 2, 0.71, true},   {"leaving", 5, 0.79, false}, {"leaving", 5, 0.81, true},
        {"grade 3", 2, 0.71, true},   {"grade 1", 2, 0.85, false}, {"grade 1", 2, 0.91, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Who) + " " + std::to_string(C.Share));
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        // For everyone but the customer the shop is closed, and the door has to open all the same.
        G.ShopClosed = std::string(C.Who) != "customer";
        G.OutPoints = {{0, 0}, {1000, 0}};
        G.OutLines = {{0, 1}};
        tPerson Person = Customer(G, 0);
        Person.Graph = 0;
        if (std::string(C.Who) == "heroine") {
            Person.IsJen = true;
        } else if (std::string(C.Who) == "grade 3") {
            Person.CharladyGrade[3] = true;
        } else if (std::string(C.Who) == "grade 1") {
            Person.CharladyGrade[1] = true;
        }
        Person.PersType = G.FindPersTypeByName("Girl");
        G.DoorPersons.clear();
        Rig.Sync();
        G.MovePers(Person, 0, 1, 0, G.OutPoints, G.OutLines, 0, C.State, {});
        const int32_t Speed = G.PersTypes[static_cast<size_t>(Person.PersType)].Speed;
        // The route is 1000 pixels long, so the share times 1000 is the distance, and a further
        // 1000 over the speed turns it into milliseconds.
        Rig.Clock.Advance(static_cast<int64_t>(C.Share * 1000 * 1000 / Speed));
        Rig.Sync();
        G.SetPersPos(Person, G.Persons, G.Zones, 5);
        EXPECT_EQ(!G.DoorPersons.empty(), C.Opens);
    }
}

TEST(LevelPersons, APaymentAddsTheTipOfTheMood) {
    struct TCase {
        int32_t Bill;
        int32_t Patience;
        int32_t AllTime;
        int32_t Added;
    };
    // The mood is 100 less the percentage of patience used, so negative patience lifts it above
    // 100: -20000 of 80000 gives 125. Each level adds 7 percent of the bill: level 2 on a bill of
    // 30 is 14 percent, or 4.2, rounded to 4. An AllTime of 0 must not be divided by and counts as
    // mood 100.
    const TCase Cases[] = {
        {30, 40000, 80000, 34},    // mood 50: level 2, Round(4.2) = 4
        {100, 80000, 80000, 107},  // mood 0: level 1
        {100, 0, 80000, 121},      // mood 100: level 3
        {100, -20000, 80000, 128}, // mood 125: level 4
        {100, -40000, 80000, 135}, // mood 150: level 5
        {100, -80000, 80000, 142}, // mood 200: level 6
        {100, 5000, 0, 121},       // no patience limit: mood 100
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Bill) + " " + std::to_string(C.Patience) + "/" +
                     std::to_string(C.AllTime));
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        const int32_t Desk = ZoneIndex(G, 16);
        // With the heroine already standing at the desk, the customer is paid on arrival and does
        // not have to wait for her.
        G.Jen.ZoneID = 16;
        G.Jen.Walking = false;
        tPerson Payer = Customer(G, 16);
        Payer.Bill = C.Bill;
        Payer.Patience = C.Patience;
        Payer.AllTime = C.AllTime;
        // Arrival state 4 on an empty route makes the next SetPersPos handle the arrival at the
        // cash desk.
        Payer.Walking = true;
        Payer.ArriveState = 4;
        Payer.PathLength = 0;
        G.Zones[static_cast<size_t>(Desk)].Busy = true;
        G.Persons = {Payer};
        G.SetPersPos(G.Persons[0], G.Persons, G.Zones, 0);
        EXPECT_EQ(G.Player.Revenue, C.Added);
        EXPECT_EQ(G.Player.Tips, C.Added - C.Bill);
        EXPECT_TRUE(G.Persons[0].Paid);
        EXPECT_EQ(G.Persons[0].ArriveState, 5);
        // Paying also frees the desk for the next customer, and the payer is sent off with state
        // 5.
        EXPECT_FALSE(G.Zones[static_cast<size_t>(Desk)].Busy);
        EXPECT_TRUE(Rig.Played("PersonCash"));
        EXPECT_EQ(G.DoneCount, 1);
    }
}

TEST(LevelPersons, ACustomerAtTheDoorIsTurnedAwayOrSentToTheNoPlaceSpot) {
    for (const char* Case : {"closed", "no seat", "seat"}) {
        SCOPED_TRACE(Case);
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        G.ShopClosed = std::string(Case) == "closed";
        // Only zones of type ztBegin count as seats here; making them all busy is enough to leave
        // the customer without a place.
        if (std::string(Case) == "no seat") {
            for (TZones& Zone : G.Zones) {
                Zone.Busy = Zone.Busy || Zone.Type == ztBegin;
            }
        }
        tPerson Person = Customer(G, 23);
        Person.Graph = 0;
        Person.Walking = true;
        // State 2 is the arrival at the door. From there a closed shop sends the person off as a
        // passer-by with state 1, a full one gives state 12 and NoPlace, and a free seat gives
        // state 10 and a wish.
        Person.ArriveState = 2;
        Person.PathLength = 0;
        G.Persons = {Person};
        G.SetPersPos(G.Persons[0], G.Persons, G.Zones, 0);
        const tPerson& P = G.Persons[0];
        if (std::string(Case) == "closed") {
            EXPECT_EQ(P.ArriveState, 1);
            EXPECT_EQ(P.Graph, 0);
        } else if (std::string(Case) == "no seat") {
            EXPECT_EQ(P.ArriveState, 12);
            EXPECT_TRUE(P.NoPlace);
        } else {
            EXPECT_EQ(P.ArriveState, 10);
            EXPECT_EQ(P.ZoneID, 1);
            EXPECT_NE(P.WantZone, ztNone);
        }
    }
}

TEST(LevelPersons, RemovedBagsMoveTheOthersDown) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    TZones& Desk = G.Zones[static_cast<size_t>(ZoneIndex(G, 16))];
    Desk.PaketsPictures = {"a", "b", "c", "d"};
    Desk.PaketsTimes = {1, 2, 3, 4};
    tPerson Leaving = Customer(G, 16);
    // Bags holds positions in the desk's two lists, not pictures. When 0 and 2 go, "b" moves from
    // 1 to 0 and "d" from 3 to 1, so the other customer's numbers have to follow or would point at
    // wrong or missing bags.
    Leaving.Bags = {0, 2};
    tPerson Other = Customer(G, 16);
    Other.Bags = {1, 3};
    G.Persons = {Leaving, Other};
    G.Player.Revenue = 0;
    // The heroine at the cash desk: the first customer pays and takes its bags.
    G.Persons[1].Walking = true; // only the first one pays
    G.SofitTour = true;
    G.Jen.ZoneID = 16;
    G.Jen.Walking = true;
    G.Jen.PathLength = 0;
    G.Jen.ArriveState = 3;
    // The heroine is not kept in G.Persons, so -1 is passed as her place. Her arrival at the desk
    // with state 3 makes the waiting customer pay.
    G.SetPersPos(G.Jen, G.Persons, G.Zones, -1);
    EXPECT_EQ(Desk.PaketsPictures, (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(G.Persons[0].Bags, TIntegers{});
    EXPECT_EQ(G.Persons[1].Bags, (TIntegers{0, 1}));
}

TEST(LevelPersons, PatienceRunsByTheFactorOfTheRoundAndTheSeat) {
    struct TCase {
        const char* Name;
        bool Ultimate;
        int32_t Round;
        TIntegers Owned;
        int32_t Zone;
        int32_t HintStep;
        int64_t Waited;
        int32_t Patience;
    };
    // The time waited is divided by the round's factor, 1 - 0.03 * round: in round 10 that is 0.7,
    // and 7000 ms count as 10000. On a seat, 151 halves the time and 152 takes 0.33 of it; they
    // replace the round's factor, as 10000 becoming 5000 in round 10 shows. The cap is twice the
    // limit of 80000, and lesson step 7 stops the count altogether.
    const TCase Cases[] = {
        {"plain", false, 0, {}, 6, 100000, 10000, 10000},
        {"round 10", true, 10, {}, 6, 100000, 7000, 10000},
        {"round 30 floors at 0.1", true, 30, {}, 6, 100000, 1000, 10000},
        {"151 on a seat", true, 10, {151}, 1, 100000, 10000, 5000},
        {"152 decides", false, 0, {151, 152}, 1, 100000, 10000, 3300},
        {"151 off a seat", false, 0, {151}, 6, 100000, 10000, 10000},
        {"capped at twice the limit", false, 0, {}, 6, 100000, 500000, 160000},
        {"lesson freezes", false, 0, {}, 6, 7, 10000, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        PersTimeProcInUltimateMode = 0.03;
        G.UltimateMode = C.Ultimate;
        G.Player.UltimateRound = C.Round;
        G.Player.Upgrades = C.Owned;
        G.HintStep = C.HintStep;
        tPerson Person = Customer(G, C.Zone);
        Person.Walking = true; // no angry leave here
        Person.Path.clear();
        // The route is long and starts now, so the tick cannot bring an arrival that would change
        // the person.
        Person.PathLength = 100000;
        Person.TimeWalk = Rig.Clock.NowMs();
        Person.TimeStart = Rig.Clock.NowMs() - C.Waited;
        G.Persons = {Person};
        G.TickPers(Rig.Clock.NowMs());
        EXPECT_EQ(G.Persons[0].Patience, C.Patience);
    }
}

TEST(LevelPersons, ACustomerOutOfPatienceLeavesAngry) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    const int32_t Seat = ZoneIndex(G, 1);
    G.Zones[static_cast<size_t>(Seat)].Busy = true;
    tPerson Person = Customer(G, 1);
    // 90000 ms of waiting is more than the limit of 80000, so this tick is the one that makes her
    // leave.
    Person.TimeStart = Rig.Clock.NowMs() - 90000;
    Person.HatChoice = "Hats1";
    G.Player.HatChoices = {{0, 0, 0, 0, "Hats0"}, {0, 0, 0, 0, "Hats1"}};
    G.Player.SoldGlasses = 1;
    tPerson Served = Customer(G, 6);
    // The second customer has waited just as long but is in the middle of a service of 100000 ms,
    // which has to protect her from leaving.
    Served.TimeStart = Person.TimeStart;
    Served.InZone = true;
    Served.InZoneTime = Rig.Clock.NowMs();
    Served.ServiceTime = 100000;
    G.Persons = {Person, Served};
    Rig.Sync();
    G.TickPers(Rig.Clock.NowMs());
    EXPECT_TRUE(G.Persons[0].Paid);
    EXPECT_EQ(G.Persons[0].ArriveState, 5);
    EXPECT_FALSE(G.Zones[static_cast<size_t>(Seat)].Busy);
    EXPECT_EQ(G.Player.GoneCount, 1);
    // Leaving unpaid takes her choice back: the "Hats1" entry goes and the other stays, and
    // SoldGlasses falls from 1 to 0.
    EXPECT_EQ(G.Player.HatChoices.size(), 1u);
    EXPECT_EQ(G.Player.SoldGlasses, 0);
    EXPECT_EQ(G.AwardAllHappy, -1);
    EXPECT_TRUE(Rig.Played("Leave"));
    // The one being served never leaves.
    EXPECT_FALSE(G.Persons[1].Paid);
}

TEST(LevelPersons, AServiceEndsWithAFlyingBag) {
    for (const char* Case : {"free place", "places full", "no cash desk"}) {
        SCOPED_TRACE(Case);
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        TZones& Desk = G.Zones[static_cast<size_t>(ZoneIndex(G, 16))];
        if (std::string(Case) == "places full") {
            Desk.PaketsPictures = {"a", "b", "c"};
            Desk.PaketsTimes = {1, 2, 3};
        }
        if (std::string(Case) == "no cash desk") {
            for (TZones& Zone : G.Zones) {
                if (Zone.Type == ztKassa) {
                    Zone.Type = ztPicture;
                }
            }
        }
        tPerson Person = Customer(G, 6);
        Person.InZone = true;
        // The service of 6000 ms was over a second ago, so this tick ends it.
        Person.InZoneTime = Rig.Clock.NowMs() - 7000;
        Person.ServiceTime = 6000;
        const int64_t Start = Person.TimeStart;
        G.Persons = {Person};
        Rig.Sync();
        G.TickPers(Rig.Clock.NowMs());
        const tPerson& P = G.Persons[0];
        EXPECT_EQ(P.InZoneTime, 0);
        EXPECT_EQ(P.ArriveState, 7);
        // The service must not count as waiting, so the start moves on by its 6000 ms, not by the
        // 7000 that have really passed.
        EXPECT_EQ(P.TimeStart, Start + 6000);
        if (std::string(Case) == "free place") {
            EXPECT_EQ(Desk.PaketsPictures, std::vector<std::string>{"Bag_clothes.png"});
            // The bag is entered at the desk at once, but with a time 950 ms ahead.
            EXPECT_EQ(Desk.PaketsTimes, std::vector<int64_t>{Rig.Clock.NowMs() + 950});
            EXPECT_EQ(P.Bags, TIntegers{0});
        } else {
            EXPECT_EQ(P.Bags, TIntegers{});
        }
        // The flight is shown even if the bag finds no place or there is no cash desk; only the
        // entry in Bags is then missing.
        const bool Flies = Rig.EffectRuns("efBagFly_" + std::to_string(ZoneIndex(G, 6)) + "_0_" +
                                              std::to_string(Rig.Clock.NowMs()),
                                          "Coins");
        EXPECT_TRUE(Flies);
    }
}

TEST(LevelPersons, ARemovedPersonTakesItsStoredIndicesAlong) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    G.Persons = {Customer(G, 1), Customer(G, 2), Customer(G, 3), Customer(G, 6)};
    G.SelectPers = 3;
    // These fields hold places in G.Persons, so those behind the removed one drop by one:
    // SelectPers goes from 3 to 2. DragPers has fixed slots, and the removed person's slot becomes
    // -1; DoorPersons is a list and loses the entry. The -1 entries are no places and stay as they
    // are.
    G.DragPers = {1, 2, -1};
    G.DoorPersons = {-1, 1, 3};
    G.DeletePers(1);
    EXPECT_EQ(G.Persons.size(), 3u);
    EXPECT_EQ(G.Persons[1].ZoneID, 3);
    EXPECT_EQ(G.SelectPers, 2);
    EXPECT_EQ(G.DragPers, (std::array<int32_t, 3>{-1, 1, -1}));
    EXPECT_EQ(G.DoorPersons, (TIntegers{-1, 2}));
    G.DeletePers(7); // outside: nothing
    EXPECT_EQ(G.Persons.size(), 3u);
}

TEST(LevelPersons, TypesAboutAreDrawnLessOftenAndVipsComeInTurn) {
    TLevelRig Rig(3);
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    G.ShopClosed = false;
    const int32_t Girl = G.FindPersTypeByName("Girl");
    const int32_t Men = G.FindPersTypeByName("Men");
    G.Level.PersonTypes = {Girl, Men};
    // With an arrival just noted and a huge interval, no customer is due for the shop during the
    // draws.
    G.Level.AddNewPersInShop = 1000000;
    G.LastPersInShopTime = Rig.Clock.NowMs();
    // Three girls about: a man comes eight times as often.
    int32_t Men_ = 0;
    for (int I = 0; I < 400; ++I) {
        G.Persons = {Customer(G, 1), Customer(G, 1), Customer(G, 1)};
        G.AddNewPersOut();
        Men_ += G.Persons.back().PersType == Men ? 1 : 0;
    }
    // At eight to one, a man is expected in 8 of 9 draws, about 356 of 400; the bounds leave room
    // for chance on both sides.
    EXPECT_GT(Men_, 330);
    EXPECT_LT(Men_, 380);

    // VIPs: the first not before a quarter of a level with two.
    G.Level.VipTypes = {Men, Girl};
    G.Level.VipArrived.clear();
    // A quarter of 80 s is 20000 ms, so 19000 ms after the start is too early for the first VIP
    // and 21000 ms is late enough.
    G.Level.LevelTime = 80;
    G.LevelStartTime = Rig.Clock.NowMs() - 19000;
    G.LastPersInShopTime = 0;
    G.Persons.clear();
    Rig.Sync();
    G.AddNewPersOut();
    EXPECT_FALSE(G.Persons.back().Vip);
    G.LevelStartTime = Rig.Clock.NowMs() - 21000;
    // Zero puts the last arrival far back again, as the call before may have noted a new one.
    G.LastPersInShopTime = 0;
    G.AddNewPersOut();
    EXPECT_TRUE(G.Persons.back().Vip);
    EXPECT_EQ(G.Persons.back().PersType, Men);
    // VIPs come in the order of VipTypes, and VipArrived records who has been.
    EXPECT_EQ(G.Level.VipArrived, TIntegers{Men});
    EXPECT_EQ(G.Persons.back().ArriveState, 2);
}

TEST(LevelPersons, TheCharladyCleansTheOldestDirtFirst) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3, {202});
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    // She has to be standing and free of work, or she would not be given a new task.
    G.CharLady.Walking = false;
    G.CharLady.InZone = false;
    G.CharLady.ZoneID = G.CharLadyPos;
    const int32_t A = ZoneIndex(G, 9);
    const int32_t B = ZoneIndex(G, 14);
    const int32_t C = ZoneIndex(G, 7);
    G.Zones[static_cast<size_t>(A)].Dirty = true;
    G.Zones[static_cast<size_t>(A)].DirtyTime = 500;
    G.Zones[static_cast<size_t>(B)].Dirty = true;
    G.Zones[static_cast<size_t>(B)].DirtyTime = 500;
    G.Zones[static_cast<size_t>(C)].Dirty = true;
    G.Zones[static_cast<size_t>(C)].DirtyTime = 100;
    // This is the oldest dirt, 100 against 500, yet the busy zone is passed over. Of the two equal
    // ones, zone 9 goes before 14.
    G.Zones[static_cast<size_t>(C)].Busy = true; // a customer sits there
    G.ActionCharLady();
    EXPECT_EQ(G.CharLady.ZoneID, 9);
    EXPECT_EQ(G.CharLady.ArriveState, 8);
    // Nothing dirty: home, and at home she stays.
    for (TZones& Zone : G.Zones) {
        Zone.Dirty = false;
    }
    // The call above sent her walking; clearing the flag makes her free again without playing the
    // walk.
    G.CharLady.Walking = false;
    G.ActionCharLady();
    EXPECT_EQ(G.CharLady.ZoneID, G.CharLadyPos);
    G.CharLady.Walking = false;
    G.CharLady.Path = {{7, 7}};
    G.ActionCharLady();
    EXPECT_FALSE(G.CharLady.Walking);
}

TEST(LevelPersons, TheCharladyLeavesTheHeroinesCurrentTaskToHer) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3, {203});
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    const int32_t Zone = ZoneIndex(G, 9);
    G.Zones[static_cast<size_t>(Zone)].Dirty = true;
    // The list holds zone indices, not IDs. Its first entry is what the heroine is doing now and
    // has to stay; the later entry for the same zone is dropped once the charlady starts there, so
    // it is not done twice.
    G.JenActionList = {{0, 0, Zone}, {0, 0, 3}, {0, 0, Zone}};
    G.CharLady.ZoneID = 9;
    G.CharLady.Walking = true;
    G.CharLady.PathLength = 0;
    // State 8 is the arrival at a dirty zone, and the empty route makes the cleaning start in the
    // next call.
    G.CharLady.ArriveState = 8;
    Rig.Sync();
    G.SetPersPos(G.CharLady, G.Persons, G.Zones, -1);
    EXPECT_TRUE(G.Zones[static_cast<size_t>(Zone)].Cleaning);
    EXPECT_TRUE(G.CharLady.InZone);
    EXPECT_TRUE(Rig.Played("Garbage"));
    ASSERT_EQ(G.JenActionList.size(), 2u);
    EXPECT_EQ(G.JenActionList[0].ZoneIndex, Zone);
    EXPECT_EQ(G.JenActionList[1].ZoneIndex, 3);
    EXPECT_TRUE(Rig.EffectRuns("Clear" + std::to_string(Rig.Clock.NowMs()), "Coins"));
}

TEST(LevelPersons, TheLightTourGoesLeftBottomLeftTopRightTopRightBottom) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    std::vector<int> Order;
    // The condition runs again and again until the tour is over, so it also serves to note when
    // each light is first seen on. The shop is still closed at light 1 and has opened by light 2.
    ASSERT_TRUE(Rig.RunUntil(
        [&] {
            for (int K = 1; K <= 4; ++K) {
                if (G.SofitOn[K] && std::find(Order.begin(), Order.end(), K) == Order.end()) {
                    Order.push_back(K);
                    if (K == 1) {
                        EXPECT_TRUE(G.ShopClosed);
                    }
                    if (K == 2) {
                        EXPECT_FALSE(G.ShopClosed);
                    }
                }
            }
            return G.SofitTour;
        },
        60000));
    EXPECT_EQ(Order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(G.Jen.ArriveState, 17);
}

} // namespace

TEST(LevelPersons, TheCarryingLessonsCustomersComeOnlyToAnOpenShop) {
    struct TCase {
        int32_t Step;
        bool Closed;
        int32_t NextStep;
        int32_t ArriveState; // 2: a customer for the door, 1: a passer-by
    };
    // An open shop lets steps 700 and 701 each send one customer to the door and move the lesson
    // on by one. A closed shop leaves the step alone and brings a passer-by, so the lesson's
    // customer is not lost; at 702 both have come.
    const TCase Cases[] = {
        {700, true, 700, 1},  {700, false, 701, 2}, {701, true, 701, 1},
        {701, false, 702, 2}, {702, false, 702, 1},
    };
    // The rows share one rig, so each of them sets again all that the call before may have
    // changed.
    TLevelRig Rig(3);
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Step);
        G.Persons.clear();
        G.HintStep = C.Step;
        G.ShopClosed = C.Closed;
        // With an arrival just noted, no ordinary customer is due, and a state of 2 can be put
        // down to the lesson.
        G.LastPersInShopTime = Rig.Clock.NowMs();
        G.AddNewPersOut();
        ASSERT_FALSE(G.Persons.empty());
        EXPECT_EQ(G.HintStep, C.NextStep);
        EXPECT_EQ(G.Persons.back().ArriveState, C.ArriveState);
    }
}
