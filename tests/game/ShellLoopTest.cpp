/*
 * Checks how the game form reacts to activation messages, time, input and state, without waiting
 * for real time. A test builds a rig, sets the clock and the form's time stamps by hand, calls a
 * message or input routine directly, then reads the idle handler flag, the log, a pixel or the
 * globals. Input and frames end in ArrayOfAdressMetods, a table indexed by action and then state,
 * whose slots the tests replace with their own functions to watch the dispatch. Since Game,
 * Sounds, LastKey and that table are globals, the rig has to exist before they are used.
 */
#include "ShellRig.h"

#include "engine/core/ZorSound.h"
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

// Activation, de-activation, the frame's fades, input routing and the state table.

namespace {

// Sounds is a global that the activation routines pause and resume, so this has to run before the
// first activation in a test that reads Sounds->Paused.
void StartSilentSounds() {
    Sounds = new TZorSound();
    Sounds->Init(0, OpenSilentAudio(44100));
}

} // namespace

TEST(Activation, ADeActivationSoonAfterAnActivationIsIgnoredOnlyInAWindow) {
    // A new rig for either mode keeps the time stamps of the first pass out of the second.
    for (const bool FullScreen : {false, true}) {
        SCOPED_TRACE(FullScreen ? "full screen" : "window");
        TShellRig Rig;
        Rig.Form().FullScreenMode = FullScreen;
        Rig.Form().WM_DIRECTX_ACTIVATEProc();
        ASSERT_TRUE(Rig.App.IdleHandlerOn);
        // 300 ms counts as soon after the activation. The next test waits 1000 ms and its
        // de-activation acts, so the limit lies somewhere between the two.
        Rig.Clock.Advance(300);
        Rig.Form().WM_DIRECTX_DE_ACTIVATEProc();
        // The handler staying on means that the message was ignored. With FullScreen false the
        // expected value is true, with FullScreen true it is false.
        EXPECT_EQ(Rig.App.IdleHandlerOn, !FullScreen);
    }
}

TEST(Activation, AnActivationSoonAfterADeActivationWaitsUnlessTheLastActivationIsOld) {
    TShellRig Rig;
    StartSilentSounds();
    TZorGameEngine& Form = Rig.Form();
    Form.WM_DIRECTX_ACTIVATEProc();
    // Long enough for the de-activation below to be obeyed in a window, which the two assertions
    // after it confirm before the real subject of the test begins.
    Rig.Clock.Advance(1000);
    Form.WM_DIRECTX_DE_ACTIVATEProc();
    ASSERT_FALSE(Rig.App.IdleHandlerOn);
    ASSERT_TRUE(Sounds->Paused);
    // The later steps measure from this moment, not from the clock's current value.
    const int64_t DeActivated = Rig.Clock.NowMs();

    // 500 ms on, with an activation 50 ms back: ignored.
    Rig.Clock.Advance(500);
    // Two conditions have to hold together for the activation to be ignored: a recent
    // de-activation, here 500 ms back, and a recent activation, here 50 ms back. The stamp is
    // written by hand to set the second one apart from the first.
    Form.TimeActivate = Rig.Clock.NowMs() - 50;
    Form.WM_DIRECTX_ACTIVATEProc();
    EXPECT_FALSE(Rig.App.IdleHandlerOn);
    // The same with the last activation long past: it acts, but leaves the sound paused.
    Form.TimeActivate = DeActivated - 1000;
    // The last activation now lies 1500 ms back while the de-activation is still 500 ms back. One
    // condition is gone, so the handler starts, but the recent de-activation still keeps the sound
    // paused.
    Form.WM_DIRECTX_ACTIVATEProc();
    EXPECT_TRUE(Rig.App.IdleHandlerOn);
    EXPECT_TRUE(Sounds->Paused);
    // 900 ms after the de-activation it acts and resumes the sound.
    Rig.App.IdleHandlerOn = false;
    // The clock is set to an absolute time, 400 ms after the previous step. The handler flag was
    // cleared just before, because the last activation had left it on and the check below would
    // otherwise pass without a new one.
    Rig.Clock.Set(DeActivated + 900);
    // The activation stamp is recent again, as in the ignored case, so the longer time since the
    // de-activation is what lets this one through.
    Form.TimeActivate = Rig.Clock.NowMs() - 50;
    Form.WM_DIRECTX_ACTIVATEProc();
    EXPECT_TRUE(Rig.App.IdleHandlerOn);
    EXPECT_FALSE(Sounds->Paused);
    EXPECT_TRUE(Rig.Log.Contains("  Sounds.Start"));
}

