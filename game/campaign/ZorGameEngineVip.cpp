#include "game/shell/ZorGameEngine.h"

// The main form's routines of the VIP round.

void TZorGameEngine::RegisterVipRoutines(TZorHandlerTable& Table) {}
