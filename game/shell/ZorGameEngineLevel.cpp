/*
 * Starts a level once the before-level window is confirmed, then drives it through tick and key
 * handlers that the handler table finds by their text names. All of them work on the shared Game
 * object. Confirmation restarts the timers, enters the GamePlay state and stamps the start time
 * before any lights or walk are set up. Each handler catches standard exceptions and logs them, so
 * a failure ends that call and not the program.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/Random.h"

// The form's routines of a level in play: the before-level window's OK button, the
// level's tick and its keys.

void TZorGameEngine::RegisterLevelRoutines(TZorHandlerTable& Table) {
    Table.Add("WBeforeLevel_BOk_MouseUp", this, &TZorGameEngine::WBeforeLevel_BOk_MouseUp);
    Table.Add("_TickTimer_GamePlay", this, &TZorGameEngine::_TickTimer_GamePlay);
    Table.Add("_KeyDown_GamePlay", this, &TZorGameEngine::_KeyDown_GamePlay);
}

void TZorGameEngine::WBeforeLevel_BOk_MouseUp() {
    try {
        TGame& G = *Game;
        G.ReInitTimers();
        G.State = TGameState::GamePlay;
        const int64_t Now = Clock().NowMs();
        G.LevelStartTime = Now;
        if (InterfaceEngine) {
            InterfaceEngine->HideTopModal();
        }
        // Below this test at least four points exist, which makes the access to element 0 valid.
        if (G.LevelsSofitPoints.size() < 4) {
            // No tour to walk: the lights come on one after another and the shop opens.
            for (int K = 1; K <= 4; ++K) {
                // The lights are spaced half a second apart: K = 1 gives Now, K = 4 gives Now +
                // 1500.
                G.SofitTime[K] = Now + 500 * (K - 1);
            }
            G.SofitTour = true;
            G.ShopClosed = false;
            return;
        }
        G.MovePers(G.Jen, 0, G.LevelsSofitPoints[0], G.Jen.ZoneID, G.SofitPoints, G.SofitLines, 1, 13, {});
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WBeforeLevel_BOk_MouseUp");
    }
}

void TZorGameEngine::_TickTimer_GamePlay() {
    try {
        // Leaving here holds back the simulation and the four lists together.
        if (Game->Paused) {
            return;
        }
        Game->TickGame(CurrentTime);
        const int64_t Ticks = Clock().NowMs();
        // "Basic" runs on the frame's time, the other lists on a reading taken after the game's
        // tick.
        UpdateList("Demo2", Ticks);
        UpdateList("Basic", CurrentTime);
        UpdateList("Coins", Ticks);
        UpdateList("High", Ticks);
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_GamePlay");
    }
}

void TZorGameEngine::_KeyDown_GamePlay() {
    try {
        TGame& G = *Game;
        const bool Debug = DebugMode == ZorSettings().DebugCode;
        switch (LastKey) {
        case 27:
            WGame_BMenu_MouseUp();
            break;
        case 112:
            if (TestingMode == ZorSettings().TestingCode) {
                if (!G.UltimateMode) {
                    G.Player.Revenue = RandomInt(100) + G.Level.ExGoal - 50;
                }
                G.CreateCompleteEffect();
            }
            break;
        case 113:
            if (Debug) {
                G.CreateLoseLevelEvent();
            }
            break;
        case 114:
            if (Debug) {
                G.ShowSkillUpgrade();
            }
            break;
        case 115:
            if (Debug) {
                // Moving a start time back makes the elapsed time longer. Persons and level move
                // by the same 10000 ms, so their times stay in step.
                for (tPerson& Person : G.Persons) {
                    Person.TimeStart -= 10000;
                }
                G.LevelStartTime -= 10000;
            }
            break;
        case 116:
            if (Debug) {
                G.AddMoney(500);
            }
            break;
        case 117:
            if (Debug) {
                G.DemoRecording = !G.DemoRecording;
                // Only switching the recording on sets a new start; switching it off leaves
                // DemoStart as it was.
                if (G.DemoRecording) {
                    G.DemoStart = CurrentTime;
                }
            }
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._KeyDown_GamePlay");
    }
}
