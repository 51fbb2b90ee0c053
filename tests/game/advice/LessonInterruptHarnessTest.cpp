#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The first lesson and the windows over play as a player meets them, by replayed input:
// a slow player who clicks ahead still finishes the lesson and is paid, and the first
// click after a window over play closes is never lost. The lesson's balloons are saved
// under build/golden/Lessons/.

namespace {

// A click as lines of an input list, Ms from the list's start.
std::string ClickLines(int64_t Ms, TPoint At) {
    const std::string Where = std::to_string(At.X) + " " + std::to_string(At.Y);
    const std::string Time = std::to_string(Ms);
    return Time + " MouseMove " + Where + " -\n" + Time + " MouseDown Left " + Where + " L\n" +
           std::to_string(Ms + 20) + " MouseUp Left " + Where + " -\n";
}

std::vector<TTimedInput> InputList(const std::string& Text) {
    std::vector<TTimedInput> Inputs;
    std::string Error;
    EXPECT_TRUE(ParseInputScript(Text, Inputs, Error)) << Error;
    return Inputs;
}

// Replays the list from the next frame on and runs until it has been played.
void ReplayNow(TGameHarness& H, const std::string& Lines, int32_t Frames) {
    H.Replay(InputList(Lines), H.Elapsed() + 20);
    H.RunFrames(Frames);
}

TPoint ControlMiddle(const TGameHarness& H, const std::string& Name) {
    const auto* Control = dynamic_cast<const TZorInterfaceObject*>(H.Windows().GetObjectByName(Name));
    if (!Control) {
        ADD_FAILURE() << "no control " << Name;
        return {};
    }
    const TPoint Pos = Control->GetAbsolutePos();
    return {Pos.X + Control->Width / 2, Pos.Y + Control->Height / 2};
}

void ClickOnce(TGameHarness& H, const std::string& Control) {
    ReplayNow(H, ClickLines(0, ControlMiddle(H, Control)), 10);
}

// The customer the first lesson is about, -1 before she came.
int32_t LessonCustomer(const TGame& G) {
    for (size_t I = 0; I < G.Persons.size(); ++I) {
        if (G.Persons[I].Graph == 1) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

// Answers what stands between the player and the shop floor: the level's opening window,
// the tutorial dialog and the instructions after it. False when nothing was there.
bool AnswerWindows(TGameHarness& H) {
    TGame& G = H.GameObject();
    if (TopName(H) == "WBeforeLevel") {
        H.RunFrames(30);
        ClickOnce(H, "WBeforeLevel_BOk");
        return true;
    }
    if (InDialog(H)) {
        H.RunFrames(20);
        ReplayNow(H, ClickLines(0, {400, 300}), 3);
        return true;
    }
    return G.State == TGameState::PlayDemo;
}

// A new game with the story skipped, played up to the level-start instructions, which are
// looked at and closed.
void PastTheLevelStartInstructions(TGameHarness& H) {
    NewGameWithStorySkipped(H);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    for (int I = 0; I < 2000 && G.State != TGameState::PlayDemo; ++I) {
        AnswerWindows(H);
        H.RunFrames(5);
    }
    ASSERT_EQ(G.State, TGameState::PlayDemo);
    H.RunFrames(60);
    ClickOnce(H, "WInstructions_TFPage6_BClose");
    ASSERT_EQ(TopName(H), "WGame");
}

// One move of a player who follows the first lesson's texts: carry the customer to the
// place she wishes for, click her (or the cash desk) so that the heroine comes, confirm
// the choice window, and continue the adviser's windows.
void FollowTheLesson(TGameHarness& H) {
    TGame& G = H.GameObject();
    const std::string Top = TopName(H);
    if (Top == "WSelectOutfits" || Top == "WSelectHat") {
        H.RunFrames(20);
        ClickOnce(H, Top + "_BOk");
        return;
    }
    if (Top == "WGrannyAdvice") {
        H.RunFrames(20);
        ClickTheAdvice(H);
        return;
    }
    const int32_t C = LessonCustomer(G);
    if (C < 0 || G.Jen.Walking || CarryToHerZone(H)) {
        H.RunFrames(5);
        return;
    }
    const tPerson& P = G.Persons[static_cast<size_t>(C)];
    if (P.WaitJen && !P.Walking) {
        ClickAt(H, SpriteMiddle(G, C));
    } else if (P.WantZone == ztNone && !P.Walking && !P.Paid) {
        for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
            if (G.Zones[Z].Type == ztKassa && G.Zones[Z].Installed) {
                ClickAt(H, ZoneMiddle(G, static_cast<int32_t>(Z)));
                break;
            }
        }
    }
    H.RunFrames(20);
}

} // namespace

// The first level of a new game, its story skipped and the level-start instructions closed.
class FirstLevelByInput : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_DATA();
        ForceFolders(GoldenFolder() + "Lessons/");
        PastTheLevelStartInstructions(H);
    }

    TGameHarness H;
};

