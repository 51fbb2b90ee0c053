/*
 * Checks what a press does apart from picking customers up: it queues a zone for the heroine in
 * JenActionList, sends her walking, takes a discount token, or cancels with the right button. The
 * tests arrange the rig's game by hand, click, and then read the queue, the ClickOnZone sound, the
 * heroine's state and the drag slots. Several set Jen.InZone first, which keeps her occupied so
 * that a queued task is still there to be counted.
 */
#include "game/play/CarryRig.h"

#include <gtest/gtest.h>

// Presses that give the heroine tasks, the discount place and the right press.

namespace {

// A customer dropped in fitting room Zone, waiting for the heroine.
int32_t Waiting(TCarryRig& R, int32_t Zone) {
    // Builds by hand the state a drop leaves behind, without carrying anyone. The entrance is
    // freed and the room taken so that the Busy flags agree with ZoneID, and WaitJen without
    // InZone means the customer stands at the room unserved. The returned index into Persons
    // serves R.P and R.On.
    const int32_t I = R.AddCustomer(0, ztKabinka);
    R.G().Zones[0].Busy = false;
    tPerson& P = R.P(I);
    TZones& Room = R.G().Zones[static_cast<size_t>(Zone)];
    Room.Busy = true;
    P.ZoneID = Room.ID;
    P.InZone = false;
    P.WaitJen = true;
    P.X = (Room.Rect.Left + Room.Rect.Right) / 2;
    P.Y = 380;
    return I;
}

TEST(PressTask, AWaitingCustomerQueuesItsZoneOnceAndStillSendsTheIdleHeroine) {
    TCarryRig R;
    const int32_t Zone = TCarryRig::FirstRoom + 2;
    const int32_t I = Waiting(R, Zone);
    R.G().Jen.InZone = true; // busy: the task only waits in the queue
    R.Click(R.On(I));
    ASSERT_EQ(R.G().JenActionList.size(), 1u);
    // The task names the zone by its index in Zones, not by the ID that the customer's ZoneID
    // holds, and Value1 and Value2 keep the point pressed.
    EXPECT_EQ(R.G().JenActionList[0].ZoneIndex, Zone);
    EXPECT_EQ(R.G().JenActionList[0].Value1, R.On(I).X);
    EXPECT_EQ(R.G().JenActionList[0].Value2, R.On(I).Y);
    EXPECT_EQ(R.Rig.CountPlayed("ClickOnZone"), 1);
    EXPECT_FALSE(R.G().Jen.Walking);

    R.G().Jen.InZone = false;
    R.Click(R.On(I));
    // The zone is already queued, so the second press adds neither an entry nor another sound; the
    // count of 1 is still that of the first click.
    EXPECT_EQ(R.G().JenActionList.size(), 1u);
    EXPECT_EQ(R.Rig.CountPlayed("ClickOnZone"), 1);
    EXPECT_EQ(R.G().DragPers[0], -1); // a waiting customer is never picked up
}

TEST(PressTask, LessonStepsThatGiveNoTasks) {
    struct TCase {
        int32_t Step;
        bool CustomerTask; // the press on a waiting customer still queues its zone
    };
    // In the steps from 0 to 10 listed here neither press gives a task. In 700 and 719 only the
    // press on the desk is refused.
    const TCase Cases[] = {{0, false}, {1, false},  {2, false},  {6, false}, {7, false},
                           {9, false}, {10, false}, {700, true}, {719, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Step);
        TCarryRig R;
        const int32_t I = Waiting(R, TCarryRig::FirstRoom);
        R.G().HintStep = C.Step;
        R.G().Jen.InZone = true;
        // The desk goes first, while the queue is empty, so an entry found after the second press
        // can only be the customer's. The sound is checked once for both presses: where no task is
        // expected, neither may have played it.
        R.Click(R.ZoneCentre(TCarryRig::Desk));
        EXPECT_TRUE(R.G().JenActionList.empty());
        R.Click(R.On(I));
        EXPECT_EQ(R.G().JenActionList.size(), C.CustomerTask ? 1u : 0u);
        EXPECT_EQ(R.Rig.Played("ClickOnZone"), C.CustomerTask);
    }
}

TEST(PressTask, ZonePresses) {
    struct TCase {
        const char* Name;
        int32_t Zone;
        void (*Change)(TCarryRig&, TZones&);
        bool Queued;
        bool Sound;
    };
    // Queued and Sound differ in one row only: with the heroine already at the desk the task is
    // queued silently. The row before it moves her to 103 to get the sound. Busy outweighs Dirty,
    // so a dirty room gives a task only when nobody has it.
    const TCase Cases[] = {
        {"an empty clean fitting room", TCarryRig::FirstRoom, [](TCarryRig&, TZones&) {}, false, false},
        {"a dirty free fitting room", TCarryRig::FirstRoom, [](TCarryRig&, TZones& Z) { Z.Dirty = true; },
         true, true},
        {"a dirty busy fitting room", TCarryRig::FirstRoom,
         [](TCarryRig&, TZones& Z) { Z.Dirty = true, Z.Busy = true; }, false, false},
        {"the cash desk", TCarryRig::Desk, [](TCarryRig& R, TZones&) { R.G().Jen.ZoneID = 103; }, true, true},
        {"the cash desk with the heroine at it", TCarryRig::Desk, [](TCarryRig&, TZones&) {}, true, false},
        {"a zone not installed", TCarryRig::Desk, [](TCarryRig&, TZones& Z) { Z.Installed = false; }, false,
         false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TCarryRig R;
        R.G().Jen.InZone = true;
        C.Change(R, R.G().Zones[static_cast<size_t>(C.Zone)]);
        R.Click(R.ZoneCentre(C.Zone));
        EXPECT_EQ(R.G().JenActionList.size(), C.Queued ? 1u : 0u);
        EXPECT_EQ(R.Rig.Played("ClickOnZone"), C.Sound);
        // Pressing the same zone again must leave the queue as it was, whether or not the first
        // press was accepted.
        R.Click(R.ZoneCentre(C.Zone));
        EXPECT_EQ(R.G().JenActionList.size(), C.Queued ? 1u : 0u);
    }
}

TEST(PressTask, TheIdleHeroineIsSentToAPressedZoneEvenWithoutATask) {
    TCarryRig R;
    // The heroine needs a way to walk: PosJen is an index into JenPoints, and a pair in JenLines
    // joins two such points. Here the desk's point (700, 320) is joined to the hat zone's (70,
    // 160).
    R.G().JenPoints = {{700, 320}, {70, 160}};
    R.G().JenLines = {{0, 1}};
    R.G().Zones[TCarryRig::HatZone].PosJen = 1;
    R.G().Zones[TCarryRig::Desk].PosJen = 0;
    R.Click({70, 250});
    EXPECT_TRUE(R.G().JenActionList.empty());
    EXPECT_TRUE(R.G().Jen.Walking);
    // ZoneID already names the zone she is heading for while Walking is still true, so it does not
    // tell by itself that she has arrived.
    EXPECT_EQ(R.G().Jen.ZoneID, 109);
}

TEST(PressTask, TheDiscountPlaceGivesATokenOrLetsThePressThrough) {
    TCarryRig R;
    const int32_t I = Waiting(R, TCarryRig::FirstRoom);
    // The customer is moved while still waiting for the room, so one point lies both on a waiting
    // customer and in the discount place. The press could do either thing, and the token has to
    // win while there is one.
    R.P(I).X = 40;
    R.P(I).Y = 600;
    R.P(I).PictureSize = {60, 120};
    R.P(I).Patience = 60000; // unhappy enough for a discount
    R.G().Player.Discount = 1;
    // Any value other than 0 will do, so that the reset by the press can be seen.
    R.G().DiscountHoverTime = 12345;
    ASSERT_GE(R.On(I).Y, 508); // the customer's middle lies in the discount place
    R.Click(R.On(I));
    EXPECT_EQ(R.G().DiscountHoverTime, 0);
    EXPECT_EQ(R.G().Player.Discount, 0);
    EXPECT_TRUE(R.G().JenActionList.empty());
    EXPECT_TRUE(R.Rig.Played("DiscountTake"));
    // No tokens left: the same press reaches the customer below.
    R.Click(R.On(I));
    // The queue was empty after the first press, so this entry comes from the second one, made
    // with Discount at 0.
    EXPECT_EQ(R.G().JenActionList.size(), 1u);
}

TEST(PressTask, TheRightPressPutsEverythingBackAndEmptiesTheQueue) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    // The wish ztAny lets this customer join a group led by ztKabinka.
    const int32_t B = R.AddCustomer(1, ztAny);
    const int64_t StartA = R.P(A).TimeStart;
    const int64_t StartB = R.P(B).TimeStart;
    R.Click(R.On(A));
    R.Wait(1000);
    R.Click(R.OverCustomer(B));
    R.Wait(2500);
    R.G().JenActionList.push_back({1, 2, TCarryRig::Desk});
    R.RightClick(R.Nowhere());
    EXPECT_EQ(R.G().DragPers, (std::array<int32_t, 3>{-1, -1, -1}));
    EXPECT_EQ(R.G().DragZoneType, ztAny);
    // Time spent in the hand does not count against a customer: TimeStart moves on by as long as
    // each was carried. A was held through both waits, 1000 + 2500 = 3500, and B only through the
    // second, 2500.
    EXPECT_EQ(R.P(A).TimeStart, StartA + 3500);
    EXPECT_EQ(R.P(B).TimeStart, StartB + 2500);
    EXPECT_TRUE(R.P(A).PictogramEffect.empty());
    EXPECT_FALSE(R.Rig.EffectRuns("efPictogramMove0", "High"));
    EXPECT_FALSE(R.Rig.EffectRuns("efSparkleFrame3", "Coins"));
    EXPECT_TRUE(R.G().JenActionList.empty());

    // With nothing carried the queue is still emptied; in the carrying lesson nothing.
    R.G().JenActionList.push_back({1, 2, TCarryRig::Desk});
    R.RightClick(R.Nowhere());
    EXPECT_TRUE(R.G().JenActionList.empty());
    R.G().HintStep = 710;
    R.G().JenActionList.push_back({1, 2, TCarryRig::Desk});
    R.RightClick(R.Nowhere());
    EXPECT_EQ(R.G().JenActionList.size(), 1u);
}

TEST(PressTask, OtherButtonsDoNothing) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    // The cursor lies where a left press would pick the customer up, so the empty slot is due to
    // the button. MousePos is set as well as passed on, because the check for picking up reads the
    // global.
    MousePos = R.On(A);
    R.Rig.Form().FormMouseDown(nullptr, TMouseButton::Middle, {}, MousePos.X, MousePos.Y);
    EXPECT_EQ(R.G().DragPers[0], -1);
}

} // namespace
