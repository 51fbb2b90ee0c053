#include "ShellWindowsRig.h"

#include <gtest/gtest.h>

#include <vector>

// The options' OK on a screen that lacks a colour depth: the display falls back to 16
// bits and the stored choice stays as the player made it; without 16 bits either the
// program ends.

TEST(DisplayDepth, OkToFullScreenAtARefusedDepthFallsBackToSixteenBits) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* What;
        std::vector<int32_t> Refused;
        bool Ends;          // the program ends with code 1
        int32_t ShownDepth; // the display's depth when it goes on
    };
    const TCase Cases[] = {
        {"32 bits refused: shown at 16, the option kept at 32", {32}, false, 16},
        {"nothing refused: shown at 32", {}, false, 32},
        {"both refused: the program ends", {32, 16}, true, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TShellWindowsRig Rig;
        TZorGameEngine& F = Rig.Form();
        F.SurfaceEngine->DisplayFactory = [&C] {
            auto Screen = std::make_unique<TMemoryDisplay>();
            for (const int32_t Depth : C.Refused) {
                Screen->RefuseDepth(Depth);
            }
            return Screen;
        };
        // In a window: full screen and 32 bits ticked, then OK.
        Rig.Run("WTitle_BOptions_MouseUp");
        Rig.Set("WOptions_CBFullScreen", "Checked", "true");
        Rig.Run("WOptions_CBFullScreen_MouseUp");
        Rig.Set("WOptions_CB32bitColor", "Checked", "true");
        Rig.Run("WOptions_CB32bitColor_MouseUp");
        Rig.Run("WOptions_BOk_MouseUp");

        EXPECT_EQ(Rig.App.Terminated, C.Ends);
        if (C.Ends) {
            EXPECT_EQ(Rig.App.ExitCode, 1);
            EXPECT_EQ(F.SurfaceEngine->Display, nullptr);
            continue;
        }
        ASSERT_TRUE(Rig.Display().IsOpen());
        EXPECT_TRUE(Rig.Display().IsFullScreen());
        EXPECT_EQ(Rig.Display().PixelFormat().BitsPerPixel, C.ShownDepth);
        // The choice is the player's: a screen that gains the depth shows it next time.
        EXPECT_TRUE(F.FullScreenMode);
        EXPECT_EQ(F.BitsPerPixel, 32);
        EXPECT_EQ(Rig.StoredOption("FullScreenMode"), 1);
        EXPECT_EQ(Rig.StoredOption("BitsPerPixel"), 32);
    }
}