// A new player reads slowly: the customer waits longer than her patience lasts before
// the heroine is sent, and right after the outfit is chosen the player clicks the customer
// and the hat stand, twice. The lesson holds her patience still meanwhile, so she tries
// the outfit on, wants her hat and pays, and the lesson reaches its end.
TEST_F(FirstLevelByInput, ASlowPlayerWhoClicksAheadFinishesTheFirstLesson) {
    TGame& G = H.GameObject();
    for (int I = 0; I < 2000 && G.HintStep != 4; ++I) {
        if (!AnswerWindows(H) && G.HintStep == 2) {
            CarryToHerZone(H);
        }
        H.RunFrames(5);
    }
    ASSERT_EQ(G.HintStep, 4);
    const int32_t C = LessonCustomer(G);
    ASSERT_GE(C, 0);
    H.RunFrames(150);
    EXPECT_TRUE(H.SaveFrame("Lessons/FirstLesson_Advice2"));
    // Longer than any customer's patience.
    H.RunFrames(6000);
    ReplayNow(H, ClickLines(0, SpriteMiddle(G, C)), 10);
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WSelectOutfits"; }, 500)) << "step " << G.HintStep;
    H.RunFrames(30);
    ClickOnce(H, "WSelectOutfits_BOk");
    ASSERT_EQ(G.HintStep, 6);
    const int32_t Hats = FreeZoneFor(G, ztHats);
    ASSERT_GE(Hats, 0);
    const TPoint Customer = SpriteMiddle(G, C);
    const TPoint Stand = CarriedOver(ZoneMiddle(G, Hats));
    ReplayNow(H,
              ClickLines(0, Customer) + ClickLines(700, Stand) + ClickLines(1400, Customer) +
                  ClickLines(2100, Stand),
              150);
    EXPECT_TRUE(H.RunUntil([&] { return G.HintStep >= 7; }, 1000))
        << "the customer never came out of the fitting room";
    // The balloons that say what to do next, looked at once each with their text typed out.
    std::set<int32_t> Seen;
    for (int I = 0; I < 600 && G.HintStep < 15; ++I) {
        if ((G.HintStep == 7 || G.HintStep == 11) && Seen.insert(G.HintStep).second) {
            H.RunFrames(150);
            EXPECT_TRUE(H.SaveFrame("Lessons/FirstLesson_Advice" + std::to_string(G.HintStep == 7 ? 5 : 6)));
        }
        FollowTheLesson(H);
    }
    EXPECT_EQ(G.HintStep, 15);
    EXPECT_GT(G.Player.Revenue, 0) << "the lesson's customer left without paying";
}

// The level-start instructions closed, one click on Menu opens the game menu (the lesson
// still waits for its first customer then); in the menu, "?" opens the instructions again
// and after their Close one click on Resume goes back to play.
TEST_F(FirstLevelByInput, TheFirstClickAfterAWindowOverPlayClosesCounts) {
    TGame& G = H.GameObject();
    H.RunFrames(30);
    ClickOnce(H, "WGame_BMenu");
    EXPECT_EQ(TopName(H), "WGameMenu") << "step " << G.HintStep;
    if (TopName(H) != "WGameMenu") {
        return;
    }
    H.RunFrames(30);
    ClickOnce(H, "WGameMenu_BInstructions");
    ASSERT_TRUE(H.RunUntil([&] { return TopName(H) == "WInstructions"; }, 50));
    H.RunFrames(60);
    ClickOnce(H, "WInstructions_TFPage6_BClose");
    ASSERT_EQ(TopName(H), "WGameMenu");
    H.RunFrames(30);
    ClickOnce(H, "WGameMenu_BResume");
    EXPECT_EQ(TopName(H), "WGame");
    EXPECT_EQ(G.State, TGameState::GamePlay);
}
