/*
 * Moves the player between title, campaign, map, game menu and retry. Handlers are registered
 * under text names, and several call each other so that different buttons share one path. They
 * work on the same Game, whose Player holds the saved place and whose State and PrevState remember
 * where the menu returns to. Loading follows a fixed order: profile, then episode, then level,
 * because each step reads what the one before it put in place. Standard exceptions end the handler
 * in which they occur.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"

#include <cmath>
#include <limits>

// The title's buttons into the campaign, the game menu over play, the way back to the
// title and out, the retry of a lost level, and the key and tick routines of the menu.

namespace {

constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeyF4 = 115;
// How far F4 moves the level clock and the customers' patience on.
constexpr int64_t kDebugTimeJumpMs = 10000;
// A retried level gets this much more time.
constexpr long double kRetryTimeFactor = 1.6L;

// The pictures of the opening story.
const char* const kStoryPictures[] = {"Dadiz-1.png",
                                      "Dadiz-2.png",
                                      "Dadiz-3.png",
                                      "DadizThought.png",
                                      "Pre1TopCut.jpg",
                                      "Boxes2.png",
                                      "PreBack1Glass.png",
                                      "PreRazmetka.png",
                                      "PreCar.png",
                                      "prehistory_cloud1.png",
                                      "AlisiaThoughtOnCar.png",
                                      "PreCloud1.png",
                                      "PreCloud2.png",
                                      "PreCloud3.png",
                                      "PreCloud4.png",
                                      "Pre2City.png",
                                      "Pre2Trava.png"};

// The saved place of the campaign as the continue window shows it.
std::string LevelCountText(const TPlayer& Player) {
    // Levels are stored from zero but shown from one: episode 2 with CurrentLevel 3 reads "2-4".
    return std::to_string(Player.CurrentEpisod) + "-" + std::to_string(Player.CurrentLevel + 1);
}

// The whole number nearest to Value, halves to the even one, held to the 32-bit range.
int32_t RoundToInt32(long double Value) {
    const long double Rounded = std::nearbyint(Value);
    // The limits are tested before the cast, since converting a floating-point value outside the
    // range of int32_t is undefined in C++.
    if (Rounded >= static_cast<long double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (Rounded <= static_cast<long double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(Rounded);
}

} // namespace

// The table finds a routine by its text, not by the method's name, so renaming a method leaves its
// key unchanged and a changed key must also change wherever it is looked up.
void TZorGameEngine::RegisterNavigationRoutines(TZorHandlerTable& Table) {
    Table.Add("WTitle_BPlay_MouseUp", this, &TZorGameEngine::WTitle_BPlay_MouseUp);
    Table.Add("WOnceMorePlay_BOk_MouseUp", this, &TZorGameEngine::WOnceMorePlay_BOk_MouseUp);
    Table.Add("WOnceMorePlay_BCancel_MouseUp", this, &TZorGameEngine::WOnceMorePlay_BCancel_MouseUp);
    Table.Add("WContinue_BNewGame_MouseUp", this, &TZorGameEngine::WContinue_BNewGame_MouseUp);
    Table.Add("WContinue_BPlaySaved_MouseUp", this, &TZorGameEngine::WContinue_BPlaySaved_MouseUp);
    Table.Add("WContinue_LLevelCount_MouseUp", this, &TZorGameEngine::WContinue_LLevelCount_MouseUp);
    Table.Add("WTitle_BUltimateMode_MouseUp", this, &TZorGameEngine::WTitle_BUltimateMode_MouseUp);
    Table.Add("WUltimateQuest_BOk_MouseUp", this, &TZorGameEngine::WUltimateQuest_BOk_MouseUp);
    Table.Add("WUltimateQuest_BCancel_MouseUp", this, &TZorGameEngine::WUltimateQuest_BCancel_MouseUp);
    Table.Add("WTitle_BQuit_MouseUp", this, &TZorGameEngine::WTitle_BQuit_MouseUp);
    Table.Add("WQuit_BOk_MouseUp", this, &TZorGameEngine::WQuit_BOk_MouseUp);
    Table.Add("WGame_BMenu_MouseUp", this, &TZorGameEngine::WGame_BMenu_MouseUp);
    Table.Add("WGame_TFUltimate_BMenu_MouseUp", this, &TZorGameEngine::WGame_TFUltimate_BMenu_MouseUp);
    Table.Add("WGameMenu_BResume_MouseUp", this, &TZorGameEngine::WGameMenu_BResume_MouseUp);
    Table.Add("WGameMenu_BAbortLevel_MouseUp", this, &TZorGameEngine::WGameMenu_BAbortLevel_MouseUp);
    Table.Add("WGameMenu_BQuitGame_MouseUp", this, &TZorGameEngine::WGameMenu_BQuitGame_MouseUp);
    Table.Add("WAbortLevel_BOk_MouseUp", this, &TZorGameEngine::WAbortLevel_BOk_MouseUp);
    Table.Add("WMap_BQuit_MouseUp", this, &TZorGameEngine::WMap_BQuit_MouseUp);
    Table.Add("WGameOver_BOk_MouseUp", this, &TZorGameEngine::WGameOver_BOk_MouseUp);
    Table.Add("WEpisode_BPlayGame_MouseUp", this, &TZorGameEngine::WEpisode_BPlayGame_MouseUp);
    Table.Add("WEpisode_BMenu_MouseUp", this, &TZorGameEngine::WEpisode_BMenu_MouseUp);
    Table.Add("WGrot_BMenu_MouseUp", this, &TZorGameEngine::WGrot_BMenu_MouseUp);
    Table.Add("WEpisode_BShop_MouseUp", this, &TZorGameEngine::WEpisode_BShop_MouseUp);
    Table.Add("_KeyDown_Menu", this, &TZorGameEngine::_KeyDown_Menu);
    Table.Add("_TickTimer_Menu", this, &TZorGameEngine::_TickTimer_Menu);
}

// Chooses the way into the campaign from the saved place: past episode 7 it asks about playing
// once more, at the very first level it starts a new game at once, and otherwise it offers to
// continue.
void TZorGameEngine::WTitle_BPlay_MouseUp() {
    try {
        const TPlayer& Player = Game->Player;
        if (Player.CurrentEpisod > 7) {
            InterfaceEngine->ShowModal("WOnceMorePlay");
            return;
        }
        // Clears the mode left by an earlier ultimate game, so the campaign starts as a normal
        // one.
        Game->UltimateMode = 0;
        // Without a player the title asks for a name by itself.
        if (PlayersHolder->CurrentState < 0) {
            return;
        }
        if (Player.CurrentEpisod == 1 && Player.CurrentLevel == 0) {
            WContinue_BNewGame_MouseUp();
            return;
        }
        // The captions are filled before the window is shown, so it opens with the current place
        // and coins.
        InterfaceEngine->SetObjectProperty("WContinue_LLevelCount", "Caption", LevelCountText(Player));
        InterfaceEngine->SetObjectProperty("WContinue_LMoneyCount", "Caption",
                                           std::to_string(Player.CurrentCoins));
        InterfaceEngine->ShowModal("WContinue");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WTitle_BPlay_MouseUp");
    }
}

void TZorGameEngine::WOnceMorePlay_BOk_MouseUp() {
    try {
        WContinue_BNewGame_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOnceMorePlay_BOk_MouseUp");
    }
}

void TZorGameEngine::WOnceMorePlay_BCancel_MouseUp() {
    try {
        InterfaceEngine->HideTopModal();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WOnceMorePlay_BCancel_MouseUp");
    }
}

// Starts the campaign from the beginning and leads into the opening story. It is reached from the
// continue window, from the once-more question and straight from the title.
void TZorGameEngine::WContinue_BNewGame_MouseUp() {
    try {
        LoadSurfFromFileOrFileFolder("LoadingCircle.png");
        // The profile starts over, keeping what it won for good.
        ClearGamePlayer();
        LoadPlayers();
        const TPlayer& Player = Game->Player;
        // CurrentEpisod and CurrentLevel are read after the profile has been cleared and loaded
        // again, so scene and level belong to the new start.
        Game->LoadEpisod("Scene" + std::to_string(Player.CurrentEpisod) + ".xml",
                         ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\");
        Game->LoadLevel(Player.CurrentLevel);
        Game->SetStartShopUpgrade();
        SavePlayer();
        // Only the continue window is closed here. Coming from the title there is none, and an
        // unconditional hide would close another window.
        if (TopWindowName() == "WContinue") {
            InterfaceEngine->HideTopModal();
        }
        ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface));
        Game->PreStartLevel();
        for (const char* Picture : kStoryPictures) {
            LoadSurfFromFileOrFileFolder(Picture);
        }
        // The old surface is removed first so that the name is free. Copying "MemorySurface" gives
        // the new one the frame's size, and filling it with zero then wipes the copied picture.
        DeleteSurf("BackGroundProc");
        SurfaceEngine->CreateSurfaceAsCopy("BackGroundProc", "MemorySurface");
        SurfaceEngine->FillSurfaceByValue("BackGroundProc", 0);
        // The starter makes the story the level's dialog, enters the state Dialog and
        // shows "WGame" over a black background.
        Game->StartDialog("Dialog_Story_1.xml", "Dialog_Story_1", 2);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WContinue_BNewGame_MouseUp");
    }
}

// Continues at the saved place by way of the map. The episode is loaded before the map is shown,
// and the story panel is made visible for it.
void TZorGameEngine::WContinue_BPlaySaved_MouseUp() {
    try {
        SavePlayer();
        Game->LoadEpisod("Scene" + std::to_string(Game->Player.CurrentEpisod) + ".xml",
                         ProgramFolder + "..\\GameFolder\\" + "\\Data\\XMLS\\");
        Game->ShowJenInMap = 1;
        InterfaceEngine->SetObjectProperty("WMap_TFStory", "Visible", "True");
        Game->ShowMap(false, true);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WContinue_BPlaySaved_MouseUp");
    }
}

void TZorGameEngine::WContinue_LLevelCount_MouseUp() {
    try {
        if (DebugMode != ZorSettings().DebugCode) {
            return;
        }
        // Steps the saved place for trying out levels; nothing is saved.
        TPlayer& Player = Game->Player;
        // With Ctrl the level steps through 0 to 6, otherwise the episode steps through 1 to 7,
        // both wrapping round. From "3-7" a Ctrl click gives "3-1", and a plain click gives "4-7".
        if (ShiftState.Has(TShiftFlag::Ctrl)) {
            ++Player.CurrentLevel;
            if (Player.CurrentLevel > 6) {
                Player.CurrentLevel = 0;
            } else if (Player.CurrentLevel < 0) {
                Player.CurrentLevel = 6;
            }
        } else {
            ++Player.CurrentEpisod;
            if (Player.CurrentEpisod > 7) {
                Player.CurrentEpisod = 1;
            } else if (Player.CurrentEpisod <= 0) {
                Player.CurrentEpisod = 7;
            }
        }
        InterfaceEngine->SetObjectProperty("WContinue_LLevelCount", "Caption", LevelCountText(Player));
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WContinue_LLevelCount_MouseUp");
    }
}

// Opens the same map as the continue window does, but with the ultimate panel visible and
// ShowJenInMap off.
void TZorGameEngine::WTitle_BUltimateMode_MouseUp() {
    try {
        Game->ShowJenInMap = 0;
        InterfaceEngine->SetObjectProperty("WMap_TFUltimate", "Visible", "True");
        Game->ShowMap(false, true);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WTitle_BUltimateMode_MouseUp");
    }
}

void TZorGameEngine::WUltimateQuest_BOk_MouseUp() {
    try {
        InterfaceEngine->HideTopModal();
        Game->UltimateMode = 1;
        WMap_BPlay_MouseUp();
        // Set before the call so that the start of the level sees the mode, and again after it so
        // that the mode holds whatever the call has left in the field.
        Game->UltimateMode = 1;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WUltimateQuest_BOk_MouseUp");
    }
}

void TZorGameEngine::WUltimateQuest_BCancel_MouseUp() {
    try {
        InterfaceEngine->HideTopModal();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WUltimateQuest_BCancel_MouseUp");
    }
}

// The one place here that ends the program; the quit window's button comes through it too.
void TZorGameEngine::WTitle_BQuit_MouseUp() {
    try {
        if (Application) {
            Application->Terminate(0);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WTitle_BQuit_MouseUp");
    }
}

void TZorGameEngine::WQuit_BOk_MouseUp() {
    try {
        WTitle_BQuit_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WQuit_BOk_MouseUp");
    }
}

// Opens the game menu over play. Escape during a level, the normal menu button and the ultimate
// panel's button all lead here, so the conditions below hold for each of them.
void TZorGameEngine::WGame_BMenu_MouseUp() {
    try {
        if (Game->Paused && TopWindowName() == "WGrannyAdvice") {
            return;
        }
        // The first lesson keeps the menu shut until its opening is over; after that the
        // lesson only waits for its first customer, and the menu answers at once.
        if (Game->HintStep == 0 && !Game->LessonOpeningDone) {
            return;
        }
        Game->StopTimers();
        // A hidden or disabled menu button leaves the level clock stopped.
        const auto* Button = dynamic_cast<const TZorLabel*>(InterfaceEngine->GetObjectByName("WGame_BMenu"));
        if (!Button || !Button->Visible || !Button->Enabled) {
            return;
        }
        // The state is saved before it is overwritten; resuming puts it back, which may be
        // GamePlay or another state.
        Game->PrevState = Game->State;
        Game->State = TGameState::Menu;
        InterfaceEngine->ShowModal("WGameMenu");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGame_BMenu_MouseUp");
    }
}

void TZorGameEngine::WGame_TFUltimate_BMenu_MouseUp() {
    try {
        WGame_BMenu_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGame_TFUltimate_BMenu_MouseUp");
    }
}

// Starts the timers again and restores the state from before the menu. It does not close the
// window itself, which is why the Escape key's routine checks for that afterwards.
void TZorGameEngine::WGameMenu_BResume_MouseUp() {
    try {
        Game->ReInitTimers();
        Game->State = Game->PrevState;
    } catch (const std::exception&) {
        // The game goes on as it stands.
    }
}

void TZorGameEngine::WGameMenu_BAbortLevel_MouseUp() {
    try {
        InterfaceEngine->ShowModal("WAbortLevel");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGameMenu_BAbortLevel_MouseUp");
    }
}

// Quitting from the menu asks the same question as aborting the level, and a yes leads to the
// title.
void TZorGameEngine::WGameMenu_BQuitGame_MouseUp() {
    try {
        WGameMenu_BAbortLevel_MouseUp();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGameMenu_BQuitGame_MouseUp");
    }
}

// Leaves for the title. The whole stack of windows is cleared first, so the title does not open on
// top of the game menu or the question that led here.
void TZorGameEngine::WAbortLevel_BOk_MouseUp() {
    try {
        InterfaceEngine->HideModalList();
        InterfaceEngine->ShowModal("WTitle");
        Game->ReInitTimers();
        Game->State = TGameState::Title;
        ShowTitle(false);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WAbortLevel_BOk_MouseUp");
    }
}

// With the ultimate panel visible the map is left at once; from the campaign's map the question
// comes first.
void TZorGameEngine::WMap_BQuit_MouseUp() {
    try {
        const auto* Panel =
            dynamic_cast<const TZorInterfaceObject*>(InterfaceEngine->GetObjectByName("WMap_TFUltimate"));
        if (Panel && Panel->Visible) {
            WAbortLevel_BOk_MouseUp();
        } else {
            InterfaceEngine->ShowModal("WAbortLevel");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WMap_BQuit_MouseUp");
    }
}

// Sets up another try at the lost level with a longer time limit.
void TZorGameEngine::WGameOver_BOk_MouseUp() {
    try {
        // The profile as it stood before the level, and the level as the scene has it.
        LoadPlayers();
        // Must follow LoadPlayers, because the level number comes from the reloaded profile.
        Game->LoadLevel(Game->Player.CurrentLevel);
        // The factor applies to the time just loaded, so repeated retries do not add up. A
        // LevelTime of 101 gives 161.6 and is stored as 162.
        Game->Level.LevelTime = RoundToInt32(Game->Level.LevelTime * kRetryTimeFactor);
        // The first two levels of episode 1 start again directly; from the third level on, and in
        // later episodes, the shop opens first.
        if (Game->Player.CurrentEpisod == 1 && Game->Player.CurrentLevel <= 1) {
            Game->PreStartLevel();
            Game->StartLevel();
        } else {
            Game->ShowShop();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGameOver_BOk_MouseUp");
    }
}

void TZorGameEngine::WEpisode_BPlayGame_MouseUp() {
    try {
        // The episode window is never shown; its button only clears the won flag.
        Game->LevelComplete = 0;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEpisode_BPlay_MouseUp");
    }
}

// Remembers the state for the resume button but, unlike the menu button of a level, neither stops
// the timers nor enters the Menu state.
void TZorGameEngine::WEpisode_BMenu_MouseUp() {
    try {
        Game->PrevState = Game->State;
        InterfaceEngine->ShowModal("WGameMenu");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WEpisode_BMenu_MouseUp");
    }
}

void TZorGameEngine::WGrot_BMenu_MouseUp() {
    try {
        Game->PrevState = Game->State;
        InterfaceEngine->ShowModal("WGameMenu");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGrot_BMenu_MouseUp");
    }
}

void TZorGameEngine::WEpisode_BShop_MouseUp() {}

// Answers keys while a menu is up. Under the before-level and decorations windows every key is
// ignored, the debug key included.
void TZorGameEngine::_KeyDown_Menu() {
    try {
        const std::string Top = TopWindowName();
        if (Top == "WBeforeLevel" || Top == "WDecorations") {
            return;
        }
        if (LastKey == kKeyEscape && Top == "WGameMenu") {
            WGameMenu_BResume_MouseUp();
            // The top window is asked for again, since Top still holds the name from before the
            // resume. The menu is hidden only if it is still there, so no window beneath it is
            // closed by mistake.
            if (TopWindowName() == "WGameMenu") {
                InterfaceEngine->HideTopModal();
            }
        }
        if (LastKey == kKeyF4 && DebugMode == ZorSettings().DebugCode) {
            // The level and every customer's patience jump ten seconds ahead.
            for (tPerson& Person : Game->Persons) {
                Person.TimeStart -= kDebugTimeJumpMs;
            }
            Game->LevelStartTime -= kDebugTimeJumpMs;
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._KeyDown_Menu");
    }
}

void TZorGameEngine::_TickTimer_Menu() {
    try {
        // The level clock does not run before the level begins.
        if (TopWindowName() == "WBeforeLevel") {
            // Moved up to the present at each tick while the window is open, so reading it for
            // long costs no level time.
            Game->LevelStartTime = Clock().NowMs();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Menu");
    }
}
