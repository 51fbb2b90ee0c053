#include "game/shell/ZorGameEngine.h"

// The main form's routines of the demos, the instructions window and the level editor.

void TZorGameEngine::RegisterDemoRoutines(TZorHandlerTable& Table) {}
