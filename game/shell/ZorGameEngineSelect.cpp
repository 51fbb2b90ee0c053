#include "game/shell/ZorGameEngine.h"

// The main form's routines of the choice windows and the level invoice.

void TZorGameEngine::RegisterSelectRoutines(TZorHandlerTable& Table) {}
