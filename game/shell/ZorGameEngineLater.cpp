#include "game/shell/ZorGameEngine.h"

// Routines of the form that the shell calls and that later mechanics fill: none left.

void TZorGameEngine::RegisterLaterRoutines(TZorHandlerTable& Table) {}
