/*
 * Drives the harness through the opening steps of the game and reads its log for faults. The steps
 * build on each other: a new player at the title, then a new game, then the story skipped, then
 * the play screen, while the shop steps branch off at the title. Each begins by starting the
 * harness, so a test calls one of them on a harness not yet started. A step waits for a window or
 * state with a frame limit and fails the test when it does not come.
 */
#include "HarnessSteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

std::string TopName(const TGameHarness& H) {
    const TZorForm* Top = H.Windows().GetTopModal();
    return Top ? Top->Name() : std::string();
}

bool WaitForTopWindow(TGameHarness& H, const std::string& Window) {
    // At the default 20 ms step, 300 frames are 6 seconds of game time. The 30 extra frames run
    // even when the window did not come.
    const bool Shown = H.RunUntil([&] { return TopName(H) == Window; }, 300);
    H.RunFrames(30);
    return Shown;
}

std::string ErrorLines(const std::string& Log) {
    std::istringstream In(Log);
    std::string Line;
    std::string Errors;
    while (std::getline(In, Line)) {
        // Wider than the mark CountLogLines looks for: a line with "ERROR" but without " !!!" is
        // listed here and not counted there.
        if (Line.find("ERROR") != std::string::npos) {
            Errors += Line + "\n";
        }
    }
    return Errors;
}

TLogCount CountLogLines(const std::string& Log) {
    std::istringstream In(Log);
    std::string Line;
    TLogCount Count;
    while (std::getline(In, Line)) {
        const bool Error = Line.find("ERROR !!!") != std::string::npos;
        // A line with both marks counts once, as an error, so Errors and Warnings add up to the
        // number of lines kept.
        const bool Warning = !Error && Line.find("Warning!") != std::string::npos;
        Count.Errors += Error ? 1 : 0;
        Count.Warnings += Warning ? 1 : 0;
        if (Error || Warning) {
            Count.Lines += Line + "\n";
        }
    }
    return Count;
}

void ExpectACleanLog(const std::string& Log) {
    const TLogCount Count = CountLogLines(Log);
    std::printf("LOG: %d errors, %d warnings\n", Count.Errors, Count.Warnings);
    // A failure here does not end the test, so its later checks still run.
    EXPECT_EQ(Count.Errors + Count.Warnings, 0) << Count.Lines;
}

bool InDialog(const TGameHarness& H) {
    const TGameState State = H.GameObject().State;
    return State == TGameState::Dialog || State == TGameState::AfterDialog;
}

void NewPlayerAtTheTitle(TGameHarness& H, const std::string& Name) {
    H.Start();
    // The first window may take long to come: 1400 frames are 28 seconds of game time at the
    // default step.
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WYourName"; }, 1400));
    H.RunFrames(40);
    ASSERT_TRUE(H.ClickControl("WYourName_EYourName"));
    // The release of the click arrives a frame after the press, so these frames finish the click
    // on the name field before the letters are sent.
    H.RunFrames(5);
    H.Type(Name);
    H.RunFrames(5);
    ASSERT_TRUE(H.ClickControl("WYourName_BOk"));
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WTitle"; }, 200)) << "top window: " << TopName(H);
}

void StartNewGameAs(TGameHarness& H, const std::string& Name) {
    NewPlayerAtTheTitle(H, Name);
    // A failed ASSERT leaves only the function it stands in, so each step that calls another has
    // to ask this before going on.
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    ASSERT_TRUE(H.ClickControl("WTitle_BPlay"));
    ASSERT_TRUE(H.RunUntil([&] { return H.GameObject().State == TGameState::Dialog; }, 100));
}

void NewGameWithStorySkipped(TGameHarness& H, const std::string& Name) {
    StartNewGameAs(H, Name);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(60);
    ASSERT_TRUE(H.ClickControl("WGame_BSkip"));
    // InDialog also holds in AfterDialog, so this waits until that state is over too.
    ASSERT_TRUE(H.RunUntil([&] { return !InDialog(H); }, 100));
}

void NewGameOnThePlayScreen(TGameHarness& H, const std::string& Name) {
    NewGameWithStorySkipped(H, Name);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    // The state is set directly instead of playing on to it, and the windows still up are hidden
    // before WGame is shown.
    H.GameObject().State = TGameState::GamePlay;
    H.Windows().HideModalList();
    H.Windows().ShowModal("WGame");
    H.RunFrames(20);
}

TGameHarness::TSettings WithTheCodes() {
    TGameHarness::TSettings Settings;
    // The codes are taken from the settings, so they match even when the environment changes them:
    // a debug code of 17 is written as DebugMode 17.
    Settings.OptionsCfg = "<Root CurrentState=\"0\"><State Name=\"Options\"><Version>1</Version><DebugMode>" +
                          std::to_string(ZorSettings().DebugCode) + "</DebugMode><TestingMode>" +
                          std::to_string(ZorSettings().TestingCode) + "</TestingMode></State></Root>";
    return Settings;
}

void ToFirstShopLevel(TGameHarness& H, int32_t Level) {
    ToShopDay(H, 1, Level);
}

void ToShopDay(TGameHarness& H, int32_t Shop, int32_t Day) {
    NewPlayerAtTheTitle(H, "Anna");
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    TGame& G = H.GameObject();
    H.Windows().HideModalList();
    // The shop and day are set before anything is loaded, and the same numbers choose the files:
    // shop 3 loads Scene3.xml, and Day goes to LoadLevel.
    G.Player.CurrentEpisod = Shop;
    G.Player.CurrentLevel = Day;
    G.ReLoadSurf();
    G.LoadEpisod("Scene" + std::to_string(Shop) + ".xml",
                 H.Form().ProgramFolder + "..\\GameFolder\\\\Data\\XMLS\\");
    G.Player.Upgrades = G.StartZones; // what the map gives a shop's first level
    ASSERT_TRUE(G.LoadLevel(Day));
    G.PreStartLevel();
    G.StartLevel();
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WBeforeLevel"; }, 200));
}