TEST(Activation, ADeActivationCausedByAModeSwitchDoesNotDelayTheNextActivation) {
    TShellRig Rig;
    Rig.Form().FullScreenMode = true;
    // Stamps a mode switch at the very moment of the de-activation, which marks the message as a
    // result of the switch.
    Rig.Form().TimeChangeMode = Rig.Clock.NowMs();
    Rig.Form().WM_DIRECTX_DE_ACTIVATEProc();
    // TimeDeActivate stays 0, so no waiting time begins. TimeChangeMode is cleared as well: one
    // switch excuses one de-activation, and a later one is judged afresh.
    EXPECT_EQ(Rig.Form().TimeDeActivate, 0);
    EXPECT_EQ(Rig.Form().TimeChangeMode, 0);
    EXPECT_EQ(Rig.Form().NeedShow, 0);
    EXPECT_TRUE(Rig.Log.Contains("WM_DIRECTX_DE_ACTIVATEProc TimeDeActivate=0"));
    Rig.Clock.Advance(10);
    // With a de-activation 10 ms back and an activation 0 ms back, this would be ignored under the
    // rule of the previous test. It acts because the de-activation left no stamp.
    Rig.Form().TimeActivate = Rig.Clock.NowMs();
    Rig.Form().WM_DIRECTX_ACTIVATEProc();
    EXPECT_TRUE(Rig.App.IdleHandlerOn);
}

TEST(Activation, MessagesFromTheWindowReachTheRoutinesThroughTheHook) {
    TShellRig Rig;
    Rig.App.HooksInstalled = true;
    Rig.Form().FullScreenMode = true;
    // The hook does not run the activation routine itself but posts a message for it, so the test
    // looks at the queue and not at the idle handler.
    Rig.Form().AppMessage(WM_ACTIVATEAPP, true);
    ASSERT_EQ(Rig.App.Posted.size(), 1u);
    EXPECT_EQ(Rig.App.Posted.front(), WM_DIRECTXACTIVATE);
    // While this global is set, the same window message posts nothing and the queue keeps its
    // single entry.
    WinKeyPressed = true;
    Rig.Form().AppMessage(WM_ACTIVATEAPP, true);
    EXPECT_EQ(Rig.App.Posted.size(), 1u);
    // Cleared before the de-activation is tried, and because a global left set would carry over
    // into later tests.
    WinKeyPressed = false;
    Rig.Form().AppDeactivate();
    EXPECT_EQ(Rig.App.Posted.back(), WM_DIRECTXDEACTIVATE);
}

namespace {

// One frame of a white picture under the fades, in a state without routines; the grey
// of the presented frame.
int32_t FadedGrey(TShellRig& Rig, int64_t At) {
    // At is an absolute clock time. Callers pass rising values, since a frame depends on where the
    // clock stands within the fades.
    Rig.Clock.Set(At);
    // Refilled with white before every frame, so the grey depends on the fades at this moment and
    // not on what an earlier frame left in the surface.
    Rig.Form().SurfaceEngine->FillSurfaceByValue("MemorySurface", 255);
    Rig.Form().AppIdle();
    // Masks out the lowest colour channel, which is enough for a grey picture and gives 0 for
    // black up to 255 for white.
    return static_cast<int32_t>(Rig.Pixel(400, 300) & 0xFF);
}

} // namespace

// Both fades run 700 ms and overlap from 650 to 700. The fade-out gives 255 * (700 - t) / 700, so
// 350 ms gives 127.5 and 640 ms gives 21.9. The fade-in gives 255 * (t - 650) / 700, so 700 ms
// gives 18.2 and 1000 ms gives 127.5. The tolerance of 2 absorbs rounding.
TEST(Frame, AFadeOutThenAFadeInDarkenAndBrightenTheFrame) {
    TShellRig Rig(true);
    Game->State = TGameState::gsInstruction;
    const int64_t T = Rig.Clock.NowMs();
    Game->FadeOutStart = T;
    Game->FadeOutEnd = T + 700;
    Game->FadeActive = 1;
    Game->FadeInStart = T + 650;
    Game->FadeInEnd = T + 1350;
    EXPECT_NEAR(FadedGrey(Rig, T + 350), 128, 2);
    EXPECT_NEAR(FadedGrey(Rig, T + 640), 22, 2); // still the fade-out
    EXPECT_NEAR(FadedGrey(Rig, T + 700), 18, 2); // the fade-in alone
    EXPECT_NEAR(FadedGrey(Rig, T + 1000), 128, 2);
    // Past the end of the fade-in at 1350 ms the picture is exactly white, without tolerance, and
    // the frame itself has switched FadeActive off.
    EXPECT_EQ(FadedGrey(Rig, T + 1400), 255);
    EXPECT_EQ(Game->FadeActive, 0);
}

