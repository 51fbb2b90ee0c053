/*
 * Calls the map's play button handler directly on a level rig and checks what it does to the live
 * player, the stored profile and the game state. A test fills G.Player and UltimateMode first,
 * then calls Rig.Sync, then the handler.
 */
#include "game/level/LevelRig.h"

#include <gtest/gtest.h>

// The map's play button on the first shop's scene: the first day gives the shop its
// starting zones, and an ultimate round changes the profile in memory only.

TEST(MapPlay, TheFirstDayStartsWithTheShopsStartingZones) {
    TLevelRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentEpisod = 1;
    G.Player.CurrentLevel = 0;
    // 999 is a marker: equality with StartZones afterwards proves the list was replaced, not added
    // to.
    G.Player.Upgrades = {999};
    G.UltimateMode = false;
    Rig.Sync();
    Rig.Form().WMap_BPlay_MouseUp();
    EXPECT_EQ(G.Player.Upgrades, G.StartZones);
    for (const std::string& Line : Rig.Log.Lines()) {
        EXPECT_EQ(Line.find("WMap_BPlay_MouseUp"), std::string::npos) << Line;
    }
}

TEST(MapPlay, AnUltimateRoundChangesTheShopInMemoryOnlyAndSavesNothing) {
    TLevelRig Rig;
    TGame& G = Rig.G();
    // The store and the live player start equal at 3 and 4, so the last two checks show that the
    // move to shop 1 stayed out of PlayersHolder.
    PlayersHolder->SetInteger("CurrentEpisod", 3, -1);
    PlayersHolder->SetInteger("CurrentLevel", 4, -1);
    G.Player.CurrentEpisod = 3;
    G.Player.CurrentLevel = 4;
    G.Player.UltimateShop = 1;
    G.UltimateMode = true;
    Rig.Sync();
    Rig.Form().WMap_BPlay_MouseUp();
    EXPECT_EQ(G.Player.CurrentEpisod, 1);
    EXPECT_EQ(G.Player.CurrentLevel, 0);
    EXPECT_EQ(G.Player.Upgrades, G.StartZones);
    EXPECT_EQ(PlayersHolder->GetInteger("CurrentEpisod", -1), 3);
    EXPECT_EQ(PlayersHolder->GetInteger("CurrentLevel", -1), 4);
}

TEST(MapPlay, AShopWithoutASceneGoesBackToTheTitle) {
    TLevelRig Rig;
    TGame& G = Rig.G();
    G.Player.CurrentEpisod = 6;
    G.Player.CurrentLevel = 2;
    G.UltimateMode = false;
    G.State = TGameState::Map;
    Rig.Sync();
    Rig.Form().WMap_BPlay_MouseUp();
    EXPECT_EQ(G.State, TGameState::Title);
}
