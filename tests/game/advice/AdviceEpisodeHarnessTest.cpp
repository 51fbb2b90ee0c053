/*
 * Plays the first level's lesson with simulated input until HintStep reaches 15. The test is one
 * polling loop: each pass runs a few frames, then looks at the top window, the dialog and the game
 * state, and acts on the lesson step only when none of these asks for an answer. That order
 * matters, because a click meant for the shop must not be made while something else is waiting
 * over it. Flags remember which frames were saved and are checked after the loop.
 */
#include "game/GameHarness.h"
#include "game/HarnessSteps.h"
#include "game/PlaySteps.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/DialogEngine.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The first episode's lessons on the real sample data, played by input alone from a new
// player on: each lesson reached by what a player does, with frames saved for a player's
// eye under build/golden/.

namespace {

// A new player, Play, the story skipped: the first level of the first shop starts.
void NewGame(TGameHarness& H) {
    NewGameWithStorySkipped(H);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
}

// A level without a dialog prints "-", -1 and 0 in the dialog's places.
void Trace(const TGameHarness& H, const char* Where) {
    const TGame& G = H.GameObject();
    const TDialog* D = G.Level.Dialog.get();
    std::printf("[%s] step %d state %d top %s persons %zu closed %d dialog %s %d/%zu\n", Where, G.HintStep,
                static_cast<int>(G.State), TopName(H).c_str(), G.Persons.size(), G.ShopClosed ? 1 : 0,
                D ? D->DialogName.c_str() : "-", D ? D->Current : -1, D ? D->Commands.size() : 0);
}

} // namespace

TEST(AdviceEpisodeOne, TheFirstLevelsLessonByInput) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    NewGame(H);
    // A fatal failure inside NewGame leaves only that function, so the test has to look for it and
    // return by itself.
    if (HasFatalFailure()) {
        return;
    }
    TGame& G = H.GameObject();
    Trace(H, "after skip");
    int32_t Last = -1;
    bool SawTutorial = false;
    bool Saw1 = false;
    bool Saw3 = false;
    int32_t Waited = 0;
    // The limit ends a stalled lesson after 4000 passes, at least 20000 frames; the check of
    // HintStep below then fails.
    for (int I = 0; I < 4000 && G.HintStep != 15; ++I) {
        H.RunFrames(5);
        if (G.HintStep != Last) {
            Trace(H, "step");
            Last = G.HintStep;
            Waited = 0;
        }
        // A step's first pass counts as 1, and passes that end early in a continue below are
        // counted too.
        ++Waited;
        const std::string Top = TopName(H);
        if (Top == "WBeforeLevel") {
            H.RunFrames(30);
            H.ClickControl("WBeforeLevel_BOk");
            continue;
        }
        if (InDialog(H)) {
            const TDialog* D = G.Level.Dialog.get();
            // No dialog is clicked on until this frame is saved; a failed save is tried again on
            // the next pass.
            if (!SawTutorial && D && D->DialogName == "Dialog_1" && D->FindObject("WGame_LDialog1_") >= 0) {
                H.RunFrames(150);
                SawTutorial = H.SaveFrame("TutorialDialog");
            }
            if (SawTutorial) {
                H.RunFrames(20);
                H.Click(400, 300);
            }
            continue;
        }
        if (G.State == TGameState::PlayDemo) {
            // The one-time instructions after the tutorial dialog: looked at and closed.
            H.RunFrames(60);
            // Hidden pages are passed over, and the search ends at the first page whose button
            // takes the click.
            for (const char* Page : {"4", "6", "7", "8", "9"}) {
                const std::string Close = std::string("WInstructions_TFPage") + Page + "_BClose";
                if (H.Windows().GetObjectValue(Close, "Visible").AsBoolean() && H.ClickControl(Close)) {
                    break;
                }
            }
            H.RunFrames(20);
            continue;
        }
        if (Top == "WSelectOutfits" || Top == "WSelectHat") {
            // Saved before the click on BOk below answers the window that the frame should show.
            if (G.HintStep == 5 && !Saw3) {
                H.RunFrames(150);
                Saw3 = H.SaveFrame("Advice3");
            }
            H.RunFrames(20);
            H.ClickControl(Top + "_BOk");
            continue;
        }
        switch (G.HintStep) {
        case 2:
            if (!Saw1) {
                H.RunFrames(150);
                Saw1 = H.SaveFrame("Advice1");
            }
            CarryToHerZone(H);
            break;
        case 4:
        case 8:
            // The heroine is sent to the customer waiting for her in the zone.
            if (Waited % 40 == 10) {
                for (size_t P = 0; P < G.Persons.size(); ++P) {
                    if (G.Persons[P].WaitJen && !G.Persons[P].Walking) {
                        ClickAt(H, SpriteMiddle(G, static_cast<int32_t>(P)));
                        break;
                    }
                }
            }
            break;
        case 11:
            // The heroine is sent to the customer waiting at the cash desk.
            if (Waited % 40 == 10) {
                // With no free desk, Kassa stays -1: the loop clicks the first desk zone instead,
                // and the last click is skipped.
                const int32_t Kassa = FreeZoneFor(G, ztKassa) >= 0 ? FreeZoneFor(G, ztKassa) : -1;
                for (size_t Z = 0; Z < G.Zones.size() && Kassa < 0; ++Z) {
                    if (G.Zones[Z].Type == ztKassa) {
                        ClickAt(H, ZoneMiddle(G, static_cast<int32_t>(Z)));
                        break;
                    }
                }
                if (Kassa >= 0) {
                    ClickAt(H, ZoneMiddle(G, Kassa));
                }
            }
            break;
        case 7:
            CarryToHerZone(H);
            break;
        case 13:
            H.RunFrames(30);
            EXPECT_TRUE(H.SaveFrame("Advice7"));
            ClickTheAdvice(H);
            break;
        case 14:
            H.RunFrames(30);
            EXPECT_TRUE(H.SaveFrame("Advice8"));
            ClickTheAdvice(H);
            break;
        default:
            if (Waited % 200 == 199) {
                Trace(H, "waiting");
            }
            break;
        }
    }
    Trace(H, "end");
    EXPECT_TRUE(SawTutorial);
    EXPECT_TRUE(Saw1);
    EXPECT_TRUE(Saw3);
    EXPECT_EQ(G.HintStep, 15);
    EXPECT_FALSE(H.LogContains("ShowHints"));
    EXPECT_FALSE(H.LogContains("WGrannyAdvice_BNext_MouseUp"));
}
