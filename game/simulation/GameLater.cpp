#include "game/simulation/Game.h"

// Operations of the game object that the shell calls and that later mechanics fill.

void TGame::LoadVipKostums(const std::string& FileName) {} // filled by the VIP round's work
void TGame::LoadUpgrades(const std::string& FileName) {}   // filled by the upgrade shop's work
void TGame::LoadSkills(const std::string& FileName) {}     // filled by the skills room's work
void TGame::ShowShop() {}                                  // filled by the upgrade shop's work
void TGame::ShowSkillUpgrade() {}                          // filled by the skills room's work
void TGame::ShowVip() {}                                   // filled by the VIP round's work
