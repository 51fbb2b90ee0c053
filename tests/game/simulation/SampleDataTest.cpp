/*
 * Reads the shipped data through the base fixture and checks that it fits together. One test
 * compares the loaded tables and one level's settings with expected values; the other sends a
 * person on the walks that the zones, the ceiling lights and the tutorial call for. Those walks
 * have no check of their own: the empty list of complaints at the end stands for all of them.
 */
#include "game/simulation/FirstShopData.h"
#include "game/simulation/SimulationRig.h"

#include <gtest/gtest.h>

namespace {

// The first shop's data as the game ships it, read by the real loaders with the pictures
// the build drew.
class SampleDataTest : public TFirstShopDataTest {};

TEST_F(SampleDataTest, LoadsWithoutComplaint) {
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
    EXPECT_EQ(LoadingPercent, 90);

    const char* const Types[] = {"Dadiz", "Girl",     "Men",       "Girl2",
                                 "OldW",  "Charlady", "CharladyO", "CharladyOO"};
    // The first shop's types come first; the later shops' customers follow them.
    ASSERT_GE(Game->PersTypes.size(), 8u);
    // The order counts as well as the names, because a level's PersonTypes are indexes into this
    // table.
    for (size_t I = 0; I < 8; ++I) {
        EXPECT_EQ(Game->PersTypes[I].ID, Types[I]);
    }
    EXPECT_GE(Game->Kostums.size(), 6u);
    EXPECT_EQ(Game->ShopGoods[1][1], ztKabinka);
    EXPECT_EQ(Game->ShopGoods[1][2], ztHats);
    EXPECT_EQ(Game->ShopGoods[1][3], ztFootWears);
    EXPECT_EQ(Game->UltPersTable.size(), 21u);
    EXPECT_EQ(Game->UltimateGoals.size(), 21u);
    EXPECT_EQ(Game->SofitPos.size(), 4u);
    EXPECT_GE(Game->LevelsSofitPoints.size(), 4u);
    // The tutorial's fixed points and zone.
    EXPECT_GE(Game->JenPoints.size(), 10u);
    // The tutorial walk in the next test starts from point 51, so the graph needs at least 52
    // points.
    EXPECT_GE(Game->InPoints.size(), 52u);
    EXPECT_GE(Game->GetZoneByID(104), 0);

    ASSERT_EQ(Game->LevelCount, 7);
    // Each LoadLevel fills the one Game->Level, so a level is checked before the next is loaded.
    for (int32_t Index = 0; Index < 7; ++Index) {
        EXPECT_TRUE(Game->LoadLevel(Index)) << Index;
        EXPECT_FALSE(Game->Level.PersonTypes.empty()) << Index;
        EXPECT_GT(Game->Level.Goal, 0) << Index;
    }
    ASSERT_TRUE(Game->LoadLevel(4));
    EXPECT_EQ(Game->Level.LevelTime, 110);
    EXPECT_EQ(Game->Level.Persons, "Girl;Girl2;Men;");
    // Indexes in the order of the names in Persons: Girl is type 1, Girl2 type 3, Men type 2.
    EXPECT_EQ(Game->Level.PersonTypes, (TIntegers{1, 3, 2}));
    EXPECT_EQ(Game->Level.PropValues.size(), 9u);
    EXPECT_FALSE(Game->Level.Music.empty());
    // Asked again because the levels were read after the first check.
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

TEST_F(SampleDataTest, EveryZoneCanBeWalkedTo) {
    // GetZoneByID gives -1 for an unknown ID, so the zones looked up here have to exist in the
    // scene before they can serve as ends of the walks.
    const int32_t Door = Game->Zones[static_cast<size_t>(Game->GetZoneByID(19))].PosPers;
    const int32_t Home = Game->Zones[static_cast<size_t>(Game->GetZoneByID(Game->StartJenPos))].PosJen;
    const TZones& Counter = Game->Zones[static_cast<size_t>(Game->GetZoneByID(16))];
    for (const TZones& Zone : Game->Zones) {
        SCOPED_TRACE("zone " + std::to_string(Zone.ID));
        tPerson Person;
        const bool Street = Zone.Type == ztOutSide || Zone.Type == ztOutSideIn;
        // A zone of type ztNone is neither inside nor on the street and gets no customer walk,
        // though the heroine may still have a point there.
        const bool Inside = Zone.Type != ztNone && !Street;
        if (Inside) {
            Game->MovePers(Person, Door, Zone.PosPers, Zone.ID, Game->InPoints, Game->InLines, 1, 10, {});
            Game->MovePers(Person, Zone.PosPers, Zone.PosPersIn, Zone.ID, Game->InPoints, Game->InLines, 1, 6,
                           {});
        }
        // From the goods on to the counter, by way of the counter's PointsBuzy; the counter itself
        // leads to the door instead, by way of PointsAfterGo.
        if (Inside && Zone.Type != ztKassa) {
            Game->MovePers(Person, Zone.PosPers, Counter.PosPers, 16, Game->InPoints, Game->InLines, 1, 4,
                           Counter.PointsBuzy);
        }
        if (Zone.Type == ztKassa) {
            Game->MovePers(Person, Zone.PosPers, Door, 19, Game->InPoints, Game->InLines, 1, 5,
                           Counter.PointsAfterGo);
        }
        // A zone without a point for the heroine holds -1 here.
        if (Zone.PosJen >= 0) {
            Game->MovePers(Person, Home, Zone.PosJen, Zone.ID, Game->JenPoints, Game->JenLines, 1, 3, {});
            Game->MovePers(Person, Zone.PosJen, Zone.PosJenIn, Zone.ID, Game->JenPoints, Game->JenLines, 1, 8,
                           {});
        }
        if (Street) {
            Game->MovePers(Person, 0, Zone.PosPers, Zone.ID, Game->OutPoints, Game->OutLines, 0, 2, {});
        }
    }
    tPerson Heroine;
    // Starts at 1 because each walk joins a point of the tour to the one before it.
    for (size_t I = 1; I < Game->LevelsSofitPoints.size(); ++I) {
        Game->MovePers(Heroine, Game->LevelsSofitPoints[I - 1], Game->LevelsSofitPoints[I], 0,
                       Game->SofitPoints, Game->SofitLines, 1, 13, {});
    }
    Game->MovePers(Heroine, Home, 9, 0, Game->JenPoints, Game->JenLines, 1, 11, {});
    tPerson Tutorial;
    Game->MovePers(Tutorial, 51, Door, 104, Game->InPoints, Game->InLines, 1, 10, {});
    EXPECT_EQ(Rig.Complaints(), std::vector<std::string>{});
}

} // namespace
