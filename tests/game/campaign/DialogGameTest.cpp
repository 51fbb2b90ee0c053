#include "game/GameHarness.h"
#include "game/HarnessSteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/DialogEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The dialogs on the real sample data, played by input alone, with frames saved for a
// player's eye under build/golden/.

namespace {

const TDialog* PlayingDialog(const TGameHarness& H) {
    return H.GameObject().Level.Dialog.get();
}

// A new game for Anna whose opening story has begun.
void StartNewGame(TGameHarness& H) {
    StartNewGameAs(H);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    ASSERT_NE(PlayingDialog(H), nullptr);
    EXPECT_EQ(PlayingDialog(H)->DialogName, "Dialog_Story_1");
    EXPECT_GT(PlayingDialog(H)->Commands.size(), 50u);
}

// The balloon tails the dialog draws now: picture objects of a "W_" corner picture.
int32_t VisibleTails(const TDialog& D) {
    int32_t Tails = 0;
    for (const TDialogObject& O : D.Objects) {
        if (O.Kind == okPicture && O.Visible && O.Picture.rfind("W_", 0) == 0) {
            ++Tails;
        }
    }
    return Tails;
}

// Presses in the middle of the screen every half second until the dialog is over.
bool PressThrough(TGameHarness& H, int32_t Limit, const std::function<void()>& EachStep = {}) {
    for (int32_t I = 0; I < Limit && InDialog(H); ++I) {
        H.RunFrames(25);
        if (EachStep) {
            EachStep();
        }
        H.Click(400, 300);
    }
    H.RunFrames(5);
    return !InDialog(H);
}

} // namespace

TEST(DialogOnItsData, TheOpeningStoryPlaysToItsEndWithPresses) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    StartNewGame(H);
    ASSERT_FALSE(HasFatalFailure());
    // Every frame shows one balloon at most, with one tail: the earlier lines' tails go.
    int32_t MostTails = 0;
    int32_t FramesWithTail = 0;
    H.OnPresent = [&](const TGameHarness& Run) {
        if (const TDialog* D = PlayingDialog(Run); D && Run.GameObject().State == TGameState::Dialog) {
            const int32_t Tails = VisibleTails(*D);
            MostTails = std::max(MostTails, Tails);
            FramesWithTail += Tails > 0 ? 1 : 0;
        }
    };
    H.RunFrames(50);
    EXPECT_TRUE(H.SaveFrame("StoryStart"));
    // The first balloon, once its text is typed out.
    ASSERT_TRUE(H.RunUntil(
        [&] {
            const TDialog* D = PlayingDialog(H);
            return D && D->FindObject("WGame_LDialog1_") >= 0;
        },
        1000));
    H.RunFrames(150); // the balloon has grown and its text is typed out
    EXPECT_TRUE(H.SaveFrame("StoryBalloon"));

    bool SawFade = false;
    bool SawDream = false;
    int64_t LastBalloon = -1;
    int32_t Lines = 0;
    const bool Ended = PressThrough(H, 400, [&] {
        const TDialog* D = PlayingDialog(H);
        if (!D) {
            return;
        }
        // Each line once its text is typed out, to see where its tail points.
        if (const int32_t Balloon = D->FindObject("WGame_LDialog1_");
            Balloon >= 0 && D->Objects[static_cast<size_t>(Balloon)].ShowTime != LastBalloon) {
            LastBalloon = D->Objects[static_cast<size_t>(Balloon)].ShowTime;
            H.RunFrames(100);
            H.SaveFrame("StoryLine" + std::to_string(++Lines));
        }
        const int32_t Thought = D->FindObject("Thought");
        if (!SawFade && Thought >= 0 && D->Objects[static_cast<size_t>(Thought)].Fading) {
            SawFade = H.SaveFrame("StoryFade");
        }
        const int32_t Dream = D->FindObject("Dream");
        if (!SawDream && Dream >= 0 && D->FindObject("WGame_LDialog1_") >= 0) {
            H.RunFrames(150);
            SawDream = H.SaveFrame("StoryDream");
        }
    });
    H.OnPresent = nullptr;
    ASSERT_TRUE(Ended);
    EXPECT_LE(MostTails, 1);
    EXPECT_GT(FramesWithTail, 100);
    EXPECT_TRUE(SawFade);
    EXPECT_TRUE(SawDream);
    EXPECT_EQ(Lines, 8);
    // The story ends in the first level's start, which plays at once; the aunt's money is
    // on the account.
    EXPECT_EQ(H.GameObject().State, TGameState::GamePlay);
    EXPECT_EQ(H.GameObject().Player.TotalCoins, 500);
    EXPECT_FALSE(H.LogContains("TDialog."));
    EXPECT_FALSE(H.LogContains("_Dialog"));
}

TEST(DialogOnItsData, TheSkipButtonJumpsToTheFirstLevel) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewGameWithStorySkipped(H); // the story is over two seconds after the press at most
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(H.GameObject().State, TGameState::GamePlay);
    EXPECT_EQ(H.GameObject().Player.TotalCoins, 0); // the present came after the skip point
    EXPECT_FALSE(H.LogContains("TDialog."));
}

TEST(DialogOnItsData, TheFirstLessonSpeaksOverTheShopAndOpensIt) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    StartNewGame(H);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(H.ClickControl("WGame_BSkip"));
    ASSERT_TRUE(H.RunUntil([&] { return !InDialog(H); }, 100));
    // The heroine's arrival at her tutorial point comes with the level's play; until it is
    // there, the lesson is started the way that arrival starts it.
    TGame& Game = H.GameObject();
    Game.State = TGameState::GamePlay;
    Game.ShopClosed = true;
    H.Windows().HideModalList();
    H.Windows().ShowModal("WGame");
    Game.StartDialog("Dialog_1.xml", "Dialog_1", 1);
    ASSERT_EQ(Game.State, TGameState::Dialog);
    ASSERT_TRUE(H.RunUntil([&] { return PlayingDialog(H)->FindObject("WGame_LDialog1_") >= 0; }, 500));
    H.RunFrames(150);
    EXPECT_TRUE(H.SaveFrame("Tutorial"));
    ASSERT_TRUE(PressThrough(H, 60));
    // The lesson over, the one-time instructions open from the game menu and play their
    // first demo.
    EXPECT_EQ(Game.State, TGameState::PlayDemo);
    EXPECT_EQ(H.Windows().GetTopModal()->Name(), "WInstructions");
    EXPECT_TRUE(Game.InstructionsShown);
    EXPECT_EQ(Game.ReturnState, static_cast<TGameState>(7));
    EXPECT_FALSE(Game.ShopClosed);
    EXPECT_TRUE(Game.SendJenToKassa);
    EXPECT_FALSE(H.LogContains("TDialog."));
}
