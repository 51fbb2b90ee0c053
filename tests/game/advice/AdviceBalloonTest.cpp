#include "game/HarnessSteps.h"
#include "game/ShellWindowsRig.h"

#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <algorithm>

// The play screen's short advice label on the real sample data: its balloon is as high as
// its wrapped text, wherever the advice table puts it; and a shop's story does not show the
// panel of the level before it.

namespace {

int32_t Integer(const TGameHarness& H, const std::string& Name, const char* Prop) {
    return static_cast<int32_t>(H.Windows().GetObjectValue(Name, Prop).AsInteger());
}

bool Visible(const TGameHarness& H, const std::string& Name) {
    return H.Windows().GetObjectValue(Name, "Visible").AsBoolean();
}

// Lines of the label's laid-out text.
int32_t Lines(const TZorRichLabel& Label) {
    int32_t Count = 0;
    int32_t LastTop = -1;
    for (const TRichRun& Run : Label.RichBlocks) {
        if (Run.Top != LastTop) {
            ++Count;
            LastTop = Run.Top;
        }
    }
    return Count;
}

} // namespace

TEST(AdviceBalloon, TheLabelIsAsHighAsItsWrappedTextWhereTheTableSetsIt) {
    SKIP_WITHOUT_WINDOWS();
    TGameHarness H;
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& Game = H.GameObject();
    const auto* Label = dynamic_cast<const TZorRichLabel*>(H.Windows().GetObjectByName("WGame_LDialog1"));
    ASSERT_NE(Label, nullptr);
    ASSERT_NE(Label->Font, nullptr);

    struct TCase {
        int32_t Advice;
        int32_t Left;
        int32_t Top;
    };
    // A one-line advice, a longer one, a long one again and the short one after it: the
    // height follows each text, never the one before.
    const TCase Cases[] = {{2, 250, 100}, {32, 240, 110}, {9, 100, 30}, {2, 250, 100}};
    int32_t LinesSeen = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Advice);
        Game.ShowHints(C.Advice, 0, 0, -1, -1);
        EXPECT_TRUE(Visible(H, "WGame_LDialog1"));
        EXPECT_EQ(Integer(H, "WGame_LDialog1", "Left"), C.Left);
        EXPECT_EQ(Integer(H, "WGame_LDialog1", "Top"), C.Top);
        EXPECT_EQ(Integer(H, "WGame_LDialog1", "Width"), 250);
        const int32_t N = Lines(*Label);
        ASSERT_GT(N, 0);
        LinesSeen = std::max(LinesSeen, N);
        // The text's lines and the margin above them: the balloon (height plus that margin)
        // leaves the same margin below the last line.
        EXPECT_EQ(Integer(H, "WGame_LDialog1", "Height"), N * Label->Font->Height + Label->TextShiftTop);
    }
    EXPECT_GT(LinesSeen, 1);
    H.RunFrames(150);
    EXPECT_TRUE(H.SaveFrame("Lessons/AdviceBalloon"));
}

TEST(AdviceBalloon, AShopsStoryHidesTheLastLevelsPanel) {
    SKIP_WITHOUT_WINDOWS();
    TGameHarness H;
    NewGameOnThePlayScreen(H);
    if (HasFatalFailure()) {
        return;
    }
    TGame& Game = H.GameObject();
    H.Windows().SetObjectProperty("WGame_TFStandart", "Visible", "True");
    Game.Player.CurrentEpisod = 2;
    Game.ShowBeforeMap();
    EXPECT_EQ(Game.State, TGameState::Dialog);
    EXPECT_TRUE(Visible(H, "WGame"));
    EXPECT_FALSE(Visible(H, "WGame_TFStandart"));
    EXPECT_FALSE(Visible(H, "WGame_TFUltimate"));
}
