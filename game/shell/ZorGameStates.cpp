/*
 * Turns state and action numbers into the words routine names are built from, by a range check and
 * an index into one of two constant tables.
 */
#include "game/shell/ZorGameStates.h"

namespace {

// Indexed by the value of TGameState, so the order must follow that enum: 9 gives "gsInstruction".
// A list left too short would still compile and end in null pointers.
const char* const StateNames[kGameStateCount] = {
    "Title",   "GamePlay",    "Menu",     "Lose",          "Complete",     "Map",
    "Dialog",  "AfterDialog", "PlayDemo", "gsInstruction", "gsBeforeGame", "gsBeforeLevel",
    "Upgrade", "Edit",        "Episode",  "Grot",          "Bonus",        "ChangeState",
    "Shop",    "Select",      "Vip",      "MenuBonus",     "Splash"};

// Indexed by the value of TGameAction in the same way; 4 gives "MouseDown".
const char* const ActionNames[kGameActionCount] = {"DrawMemorySurface",
                                                   "TickTimer",
                                                   "DrawBackGroundInGame",
                                                   "DoPostChangeWindowMode",
                                                   "MouseDown",
                                                   "MouseMove",
                                                   "KeyDown",
                                                   "MouseWheel",
                                                   "MouseUp",
                                                   "FormDblClick"};

} // namespace

const char* GameStateName(int State) {
    // The check runs before the table is read, so -1 and 23 both give "".
    return State >= 0 && State < kGameStateCount ? StateNames[State] : "";
}

const char* GameActionName(int Action) {
    return Action >= 0 && Action < kGameActionCount ? ActionNames[Action] : "";
}
