#include "game/shell/ZorGameEngine.h"

// Routines of the form that the shell calls and that later mechanics fill.

void TZorGameEngine::TickInterfaceElement(int64_t Time) {} // filled by the count-up labels' work
void TZorGameEngine::InitGameParams() {}                   // filled by the level editor's work

void TZorGameEngine::WMap_BPlay_MouseUp() {}              // filled by the episode map's work
void TZorGameEngine::WSelectFoot_BOk_MouseUp() {}         // filled by the choice windows' work
void TZorGameEngine::WGameMenu_BInstructions_MouseUp() {} // filled by the demos' work

void TZorGameEngine::RegisterLaterRoutines(TZorHandlerTable& Table) {
    Table.Add("WMap_BPlay_MouseUp", this, &TZorGameEngine::WMap_BPlay_MouseUp);
    Table.Add("WSelectFoot_BOk_MouseUp", this, &TZorGameEngine::WSelectFoot_BOk_MouseUp);
    Table.Add("WGameMenu_BInstructions_MouseUp", this, &TZorGameEngine::WGameMenu_BInstructions_MouseUp);
}