// Here a gap lies between the fades, from 700 to 800 ms. Drawing a plain frame in it would flash
// the picture at full brightness between two dark moments.
TEST(Frame, AFadeWaitingForItsFadeInKeepsTheLastFrame) {
    TShellRig Rig(true);
    Game->State = TGameState::gsInstruction;
    const int64_t T = Rig.Clock.NowMs();
    Game->FadeOutStart = T;
    Game->FadeOutEnd = T + 700;
    Game->FadeActive = 1;
    Game->FadeInStart = T + 800;
    Game->FadeInEnd = T + 1500;
    // 10 ms before the end of the fade-out the grey is about 4. FadedGrey paints the surface white
    // again for the second call, so an equal value at 750 ms shows that the new picture was not
    // presented.
    const int32_t Before = FadedGrey(Rig, T + 690);
    EXPECT_EQ(FadedGrey(Rig, T + 750), Before);
}

TEST(Frame, ShowMrakSchedulesBothFadesAndAStepWithNoPersonDeletesNothing) {
    TShellRig Rig(true);
    Rig.Form().ShowMrak();
    // Read after the call, yet equal to the start of the fade: the rig's clock moves only when a
    // test moves it.
    const int64_t T = Rig.Clock.NowMs();
    EXPECT_EQ(Game->FadeOutStart, T);
    EXPECT_EQ(Game->FadeOutEnd, T + 700);
    // The fade-in begins 50 ms before the fade-out ends, so the schedule leaves no gap in which
    // the last frame would be held.
    EXPECT_EQ(Game->FadeInStart, T + 650);
    EXPECT_EQ(Game->FadeInEnd, T + 1350);
    // One millisecond in the past makes the deletion due at the next idle pass. The time must be
    // cleared even with nobody to delete, or it would stay due on every frame.
    Game->DeletePersTime = T - 1;
    Rig.Form().AppIdle();
    EXPECT_EQ(Game->DeletePersTime, 0);
    EXPECT_TRUE(Rig.Log.Contains("EverageFPS") == false);
}

TEST(Input, TheFirstSecondAfterStartUpReachesTheStateButNotTheWindows) {
    TShellRig Rig(true);
    int32_t Presses = 0;
    Game->State = TGameState::Title;
    // Replaces the routine in slot 0, the one a press in the Title state reaches here, so the
    // count shows the dispatch alone.
    ArrayOfAdressMetods[static_cast<int>(TGameAction::MouseDown)][0] = [&] { ++Presses; };
    InputBlockTime = Rig.Clock.NowMs();
    // CurrentTime is what the form compares with InputBlockTime, so it is set directly. 500 ms
    // lies inside the blocked first second.
    Rig.Form().CurrentTime = InputBlockTime + 500;
    Rig.Form().FormMouseDown(&Rig.Form(), TMouseButton::Right, {TShiftFlag::Right}, 10, 20);
    // The state's routine has run, the button is noted as 1 for the right one, and ScriptSender
    // stays null because no window took the press.
    EXPECT_EQ(Presses, 1);
    EXPECT_EQ(MouseButton, 1);
    EXPECT_TRUE(Game->MouseDownToInterface);
    EXPECT_EQ(Rig.Form().InterfaceEngine->ScriptSender, nullptr);
}

