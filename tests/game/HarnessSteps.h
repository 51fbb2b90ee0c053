#pragma once

#include "GameHarness.h"

#include <cstdint>
#include <string>

// Steps a player takes that many harness tests begin with.

// The name of the top shown window, "" when none is shown.
std::string TopName(const TGameHarness& H);

// Runs frames until Window is the top window (at most 300), then 30 more for its opening;
// false when it did not come.
bool WaitForTopWindow(TGameHarness& H, const std::string& Window);

// The lines of a log that report an error, each with its line end; "" when none.
std::string ErrorLines(const std::string& Log);

// The error and warning lines of a log, counted, with the lines themselves.
struct TLogCount {
    int32_t Errors = 0;
    int32_t Warnings = 0;
    std::string Lines; // each counted line with its line end
};
TLogCount CountLogLines(const std::string& Log);

// Prints "LOG: <e> errors, <w> warnings" for the log and fails the test, showing the lines,
// when either is not 0.
void ExpectACleanLog(const std::string& Log);

// Whether a story or tutorial dialog is playing or just ended.
bool InDialog(const TGameHarness& H);

// From the start to the title: the title asks for a name, and Name is typed and
// confirmed. Fails the test where a step does not come.
void NewPlayerAtTheTitle(TGameHarness& H, const std::string& Name = "Anna");

// From the start to a new game: the title asks for a name, Name is typed and confirmed,
// Play is pressed and the opening story begins (state Dialog). Fails the test where a step
// does not come.
void StartNewGameAs(TGameHarness& H, const std::string& Name = "Anna");

// StartNewGameAs, then the story skipped with its button until no dialog plays.
void NewGameWithStorySkipped(TGameHarness& H, const std::string& Name = "Anna");

// From the start to a player on the title, then the first shop's level (0 to 6) started the
// way the map's play button starts it, with the shop's starting zones, up to its opening
// window. Fails the test where a step does not come.
void ToFirstShopLevel(TGameHarness& H, int32_t Level);
// The same for any shop (1 to 7) and its day (0 to 6).
void ToShopDay(TGameHarness& H, int32_t Shop, int32_t Day);

// NewGameWithStorySkipped, then the play screen put up in state GamePlay over the first
// shop as the story left it.
void NewGameOnThePlayScreen(TGameHarness& H, const std::string& Name = "Anna");

// Settings whose options hold the game's testing and debug codes: F1 wins a level in play,
// and a VIP round takes every VIP the level plans.
TGameHarness::TSettings WithTheCodes();
