#include "GameHarness.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorApplication.h"

#include <gtest/gtest.h>

#include <algorithm>

// A loading that cannot reach the title says what failed on standard error, in the log and
// on the screen, waits for the player, and ends the program with code 1 instead of leaving
// a frozen window.
TEST(LoadingFailure, AWindowFileWithoutTheTitleEndsWithAMessageAndCodeOne) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    H.Start();
    ASSERT_FALSE(H.Form().LoadingStarted);
    H.Windows().DeleteObject("WTitle");
    // The last frame shown before the program ends is the message.
    std::vector<uint8_t> Shown;
    H.OnPresent = [&Shown](const TGameHarness& Harness) {
        if (!Application->Terminated) {
            Shown = Harness.FrameRGB();
        }
    };
    testing::internal::CaptureStderr();
    const bool Ended = H.RunUntil([] { return Application->Terminated; }, 3000);
    const std::string Err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Ended);
    EXPECT_EQ(Application->ExitCode, 1);
    EXPECT_NE(Err.find("Zelmora: the game could not load the title (the window file has no title window "
                       "WTitle) and ends."),
              std::string::npos)
        << Err;
    EXPECT_TRUE(H.LogContains("Loading failed: the title: the window file has no title window WTitle"));
    // The screen holds the message: white letters on black.
    ASSERT_EQ(Shown.size(), 800u * 600u * 3u);
    const auto White = std::count(Shown.begin(), Shown.end(), uint8_t{255});
    const auto Black = std::count(Shown.begin(), Shown.end(), uint8_t{0});
    EXPECT_GT(White, 3 * 3000);
    EXPECT_EQ(White + Black, static_cast<std::ptrdiff_t>(Shown.size()));
    EXPECT_TRUE(TGameHarness::SavePicture("LoadingFailed", Shown));
}
