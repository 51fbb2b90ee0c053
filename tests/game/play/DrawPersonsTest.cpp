#include "game/level/LevelRig.h"
#include "game/simulation/GameLevelServices.h"

#include <gtest/gtest.h>

// The drawing of persons on the first shop: the hearts by mood and their losses, the depth
// order of persons and zones.

namespace {

// A customer of type Girl standing on the shop floor, with the patience limit given.
tPerson Standing(TGame& G, int32_t AllTime) {
    tPerson Person;
    Person.PersType = G.FindPersTypeByName("Girl");
    Person.Graph = 1;
    Person.X = 300;
    Person.Y = 470;
    Person.AllTime = AllTime;
    Person.Picture = "Girl.png";
    Person.PictureSize = {40, 120};
    Person.WantZone = ztKabinka;
    Person.PictogramEffect = "none"; // no wish pictogram of its own in these runs
    return Person;
}

// The mood wanted, through the patience used.
void SetMood(tPerson& Person, int32_t Mood) {
    Person.Patience = (100 - Mood) * Person.AllTime / 100;
}

void DrawFrame(TLevelRig& Rig) {
    TGame& G = Rig.G();
    Rig.Sync();
    G.CreateSortPersByY(G.Persons, G.Zones);
    G.DrawPersons("MemorySurface", 1, G.Persons, G.Zones, -1, false);
}

TEST(DrawPersons, HeartsFollowTheMoodTable) {
    struct TCase {
        int32_t Mood;
        bool Carried;
        std::array<int32_t, 3> Kinds; // 1 empty, 2 full, 3 half, 4 big plus, 0 none
    };
    const TCase Cases[] = {
        {0, false, {1, 1, 1}},
        {1, false, {3, 1, 1}},
        {17, false, {3, 1, 1}},
        {18, false, {2, 1, 1}},
        {33, false, {2, 1, 1}},
        {34, false, {2, 3, 1}},
        {50, false, {2, 3, 1}},
        {51, false, {2, 2, 1}},
        {66, false, {2, 2, 1}},
        {67, false, {2, 2, 3}},
        {83, false, {2, 2, 3}},
        {84, false, {2, 2, 2}},
        {100, false, {2, 2, 2}},
        {101, false, {4, 2, 2}},
        {133, false, {4, 2, 2}},
        {134, false, {4, 4, 2}},
        {166, false, {4, 4, 2}},
        {167, false, {4, 4, 4}},
        // Beside the cursor: no empty row, and nothing above a full mood.
        {-20, true, {3, 1, 1}},
        {0, true, {3, 1, 1}},
        {17, true, {3, 1, 1}},
        {33, true, {2, 1, 1}},
        {100, true, {2, 2, 2}},
        {101, true, {0, 0, 0}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "mood " << C.Mood << (C.Carried ? " carried" : ""));
        const TIndexedArray<int32_t, 1, 3> Kinds = TGame::HeartKinds(C.Mood, C.Carried);
        EXPECT_EQ(Kinds[1], C.Kinds[0]);
        EXPECT_EQ(Kinds[2], C.Kinds[1]);
        EXPECT_EQ(Kinds[3], C.Kinds[2]);
    }
}

TEST(DrawPersons, EachHeartIsLostOnceWithItsSoundsAndFlash) {
    struct TCase {
        const char* Name;
        int32_t AllTime;
        std::vector<int32_t> Moods; // one frame each
        int32_t Losses;
        bool Third;
        bool Second;
    };
    const TCase Cases[] = {
        {"17 plays nothing", 100, {17, 17}, 0, false, false},
        {"33 loses the second heart once", 100, {33, 33, 33}, 1, false, true},
        {"66 loses the third heart once", 100, {66, 66}, 1, true, false},
        {"70 to 20 in one frame loses only the second", 100, {70, 20, 20}, 1, false, true},
        {"down through both bands loses both", 100, {60, 30}, 2, true, true},
        {"no limit stays happy", 0, {0, 0}, 0, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        TGame& G = Rig.G();
        G.Persons = {Standing(G, C.AllTime)};
        for (const int32_t Mood : C.Moods) {
            SetMood(G.Persons[0], Mood);
            DrawFrame(Rig);
            Rig.Clock.Advance(20);
        }
        const tPerson& P = G.Persons[0];
        EXPECT_EQ(Rig.CountPlayed("LeaveHeart"), C.Losses);
        EXPECT_EQ(Rig.CountPlayed("MinusHeart"), C.Losses);
        EXPECT_EQ(P.ThirdHeartLost, C.Third);
        EXPECT_EQ(P.SecondHeartLost, C.Second);
        EXPECT_EQ(Rig.EffectRuns("efCustomerHeart-1.xml0", "Coins"), C.Losses > 0);
        EXPECT_EQ(!P.DissatisfiedEffect.empty(), C.Losses > 0);
        if (!P.DissatisfiedEffect.empty()) {
            EXPECT_TRUE(Rig.EffectRuns(P.DissatisfiedEffect, "Coins"));
        }
    }
}

TEST(DrawPersons, TheSecondHeartLessonAdvancesOnce) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    G.Persons = {Standing(G, 100)};
    G.HintStep = 14;
    SetMood(G.Persons[0], 25);
    DrawFrame(Rig);
    EXPECT_EQ(G.HintStep, 15);
}

TEST(DrawPersons, TheWishPictogramStartsOnceAndFollowsTheCustomer) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    tPerson Person = Standing(G, 100);
    Person.PictogramEffect.clear();
    Person.WantZone = ztGlove;
    G.Persons = {Person};
    // The effect's template is another part of the data; its name is given all the same.
    DrawFrame(Rig);
    const tPerson& P = G.Persons[0];
    EXPECT_EQ(P.PictogramEffect, "efPictogramMove0");
    EXPECT_EQ(P.PictogramTemplate, "efPictogramMove.xml");
    EXPECT_EQ(P.Pictogram, "Pic_hand_woman.png");
    const TPersonType& Type = G.PersTypes[static_cast<size_t>(P.PersType)];
    EXPECT_EQ(P.PictogramShift, Type.ShiftIconStand);
    // Waiting at the full cash desk overrides the wish.
    G.Persons[0].WaitKassa = true;
    DrawFrame(Rig);
    EXPECT_EQ(G.Persons[0].Pictogram, "Pic_baks.png");
}

