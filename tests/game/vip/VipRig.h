#pragma once
#include "game/level/LevelRig.h"

// The VIP round on the first shop's data, headless: the level rig with the round's own
// window fragment, the shipped VipKostums.xml, and the rig's folder as the save folder.
class TVipRig : public TLevelRig {
public:
    explicit TVipRig(uint32_t Seed = 7) : TLevelRig(Seed, {"windows/280_Vip.zw"}) {
        Form().SaveFolder = Folder;
        CopyData("VipKostums.xml");
        G().LoadVipKostums("VipKostums.xml", DataFolder());
    }
};
