#include "game/shell/ZorGameEngine.h"

// Routines of the form that the shell calls and that later mechanics fill.

void TZorGameEngine::LoadPlayers() {}                      // filled by the player profiles' work
void TZorGameEngine::UpdateTitleWindow() {}                // filled by the player profiles' work
void TZorGameEngine::CreateNEWs() {}                       // filled by the news' work
void TZorGameEngine::TickInterfaceElement(int64_t Time) {} // filled by the count-up labels' work
void TZorGameEngine::ChangeLanguage() {}                   // filled by the language buttons' work
void TZorGameEngine::InitGameParams() {}                   // filled by the level editor's work
void TZorGameEngine::LoadAdditionalButtons(const std::string& FileName) {} // filled by the link buttons' work
void TZorGameEngine::WGame_BMenu_MouseUp() {}                              // filled by the menus' work
void TZorGameEngine::WSelectFoot_BOk_MouseUp() {}         // filled by the choice windows' work
void TZorGameEngine::WGameMenu_BInstructions_MouseUp() {} // filled by the demos' work
bool TZorGameEngine::WGrannyAdvice_BNext_MouseUp() {
    return false;
} // filled by the advice's work

void TZorGameEngine::RegisterLaterRoutines(TZorHandlerTable& Table) {
    Table.Add("WGame_BMenu_MouseUp", this, &TZorGameEngine::WGame_BMenu_MouseUp);
    Table.Add("WSelectFoot_BOk_MouseUp", this, &TZorGameEngine::WSelectFoot_BOk_MouseUp);
    Table.Add("WGameMenu_BInstructions_MouseUp", this, &TZorGameEngine::WGameMenu_BInstructions_MouseUp);
}
