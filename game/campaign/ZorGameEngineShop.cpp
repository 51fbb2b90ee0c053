#include "game/shell/ZorGameEngine.h"

// The main form's routines of the upgrade shop and the skills room.

void TZorGameEngine::RegisterShopRoutines(TZorHandlerTable& Table) {}
