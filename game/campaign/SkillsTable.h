/*
 * Holds the fixed data of the skills room, which other code reads by index. Rows 0 to 9 of
 * SkillRows form five pairs, the basic skill on the even row and its pro skill on the odd one
 * after it; row 10 stands alone. The VIP round passes the same numbers to Skill, so moving a row
 * also changes which skill pays there.
 */
#pragma once
#include <array>
#include <cstdint>

// The eleven skills of the skills room: the controls of "WSkillsUpgrade" (named
// "WSkillsUpgrade_" + the entry), the room's effects and the words of the name and
// description texts of "WCupInfo". The row is the skill's number.
struct TSkillRow {
    // This and the next five fields are control names without their window prefix, so they have to
    // match the names in the window's own data.
    const char* Area;
    const char* Cup;
    const char* Star;
    const char* SmallStar;
    const char* TabPage;
    const char* Lock; // "" for a basic skill, which has no lock
    // Full effect file names, unlike the control names above, so they take no prefix.
    const char* FrameEffect;
    const char* HighlightEffect;
    // Both rows of a pair share this word, while DescriptionWord tells them apart: "Hat" with
    // "Hat" on row 2, "Hat" with "HatPro" on row 3.
    const char* NameWord;
    const char* DescriptionWord;
    // 50 on the five basic rows and 100 on the rows that have a lock.
    int32_t Percent;
};

// Sets the size of SkillRows. An extra row does not compile, but a missing one would leave null
// pointers at the end, so change the count and the rows together.
inline constexpr int32_t SkillCount = 11;
// The last row, which has no basic partner.
inline constexpr int32_t RelationsSkill = 10;

// The names are written out because they follow no single pattern: row 8 has "LFootCup1" beside
// "LFootwearStar1", and row 10 has "LLockedCup" beside "LLockedSmallStar2".
inline constexpr std::array<TSkillRow, SkillCount> SkillRows{{
    {"LAreaClothes1", "LClothesCup1", "LClothesStar1", "LClothesSmallStar1", "TFClothes1", "",
     "efFrameCupClothes1.xml", "efCurCupClothes1.xml", "Clothes", "Clothes", 50},
    {"LAreaClothes2", "LClothesCup2", "LClothesStar2", "LClothesSmallStar2", "TFClothes2", "LZamokClothes2",
     "efFrameCupClothes2.xml", "efCurCupClothes2.xml", "Clothes", "ClothesPro", 100},
    {"LAreaHat1", "LHatCup1", "LHatStar1", "LHatSmallStar1", "TFHat1", "", "efFrameCupHat1.xml",
     "efCurCupHat1.xml", "Hat", "Hat", 50},
    {"LAreaHat2", "LHatCup2", "LHatStar2", "LHatSmallStar2", "TFHat2", "LZamokHat2", "efFrameCupHat2.xml",
     "efCurCupHat2.xml", "Hat", "HatPro", 100},
    {"LAreaAcc1", "LAccessoriesCup1", "LAccessoriesStar1", "LAccessoriesSmallStar1", "TFAccessories1", "",
     "efFrameCupAcc1.xml", "efCurCupAcc1.xml", "Accessories", "Accessories", 50},
    {"LAreaAcc2", "LAccessoriesCup2", "LAccessoriesStar2", "LAccessoriesSmallStar2", "TFAccessories2",
     "LZamokAcc2", "efFrameCupAcc2.xml", "efCurCupAcc2.xml", "Accessories", "AccessoriesPro", 100},
    {"LAreaSpeed1", "LSpeedCup1", "LSpeedStar1", "LSpeedSmallStar1", "TFSpeed1", "", "efFrameCupSpeed1.xml",
     "efCurCupSpeed1.xml", "Speed", "Speed", 50},
    {"LAreaSpeed2", "LSpeedCup2", "LSpeedStar2", "LSpeedSmallStar2", "TFSpeed2", "LZamokSpeed2",
     "efFrameCupSpeed2.xml", "efCurCupSpeed2.xml", "Speed", "SpeedPro", 100},
    {"LAreaFoot1", "LFootCup1", "LFootwearStar1", "LFootSmallStar1", "TFFootwear1", "", "efFrameCupFoot1.xml",
     "efCurCupFoot1.xml", "Footwear", "Footwear", 50},
    {"LAreaFoot2", "LFootCup2", "LFootwearStar2", "LFootSmallStar2", "TFFootwear2", "LZamokFoot2",
     "efFrameCupFoot2.xml", "efCurCupFoot2.xml", "Footwear", "FootwearPro", 100},
    {"LAreaLocked", "LLockedCup", "LLockedStar", "LLockedSmallStar2", "TFLocked2", "LZamokPublicR",
     "efFrameCupPublicR.xml", "efCurCupPublicR.xml", "Relations", "RelationsPro", 100},
}};

// The pictures the room loads when it opens after a level.
inline constexpr std::array<const char*, 25> SkillsRoomPictures{
    "SkillsUpgrade.png",      "DecorationsBack.jpg",         "AwardsBack.jpg", "AwardLeftLight.png",
    "AwardRightLight.png",    "AwardInfoPanel.png",          "CupClothes.png", "BestClothingStyle.png",
    "CupDressPro.png",        "BestClothingStylePro.png",    "CupHat.png",     "BestHatStyle.png",
    "CupHatPro.png",          "BestHatStylePro.png",         "CupAccess.png",  "BestAccessoriesStyle.png",
    "CupAccessPro.png",       "BestAccessoriesStylePro.png", "CupService.png", "BestServiceSpeed.png",
    "CupServiceSpeedPro.png", "BestServiceSpeedPro.png",     "CupShoes.png",   "BestFootwearStyle.png",
    "CupLockedPro.png"};

// The tutorial's explanation labels and arrows of the room, hidden at step 131.
inline constexpr std::array<const char*, 22> SkillsTutorialLabels{
    "ELSpeed2",   "LSpeedArrow2",   "ELSpeed1",  "LSpeedArrow1", "ELClothes1", "LClothesArrow1",
    "ELClothes2", "LClothesArrow2", "ELFoot1",   "LFootArrow1",  "ELFoot2",    "LFootArrow2",
    "ELHat1",     "LHatArrow1",     "ELHat2",    "LHatArrow2",   "ELAcc1",     "LAccArrow1",
    "ELAcc2",     "LAccArrow2",     "ELLocked1", "LLockedArrow1"};
