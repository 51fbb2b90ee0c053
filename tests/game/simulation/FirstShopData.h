#pragma once
#include "game/GameHarness.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/SimulationRig.h"

#include <gtest/gtest.h>

#include <string>

// Points the main form at the built program folder and data folder (build/bin,
// build/GameFolder) and reads the first shop's catalogues and scene with the real loaders,
// in the start-up's order: its pictures come from the data folder as in play. False, with
// the reason, when the data is not built.
inline bool LoadFirstShop(std::string& Why) {
    if (!TGameHarness::DataReady(Why)) {
        return false;
    }
    ZorGameEngine->ProgramFolder = TGameHarness::ProgramFolder();
    const std::string Folder = ZorGameEngine->ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\";
    Game->LoadPersons("Pers.xml", Folder);
    Game->LoadKostums("Kostums.xml", Folder);
    Game->LoadZonesInShop("Zones.xml", Folder);
    Game->LoadUltimatePers();
    Game->Player.CurrentEpisod = 1;
    Game->LoadEpisod("Scene1.xml", Folder);
    return true;
}

// A test on the first shop's data as the build drew it, skipped when the data is not built.
class TFirstShopDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Why;
        if (!LoadFirstShop(Why)) {
            GTEST_SKIP() << Why;
        }
    }

    TSimulationRig Rig;
};
