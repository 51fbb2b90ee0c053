/*
 * Produces each frame and switches the game between its active and inactive condition. AppIdle
 * reads the clock once, ticks interface and game, draws into "MemorySurface", lets FadeAndCopy
 * bring that picture to the back surface and then shows it. Activation and deactivation arrive as
 * posted messages that AppMessage hands to their handlers, and these turn the idle handler,
 * timers, sound and window on or off. The times of the last activation and deactivation are shared
 * between the two handlers, which use them to ignore messages that come too close together.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorSound.h"
#include "engine/core/ZorTimer.h"
#include "engine/graphics/Base.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/display/Display.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// The frame, the activation and de-activation of the game, the window's style, and the
// form's paint and destroy handlers.

namespace {

const char* BoolText(bool Value) {
    return Value ? "true" : "false";
}

// The whole frame.
constexpr TRect kFrameRect{0, 0, kFrameWidth, kFrameHeight};

// A fade's cover: 255 - c in black, c held to 0..255.
uint8_t CoverAlpha(double C) {
    // Rounding and clamping come before the narrowing cast, so the result fits a byte. C = 255
    // gives a cover of 0, the clear picture, and C = 0 gives 255, full black.
    return static_cast<uint8_t>(255 - std::clamp(ZorRound(C), 0, 255));
}

// A number as " 00.00" formats it: a blank, at least two digits, two decimals.
std::string FpsText(double Value) {
    char Text[32];
    // The width of five counts the point and both decimals: 7.5 becomes " 07.50", while 123.456
    // grows past the width to " 123.46".
    std::snprintf(Text, sizeof Text, " %05.2f", Value);
    return Text;
}

} // namespace

// Both the engine and its back surface must exist before anything is drawn to the screen.
bool TZorGameEngine::DisplayReady() const {
    return SurfaceEngine && SurfaceEngine->BackSurface != nullptr;
}

// Runs one frame. The order matters: ticks change the state, drawing shows it, the fade covers the
// drawn picture, and the debug text goes on top before the back surface is shown.
void TZorGameEngine::AppIdle() {
    try {
        IDisplay* Display = SurfaceEngine ? SurfaceEngine->Display.get() : nullptr;
        if (Sounds) {
            const bool Visible = Display && Display->IsWindowVisible();
            // Sound follows the window's visibility, and a missing display counts as not visible.
            // Testing Paused as well limits Resume and Pause to the frames where the condition
            // changes.
            if (Sounds->Paused && Visible) {
                Sounds->Resume();
            } else if (!Sounds->Paused && !Visible) {
                Sounds->Pause();
            }
        }
        // The cursor returns to its default before the ticks, so a choice made in an earlier frame
        // does not carry over.
        CursorShift = {0, 0};
        CursorPicture = "Cursor.png";
        // Ticks, fades, the frame counter and the music timer below share this one reading and
        // therefore agree on the time within a frame.
        CurrentTime = Clock().NowMs();
        if (!DisplayReady() || !Game) {
            return;
        }
        TickInterfaceElement(CurrentTime);
        // Zero means that no deletion is requested. A due request removes the person at index 0
        // and is then cleared, so it acts once.
        if (Game->DeletePersTime > 0 && Game->DeletePersTime < CurrentTime) {
            // With no person left there is nothing to delete; the request is dropped.
            if (!Game->Persons.empty()) {
                Game->DeletePers(0);
            }
            Game->DeletePersTime = 0;
        }
        // During a demo the tick routine runs ahead of the interface; in the other states the
        // interface goes first.
        if (Game->State == TGameState::PlayDemo) {
            ExecMethod(static_cast<uint8_t>(TGameAction::TickTimer));
            InterfaceEngine->Tick(static_cast<int32_t>(CurrentTime));
        } else {
            InterfaceEngine->Tick(static_cast<int32_t>(CurrentTime));
            ExecMethod(static_cast<uint8_t>(TGameAction::TickTimer));
        }
        if (!DisplayReady()) {
            return; // the tick ended the display (a failed mode switch)
        }
        DrawToMemorySurface(true);
        FadeAndCopy();
        if (Timing) {
            Timing->TickFPS(CurrentTime);
        }
        DrawDebugOverlay();
        SurfaceEngine->DDrawBackToPrimary(FullScreenMode ? 1 : 0);
        if (Sounds) {
            Sounds->TickMusicTimer(CurrentTime);
        }
        LastFrameTime = CurrentTime;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.AppIdle");
    }
}

// Copies the drawn picture to the back surface under the cover that the current fade calls for. A
// running fade-out is tested first and wins over a fade-in.
void TZorGameEngine::FadeAndCopy() {
    const int64_t Now = CurrentTime;
    if (Game->FadeOutStart < Now && Now < Game->FadeOutEnd) {
        // C falls from 255 to 0 over the fade-out. From 1000 to 2000 with Now at 1250, C is 191.25
        // and the cover 64. The strict comparisons above also rule out a division by zero, since
        // start and end must differ.
        const double C = 255.0 * static_cast<double>(Game->FadeOutEnd - Now) /
                         static_cast<double>(Game->FadeOutEnd - Game->FadeOutStart);
        SurfaceEngine->DrawRectangle("MemorySurface", &kFrameRect, 0, CoverAlpha(C));
        SurfaceEngine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        return;
    }
    // The flag is cleared before it is tested, so the frame that reaches FadeInEnd is already
    // copied without a cover.
    if (Now >= Game->FadeInEnd) {
        Game->FadeActive = 0;
    }
    if (!Game->FadeActive) {
        SurfaceEngine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
    } else if (Game->FadeInStart < Now && Now < Game->FadeInEnd) {
        // C rises from 0 to 255 here. From 2000 to 3000 with Now at 2250, C is 63.75 and the cover
        // 191, so the picture is still dark.
        const double C = 255.0 - 255.0 * static_cast<double>(Game->FadeInEnd - Now) /
                                     static_cast<double>(Game->FadeInEnd - Game->FadeInStart);
        SurfaceEngine->DrawRectangle("MemorySurface", &kFrameRect, 0, CoverAlpha(C));
        SurfaceEngine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
    }
    // A fade waiting for its fade-in keeps the last frame on the screen.
}

// Writes straight to the back surface after the fade has been applied, so the text is not darkened
// and does not become part of "MemorySurface".
void TZorGameEngine::DrawDebugOverlay() {
    if (DebugMode != ZorSettings().DebugCode || !ShowDebugInfo) {
        return;
    }
    IDisplay* Back = SurfaceEngine->BackSurface;
    if (const TZorForm* Top = InterfaceEngine ? InterfaceEngine->GetTopModal() : nullptr) {
        // On the map window the scroll shift is added, which turns the window position into a
        // position on the map.
        const int32_t X = MousePos.X + (Top->Name() == "WMap" ? Game->MapShift : 0);
        SurfaceEngine->OutTextToDDrawSurface(
            Back, 20, 18, "Mouse = (" + std::to_string(X) + ", " + std::to_string(MousePos.Y) + ")", 24, 0);
    }
    const double Average = Timing ? Timing->GetAverageFPS() : 0.0;
    const int32_t Last = Timing ? Timing->GetLastFPS() : 0;
    SurfaceEngine->OutTextToDDrawSurface(Back, 20, 48,
                                         " FPS = " + std::to_string(Last) + " " + FpsText(Average), 24, 0);
    // R picks the column and K the row: R = 2, K = 3 is written at (60, 120).
    for (int32_t R = 1; R <= 3; ++R) {
        for (int32_t K = 1; K <= 4; ++K) {
            SurfaceEngine->OutTextToDDrawSurface(Back, 30 * R, 40 * K,
                                                 std::to_string(Game->Player.SelectStat[R][K]), 24, 0);
        }
    }
}

// Brings the game back after activation: frames, display, sound, level timers and, in full screen,
// the window itself. WinKeyPressed is cleared even when the call is then ignored as a repeat.
void TZorGameEngine::WM_DIRECTX_ACTIVATEProc() {
    try {
        WinKeyPressed = false;
        const int64_t Now = Clock().NowMs();
        // Ignored only if both events are recent. With Now at 10000, a deactivation at 9500 and an
        // activation at 9950 fail both tests and the handler leaves; a last activation at 9800
        // would let it go on.
        if (!(TimeDeActivate + 800 < Now || TimeActivate + 100 < Now)) {
            return;
        }
        if (Application) {
            Application->IdleHandlerOn = true;
        }
        IDisplay* Display = SurfaceEngine ? SurfaceEngine->Display.get() : nullptr;
        if (Display) {
            Display->Restore();
        }
        bool WasPaused = false;
        if (Sounds && TimeDeActivate + 800 < Now) {
            // Read before Resume, because the window step further down needs to know whether the
            // sound had been paused.
            WasPaused = Sounds->Paused;
            Sounds->Resume();
            LogMessage(std::string("WM_DIRECTX_ACTIVATEProc IsWindowVisible(Handle) =") +
                       BoolText(Display && Display->IsWindowVisible()) + "  Sounds.Start");
        }
        if (InterfaceEngine && Game) {
            // Under the game menu or the advice window the timers are left alone, so returning to
            // the program does not by itself set the level clock going again. With no window on
            // top they are left alone too.
            if (const TZorForm* Top = InterfaceEngine->GetTopModal();
                Top && Top->Name() != "WGameMenu" && Top->Name() != "WGrannyAdvice") {
                Game->ReInitTimers();
            }
        }
        if (FullScreenMode && Display) {
            if (WasPaused) {
                Display->MinimizeWindow();
                Display->ShowWindowNormal();
            }
            const bool Visible = Display->IsWindowVisible();
            LogMessage(std::string("WM_DIRECTX_ACTIVATEProc IsWindowVisible(Handle) =") + BoolText(Visible));
            if (Visible) {
                // Indexed by the numeric value of TWindowState, so the order of the names must
                // match the order of the enumerators.
                static const char* const StateNames[] = {"wsNormal", "wsMinimize", "wsMaximaze", "wsUnknow"};
                const TWindowState State = Display->WindowState();
                LogMessage(std::string(
                               "WM_DIRECTX_ACTIVATEProc IsWindowVisible(Handle) ZorGameEngine.WindowState=") +
                           StateNames[static_cast<int>(State)]);
                if (State != TWindowState::Normal) {
                    Display->ShowWindowNormal();
                    LogMessage("WM_DIRECTX_ACTIVATEProc IsWindowVisible(Handle) "
                               "ZorGameEngine.WindowState<>wsNormal");
                }
            } else {
                LogMessage("WM_DIRECTX_ACTIVATEProc not IsWindowVisible(Handle)   ZorGameEngine.NeedShow=" +
                           std::to_string(NeedShow));
                Display->MinimizeWindow();
                Display->ShowWindowNormal();
                // Only the first failed attempt posts another activation. The counter then stays
                // above zero until a full-screen deactivation resets it, which keeps a hidden
                // window from posting messages without end.
                if (NeedShow == 0) {
                    PostToApplication(WM_DIRECTXACTIVATE);
                }
                ++NeedShow;
            }
        }
        // The clock is read again because the window calls above take time; the repeat test
        // measures from the end of the activation.
        TimeActivate = Clock().NowMs();
        LogMessage("WM_DIRECTX_ACTIVATEProc");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WM_DIRECTX_ACTIVATEProc");
    }
}

// Puts the game to rest: frames stop first, then timers, play and sound, and the system cursor is
// shown again. In full screen the window is hidden as well.
void TZorGameEngine::WM_DIRECTX_DE_ACTIVATEProc() {
    try {
        // In a window, a deactivation within half a second of the last activation is ignored. Full
        // screen takes every one.
        if (!FullScreenMode && Clock().NowMs() < TimeActivate + 500) {
            return;
        }
        if (Application) {
            Application->IdleHandlerOn = false;
        }
        if (Game) {
            Game->StopTimers();
        }
        PauseGamePlay();
        WinKeyPressed = false;
        if (Sounds) {
            Sounds->Pause();
        }
        IDisplay* Display = SurfaceEngine ? SurfaceEngine->Display.get() : nullptr;
        if (Display) {
            Display->SetCursorVisible(true);
        }
        if (FullScreenMode && Display) {
            Display->HideWindow();
            LogMessage("WM_DIRECTX_DE_ACTIVATEProc ShowWindow(Handle, SW_HIDE)");
            LogMessage(std::string("WM_DIRECTX_DE_ACTIVATEProc IsWindowVisible(Handle) =") +
                       BoolText(Display->IsWindowVisible()));
            NeedShow = 0;
        }
        // A deactivation during a mode change is not recorded as a real one. The zero lets the 800
        // ms test of the next activation pass, so sound resumes without that wait.
        if (TimeChangeMode <= 0) {
            TimeDeActivate = Clock().NowMs();
        } else {
            TimeChangeMode = 0;
            TimeDeActivate = 0;
        }
        LogMessage("WM_DIRECTX_DE_ACTIVATEProc TimeDeActivate=" + std::to_string(TimeDeActivate));
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WM_DIRECTX_DE_ACTIVATEProc");
    }
}

// Handles the two private messages directly. A system activation in full screen is only turned
// into a posted one, and not while WinKeyPressed is set.
void TZorGameEngine::AppMessage(uint32_t Message, bool Activating) {
    try {
        if (Message == WM_DIRECTXACTIVATE) {
            WM_DIRECTX_ACTIVATEProc();
        } else if (Message == WM_DIRECTXDEACTIVATE) {
            WM_DIRECTX_DE_ACTIVATEProc();
        } else if (Message == WM_ACTIVATEAPP && Activating && FullScreenMode && !WinKeyPressed) {
            PostToApplication(WM_DIRECTXACTIVATE);
            LogMessage("TZorGameEngine.AppMessage PostMessage(Application.Handle, WM_DIRECTXACTIVATE, 0, 0");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.AppMessage");
    }
}

// Posts instead of calling the handler, so the activation work runs later from the message queue,
// through AppMessage.
void TZorGameEngine::AppActivate() {
    PostToApplication(WM_DIRECTXACTIVATE);
    LogHint("TZorGameEngine.AppActivate - Done");
}

void TZorGameEngine::AppDeactivate() {
    PostToApplication(WM_DIRECTXDEACTIVATE);
    LogHint("TZorGameEngine.DeAppActivate - Done");
}

void TZorGameEngine::FormActivate() {
    static_assert(WM_DIRECTXACTIVATE == 1224);
    try {
        PostToApplication(WM_DIRECTXACTIVATE);
        if (!StageTwoStarted) {
            // Set before RunGame, so a further activation during the start, or after a start that
            // threw, does not run it a second time.
            StageTwoStarted = true;
            RunGame();
        }
        LogHint("TZorGameEngine.FormActivate - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FormActivate");
    }
}

// Repaints outside the frame loop: no tick, no fade and no debug text, just the current picture.
void TZorGameEngine::FormPaint() {
    try {
        if (!DisplayReady()) {
            return;
        }
        DrawToMemorySurface(true);
        SurfaceEngine->DrawToDDrawBack("MemorySurface", 0, 0, nullptr);
        SurfaceEngine->DDrawBackToPrimary(FullScreenMode ? 1 : 0);
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FormPaint");
    }
}

void TZorGameEngine::WMMove() {
    // The display places its frame in the window itself; there is no rectangle to keep.
}

void TZorGameEngine::DrawToMemorySurface(bool WithCursor) {
    try {
        TSplashFrame Splash;
        const bool SplashKept = SplashFrameNow(WithCursor, Splash);
        // An unchanged splash frame is not drawn again; "MemorySurface" keeps what it holds. The
        // system cursor is still hidden, as it is on the drawing path.
        if (SplashKept && Splash == LastSplashFrame) {
            if (IDisplay* Display = SurfaceEngine->Display.get()) {
                Display->SetCursorVisible(false);
            }
            return;
        }
        ExecMethod(static_cast<uint8_t>(TGameAction::DrawMemorySurface));
        if (IDisplay* Display = SurfaceEngine ? SurfaceEngine->Display.get() : nullptr) {
            Display->SetCursorVisible(false);
        }
        if (WithCursor) {
            // Only the GamePlay state may show a cursor of its own choice; elsewhere the default
            // is put back after the draw routine has run.
            if (Game && Game->State != TGameState::GamePlay) {
                CursorShift = {0, 0};
                CursorPicture = "Cursor.png";
            }
            SurfaceEngine->Draw(CursorPicture, "MemorySurface", MousePos.X + CursorShift.X,
                                MousePos.Y + CursorShift.Y, 255);
        }
        if (const TZorSurface* Memory = std::as_const(*SurfaceEngine).FindSurface("MemorySurface");
            SplashKept && Memory) {
            // The stamp is taken after the cursor is drawn, so it describes the finished picture.
            // It belongs to the record that the next call compares.
            Splash.Result = StampOf(*Memory);
            LastSplashFrame = Splash;
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.DrawToMemorySurface");
    }
}

void TZorGameEngine::ChangeWindowAccordingDirectDrawMode() {
    try {
        // Full screen has no border and stays on top, which the display's full-screen
        // window is; a window stands at (100, 100) with an 800 x 600 client area.
        if (!FullScreenMode) {
            if (IDisplay* Display = SurfaceEngine ? SurfaceEngine->Display.get() : nullptr) {
                Display->SetWindowPosition(100, 100);
            }
        }
        LogHint("TZorGameEngine.ChangeWindowAccordingDirectDrawMode - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ChangeWindowAccordingDirectDrawMode");
    }
}

// Shuts down in a fixed order. The frame loop is switched off before the display is released, so
// no idle frame draws on released surfaces, and the average is logged before the resources go.
void TZorGameEngine::FormDestroy() {
    try {
        LogMessage("EverageFPS " + FpsText(Timing ? Timing->GetAverageFPS() : 0.0));
        if (Application) {
            Application->IdleHandlerOn = false;
        }
        if (SurfaceEngine) {
            SurfaceEngine->DDrawRelease();
        }
        DestroyResources();
        FreeArrayOfAdressMetods();
    } catch (const std::exception&) {
        LogError(" TZorGameEngine.FormDestroy");
    }
}