// Persons by Y 300, 200, 300, 100: the exchange sort leaves the two 300s swapped, as its
// third swap moves the first past the second.
TEST(DrawPersons, DepthSortIsTheExchangeSort) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    G.Persons.clear();
    for (const int32_t Y : {300, 200, 300, 100}) {
        tPerson Person = Standing(G, 100);
        Person.Y = Y;
        G.Persons.push_back(Person);
    }
    G.Jen.Y = 1000;
    G.CreateSortPersByY(G.Persons, tZonesArr{});
    EXPECT_EQ(G.PersOrder, (TIntegers{3, 1, 2, 0}));
    EXPECT_EQ(G.PersOrderY, (TIntegers{100, 200, 300, 300}));

    // A zone whose key equals a person's Y: a seat (lift 20) with its picture's foot at 120.
    TZones Seat;
    Seat.Type = ztBegin;
    Seat.PosPicture = {0, 70};
    Seat.Size = {60, 70};
    tPersonArr Two(2, Standing(G, 100));
    Two[0].Y = 120;
    Two[1].Y = 400;
    G.CreateSortPersByY(Two, tZonesArr{Seat});
    EXPECT_EQ(G.DrawOrderKey, (TIntegers{120, 120, 400, 1000}));
    EXPECT_EQ(G.DrawOrderKind, (TIntegers{0, 1, 0, 2}));
    EXPECT_EQ(G.DrawOrderIndex, (TIntegers{0, 0, 1, 0}));
}

TEST(DrawPersons, TheCharladyJoinsTheDrawListWhenSheWorksHere) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    TGame& G = Rig.G();
    G.Persons.clear();
    G.CharLady.CharladyGrade[2] = true;
    G.CharLady.Y = 5;
    G.Jen.Y = 400;
    G.CreateSortPersByY(G.Persons, tZonesArr{});
    ASSERT_EQ(G.DrawOrderKind.size(), 2u);
    EXPECT_EQ(G.DrawOrderKind[0], 3);
    EXPECT_EQ(G.DrawOrderKind[1], 2);
}

} // namespace