TEST(Input, AltEnterIsNeitherKeptNorDispatchedAndDebugKeysNeedTheCode) {
    TShellRig Rig(true);
    int32_t Keys = 0;
    ArrayOfAdressMetods[static_cast<int>(TGameAction::KeyDown)][0] = [&] { ++Keys; };
    uint16_t M = 77;
    // Without the debug code the key is an ordinary one: it is kept in LastKey and dispatched, but
    // the debug display stays off.
    Rig.Form().FormKeyDown(&Rig.Form(), M, {});
    EXPECT_FALSE(Rig.Form().ShowDebugInfo);
    EXPECT_EQ(Keys, 1);
    EXPECT_EQ(LastKey, 77);
    // With this value in DebugMode the same key also turns the debug display on. It is still
    // dispatched, which brings the count to 2.
    Rig.Form().DebugMode = 913;
    Rig.Form().FormKeyDown(&Rig.Form(), M, {});
    EXPECT_TRUE(Rig.Form().ShowDebugInfo);
    EXPECT_TRUE(Rig.Log.Contains("TZorGameEngine.FormKeyDown (..., 77) - Done"));
    // Alt+Enter switches the mode (here to full screen on the memory display).
    uint16_t Enter = VK_RETURN;
    Rig.Form().FormKeyDown(&Rig.Form(), Enter, {TShiftFlag::Alt});
    // The count is still the 2 left by the two earlier presses, and LastKey still holds 77, so the
    // combination passed through neither. TimeChangeMode is stamped, which is what excuses the
    // de-activation that a switch causes.
    EXPECT_EQ(Keys, 2);
    EXPECT_EQ(LastKey, 77);
    EXPECT_TRUE(Rig.Form().FullScreenMode);
    EXPECT_GT(Rig.Form().TimeChangeMode, 0);
}

TEST(StateTable, HoldsTheRoutinesOfTheListUnderTheirNames) {
    // What each state may have; a routine outside this list must not exist.
    const std::vector<std::string> Allowed = {"_DrawMemorySurface_Title",
                                              "_TickTimer_Title",
                                              "_MouseMove_Title",
                                              "_MouseDown_Title",
                                              "_DrawMemorySurface_GamePlay",
                                              "_TickTimer_GamePlay",
                                              "_MouseMove_GamePlay",
                                              "_MouseDown_GamePlay",
                                              "_KeyDown_GamePlay",
                                              "_MouseUp_GamePlay",
                                              "_FormDblClick_GamePlay",
                                              "_DrawMemorySurface_Menu",
                                              "_MouseMove_Menu",
                                              "_MouseDown_Menu",
                                              "_KeyDown_Menu",
                                              "_TickTimer_Menu",
                                              "_DrawMemorySurface_Lose",
                                              "_DrawMemorySurface_Complete",
                                              "_MouseDown_Complete",
                                              "_TickTimer_Complete",
                                              "_KeyDown_Complete",
                                              "_DrawMemorySurface_Map",
                                              "_TickTimer_Map",
                                              "_MouseWheel_Map",
                                              "_MouseDown_Map",
                                              "_DrawMemorySurface_Dialog",
                                              "_TickTimer_Dialog",
                                              "_MouseDown_Dialog",
                                              "_DrawMemorySurface_AfterDialog",
                                              "_TickTimer_AfterDialog",
                                              "_DrawMemorySurface_PlayDemo",
                                              "_TickTimer_PlayDemo",
                                              "_MouseDown_PlayDemo",
                                              "_DrawMemorySurface_Upgrade",
                                              "_TickTimer_Upgrade",
                                              "_MouseDown_Upgrade",
                                              "_DrawMemorySurface_Edit",
                                              "_TickTimer_Edit",
                                              "_KeyDown_Edit",
                                              "_MouseUp_Edit",
                                              "_MouseDown_Edit",
                                              "_MouseMove_Edit",
                                              "_KeyDown_Grot",
                                              "_DrawMemorySurface_Shop",
                                              "_TickTimer_Shop",
                                              "_MouseMove_Shop",
                                              "_MouseWheel_Shop",
                                              "_MouseDown_Shop",
                                              "_DrawMemorySurface_Select",
                                              "_TickTimer_Select",
                                              "_MouseWheel_Select",
                                              "_KeyDown_Select",
                                              "_MouseDown_Select",
                                              "_DrawMemorySurface_Vip",
                                              "_KeyDown_Vip",
                                              "_TickTimer_Vip",
                                              "_MouseDown_Vip",
                                              "_DrawMemorySurface_MenuBonus",
                                              "_DrawMemorySurface_Splash",
                                              "_TickTimer_Splash",
                                              "_KeyDown_Splash",
                                              "_MouseDown_Splash"};
    // The lower bound to the upper bound above: these routines have to be registered. Each of them
    // is in the first list too, so a name added here has to be added there.
    const std::vector<std::string> BuiltHere = {"_DrawMemorySurface_Title",
                                                "_TickTimer_Title",
                                                "_MouseMove_Title",
                                                "_DrawMemorySurface_GamePlay",
                                                "_FormDblClick_GamePlay",
                                                "_DrawMemorySurface_Menu",
                                                "_MouseMove_Menu",
                                                "_DrawMemorySurface_Lose",
                                                "_KeyDown_Grot",
                                                "_DrawMemorySurface_Splash",
                                                "_TickTimer_Splash",
                                                "_KeyDown_Splash",
                                                "_MouseDown_Splash"};
    TShellRig Rig;
    // An assertion and not an expectation, because the loops below index the table and would read
    // outside it if it were shorter.
    ASSERT_EQ(ArrayOfAdressMetods.size(), static_cast<size_t>(kGameActionCount));
    for (int Action = 0; Action < kGameActionCount; ++Action) {
        for (int State = 0; State < kGameStateCount; ++State) {
            // Builds the name from the slot's indices, such as "_MouseDown_Map", so a routine put
            // in the wrong slot gets a name that may not be in the list.
            const std::string Name = std::string("_") + GameActionName(Action) + "_" + GameStateName(State);
            // Empty slots pass silently. A missing routine is caught by the search through
            // BuiltHere further down.
            if (ArrayOfAdressMetods[Action][State]) {
                EXPECT_NE(std::find(Allowed.begin(), Allowed.end(), Name), Allowed.end()) << Name;
            }
        }
    }
    for (const std::string& Name : BuiltHere) {
        EXPECT_NE(Rig.Form().Handlers().Find(Name), nullptr) << Name;
    }
    // Finding a name among the handlers does not show that the table was filled from them, so one
    // slot is looked at directly.
    EXPECT_TRUE(
        ArrayOfAdressMetods[static_cast<int>(TGameAction::TickTimer)][static_cast<int>(TGameState::Splash)]);
    // Comes last, because the table is empty afterwards and can no longer be indexed.
    Rig.Form().FreeArrayOfAdressMetods();
    EXPECT_TRUE(ArrayOfAdressMetods.empty());
}

