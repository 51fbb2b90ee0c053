/*
 * Dispatches engine actions to the routine for the game's current state and paints the main
 * screens. Handlers are registered by name, a fill step resolves those names into a grid of
 * actions by states, and ExecMethod calls through that grid, so registration must come before the
 * fill and the fill before the first dispatch. After a routine runs, ExecMethod may also append
 * the mouse event to the demo recording. The drawing routines compose a frame on MemorySurface
 * from back to front, so the order of their calls decides what covers what.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorTimer.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"

// The state table: the routine of each action in each state, found by name, and the
// routines of the title, play, menu and game-over screens that no mechanic owns.

std::vector<std::vector<TStateRoutine>> ArrayOfAdressMetods;

// Each name must equal the one FillArrayOfAdressMetods builds from an action name and a state
// name. A misspelt name raises no error: its cell stays empty and ExecMethod runs nothing for it.
void TZorGameEngine::RegisterStateRoutines(TZorHandlerTable& Table) {
    Table.Add("_DrawMemorySurface_Title", this, &TZorGameEngine::_DrawMemorySurface_Title);
    Table.Add("_TickTimer_Title", this, &TZorGameEngine::_TickTimer_Title);
    Table.Add("_MouseMove_Title", this, &TZorGameEngine::_MouseMove_Title);
    Table.Add("_DrawMemorySurface_GamePlay", this, &TZorGameEngine::_DrawMemorySurface_GamePlay);
    Table.Add("_FormDblClick_GamePlay", this, &TZorGameEngine::_FormDblClick_GamePlay);
    Table.Add("_DrawMemorySurface_Menu", this, &TZorGameEngine::_DrawMemorySurface_Menu);
    Table.Add("_MouseMove_Menu", this, &TZorGameEngine::_MouseMove_Menu);
    Table.Add("_DrawMemorySurface_Lose", this, &TZorGameEngine::_DrawMemorySurface_Lose);
    Table.Add("_KeyDown_Grot", this, &TZorGameEngine::_KeyDown_Grot);
}

// Names are looked up once, here, so a routine registered later is not reached until this runs
// again. Rows are actions and columns are states.
void TZorGameEngine::FillArrayOfAdressMetods() {
    try {
        // Emptying the table first matters on a refill: resize alone would keep the old routines
        // in cells whose name is no longer found.
        FreeArrayOfAdressMetods();
        ArrayOfAdressMetods.resize(kGameActionCount);
        for (int Action = 0; Action < kGameActionCount; ++Action) {
            ArrayOfAdressMetods[Action].resize(kGameStateCount);
            for (int State = 0; State < kGameStateCount; ++State) {
                const std::string Name =
                    std::string("_") + GameActionName(Action) + "_" + GameStateName(State);
                // A missing name is normal, since many actions mean nothing in some states; the
                // cell then keeps its empty routine.
                if (const TZorHandlerTable::THandler* Routine = HandlerTable.Find(Name)) {
                    ArrayOfAdressMetods[Action][State] = *Routine;
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FillArrayOfAdressMetods");
    }
}

// With the table empty, ExecMethod finds no row for its action and calls nothing, so it may still
// be called before the next fill.
void TZorGameEngine::FreeArrayOfAdressMetods() {
    try {
        for (std::vector<TStateRoutine>& Row : ArrayOfAdressMetods) {
            Row.clear();
        }
        ArrayOfAdressMetods.clear();
    } catch (const std::exception&) {
        LogError("TZorGameEngine.FreeArrayOfAdressMetods");
    }
}

void TZorGameEngine::ExecMethod(uint8_t Action) {
    try {
        if (!Game) {
            return;
        }
        // The state before the routine runs decides the demo line, whatever it changes.
        const TGameState State = Game->State;
        const size_t Column = static_cast<size_t>(State);
        // The checks cover an action outside the table, a state outside the row and a cell with no
        // routine. The demo code below runs in those cases too.
        if (Action < ArrayOfAdressMetods.size() && Column < ArrayOfAdressMetods[Action].size() &&
            ArrayOfAdressMetods[Action][Column]) {
            ArrayOfAdressMetods[Action][Column]();
        }
        // Game is tested again because the routine just called may have ended it.
        if (!Game || !Game->DemoRecording) {
            return;
        }
        // Moves are recorded in every state, but presses and releases only in GamePlay and Select.
        const bool InPlay = State == TGameState::GamePlay || State == TGameState::Select;
        const char* Tag = nullptr;
        if (Action == static_cast<uint8_t>(TGameAction::MouseMove)) {
            Tag = "<MouseMove x=";
        } else if (Action == static_cast<uint8_t>(TGameAction::MouseDown) && InPlay) {
            Tag = "<MouseLDown x=";
        } else if (Action == static_cast<uint8_t>(TGameAction::MouseUp) && InPlay) {
            Tag = "<MouseUp x=";
        }
        if (Tag) {
            // Time is stored relative to DemoStart. A move at 120, 80 with CurrentTime 61500 and
            // DemoStart 60000 is written with x 120, y 80 and time 1500.
            Game->DemoList.Add(std::string(Tag) + "\"" + std::to_string(MousePos.X) + "\" y=\"" +
                               std::to_string(MousePos.Y) + "\" time=\"" +
                               std::to_string(CurrentTime - Game->DemoStart) + "\" />");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.ExecMethod (" + std::to_string(Action) + ")");
    }
}

// Gives an empty string when there is no interface engine or no modal window. A test for a certain
// window then fails, while the "is not this window" tests of the menu screen pass.
std::string TZorGameEngine::TopWindowName() const {
    const TZorForm* Top = InterfaceEngine ? InterfaceEngine->GetTopModal() : nullptr;
    return Top ? Top->Name() : std::string();
}

// A list that does not exist is skipped, so the screens can name lists that are present only part
// of the time. Index 0 is a valid list.
void TZorGameEngine::DrawList(const std::string& Name) {
    if (SurfaceEngine->GetEffectListIndex(Name) >= 0) {
        SurfaceEngine->DrawEffectList(Name, "MemorySurface", static_cast<uint32_t>(CurrentTime), 0, 0);
    }
}

// The caller supplies the time because the title advances its lists by the clock, while the play
// and menu screens use CurrentTime.
void TZorGameEngine::UpdateList(const std::string& Name, int64_t Time) {
    if (SurfaceEngine->GetEffectListIndex(Name) >= 0) {
        SurfaceEngine->UpdateEffectList(Name, static_cast<uint32_t>(Time));
    }
}

void TZorGameEngine::_DrawMemorySurface_Title() {
    try {
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        // Waits until more than 5000 has passed since InputBlockTime, then calls this on each
        // frame for as long as Calibrated stays false.
        if (CurrentTime - InputBlockTime > 5000 && !Calibrated && Timing) {
            Timing->CalcFrameFactor();
        }
        DrawList("Title");
        InterfaceEngine->DrawInterface();
        // Drawn after the interface so that the list lies over the high score window.
        if (TopWindowName() == "WHighScores") {
            DrawList("HighScores");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Title");
    }
}

void TZorGameEngine::_TickTimer_Title() {
    try {
        if (CurrentTime - InputBlockTime > 2000) {
            ShowFileNotice("WTitle");
        }
        // The title must be the top window, so once WYourName is open this test fails and the
        // prompt is not opened again on the next tick. It is read after ShowFileNotice, so a
        // window opened there also holds the prompt back.
        if (TopWindowName() == "WTitle" && CurrentTime - InputBlockTime > 2000 && PlayersHolder &&
            PlayersHolder->CurrentState < 0) {
            InterfaceEngine->ShowModal("WYourName");
            InterfaceEngine->SetObjectProperty("WYourName_EYourName", "Caption", "");
        }
        const int64_t Now = Clock().NowMs();
        UpdateList("Title", Now);
        UpdateList("HighScores", Now);
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Title");
    }
}

// Does nothing itself, but ExecMethod still records the move while a demo is being recorded.
void TZorGameEngine::_MouseMove_Title() {}

void TZorGameEngine::_DrawMemorySurface_GamePlay() {
    try {
        TGame& G = *Game;
        // The instructions window closing over its own back picture hides the scene.
        const int32_t Closing = SurfaceEngine->GetEffectListIndex("Demo2");
        // The return below leaves out the interface and the debug marks as well as the scene.
        if (Closing >= 0 && SurfaceEngine->GetEffectIndexInList("efCloseSelect.xml", Closing) >= 0) {
            SurfaceEngine->MoveBits("OpenSelectBack", "MemorySurface");
            DrawList("Demo2");
            return;
        }
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        DrawList("Basic");
        if (G.Player.CurrentEpisod == 4 && !G.SofitOn[1]) {
            SurfaceEngine->Draw("Shop4BackGlass.png", "MemorySurface", 0, 74, 255);
        }
        G.DrawLift();
        G.DrawPersons(0, true);
        // Drawn before the door, which therefore covers her. A character standing in front of the
        // shop is left out at this point, and the same rule holds for CharLady below.
        if (G.Jen.Graph == 0 && !G.InFrontOfShop(G.Jen)) {
            G.DrawJen();
        }
        if (G.CharLady.Graph == 0 && !G.InFrontOfShop(G.CharLady)) {
            G.DrawCharLady("MemorySurface");
        }
        G.DrawDoor();
        G.DrawPictures();
        G.DrawPersonsAndZones();
        G.DrawDiscount();
        DrawList("Coins");
        G.DrawShadow();
        G.DrawMoneyEffect();
        const bool Debug = DebugMode == ZorSettings().DebugCode;
        // The paths are drawn before the interface here, so windows cover them; the menu screen
        // draws them last.
        if (Debug && ShowDebugInfo) {
            G.DrawAllPath();
        }
        // The list is advanced before it is drawn, and both come before DrawInterface so that it
        // lies under the window.
        if (TopWindowName() == "WGrannyAdvice" && SurfaceEngine->GetEffectListIndex("WGrannyAdvice") >= 0) {
            UpdateList("WGrannyAdvice", CurrentTime);
            DrawList("WGrannyAdvice");
        }
        InterfaceEngine->DrawInterface();
        G.DrawProgress();
        G.DrawPersonUnderMouse();
        // This list goes above the windows and the progress display.
        DrawList("High");
        if (Debug && G.DemoRecording && FontEngine && !FontEngine->Objects.empty()) {
            // The cast gives null when the first font object is not a TZorFont, and the recording
            // mark is then left out.
            if (auto* Font = dynamic_cast<TZorFont*>(FontEngine->Objects.front().get())) {
                Font->DrawText(100, 100, 0x0000FF, 255, u"RecordDemo", "MemorySurface", 0, 255, 0);
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_GamePlay");
    }
}

void TZorGameEngine::_FormDblClick_GamePlay() {}

void TZorGameEngine::_DrawMemorySurface_Menu() {
    try {
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        DrawList("Basic");
        // IsInModalList finds a window anywhere in the stack, while Top names only the uppermost
        // one. With another window over WDecorations, Decorations stays true although Top differs,
        // so the scene is drawn and the decoration back is then painted over it.
        const bool BeforeLevel = InterfaceEngine->IsInModalList("WBeforeLevel");
        const bool Decorations = InterfaceEngine->IsInModalList("WDecorations");
        const std::string Top = TopWindowName();
        if (Game->Player.CurrentEpisod == 4 && BeforeLevel) {
            SurfaceEngine->Draw("Shop4BackGlass.png", "MemorySurface", 0, 74, 255);
        }
        if (Top != "WDecorations" && Top != "WGrannyAdvice") {
            Game->DrawLift();
            Game->DrawPersons(0, true);
            Game->DrawDoor();
            Game->DrawPictures();
            Game->DrawPersonsAndZones();
            Game->DrawDiscount();
        }
        DrawList("Coins");
        Game->DrawShadow();
        Game->DrawMoneyEffect();
        // The full shadow goes over the finished scene but under the windows, so it darkens only
        // what lies behind them.
        if (BeforeLevel) {
            SurfaceEngine->Draw(Game->ShadowsFull, "MemorySurface", 0, 0, 255);
        }
        if (Decorations || Top == "WGrannyAdvice") {
            // The offset grows by 1 for every 30 of CurrentTime and wraps at 600: at 18090 it is
            // 603 % 600 = 3. Taking the remainder before the cast keeps it within 32 bits.
            SurfaceEngine->DrawFlatTile("DecorationsBack.jpg", "MemorySurface", 0,
                                        static_cast<int32_t>((CurrentTime / 30) % 600));
            SurfaceEngine->Draw("DecorationsTop.png", "MemorySurface", 0, 0, 255);
        }
        InterfaceEngine->DrawInterface();
        // Updated and drawn after the interface, so the decorations lie over their window.
        if (Decorations) {
            UpdateList("Decoration", CurrentTime);
            DrawList("Decoration");
        }
        if (Top != "WDecorations" && Top != "WInstructions" && Top != "WGrannyAdvice") {
            Game->DrawProgress();
        }
        if (DebugMode == ZorSettings().DebugCode && ShowDebugInfo) {
            Game->DrawAllPath();
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Menu");
    }
}

void TZorGameEngine::_MouseMove_Menu() {}

// Paints the play scene without the coins, shadow and money effect, then the windows, with the
// progress display on top.
void TZorGameEngine::_DrawMemorySurface_Lose() {
    try {
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        DrawList("Basic");
        Game->DrawLift();
        Game->DrawPersons(0, true);
        Game->DrawDoor();
        Game->DrawPictures();
        Game->DrawPersonsAndZones();
        Game->DrawDiscount();
        InterfaceEngine->DrawInterface();
        Game->DrawProgress();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Lose");
    }
}

void TZorGameEngine::_KeyDown_Grot() {
    // The state is never entered; its testing key does nothing.
}
