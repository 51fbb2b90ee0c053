#include "game/shell/ZorGameEngine.h"

// The main form's routines of the episode map and the awards room.

void TZorGameEngine::RegisterMapRoutines(TZorHandlerTable& Table) {}
