#include "game/FrameChecks.h"
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"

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

namespace {

bool WaitForWindow(TGameHarness& H, const std::string& Window) {
    const bool Shown = H.RunUntil([&] { return TopName(H) == Window; }, 300);
    H.RunFrames(30);
    return Shown;
}

} // namespace

// The new-name field takes what is typed as soon as its window opens, and the windows of
// the title's options and players are saved for a player's eye.
TEST(EnglishOnTheData, TheNewNameTakesTypingAtOnce) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(H.ClickControl("WTitle_BOptions"));
    ASSERT_TRUE(WaitForWindow(H, "WOptions"));
    ASSERT_TRUE(H.ClickControl("WOptions_BLanguage"));
    ASSERT_TRUE(WaitForWindow(H, "WLanguage"));
    EXPECT_TRUE(H.SaveFrame("Language"));
    ASSERT_TRUE(H.ClickControl("WLanguage_BOk"));
    ASSERT_TRUE(WaitForWindow(H, "WOptions"));
    ASSERT_TRUE(H.ClickControl("WOptions_BCancel"));
    ASSERT_TRUE(WaitForWindow(H, "WTitle"));

    ASSERT_TRUE(H.ClickControl("WTitle_BChangePlayer"));
    ASSERT_TRUE(WaitForWindow(H, "WChangePlayer"));
    ASSERT_TRUE(H.ClickControl("WChangePlayer_BNew"));
    ASSERT_TRUE(WaitForWindow(H, "WNewPlayer"));
    H.Type("Bea");
    H.RunFrames(5);
    EXPECT_EQ(H.Windows().GetObjectValue("WNewPlayer_ENewPlayer", "Caption").AsString(), "Bea");
    EXPECT_TRUE(H.SaveFrame("NewPlayer"));
    ASSERT_TRUE(H.ClickControl("WNewPlayer_BOk"));
    ASSERT_TRUE(WaitForWindow(H, "WChangePlayer"));
    EXPECT_GE(PlayersHolder->FindStateByName("Bea"), 0);
    // A new save folder, its first profiles and the title's windows log nothing.
    ExpectACleanLog(H.Log());
}

// The effects that play starts by a fixed name are loaded with the game, so that none of
// them is reported missing when its moment comes.
TEST(EnglishOnTheData, TheEffectsOfPlayAreLoaded) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewPlayerAtTheTitle(H, "Anna");
    if (HasFatalFailure()) {
        return;
    }
    for (const char* Effect : {"efCustomerHeart-05.xml", "efCustomerHeart-1.xml", "efCustomerHeart+1.xml",
                               "efBaks2.xml", "efBaks3.xml", "efBaks4.xml", "efClickStar.xml"}) {
        EXPECT_GE(H.Form().SurfaceEngine->GetEffectIndex(Effect), 0) << Effect;
    }
}
