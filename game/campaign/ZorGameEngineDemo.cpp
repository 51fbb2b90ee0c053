/*
 * Connects the instructions window and its demos with the main form. RegisterDemoRoutines enters
 * the handlers in the table by name; opening the window saves the game's state, switches to
 * PlayDemo and starts the first demo, and the page buttons run the demo file of the page they lead
 * to. While a demo plays, the tick routine moves it on and the draw routine paints it, both
 * working on the game's separate demo persons and zones. Closing the window goes back by the saved
 * state, so the opening routine must have run before it.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXBase.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/GameDemo.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Clock.h"

// The main form's routines of the demos, the instructions window and the level editor.

namespace {

// The opening and closing animation stays at the centre and ends after 0.3 s.
const char* const kOpenClosePath = " Path  (0,0) -- \"0.3\" (0,0); Ending Stop (0,0);";

// The screen rectangle of a control of a window: the window's position plus its own.
TRect ScreenRect(TZorInterfaceEngine& Windows, const std::string& Window, const std::string& Control) {
    // For an unknown control the right edge lies left of the left edge, so Inside is false for
    // every point and the control cannot be hit.
    if (!Windows.GetObjectByName(Control)) {
        return TRect{-1, -1, -2, -2};
    }
    const auto Value = [&](const std::string& Name, const char* Prop) {
        return static_cast<int32_t>(Windows.GetObjectValue(Name, Prop).AsInteger());
    };
    // A 90 by 30 control at 10,20 in a window at 100,50 gives the rectangle 110,70 to 200,100.
    const int32_t Left = Value(Window, "Left") + Value(Control, "Left");
    const int32_t Top = Value(Window, "Top") + Value(Control, "Top");
    return TRect{Left, Top, Left + Value(Control, "Width"), Top + Value(Control, "Height")};
}

// All four edges count as inside, so a point exactly at Left + Width is still a hit.
bool Inside(const TRect& Rect, const TPoint& Point) {
    return Rect.Left <= Point.X && Point.X <= Rect.Right && Rect.Top <= Point.Y && Point.Y <= Rect.Bottom;
}

} // namespace

// The keys are plain text that the compiler does not check against the controls or methods, so a
// renamed control needs its key changed here by hand.
void TZorGameEngine::RegisterDemoRoutines(TZorHandlerTable& Table) {
    Table.Add("WGameMenu_BInstructions_MouseUp", this, &TZorGameEngine::WGameMenu_BInstructions_MouseUp);
    Table.Add("WInstructions_BClose_MouseUp", this, &TZorGameEngine::WInstructions_BClose_MouseUp);
    Table.Add("WInstructions_TFPage6_BNext_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage6_BNext_MouseUp);
    Table.Add("WInstructions_TFPage6_BPrev_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage6_BPrev_MouseUp);
    Table.Add("WInstructions_TFPage7_BPrev_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage7_BPrev_MouseUp);
    Table.Add("WInstructions_TFPage7_BNext_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage7_BNext_MouseUp);
    Table.Add("WInstructions_TFPage8_BPrev_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage8_BPrev_MouseUp);
    Table.Add("WInstructions_TFPage8_BNext_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage8_BNext_MouseUp);
    Table.Add("WInstructions_TFPage9_BPrev_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage9_BPrev_MouseUp);
    Table.Add("WInstructions_TFPage9_BNext_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage9_BNext_MouseUp);
    Table.Add("WInstructions_TFPage4_BPrev_MouseUp", this,
              &TZorGameEngine::WInstructions_TFPage4_BPrev_MouseUp);
    Table.Add("_TickTimer_PlayDemo", this, &TZorGameEngine::_TickTimer_PlayDemo);
    Table.Add("_DrawMemorySurface_PlayDemo", this, &TZorGameEngine::_DrawMemorySurface_PlayDemo);
    Table.Add("_MouseDown_PlayDemo", this, &TZorGameEngine::_MouseDown_PlayDemo);
    Table.Add("WGame_BEdit_MouseUp", this, &TZorGameEngine::WGame_BEdit_MouseUp);
    Table.Add("WEditor_TFPanel_BQuit_MouseUp", this, &TZorGameEngine::WEditor_TFPanel_BQuit_MouseUp);
    Table.Add("WEditor_TFPanel_BSave_MouseUp", this, &TZorGameEngine::WEditor_TFPanel_BSave_MouseUp);
    Table.Add("WEditor_TFPanel_BUp_MouseUp", this, &TZorGameEngine::WEditor_TFPanel_BUp_MouseUp);
    Table.Add("WEditor_TFPanel_BDown_MouseUp", this, &TZorGameEngine::WEditor_TFPanel_BDown_MouseUp);
    Table.Add("WEditor_TFPanel_BClear_MouseUp", this, &TZorGameEngine::WEditor_TFPanel_BClear_MouseUp);
    Table.Add("WEditor_TFPanel_RBPoints_MouseUp", this, &TZorGameEngine::WEditor_TFPanel_RBPoints_MouseUp);
    Table.Add("WEditor_TFPanel_RBZones_MouseUp", this, &TZorGameEngine::WEditor_TFPanel_RBZones_MouseUp);
    Table.Add("WEditor_TFPanel_RBPictures_MouseUp", this,
              &TZorGameEngine::WEditor_TFPanel_RBPictures_MouseUp);
    Table.Add("_DrawMemorySurface_Edit", this, &TZorGameEngine::_DrawMemorySurface_Edit);
    Table.Add("_TickTimer_Edit", this, &TZorGameEngine::_TickTimer_Edit);
    Table.Add("_KeyDown_Edit", this, &TZorGameEngine::_KeyDown_Edit);
    Table.Add("_MouseDown_Edit", this, &TZorGameEngine::_MouseDown_Edit);
    Table.Add("_MouseUp_Edit", this, &TZorGameEngine::_MouseUp_Edit);
    Table.Add("_MouseMove_Edit", this, &TZorGameEngine::_MouseMove_Edit);
}

// Opens the instructions over the running game. Besides showing the window and starting its first
// demo, it paints the opened view into the surface "OpenSelect", which the opening effect then
// shows as its picture.
void TZorGameEngine::WGameMenu_BInstructions_MouseUp() {
    try {
        // The copy is taken first, while "MemorySurface" still holds the view from before the
        // window; a copy left from an earlier opening is removed to free the name.
        if (SurfaceEngine->GetSurfaceIndex("OpenSelectBack") >= 0) {
            SurfaceEngine->DeleteSurface("OpenSelectBack");
        }
        SurfaceEngine->CreateSurfaceAsCopy("OpenSelectBack", "MemorySurface");
        InterfaceEngine->SetObjectProperty("WInstructions_TFPage8_BNext", "Enabled", "True");
        InterfaceEngine->SetObjectProperty("WInstructions_TFPage7_InterfaceEffect3", "Visible", "True");
        InterfaceEngine->SetObjectProperty("WInstructions_TFPage8_InterfaceEffect1", "Visible", "False");
        for (const char* Label : {"WInstructions_TFPage6_Label17", "WInstructions_TFPage7_Label18",
                                  "WInstructions_TFPage8_Label19"}) {
            InterfaceEngine->SetObjectProperty(Label, "Visible", "False");
        }
        for (const char* Picture :
             {"ScreenWindow.jpg", "MagazineOutfitMan.png", "MagazineOutfitWoman.png", "MagazineHatMan.png",
              "MagazineHatWoman.png", "MousePicture.png", "MousePictureLeft.png"}) {
            LoadSurfFromFileOrFileFolder(Picture, Picture);
        }
        InterfaceEngine->HideModalList();
        InterfaceEngine->ShowModal("WInstructions");
        InterfaceEngine->SetObjectProperty("WInstructions_TFPage4", "Visible", "False");
        InterfaceEngine->SetObjectProperty("WInstructions_TFPage6", "Visible", "True");
        // Saved before State changes, because WInstructions_BClose_MouseUp finds its way back by
        // it. In the other order it would hold PlayDemo, which matches none of the branches there.
        Game->ReturnState = Game->State;
        Game->State = TGameState::PlayDemo;
        Game->RunDemo("Demo.dat");

        LevelServices::RenewEffectList("Demo2");
        // Starts 100 ms ahead and without its picture, which is set at the end of this method,
        // when "OpenSelect" has been painted.
        LevelServices::StartEffect("efOpenSelect.xml", "Demo2", "efOpenSelect.xml", CurrentTime + 100, 400,
                                   300);
        LevelServices::SetEffectPath("efOpenSelect.xml", "Demo2", kOpenClosePath);

        if (SurfaceEngine->GetSurfaceIndex("OpenSelect") >= 0) {
            SurfaceEngine->DeleteSurface("OpenSelect");
        }
        // Draws the game into "MemorySurface" so that "OpenSelect" can be made as its copy; the
        // demo's background, persons and window are then painted over that copy in this order.
        _DrawMemorySurface_GamePlay();
        SurfaceEngine->CreateSurfaceAsCopy("OpenSelect", "MemorySurface");
        LoadSurfFromFileOrFileFolder("ScreenWindowDemo.jpg", "ScreenWindowDemo.jpg");
        SurfaceEngine->Draw("ScreenWindowDemo.jpg", "OpenSelect", 0, 0, 255);
        // Every demo person is put in place before the drawing below, as no demo tick has run yet
        // within this call.
        for (size_t I = 0; I < Game->PersDemo.size(); ++I) {
            Game->SetPersPos(Game->PersDemo[I], Game->PersDemo, Game->ZonesDemo, static_cast<int32_t>(I));
        }
        Game->DrawPersonsAndZones("OpenSelect", Game->PersDemo, Game->ZonesDemo);
        if (auto* Window =
                dynamic_cast<TZorInterfaceObject*>(InterfaceEngine->GetObjectByName("WInstructions"))) {
            // TargetSurface is shared by the interface's drawing, so it is turned to "OpenSelect"
            // for this one Draw and then set back at once.
            SurfaceEngine->InterfaceMethods->TargetSurface = "OpenSelect";
            Window->Draw("");
            SurfaceEngine->InterfaceMethods->TargetSurface = "MemorySurface";
        }
        SurfaceEngine->SetResourceForEffectFromList("efOpenSelect.xml", "Demo2", "Picture", "OpenSelect");
    } catch (const std::exception&) {
        // A failure between the two switches above would otherwise leave later interface drawing
        // going into "OpenSelect" instead of the screen's surface.
        if (SurfaceEngine && SurfaceEngine->InterfaceMethods) {
            SurfaceEngine->InterfaceMethods->TargetSurface = "MemorySurface";
        }
        LogError("TZorGameEngine.WGameMenu_BInstructions_MouseUp");
    }
}

// Closes the instructions and rebuilds the windows for the state saved at the opening: the menu
// over the game, the bonus menu over the VIP round, or the game alone when the tutorial led here.
// For any other state only the top window goes.
void TZorGameEngine::WInstructions_BClose_MouseUp() {
    try {
        InterfaceEngine->HideTopModal();
        TGame& G = *Game;
        G.State = G.ReturnState;
        if (G.State == TGameState::Menu) {
            InterfaceEngine->HideModalList();
            InterfaceEngine->ShowModal("WGame");
            InterfaceEngine->ShowModal("WGameMenu");
        } else if (G.State == TGameState::MenuBonus) {
            InterfaceEngine->HideModalList();
            InterfaceEngine->ShowModal("WVip");
            InterfaceEngine->ShowModal("WGameMenuBonus");
        } else if (G.State == TGameState::AfterDialog) {
            G.LessonOpeningDone = true;
            InterfaceEngine->HideModalList();
            InterfaceEngine->ShowModal("WGame");
            G.ReInitTimers();
            G.State = TGameState::GamePlay;
            // StartEffect below works on this list, so it is added when it is not there.
            if (SurfaceEngine->GetEffectListIndex("Demo2") < 0) {
                SurfaceEngine->AddEffectList("Demo2");
            }
            LevelServices::StartEffect("efCloseSelect.xml", "Demo2", "efCloseSelect.xml", CurrentTime + 100,
                                       400, 300);
            LevelServices::SetEffectPath("efCloseSelect.xml", "Demo2", kOpenClosePath);
            // The closing effect shows the same "OpenSelect" picture that was painted when the
            // window opened.
            LevelServices::SetEffectResource("efCloseSelect.xml", "Demo2", "Picture", "OpenSelect");
        }
        if (G.SendJenToKassa) {
            // Cleared before anything else, so that one request sends her only once.
            G.SendJenToKassa = false;
            const int32_t Kassa = LevelServices::FirstZone(G.Zones, ztKassa);
            // A negative index means that no zone of this type was found; she then stays where she
            // is.
            if (Kassa >= 0) {
                G.MovePers(G.Jen, 9, G.Zones[static_cast<size_t>(Kassa)].PosJen, G.Jen.ZoneID, G.JenPoints,
                           G.JenLines, 1, 0, TIntegers{});
                G.Jen.TimeWalk += 300;
                G.DeletePersTime = CurrentTime + 500;
            }
        }
        // -1 stands for no person being dragged, which is what _TickTimer_PlayDemo tests before it
        // opens a selection.
        G.DragPersDemo = {-1, -1};
        G.DemoPlaying = false;
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WInstructions_BClose_MouseUp");
    }
}

// Makes a page button's handler, which does no more than run a demo file; #Handler puts the
// method's own name into the log text. The macro ends with the #undef below the list.
#define ZOR_DEMO_PAGE(Handler, File)                                                                         \
    void TZorGameEngine::Handler() {                                                                         \
        try {                                                                                                \
            Game->RunDemo(File);                                                                             \
        } catch (const std::exception&) {                                                                    \
            LogError("TZorGameEngine." #Handler);                                                            \
        }                                                                                                    \
    }

// A button runs the demo of the page it leads to: page 6 has "Demo.dat", page 7 "Demo2.dat", page
// 8 "Demo3.dat" and page 9 "Demo4.dat". So BNext on page 7 and BPrev on page 9 both run
// "Demo3.dat".
ZOR_DEMO_PAGE(WInstructions_TFPage6_BNext_MouseUp, "Demo2.dat")
ZOR_DEMO_PAGE(WInstructions_TFPage7_BPrev_MouseUp, "Demo.dat")
ZOR_DEMO_PAGE(WInstructions_TFPage7_BNext_MouseUp, "Demo3.dat")
ZOR_DEMO_PAGE(WInstructions_TFPage8_BPrev_MouseUp, "Demo2.dat")
ZOR_DEMO_PAGE(WInstructions_TFPage8_BNext_MouseUp, "Demo4.dat")
ZOR_DEMO_PAGE(WInstructions_TFPage9_BPrev_MouseUp, "Demo3.dat")

#undef ZOR_DEMO_PAGE

void TZorGameEngine::WInstructions_TFPage6_BPrev_MouseUp() {}

// The way on from page 9 ends the demo state instead of running another file;
// WInstructions_TFPage4_BPrev_MouseUp sets PlayDemo again on the way back.
void TZorGameEngine::WInstructions_TFPage9_BNext_MouseUp() {
    Game->State = TGameState::Menu;
}

void TZorGameEngine::WInstructions_TFPage4_BPrev_MouseUp() {
    try {
        // The state may have left PlayDemo when page 9 was passed, so running the file alone would
        // not be enough here.
        Game->State = TGameState::PlayDemo;
        Game->RunDemo("Demo4.dat");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WInstructions_TFPage4_BPrev_MouseUp");
    }
}

// Moves the demo on by one tick: updates its effect lists, opens a selection that has become due
// and then plays the demo's own step.
void TZorGameEngine::_TickTimer_PlayDemo() {
    try {
        TGame& G = *Game;
        const int64_t Now = Clock().NowMs();
        for (const char* List : {"HighDemo", "Demo", "Demo2"}) {
            UpdateList(List, Now);
        }
        // SelectTimeDemo is the moment at which the selection is due, and -1 means that none is
        // waiting. While a person is being dragged it stays pending and is tried again on a later
        // tick.
        if (G.SelectTimeDemo > 0 && CurrentTime > G.SelectTimeDemo && G.DragPersDemo[0] == -1) {
            G.ShowSelect(G.SelectPersDemo, G.SelectZoneDemo);
            G.SelectOpenTimeDemo = CurrentTime;
            // Set after ShowSelect, so that the demo goes on whatever state that call leaves
            // behind.
            G.State = TGameState::PlayDemo;
            const int32_t Zone = G.SelectZoneDemo;
            const int32_t Person = G.SelectPersDemo;
            // At the footwear and bag zones the person is also sent on into the zone, from PosPers
            // to PosPersIn. Both indexes are checked first, as either may point to nothing.
            if (Zone >= 0 && static_cast<size_t>(Zone) < G.ZonesDemo.size() &&
                (G.ZonesDemo[static_cast<size_t>(Zone)].Type == ztFootWears ||
                 G.ZonesDemo[static_cast<size_t>(Zone)].Type == ztBags)) {
                const TZones& Z = G.ZonesDemo[static_cast<size_t>(Zone)];
                if (Person >= 0 && static_cast<size_t>(Person) < G.PersDemo.size()) {
                    tPerson& P = G.PersDemo[static_cast<size_t>(Person)];
                    P.WaitJen = false;
                    P.InZone = true;
                    G.MovePers(P, Z.PosPers, Z.PosPersIn, P.ZoneID, G.InPointsDemo, G.InLinesDemo, 1, 6,
                               TIntegers{});
                }
                // Cleared here as well because the return below skips the common reset further
                // down; without it the same selection would open again on the next tick.
                G.SelectTimeDemo = -1;
                if (!G.JenActionListDemo.empty()) {
                    G.ActionJenDemo(G.JenActionListDemo.front().ZoneIndex);
                    return;
                }
            }
            G.SelectTimeDemo = -1;
        }
        G.PlayGameDemo();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_PlayDemo");
    }
}

void TZorGameEngine::_DrawMemorySurface_PlayDemo() {
    try {
        Game->DrawDemo("MemorySurface");
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_PlayDemo");
    }
}

// While a selection window lies on top, the buttons of the instructions window beneath it are
// tested here by hand, so that the page can still be turned or closed. With any other window on
// top the press is left alone.
void TZorGameEngine::_MouseDown_PlayDemo() {
    try {
        const std::string Top = TopWindowName();
        if (Top != "WSelectOutfits" && Top != "WSelectHat") {
            return;
        }
        // Pairs a control of the instructions window with the handler that its press should run.
        struct TButton {
            const char* Control;
            void (TZorGameEngine::*Handler)();
        };
        std::vector<TButton> Buttons;
        // The running file tells which page is open: "Demo2.dat" is page 7 and "Demo3.dat" page 8.
        // For other files the list stays empty and the press does nothing.
        if (Game->DemoFile == "Demo2.dat") {
            Buttons = {{"WInstructions_TFPage7_BNext", &TZorGameEngine::WInstructions_TFPage7_BNext_MouseUp},
                       {"WInstructions_TFPage7_BPrev", &TZorGameEngine::WInstructions_TFPage7_BPrev_MouseUp},
                       {"WInstructions_TFPage7_BClose", &TZorGameEngine::WInstructions_BClose_MouseUp}};
        } else if (Game->DemoFile == "Demo3.dat") {
            // In the tutorial the way on from page 8 is closed.
            if (Game->ReturnState != TGameState::AfterDialog) {
                Buttons.push_back(
                    {"WInstructions_TFPage8_BNext", &TZorGameEngine::WInstructions_TFPage8_BNext_MouseUp});
            }
            Buttons.push_back(
                {"WInstructions_TFPage8_BPrev", &TZorGameEngine::WInstructions_TFPage8_BPrev_MouseUp});
            Buttons.push_back(
                {"WInstructions_TFPage8_BClose", &TZorGameEngine::WInstructions_BClose_MouseUp});
        }
        for (const TButton& Button : Buttons) {
            // The first button under the mouse wins and ends the search, so one press runs at most
            // one handler.
            if (Inside(ScreenRect(*InterfaceEngine, "WInstructions", Button.Control), MousePos)) {
                // The selection window has to go first: WInstructions_BClose_MouseUp hides
                // whatever is on top, which must by then be the instructions window.
                InterfaceEngine->HideTopModal();
                (this->*Button.Handler)();
                return;
            }
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_PlayDemo");
    }
}
