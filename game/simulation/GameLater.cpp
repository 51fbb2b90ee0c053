#include "game/simulation/Game.h"

// Operations of the game object that the shell calls and that later mechanics fill.

void TGame::LoadVipKostums(const std::string& FileName) {} // filled by the VIP round's work
void TGame::ShowVip() {}                                   // filled by the VIP round's work
