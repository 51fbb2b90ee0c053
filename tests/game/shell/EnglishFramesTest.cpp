#include "game/FrameChecks.h"
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include <cstdio>
#include <gtest/gtest.h>

// Every window of the English game, as loaded for a player at the title, looked at the
// way a player would: each caption fits its label, each control lies inside its window's
// panel, no two buttons of a window overlap and nothing covers a figure of the play
// screen's display.

TEST(EnglishOnTheData, EveryWindowIsWhole) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (HasFatalFailure()) {
        return;
    }
    H.RunFrames(30);
    const TFrameCheck Check = CheckAllWindows(H);
    std::printf("FRAME CHECK: %d of %d windows\n", Check.Ok, Check.Checked);
    std::string Faults;
    for (const std::string& Fault : Check.Faults) {
        Faults += Fault + "\n";
    }
    EXPECT_EQ(Check.Ok, Check.Checked) << Faults;
    EXPECT_GT(Check.Checked, 30);
}
