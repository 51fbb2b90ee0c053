#include "game/simulation/Game.h"

// Operations of the game object that the shell calls and that later mechanics fill.

void TGame::LeftMouseDownInGame() {}                            // filled by the presses in play's work
void TGame::RightMouseDownInGame() {}                           // filled by the presses in play's work
void TGame::DrawJen() {}                                        // filled by the persons' drawing work
void TGame::DrawLift() {}                                       // filled by the scene drawing's work
void TGame::DrawPersons(int32_t Graph, bool All) {}             // filled by the persons' drawing work
void TGame::DrawDoor() {}                                       // filled by the scene drawing's work
void TGame::DrawPictures() {}                                   // filled by the scene drawing's work
void TGame::DrawPersonsAndZones() {}                            // filled by the persons' drawing work
void TGame::DrawDiscount() {}                                   // filled by the scene drawing's work
void TGame::DrawShadow() {}                                     // filled by the scene drawing's work
void TGame::DrawPersonUnderMouse() {}                           // filled by the persons' drawing work
void TGame::DrawProgress() {}                                   // filled by the goals' work
void TGame::DrawAllPath() {}                                    // filled by the path finding's work
void TGame::LoadUpgrades(const std::string& FileName) {}        // filled by the upgrade shop's work
void TGame::LoadSkills(const std::string& FileName) {}          // filled by the skills room's work
void TGame::LoadMapPoints(const std::string& FileName) {}       // filled by the episode map's work
void TGame::SetStartShopUpgrade() {}                            // filled by the episode map's work
void TGame::ShowShop() {}                                       // filled by the upgrade shop's work
void TGame::ShowMap(bool ClosingAdvice, bool StoryPanel) {}     // filled by the episode map's work
void TGame::ShowSelect(int32_t PersIndex, int32_t ZoneIndex) {} // filled by the choice windows' work
void TGame::CreateCompleteLevelEvent() {
    State = TGameState::Complete;
} // filled by the invoice's work
void TGame::RunDemo(const std::string& FileName) {} // filled by the demos' work
void TGame::ShowSkillUpgrade() {}                   // filled by the skills room's work
void TGame::DrawGraphInvoice() {}                   // filled by the awards' work
void TGame::DrawSurfInvoice() {}                    // filled by the awards' work
