/*
 * Walks through the game's windows by running their handlers by name, the way a click would, and
 * checks which window is on top and which state the game is in. Profile and InPlay prepare the two
 * usual starting points, the title with a saved player and a level in progress. Handlers share
 * their data through Game->Player, PlayersHolder and globals such as LastKey and ShiftState, so a
 * test that sets those globals puts them back. Table-driven tests build a new rig for each case.
 */
#include "ShellWindowsRig.h"

#include "game/shell/ZorSettings.h"

#include <gtest/gtest.h>

// The title's way into the campaign, the game menu, its keys and tick, the way back to
// the title and the retry of a lost level.

namespace {

// Stores the place and the money in a new profile and loads it into play. The total is three times
// the current sum, so 250 gives 750 and a window that shows the wrong one of the two is noticed.
void Profile(TShellWindowsRig& Rig, int32_t Episode, int32_t Level, int32_t Coins) {
    PlayersHolder->AddState("Anna");
    PlayersHolder->SelectStateByName("Anna");
    PlayersHolder->SetInteger("CurrentEpisod", Episode, -1);
    PlayersHolder->SetInteger("CurrentLevel", Level, -1);
    PlayersHolder->SetInteger("CurrentCoins", Coins, -1);
    PlayersHolder->SetInteger("TotalCoins", Coins * 3, -1);
    PlayersHolder->SetInteger("WinGame", 1, -1);
    // Has to follow the settings above, since it brings the stored values into Game->Player, which
    // the handlers work on.
    Rig.Form().LoadPlayers();
    Rig.Form().InterfaceEngine->ShowModal("WTitle");
}

// In play, with the tutorial past its first step.
void InPlay(TShellWindowsRig& Rig) {
    // The state and the windows are set separately and have to agree. The open windows are hidden
    // first so that WGame does not lie on top of the title.
    Game->State = TGameState::GamePlay;
    Game->HintStep = 100000;
    Rig.Form().InterfaceEngine->HideModalList();
    Rig.Form().InterfaceEngine->ShowModal("WGame");
}

} // namespace

TEST(Navigation, PlayLeadsByTheProfilesPlaceInTheCampaign) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* What;
        bool WithProfile;
        int32_t Episode, Level;
        const char* Top;
        TGameState State;
    };
    // Episodes run from 1 to 7 and levels from 0, so 1 and 0 is an untouched campaign, 3 and 4 one
    // under way, and episode 8 one that is finished. The two numbers in the first case are not
    // used.
    const TCase Cases[] = {
        {"no profile: nothing", false, 1, 0, "WTitle", TGameState::Title},
        {"a new profile starts the story", true, 1, 0, "WGame", TGameState::Dialog},
        {"a saved campaign asks first", true, 3, 4, "WContinue", TGameState::Title},
        {"a finished campaign asks to play again", true, 8, 0, "WOnceMorePlay", TGameState::Title},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TShellWindowsRig Rig;
        if (C.WithProfile) {
            Profile(Rig, C.Episode, C.Level, 250);
        } else {
            // With no profile there is nothing to load, so the place is set directly. It is the
            // start of the campaign, which shows that the missing profile is what stops the
            // button.
            Game->Player.CurrentEpisod = 1;
            Rig.Form().InterfaceEngine->ShowModal("WTitle");
        }
        Rig.Run("WTitle_BPlay_MouseUp");
        EXPECT_EQ(Rig.Top(), C.Top);
        EXPECT_EQ(Game->State, C.State);
    }
}

TEST(Navigation, TheContinueWindowShowsShopDayAndMoney) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    Profile(Rig, 3, 4, 250);
    Rig.Run("WTitle_BPlay_MouseUp");
    // The level is stored from 0 and shown from 1, so episode 3 with level 4 reads 3-5.
    EXPECT_EQ(Rig.Caption("WContinue_LLevelCount"), "3-5");
    EXPECT_EQ(Rig.Caption("WContinue_LMoneyCount"), "250");
}

