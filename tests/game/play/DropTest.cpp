/*
 * Plays the mouse presses and releases of carrying and dropping on a TCarryRig, then reads the
 * customers, zones, awards, sounds and effects they leave. DragPers holds the indices of up to
 * three carried customers, with -1 for an empty place. Clicks on customers fill it, and a later
 * press over a zone settles the whole group at once. Whoever gets a free zone has WaitJen set and
 * a new ZoneID, and the others are put back. Both kinds have the carried time added to TimeStart.
 * A drop changes zones and award counts, so each case of a loop builds a new rig.
 */
#include "game/play/CarryRig.h"

#include <gtest/gtest.h>

// Dropping the carried customers: the release that arms the drop, the zone under the
// carried sprite, the next free zones for the second and third customer, the combos and
// whoever is put back.

namespace {

// Picks up the customers in order: the first by a click on it, each further one by a click
// while the carried sprite lies over it.
void PickUp(TCarryRig& R, const std::vector<int32_t>& Customers) {
    for (size_t K = 0; K < Customers.size(); ++K) {
        R.Click(K == 0 ? R.On(Customers[K]) : R.OverCustomer(Customers[K]));
    }
}

// Only the fitting rooms listed are free; the others are taken.
void FreeRooms(TCarryRig& R, const std::vector<int32_t>& Free) {
    // Writes Busy for all six rooms, both ways, so the state before the call does not matter. An
    // index in Free outside these six has no effect.
    for (int32_t Z = TCarryRig::FirstRoom; Z < TCarryRig::FirstRoom + 6; ++Z) {
        R.G().Zones[static_cast<size_t>(Z)].Busy = std::find(Free.begin(), Free.end(), Z) == Free.end();
    }
}

TEST(Drop, TheReleaseArmsAndTheNextPressDropsOnTheZoneUnderTheSprite) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int64_t Start = R.P(A).TimeStart;
    R.Press(R.On(A));
    EXPECT_EQ(R.G().DropArmed, 0);
    R.Release(R.On(A));
    EXPECT_EQ(R.G().DropArmed, 1);
    EXPECT_EQ(R.G().DragPers[0], A); // the release alone drops nothing
    R.Wait(1500);
    R.Press(R.OverZone(4));
    EXPECT_EQ(R.G().DragPers[0], -1);
    const tPerson& P = R.P(A);
    EXPECT_TRUE(P.WaitJen);
    EXPECT_FALSE(P.InZone);
    // A room's ID is its index plus 100, so Zones[4] is 104; the checks below on 103, 105 and 107
    // rest on the same rule.
    EXPECT_EQ(P.ZoneID, 104);
    EXPECT_TRUE(R.G().Zones[4].Busy);
    EXPECT_FALSE(R.G().Zones[0].Busy);
    EXPECT_EQ(P.TimeStart, Start + 1500); // the carried time is not charged
    EXPECT_EQ(P.PictogramEffect, "efPictogramComeToMe0");
    EXPECT_EQ(P.PictogramTemplate, "efPictogramComeToMe.xml");
    EXPECT_TRUE(R.Rig.EffectRuns("efPictogramComeToMe0", "Coins"));
    EXPECT_FALSE(R.Rig.EffectRuns("efPictogramMove0", "High"));
    EXPECT_FALSE(R.Rig.EffectRuns("efSparkleFrame5", "Coins"));
    EXPECT_TRUE(R.Rig.Played("EndDrag"));
    EXPECT_FALSE(R.Rig.Played("Combo3"));
    EXPECT_EQ(R.G().AwardCombo2, 0);
    // The release after the dropping press changes nothing more.
    R.Release(R.OverZone(4));
    EXPECT_EQ(R.P(A).ZoneID, 104);
    // A dropped customer is not picked up again; a press on it queues its zone.
    R.Click(R.On(A));
    EXPECT_EQ(R.G().DragPers[0], -1);
    EXPECT_EQ(R.G().JenActionList.size(), 1u);
}

TEST(Drop, AReleaseOverACompatibleCustomerWaitsForThePressThatAddsIt) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztKabinka);
    R.Click(R.On(A));
    // Two releases with no press between them: neither may add B or drop A.
    R.Release(R.OverCustomer(B));
    R.Release(R.OverCustomer(B));
    EXPECT_EQ(R.G().DragPers, (std::array<int32_t, 3>{A, -1, -1}));
    R.Press(R.OverCustomer(B));
    EXPECT_EQ(R.G().DragPers, (std::array<int32_t, 3>{A, B, -1}));
}

