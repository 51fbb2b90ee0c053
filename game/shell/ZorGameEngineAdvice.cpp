/*
 * Steps the closing advice forward one press at a time through the counter Game->FinalAdviceStep,
 * and passes a press of the menu on to the adviser's next button.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/AdviceScreen.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"

// The heroine's closing advice at the end of the campaign, and the press of the state
// Menu that reaches the adviser in the awards room.

void TZorGameEngine::RegisterAdviceRoutines(TZorHandlerTable& Table) {
    Table.Add("WDadizAdvice_BContinue_MouseUp", this, &TZorGameEngine::WDadizAdvice_BContinue_MouseUp);
    Table.Add("_MouseDown_Menu", this, &TZorGameEngine::_MouseDown_Menu);
}

void TZorGameEngine::WDadizAdvice_BContinue_MouseUp() {
    try {
        // The counter moves before it is tested: from 1, three presses show hint 40, then hint 41,
        // then the game-complete window. A result below 2 shows nothing.
        Game->FinalAdviceStep += 1;
        if (Game->FinalAdviceStep == 2) {
            Game->ShowHints(40, 0, 0, -1, -1);
        } else if (Game->FinalAdviceStep == 3) {
            Game->ShowHints(41, 0, 0, -1, -1);
        } else if (Game->FinalAdviceStep > 3) {
            TAdviceScreen Screen;
            Screen.HideTopModal();
            Screen.ShowModal("WGameComplete");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WDadizAdvice_BContinue_MouseUp");
    }
}

void TZorGameEngine::_MouseDown_Menu() {
    try {
        // Game is tested first because the next test reads through it.
        if (Game && Game->HintStep == 150 && TopWindowName() == "WGrannyAdvice") {
            Game->WGrannyAdvice_BNext_MouseUp();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Menu");
    }
}