TEST(Navigation, PlayingAgainStartsTheCampaignOverKeepingTheWin) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    // The 900 coins, and with them a total of 2700, make the zeros expected below proof of a
    // reset. WinGame is the one value that must survive it.
    Profile(Rig, 8, 0, 900);
    Rig.Run("WTitle_BPlay_MouseUp");
    Rig.Run("WOnceMorePlay_BOk_MouseUp");
    EXPECT_EQ(Game->State, TGameState::Dialog);
    EXPECT_EQ(Game->PrevState, TGameState::Title);
    EXPECT_EQ(Rig.Top(), "WGame");
    EXPECT_EQ(Game->Level.DialogActive, 1);
    EXPECT_EQ(Game->Player.CurrentEpisod, 1);
    EXPECT_EQ(Game->Player.CurrentLevel, 0);
    EXPECT_EQ(Game->Player.CurrentCoins, 0);
    EXPECT_EQ(Game->Player.TotalCoins, 0);
    EXPECT_EQ(PlayersHolder->GetInteger("WinGame", -1), 1);
    // The fresh start is saved.
    TZorPropertyHolder Saved;
    // A second holder reads the file itself, since PlayersHolder would show the new values even if
    // they had not been saved. The template goes in before the file.
    Saved.SetByTemplateFromFile(TGameHarness::ProgramFolder() +
                                "../GameFolder/Data/Scripts/PlayersTemplate.xml");
    Saved.LoadFromFile(Rig.Folder.Path + "Players.dat");
    EXPECT_EQ(Saved.GetInteger("CurrentEpisod", -1), 1);
}

TEST(Navigation, TheDebugCodeStepsTheSavedPlaceWrappingBothWays) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* What;
        bool Debug, Ctrl;
        int32_t Episode, Level;
        const char* Shown;
    };
    // A click moves one step up and then wraps. Shop 7 becomes 8 and wraps to 1, while -1 becomes
    // 0 and wraps to 7. With Ctrl the day moves: 6 becomes 7 and wraps to 0, shown as 1, and -2
    // becomes -1 and wraps to 6, shown as 7.
    const TCase Cases[] = {
        {"shop 7 wraps to 1", true, false, 7, 2, "1-3"},
        {"shop below 1 wraps to 7", true, false, -1, 2, "7-3"},
        {"day 6 wraps to 0 with Ctrl", true, true, 3, 6, "3-1"},
        {"day below 0 wraps to 6 with Ctrl", true, true, 3, -2, "3-7"},
        {"without the code nothing moves", false, false, 3, 2, "3-3"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TShellWindowsRig Rig;
        Profile(Rig, 3, 2, 0);
        Rig.Run("WTitle_BPlay_MouseUp");
        Rig.Form().DebugMode = C.Debug ? ZorSettings().DebugCode : 0;
        // Overwritten after the window has opened, so the click handler meets the values beyond
        // the range itself. The caption still shows 3-3 from the profile until a step redraws it.
        Game->Player.CurrentEpisod = C.Episode;
        Game->Player.CurrentLevel = C.Level;
        ShiftState = C.Ctrl ? TShiftState{TShiftFlag::Ctrl} : TShiftState{};
        Rig.Run("WContinue_LLevelCount_MouseUp");
        if (C.Debug) {
            EXPECT_EQ(Rig.Caption("WContinue_LLevelCount"), C.Shown);
        } else {
            EXPECT_EQ(Rig.Caption("WContinue_LLevelCount"), "3-3");
        }
        // Reset for the next case, which would otherwise start with Ctrl held.
        ShiftState = {};
    }
}

TEST(Navigation, TheGameMenuOpensOnlyWhenPlayAllowsIt) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* What;
        int32_t HintStep;
        bool AdvicePaused;
        bool ButtonShown;
        bool Opens;
    };
    // The first case fulfils all conditions and each of the others breaks one of them, so a
    // failure points to its condition.
    const TCase Cases[] = {
        {"in play", 100000, false, true, true},
        {"at the tutorial's first step", 0, false, true, false},
        {"under the paused advice", 100000, true, true, false},
        {"with the menu button hidden", 100000, false, false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TShellWindowsRig Rig;
        InPlay(Rig);
        Game->HintStep = C.HintStep;
        if (C.AdvicePaused) {
            // The window is added only if the loaded ones lack it, as a second one of the same
            // name would make the lookup ambiguous.
            if (!Rig.Form().InterfaceEngine->GetObjectByName("WGrannyAdvice")) {
                Rig.Form().InterfaceEngine->AddObject("WGrannyAdvice", "Screen", "TZorForm");
            }
            Rig.Form().InterfaceEngine->ShowModal("WGrannyAdvice");
            Game->Paused = 1;
        }
        Rig.Set("WGame_BMenu", "Visible", C.ButtonShown ? "True" : "False");
        Rig.Run("WGame_BMenu_MouseUp", "WGame_BMenu");
        EXPECT_EQ(Game->State, C.Opens ? TGameState::Menu : TGameState::GamePlay);
        EXPECT_EQ(Rig.Top() == "WGameMenu", C.Opens);
    }
}