TEST(StateTable, DemoLinesAreJudgedByTheStateBeforeTheRoutine) {
    TShellRig Rig;
    TZorGameEngine& Form = Rig.Form();
    Game->DemoRecording = 1;
    // The time in a demo line counts from DemoStart: 1250 - 1000 gives the 250 seen in the lines
    // below.
    Game->DemoStart = 1000;
    Form.CurrentTime = 1250;
    MousePos = {12, 34};
    Game->State = TGameState::Map;
    // On the map a press leaves no line while a move does, so the state and the action together
    // decide what is recorded.
    Form.ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
    EXPECT_EQ(Game->DemoList.Count(), 0);
    Form.ExecMethod(static_cast<uint8_t>(TGameAction::MouseMove));
    ASSERT_EQ(Game->DemoList.Count(), 1);
    EXPECT_EQ(Game->DemoList.Strings(0), "<MouseMove x=\"12\" y=\"34\" time=\"250\" />");
    // A right press in play is written as a left one; the routine's switch to the map
    // does not change the judgement.
    Game->State = TGameState::GamePlay;
    // The routine leaves play for the map, where presses are not recorded. If the state were read
    // after the routine, the line expected below would be missing.
    ArrayOfAdressMetods[static_cast<int>(TGameAction::MouseDown)][static_cast<int>(TGameState::GamePlay)] =
        [] { Game->State = TGameState::Map; };
    Form.FormMouseDown(&Form, TMouseButton::Right, {}, 12, 34);
    ASSERT_EQ(Game->DemoList.Count(), 2);
    EXPECT_EQ(Game->DemoList.Strings(1), "<MouseLDown x=\"12\" y=\"34\" time=\"250\" />");
    Game->State = TGameState::Select;
    Form.FormMouseUp(&Form, TMouseButton::Left, {}, 12, 34);
    EXPECT_EQ(Game->DemoList.Strings(2), "<MouseUp x=\"12\" y=\"34\" time=\"250\" />");
    // A routine that fails is logged by the dispatch, and writes no line.
    ArrayOfAdressMetods[static_cast<int>(TGameAction::MouseMove)][static_cast<int>(TGameState::Select)] = [] {
        throw std::runtime_error("fault");
    };
    // The exception does not reach the test: the dispatch catches it and logs the action's number,
    // 5 for MouseMove. The count stays at the 3 lines of the move, the press and the release.
    Form.ExecMethod(static_cast<uint8_t>(TGameAction::MouseMove));
    EXPECT_EQ(Game->DemoList.Count(), 3);
    EXPECT_TRUE(Rig.Log.Contains("TZorGameEngine.ExecMethod (5)"));
}
