#include "game/shell/ZorGameEngine.h"

// The main form's routines of the presses in play.

void TZorGameEngine::RegisterPlayRoutines(TZorHandlerTable& Table) {}
