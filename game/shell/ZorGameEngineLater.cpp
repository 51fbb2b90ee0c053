#include "game/shell/ZorGameEngine.h"

// Routines of the form that the shell calls and that later mechanics fill.

void TZorGameEngine::InitGameParams() {}                   // filled by the level editor's work

void TZorGameEngine::WMap_BPlay_MouseUp() {}              // filled by the episode map's work
void TZorGameEngine::WGameMenu_BInstructions_MouseUp() {} // filled by the demos' work

void TZorGameEngine::WMap_BPrizesRoom_MouseUp() {} // filled by the awards room's work

void TZorGameEngine::RegisterLaterRoutines(TZorHandlerTable& Table) {
    Table.Add("WMap_BPlay_MouseUp", this, &TZorGameEngine::WMap_BPlay_MouseUp);
    Table.Add("WGameMenu_BInstructions_MouseUp", this, &TZorGameEngine::WGameMenu_BInstructions_MouseUp);
}
