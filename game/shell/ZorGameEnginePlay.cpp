/*
 * Hands the main form's mouse presses, moves and releases to Game, which decides what they mean;
 * without a Game they are ignored.
 */
#include "engine/core/ZorLogEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"

// The main form's routines of the presses in play.

void TZorGameEngine::RegisterPlayRoutines(TZorHandlerTable& Table) {
    Table.Add("_MouseDown_GamePlay", this, &TZorGameEngine::_MouseDown_GamePlay);
    Table.Add("_MouseMove_GamePlay", this, &TZorGameEngine::_MouseMove_GamePlay);
    Table.Add("_MouseUp_GamePlay", this, &TZorGameEngine::_MouseUp_GamePlay);
}

void TZorGameEngine::_MouseDown_GamePlay() {
    try {
        if (!Game) {
            return;
        }
        // Any button other than left or right falls through without effect.
        if (MouseButton == static_cast<uint8_t>(TMouseButton::Left)) {
            Game->LeftMouseDownInGame();
        } else if (MouseButton == static_cast<uint8_t>(TMouseButton::Right)) {
            Game->RightMouseDownInGame();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_GamePlay");
    }
}

void TZorGameEngine::_MouseMove_GamePlay() {
    // Moves are passed on whatever MouseButton holds, unlike presses and releases.
    if (Game) {
        Game->MouseMoveInGame();
    }
}

void TZorGameEngine::_MouseUp_GamePlay() {
    try {
        // Only the left button has a release action; a right press is complete once
        // RightMouseDownInGame has run.
        if (Game && MouseButton == static_cast<uint8_t>(TMouseButton::Left)) {
            Game->LeftUpInGame();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseUp_GamePlay");
    }
}
