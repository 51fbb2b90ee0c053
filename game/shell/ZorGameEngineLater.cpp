#include "game/shell/ZorGameEngine.h"

// Routines of the form that the shell calls and that later mechanics fill.

void TZorGameEngine::InitGameParams() {} // filled by the level editor's work

void TZorGameEngine::WGameMenu_BInstructions_MouseUp() {} // filled by the demos' work

void TZorGameEngine::RegisterLaterRoutines(TZorHandlerTable& Table) {
    Table.Add("WGameMenu_BInstructions_MouseUp", this, &TZorGameEngine::WGameMenu_BInstructions_MouseUp);
}
