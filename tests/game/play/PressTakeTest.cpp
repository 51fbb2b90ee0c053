/*
 * Checks the decision whether a press picks a customer up, and the rectangles on which picking up
 * and dropping rest. The first four tests ask the game directly: they set up a TCarryRig, put the
 * global MousePos where the cursor should be and then call CanTakePerson, GetPersonRect or
 * CanDropPerson, which take no point as an argument. MousePos therefore has to be set before the
 * call. The last two tests send clicks through the rig and read the outcome from DragPers, whose
 * three slots hold indices into Persons or -1 when empty.
 */
#include "game/play/CarryRig.h"

#include <gtest/gtest.h>

// Which customers a press may pick up: the window on top, the lessons' gates, the slots,
// where the customer stands and what it is doing, the wishes of the group and the overlap
// of the carried sprite.

namespace {

// The first row changes nothing and must be taken, which proves the starting state good; a refusal
// in a later row then comes from that row's change alone.
TEST(PressTake, ACustomerAtTheEntranceIsTakenOnlyWhenNothingStandsInTheWay) {
    struct TCase {
        const char* Name;
        void (*Change)(TCarryRig&, tPerson&);
        bool Takes;
    };
    // The lambdas capture nothing, as they have to convert to plain function pointers; a row
    // reaches the game only through the rig and the customer passed to it.
    const TCase Cases[] = {
        {"free at the entrance", [](TCarryRig&, tPerson&) {}, true},
        {"walking", [](TCarryRig&, tPerson& P) { P.Walking = true; }, false},
        {"waiting for the heroine", [](TCarryRig&, tPerson& P) { P.WaitJen = true; }, false},
        {"waiting at the desk", [](TCarryRig&, tPerson& P) { P.WaitKassa = true; }, false},
        {"no place", [](TCarryRig&, tPerson& P) { P.NoPlace = true; }, false},
        {"seated in a fitting room",
         [](TCarryRig&, tPerson& P) {
             // The same zone as in the next row, but with InZone set. The pair shows that being
             // inside the room refuses the press, while standing by it does not.
             P.ZoneID = 103;
             P.InZone = true;
         },
         false},
        {"standing by a fitting room", [](TCarryRig&, tPerson& P) { P.ZoneID = 103, P.InZone = false; },
         true},
        {"at the cash desk", [](TCarryRig&, tPerson& P) { P.ZoneID = 110, P.InZone = false; }, false},
        {"in no zone", [](TCarryRig&, tPerson& P) { P.ZoneID = 999; }, false},
        {"a discount held", [](TCarryRig& R, tPerson&) { R.G().DragDiscount = true; }, false},
        {"another window on top", [](TCarryRig& R, tPerson&) { R.Rig.Windows().ShowModal("WGameMenu"); },
         false},
        {"lesson step 701", [](TCarryRig& R, tPerson&) { R.G().HintStep = 701; }, false},
        {"lesson step 704", [](TCarryRig& R, tPerson&) { R.G().HintStep = 704; }, false},
        {"step 705, zone 1", [](TCarryRig& R, tPerson&) { R.G().HintStep = 705; }, true},
        {"step 705, zone 2", [](TCarryRig& R, tPerson& P) { R.G().HintStep = 705, P.ZoneID = 2; }, false},
        {"step 706, zone 1", [](TCarryRig& R, tPerson&) { R.G().HintStep = 706; }, false},
        {"step 706, zone 2", [](TCarryRig& R, tPerson& P) { R.G().HintStep = 706, P.ZoneID = 2; }, true},
        {"first lesson, zone 104",
         [](TCarryRig& R, tPerson& P) {
             R.G().Player.CurrentLevel = 0;
             R.G().Zones.push_back(TCarryRig::MakeZone(104, ztBegin, {0, 0, 1, 1}));
             P.ZoneID = 104;
         },
         false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TCarryRig R;
        const int32_t I = R.AddCustomer(0, ztKabinka);
        C.Change(R, R.P(I));
        // The point is taken after the change and lies on the customer, so a refusal is not due to
        // a press that missed.
        MousePos = R.On(I);
        EXPECT_EQ(R.G().CanTakePerson(I), C.Takes);
    }
}

// Two areas accept the press: the sprite, which stands on Y 550 and is centred on X 100, and a
// square reaching 20 to each side of the pictogram's centre. With the shift of -300 that centre is
// (100, 550 - 300) = (100, 250).
TEST(PressTake, ThePressMustHitTheSpriteOrThePictogramSquare) {
    TCarryRig R;
    const int32_t I = R.AddCustomer(0, ztKabinka);
    R.P(I).PictogramShift = {0, -300}; // the pictogram floats high over the head
    const int32_t HalfW = R.TypeSize.X / 2;
    const int32_t Top = R.P(I).Y - R.TypeSize.Y;
    // The pictogram square ends at 250 + 20 = 270, and the case at Top - 1 has to miss both areas.
    // Top must be at least 272 for that point to lie at 271 or lower on the screen.
    ASSERT_GT(Top, 271);
    struct TCase {
        TPoint At;
        bool Takes;
    };
    // The borders belong to both areas: X 100 + HalfW and Y 550 still hit, one pixel further
    // misses. For the square, (80, 230) and (120, 270) are opposite corners that hit, and X 121 is
    // just outside.
    const TCase Cases[] = {
        {{100 - HalfW, 550}, true},   {{100 + HalfW, Top}, true}, {{100 + HalfW + 1, 550}, false},
        {{100, 551}, false},          {{100, Top - 1}, false},    {{100 - 20, 250 - 20}, true},
        {{100 + 20, 250 + 20}, true}, {{100 + 21, 250}, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.At.X << "," << C.At.Y);
        MousePos = C.At;
        EXPECT_EQ(R.G().CanTakePerson(I), C.Takes);
    }
}

TEST(PressTake, ACarriedGroupTakesOnlyCompatibleWishesUnderTheCarriedSprite) {
    struct TCase {
        tZoneTypes First;
        tZoneTypes Second; // ztNone: nobody in slot 1
        tZoneTypes Candidate;
        bool Takes;
    };
    // A definite wish in either slot binds the group. ztAny followed by ztHats refuses ztFootWears
    // because the second customer has settled the matter, and ztKabinka followed by ztAny refuses
    // ztHats because the first has. Only while everyone carried has ztAny is another definite wish
    // free to join.
    const TCase Cases[] = {
        {ztHats, ztNone, ztHats, true},          {ztHats, ztNone, ztFootWears, false},
        {ztHats, ztNone, ztAny, true},           {ztAny, ztNone, ztFootWears, true},
        {ztAny, ztHats, ztHats, true},           {ztAny, ztHats, ztFootWears, false},
        {ztAny, ztAny, ztFootWears, true},       {ztKabinka, ztAny, ztHats, false},
        {ztKabinka, ztKabinka, ztKabinka, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << int(C.First) << " " << int(C.Second) << " " << int(C.Candidate));
        TCarryRig R;
        const int32_t First = R.AddCustomer(0, C.First);
        const int32_t Candidate = R.AddCustomer(1, C.Candidate);
        // The slots are filled by hand, so the outcome depends on the wishes and the cursor and
        // not on earlier presses.
        R.G().DragPers[0] = First;
        if (C.Second != ztNone) {
            R.G().DragPers[1] = R.AddCustomer(2, C.Second);
        }
        MousePos = R.OverCustomer(Candidate);
        EXPECT_EQ(R.G().CanTakePerson(Candidate), C.Takes);
        // The carried sprite away from the customer: the press on the customer itself
        // does not add it.
        MousePos = R.On(Candidate);
        EXPECT_FALSE(R.G().CanTakePerson(Candidate));
        EXPECT_FALSE(R.G().CanTakePerson(First)); // already carried
    }
}

TEST(PressTake, TheCarriedRectanglesFollowTheCursorAndOverlapByCornersOnly) {
    TCarryRig R;
    const int32_t I = R.AddCustomer(0, ztKabinka);
    R.P(I).PictureSize = {61, 121};
    MousePos = {200, 300};
    TRect Full;
    TRect Core;
    R.G().GetPersonRect(I, Full, Core, R.G().Persons);
    // The sprite hangs from the cursor with its corner 5 to the left and 35 above: 200 - 5 = 195
    // and 300 - 35 = 265. The picture size gives the other edges, 195 + 61 = 256 and 265 + 121 =
    // 386.
    EXPECT_EQ(Full, (TRect{195, 265, 256, 386}));
    // Centre (225, 325); a third of each half, truncated.
    EXPECT_EQ(Core, (TRect{215, 305, 235, 345}));

    // A zone crossing the core like a plus sign holds no corner of it, nor it one of the
    // zone's: the customer is not dropped there.
    R.G().Zones[TCarryRig::FirstRoom].Rect = {Core.Left - 50, Core.Top + 5, Core.Right + 50, Core.Bottom - 5};
    EXPECT_FALSE(R.G().CanDropPerson(TCarryRig::FirstRoom, I, R.G().Zones, R.G().Persons));
    // The zone's top left corner is exactly the core's bottom right one, (235, 345). This single
    // shared point is enough for a drop, so the comparison includes the borders. Core still holds
    // here because MousePos has not moved since it was computed.
    R.G().Zones[TCarryRig::FirstRoom].Rect = {Core.Right, Core.Bottom, Core.Right + 50, Core.Bottom + 50};
    EXPECT_TRUE(R.G().CanDropPerson(TCarryRig::FirstRoom, I, R.G().Zones, R.G().Persons));
    EXPECT_FALSE(R.G().CanDropPerson(99, I, R.G().Zones, R.G().Persons));
    // An index outside Zones is refused and logged instead of being read. The message gives the
    // zone index first and then the customer's, which is 0 for the only customer.
    EXPECT_TRUE(R.Rig.Log.Contains("TGame.CanDropPerson (99, 0)"));
}

TEST(PressTake, UpToThreeArePickedUpAndAFourthPressDropsTheGroup) {
    TCarryRig R;
    const int32_t A = R.AddCustomer(0, ztKabinka);
    const int32_t B = R.AddCustomer(1, ztKabinka);
    const int32_t C = R.AddCustomer(2, ztKabinka);
    // With nothing carried, the press has to be on the customer. From the second one on, the
    // carried sprite has to be over the customer, hence OverCustomer below.
    R.Click(R.On(A));
    EXPECT_EQ(R.G().DragPers, (std::array<int32_t, 3>{A, -1, -1}));
    EXPECT_EQ(R.G().DragZoneType, ztKabinka);
    EXPECT_TRUE(R.Rig.Played("StartDrag"));
    EXPECT_EQ(R.P(A).PictogramTemplate, "efPictogramMove.xml");
    EXPECT_TRUE(R.Rig.EffectRuns(R.P(A).PictogramEffect, "High"));
    // Every free fitting room sparkles; the hat zone does not.
    for (int32_t Z = TCarryRig::FirstRoom; Z < TCarryRig::FirstRoom + 6; ++Z) {
        EXPECT_TRUE(R.Rig.EffectRuns("efSparkleFrame" + std::to_string(Z), "Coins")) << Z;
    }
    EXPECT_FALSE(R.Rig.EffectRuns("efSparkleFrame" + std::to_string(TCarryRig::HatZone), "Coins"));

    R.Click(R.OverCustomer(B));
    R.Click(R.OverCustomer(C));
    EXPECT_EQ(R.G().DragPers, (std::array<int32_t, 3>{A, B, C}));
    // The effect's name ends in the slot number, so customers carried together do not share one
    // effect.
    EXPECT_EQ(R.P(B).PictogramEffect, "efPictogramMove1");
    EXPECT_EQ(R.P(C).PictogramEffect, "efPictogramMove2");
    for (int32_t I : {A, B, C}) {
        EXPECT_FALSE(R.G().CanTakePerson(I));
    }
    // Over a fitting room, the next press drops all three.
    R.Press(R.OverZone(TCarryRig::FirstRoom + 1));
    // A single press on one room empties all the slots, and the whole group goes on to wait for
    // the heroine.
    EXPECT_EQ(R.G().DragPers, (std::array<int32_t, 3>{-1, -1, -1}));
    EXPECT_TRUE(R.P(A).WaitJen && R.P(B).WaitJen && R.P(C).WaitJen);
}

TEST(PressTake, NobodyIsPickedUpBeforeTheHeroineHasComeIn) {
    TCarryRig R;
    const int32_t I = R.AddCustomer(0, ztKabinka);
    // Both clicks are on the same customer and only this flag differs between them, so it alone
    // decides.
    R.G().SofitTour = false;
    R.Click(R.On(I));
    EXPECT_EQ(R.G().DragPers[0], -1);
    R.G().SofitTour = true;
    R.Click(R.On(I));
    EXPECT_EQ(R.G().DragPers[0], I);
}

} // namespace