TEST(Drop, WithNoFreeZoneUnderTheSpriteEverythingIsPutBack) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztKabinka);
    const int64_t StartA = R.P(A).TimeStart;
    // Rooms 3 and 5 are free on both sides of room 4, but a taken zone under the sprite fails the
    // drop for the whole group; no neighbour is tried for the first customer.
    FreeRooms(R, {3, 5});
    PickUp(R, {A, B});
    R.Wait(700);
    R.Press(R.OverZone(4)); // taken
    EXPECT_EQ(R.G().DragPers, (std::array<int32_t, 3>{-1, -1, -1}));
    EXPECT_EQ(R.G().DragZoneType, ztAny);
    EXPECT_FALSE(R.P(A).WaitJen);
    EXPECT_EQ(R.P(A).ZoneID, 1);
    EXPECT_EQ(R.P(A).TimeStart, StartA + 700);
    EXPECT_TRUE(R.P(A).PictogramEffect.empty());
    EXPECT_FALSE(R.Rig.EffectRuns("efPictogramMove0", "High"));
    R.Press(R.Nowhere()); // nothing carried: nothing happens
    EXPECT_FALSE(R.P(B).WaitJen);
}

TEST(Drop, GroupsOfOneToThreeOnNoneToThreeFreeRooms) {
    for (int32_t Carried = 1; Carried <= 3; ++Carried) {
        for (int32_t Free = 0; Free <= 3; ++Free) {
            SCOPED_TRACE(testing::Message() << Carried << " carried, " << Free << " free");
            TCarryRig R;
            std::vector<int32_t> Group;
            for (int32_t K = 0; K < Carried; ++K) {
                Group.push_back(R.AddCustomer(K, ztKabinka));
            }
            // Room 5 is in each list that is not empty, because the group is dropped on it. With
            // the empty list it is taken and nobody is seated.
            const std::vector<std::vector<int32_t>> Rooms = {{}, {5}, {5, 7}, {3, 5, 7}};
            FreeRooms(R, Rooms[static_cast<size_t>(Free)]);
            std::vector<int64_t> Starts;
            for (int32_t I : Group) {
                Starts.push_back(R.P(I).TimeStart);
            }
            PickUp(R, Group);
            R.Wait(1000);
            R.Press(R.OverZone(5));

            const int32_t Seated = Free == 0 ? 0 : std::min(Carried, Free);
            const bool Double = Seated == 2;
            const bool Triple = Seated == 3;
            const int32_t AllTime = R.G().PersTypes[static_cast<size_t>(R.Girl)].AllTime;
            // The bonus depends on how many are seated, not on how many were carried: three
            // carried onto two free rooms count as a pair. It moves TimeStart on by a share of
            // AllTime, so for an AllTime of 90000 a pair gains 29700 ms each and a triple 59400.
            const int64_t Bonus = Triple   ? TGame::Round(AllTime * 66 / 100.0)
                                  : Double ? TGame::Round(AllTime * 33 / 100.0)
                                           : 0;
            for (int32_t K = 0; K < Carried; ++K) {
                SCOPED_TRACE(K);
                const tPerson& P = R.P(Group[static_cast<size_t>(K)]);
                const bool In = K < Seated;
                EXPECT_EQ(P.WaitJen, In);
                EXPECT_EQ(P.TimeStart, Starts[static_cast<size_t>(K)] + 1000 + (In ? Bonus : 0));
            }
            EXPECT_EQ(R.G().AwardCombo2, Double ? 1 : 0);
            EXPECT_EQ(R.G().AwardCombo3, Triple ? 1 : 0);
            // Caps may be too short to hold entry 2, which then counts as 0.
            const int32_t Caps2 = R.G().Player.Caps.size() > 2 ? R.G().Player.Caps[2] : 0;
            EXPECT_EQ(Caps2, Double ? 1 : 0);
            // "Combo3" plays for a pair that was all that was carried, and for a triple.
            const bool Sound = (Double && Carried == 2) || Triple;
            EXPECT_EQ(R.Rig.CountPlayed("Combo3"), Sound ? 1 : 0);
            // This sound counts the carried, not the seated: three customers on one free room play
            // it three times, while a failed drop plays none.
            EXPECT_EQ(R.Rig.CountPlayed("EndDrag"), Free == 0 ? 0 : Carried);
            bool DoubleEffect = false;
            bool TripleEffect = false;
            const int64_t Now = R.Rig.Form().CurrentTime;
            // The effect names end in the time of the drop, so they must be looked up before the
            // clock moves on.
            DoubleEffect = R.Rig.EffectRuns("efCombo2.xml_" + std::to_string(Now), "Coins");
            TripleEffect = R.Rig.EffectRuns("efCombo3.xml_" + std::to_string(Now), "Coins") &&
                           R.Rig.EffectRuns("efCombo3.xml_2_" + std::to_string(Now), "Coins");
            EXPECT_EQ(DoubleEffect, Double);
            EXPECT_EQ(TripleEffect, Triple);
        }
    }
}