TEST(Navigation, EscapeResumesAndFourJumpsTheClockInDebug) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    InPlay(Rig);
    Rig.Run("WGame_BMenu_MouseUp");
    ASSERT_EQ(Game->State, TGameState::Menu);
    Game->LevelStartTime = 50000;
    Game->Persons.resize(2);
    Game->Persons[1].TimeStart = 42000;
    // ExecMethod is called directly, without FormKeyDown, so the key has to be placed in LastKey
    // by hand.
    LastKey = 115;
    Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::KeyDown));
    EXPECT_EQ(Game->LevelStartTime, 50000);
    Rig.Form().DebugMode = ZorSettings().DebugCode;
    Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::KeyDown));
    // Both starts move back by 10000 ms, which makes the level 10 seconds older. The person has to
    // move with the level, or the 8000 ms between the two would change.
    EXPECT_EQ(Game->LevelStartTime, 40000);
    EXPECT_EQ(Game->Persons[1].TimeStart, 32000);
    LastKey = 27;
    Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::KeyDown));
    EXPECT_EQ(Game->State, TGameState::GamePlay);
    EXPECT_EQ(Rig.Top(), "WGame");
    LastKey = 0;
}

TEST(Navigation, BeforeTheLevelTheMenuKeysRestAndTheClockWaits) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    InPlay(Rig);
    Game->State = TGameState::Menu;
    // Normally left by the way into the menu. The state is set directly here, so the state to
    // return to is set too.
    Game->PrevState = TGameState::GamePlay;
    if (!Rig.Form().InterfaceEngine->GetObjectByName("WBeforeLevel")) {
        Rig.Form().InterfaceEngine->AddObject("WBeforeLevel", "Screen", "TZorForm");
    }
    Rig.Form().InterfaceEngine->ShowModal("WBeforeLevel");
    LastKey = 27;
    Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::KeyDown));
    EXPECT_EQ(Game->State, TGameState::Menu);
    LastKey = 0;
    Rig.Clock.Advance(1234);
    Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::TickTimer));
    // Each tick moves the start of the level to the present, so the 1234 ms spent in this window
    // cost the player no time.
    EXPECT_EQ(Game->LevelStartTime, Rig.Clock.NowMs());
}

TEST(Navigation, AbortingTheLevelReturnsToTheTitle) {
    SKIP_WITHOUT_WINDOWS();
    TShellWindowsRig Rig;
    InPlay(Rig);
    Rig.Run("WGame_BMenu_MouseUp");
    Rig.Run("WGameMenu_BAbortLevel_MouseUp");
    ASSERT_EQ(Rig.Top(), "WAbortLevel");
    Rig.Run("WAbortLevel_BOk_MouseUp");
    EXPECT_EQ(Game->State, TGameState::Title);
    EXPECT_EQ(Rig.Top(), "WTitle");
    // The game window, the menu and the question opened on the way are all closed, not merely
    // covered by the title.
    EXPECT_EQ(Rig.Form().InterfaceEngine->ModalList.size(), 1u);
}

TEST(Navigation, ALostLevelIsRetriedWithMoreTime) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        int32_t Seconds, Retried;
    };
    // Halves go to the even neighbour.
    const TCase Cases[] = {{180, 288}, {5, 8}, {0, 0}, {45, 72}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Seconds);
        TShellWindowsRig Rig;
        Profile(Rig, 2, 3, 0);
        Game->Level.LevelTime = C.Seconds;
        Rig.Run("WGameOver_BOk_MouseUp");
        // The new time is 1.6 times the old: 180 gives 288 and 45 gives 72. A time of 0 stays 0.
        EXPECT_EQ(Game->Level.LevelTime, C.Retried);
    }
}