TEST(Drop, FurtherCustomersGoToTheNextFreeZonesAfterTheFirstThenBefore) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztKabinka);
    const int32_t C = R.AddCustomer(2, ztKabinka);
    FreeRooms(R, {3, 5, 7});
    // The second argument is a zone to leave out. From 5 the search finds 7 after it, and with 7
    // left out it turns to 3 before it. From 7 nothing later is free, and it gives 5 rather than
    // 3, the nearer one first.
    EXPECT_EQ(R.G().GetZoneNear(5, -1), 7);
    EXPECT_EQ(R.G().GetZoneNear(5, 7), 3);
    EXPECT_EQ(R.G().GetZoneNear(7, -1), 5);
    EXPECT_EQ(R.G().GetZoneNear(TCarryRig::HatZone, -1), -1);
    EXPECT_EQ(R.G().GetZoneNear(42, -1), -1);
    EXPECT_TRUE(R.Rig.Log.Contains("TGame.GetZoneNear (42)"));
    PickUp(R, {A, B, C});
    // A takes room 5 itself, B the next free one after it, 7, and C the one before it, 3, as in
    // the searches above.
    R.Press(R.OverZone(5));
    EXPECT_EQ(R.P(A).ZoneID, 105);
    EXPECT_EQ(R.P(B).ZoneID, 107);
    EXPECT_EQ(R.P(C).ZoneID, 103);
    EXPECT_EQ(R.P(B).PictogramEffect, "efPictogramComeToMe1");
    EXPECT_EQ(R.P(C).PictogramEffect, "efPictogramComeToMe2");
}

TEST(Drop, APutBackSecondCustomerKeepsTheWishItTook) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztAny);
    FreeRooms(R, {5});
    PickUp(R, {A, B});
    const int64_t StartB = R.P(B).TimeStart;
    R.Wait(400);
    R.Press(R.OverZone(5));
    EXPECT_TRUE(R.P(A).WaitJen);
    // Room 5 was the only free one and went to A. B had an open wish, took on A's when it joined,
    // and keeps it though it got no room.
    EXPECT_FALSE(R.P(B).WaitJen);
    EXPECT_EQ(R.P(B).WantZone, ztKabinka);
    EXPECT_EQ(R.P(B).Pictogram, "Pic_clothes_woman.png");
    EXPECT_EQ(R.P(B).TimeStart, StartB + 400);
    EXPECT_EQ(R.G().AwardCombo2, 0);
    EXPECT_FALSE(R.Rig.Played("Combo3"));
}

TEST(Drop, AnOpenWishTakesTheZoneTypeAndMovesTheUltimateRow) {
    struct TCase {
        tZoneTypes Type;
        int32_t Episode;
        bool Male;
        int32_t Step;
        const char* Pictogram;
    };
    // Step is what the drop adds to UltPersStep. For hats it depends on the episode, 1 in the
    // first and 2 in the fourth and seventh; the fitting room adds nothing.
    const TCase Cases[] = {
        {ztKabinka, 1, false, 0, "Pic_clothes_woman.png"}, {ztFootWears, 1, true, 2, "Pic_boots_man.png"},
        {ztBags, 1, false, 2, "Pic_bag_woman.png"},        {ztHats, 1, false, 1, "Pic_hat_woman.png"},
        {ztHats, 4, true, 2, "Pic_hat_man.png"},           {ztHats, 7, false, 2, "Pic_hat_woman.png"},
        {ztGlass, 1, true, 1, "Pic_glasses.png"},          {ztGlove, 1, false, 1, "Pic_hand_woman.png"},
        {ztBiju, 1, true, 1, "Pic_access_man.png"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << int(C.Type) << " episode " << C.Episode);
        TCarryRig R;
        ASSERT_GE(R.Men, 0);
        const int32_t A = R.AddCustomer(0, ztAny, C.Male ? R.Men : R.Girl);
        // Starts at 5 so that a Step of 0 can be told from a row set back to 0.
        R.P(A).UltPersStep = 5;
        R.G().Zones[5].Type = C.Type;
        R.G().Player.CurrentEpisod = C.Episode;
        R.Click(R.On(A));
        R.Press(R.OverZone(5));
        EXPECT_EQ(R.P(A).ZoneID, 105);
        EXPECT_EQ(R.P(A).WantZone, C.Type);
        EXPECT_EQ(R.P(A).Pictogram, C.Pictogram);
        EXPECT_EQ(R.P(A).UltPersStep, 5 + C.Step);
    }
}

TEST(Drop, TheSecondCustomersRowMovesWhateverItsWish) {
    TCarryRig R;
    for (size_t Z = 3; Z <= 8; ++Z) {
        R.G().Zones[Z].Type = ztFootWears;
    }
    const int32_t A = R.AddCustomer(0, ztFootWears);
    const int32_t B = R.AddCustomer(1, ztFootWears);
    PickUp(R, {A, B});
    R.Press(R.OverZone(5));
    EXPECT_EQ(R.P(A).UltPersStep, 0); // a fixed wish of the first customer moves nothing
    // B's wish was fixed too, yet its row moves by 2, the step that shoes have in the table of the
    // test above.
    EXPECT_EQ(R.P(B).UltPersStep, 2);
}

TEST(Drop, TheFirstLessonPlaysTheComboButCountsNoAward) {
    TCarryRig R;
    R.G().Player.CurrentLevel = 0;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztKabinka);
    PickUp(R, {A, B});
    R.Press(R.OverZone(5));
    EXPECT_TRUE(R.P(B).WaitJen);
    EXPECT_TRUE(R.Rig.Played("Combo3"));
    EXPECT_EQ(R.G().AwardCombo2, 0);
}

TEST(Drop, TheComboCheersUpAndClearsTheLostHearts) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztKabinka);
    // These moods imply an AllTime of 90000: 27000 is 30 per cent used and 45000 is 50.
    R.P(A).Patience = 27000; // mood 70
    R.P(B).Patience = 45000; // mood 50
    for (int32_t I : {A, B}) {
        R.P(I).SecondHeartLost = true;
        R.P(I).ThirdHeartLost = true;
    }
    PickUp(R, {A, B});
    R.Press(R.OverZone(5));
    // Both lost the same hearts before the drop. A, at mood 70, gets the second back but not the
    // third, while B, at mood 50, does not get even the second.
    EXPECT_FALSE(R.P(A).SecondHeartLost);
    EXPECT_TRUE(R.P(A).ThirdHeartLost);
    EXPECT_TRUE(R.P(B).SecondHeartLost);
    EXPECT_DOUBLE_EQ(R.G().PatienceFactor, 1.0);
}

TEST(Drop, TheCarryingLesson) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztKabinka);
    // The lesson runs by HintStep: at 705 only A may be lifted, which gives 706; adding B gives
    // 707, and dropping the pair gives 708.
    R.G().HintStep = 705;
    R.Click(R.On(B)); // zone 2: not yet
    EXPECT_EQ(R.G().DragPers[0], -1);
    R.Click(R.On(A));
    EXPECT_EQ(R.G().HintStep, 706);
    EXPECT_FALSE(R.Rig.EffectRuns("efSparkleFrame5", "Coins")); // no sparkle for one alone
    // Dropping the one alone puts it back and starts the lesson's step again.
    R.Press(R.OverZone(5));
    EXPECT_EQ(R.G().DragPers[0], -1);
    EXPECT_FALSE(R.P(A).WaitJen);
    EXPECT_EQ(R.G().HintStep, 704);

    // The lone drop left step 704, so the test sets 705 by hand before the second try.
    R.G().HintStep = 705;
    R.Click(R.On(A));
    R.Click(R.OverCustomer(B));
    EXPECT_EQ(R.G().HintStep, 707);
    EXPECT_TRUE(R.Rig.EffectRuns("efSparkleFrame5", "Coins"));
    R.Press(R.OverZone(5));
    EXPECT_EQ(R.G().HintStep, 708);
    EXPECT_TRUE(R.P(A).WaitJen && R.P(B).WaitJen);
    // Step 708: presses do nothing.
    R.Click(R.ZoneCentre(TCarryRig::Desk));
    EXPECT_TRUE(R.G().JenActionList.empty());
}

} // namespace
