/*
 * Connects the dialog player to the running game: it starts a dialog, feeds it ticks, presses and
 * draws while it plays, and decides where the game goes when it ends. TGame::StartDialog puts a
 * new TDialog into Level.Dialog, remembers the current state in PrevState and switches to the
 * Dialog state. The _Dialog handlers then work on whatever dialog the level holds, and the
 * AfterDialog tick picks the next state from the dialog's name and kind. Effects on the screen,
 * windows and sound go through DialogServices(), which yields the engines of the main form unless
 * a replacement is installed.
 */
#include "engine/core/FileFolder.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorSound.h"
#include "engine/core/ZorTimer.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/campaign/DialogEngine.h"
#include "game/shell/BalloonLabel.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"

#include <stdexcept>

// The main form's side of the dialogs: the engines the player works on, the states
// Dialog and AfterDialog, the skip buttons and the starter.

namespace {

// The player's services on the main form's engines.
class TGameDialogServices : public IDialogServices {
public:
    // Goes through the form and not the surface engine, because the form picks between a plain
    // file and the packed file folder.
    void LoadPicture(const std::string& FileName, const std::string& SurfaceName) override {
        Form().LoadSurfFromFileOrFileFolder(FileName, SurfaceName);
    }
    bool SurfaceExists(const std::string& Name) override { return Surfaces().GetSurfaceIndex(Name) >= 0; }
    void DeleteSurface(const std::string& Name) override { Surfaces().DeleteSurface(Name); }
    void CopySurface(const std::string& Name, const std::string& Source) override {
        Surfaces().CreateSurfaceAsCopy(Name, Source);
    }
    void ConvertToNormalMap(const std::string& Name) override { Surfaces().ConvertSurfaceToNormalMap(Name); }
    void Draw(const std::string& Source, const std::string& Dest, int32_t X, int32_t Y,
              uint8_t Alpha) override {
        Surfaces().Draw(Source, Dest, X, Y, Alpha, 0, 0, nullptr, true, 1);
    }
    void DrawFlatTile(const std::string& Source, const std::string& Dest, int32_t DX, int32_t DY) override {
        Surfaces().DrawFlatTile(Source, Dest, DX, DY, true, 1);
    }
    void DrawBumpFlat(const std::string& Bump, const std::string& Light, const std::string& Dest,
                      int32_t LightX, int32_t LightY) override {
        Surfaces().DrawBumpFlat(Bump, Light, Dest, 0, 0, LightX, LightY, nullptr, true, 1);
    }

    bool EffectListExists(const std::string& List) override {
        return Surfaces().GetEffectListIndex(List) >= 0;
    }
    void AddEffectList(const std::string& List) override { Surfaces().AddEffectList(List); }
    void DeleteEffectList(const std::string& List) override { Surfaces().DeleteEffectList(List); }
    void AddEffectToList(const std::string& Effect, const std::string& List, const std::string& Template,
                         int64_t Time, int32_t X, int32_t Y) override {
        // Times travel as 64 bits in the dialog and as 32 bits in the effect engine. The cast
        // keeps the low 32 bits, so 4294967301 becomes 5. Adding, updating, drawing and restarting
        // cut the time in the same way, which keeps their times comparable.
        Surfaces().AddEffectToList(Effect, List, Template, static_cast<uint32_t>(Time), X, Y);
    }
    void UpdateEffectList(const std::string& List, int64_t Time) override {
        Surfaces().UpdateEffectList(List, static_cast<uint32_t>(Time));
    }
    void DrawEffectList(const std::string& List, const std::string& Dest, int64_t Time) override {
        Surfaces().DrawEffectList(List, Dest, static_cast<uint32_t>(Time), 0, 0);
    }
    // Returns -1 when the effect is not in the list, so a caller can tell a missing effect from
    // one that plays with no systems.
    int32_t EffectSystemCount(const std::string& Effect, const std::string& List) override {
        const TZorParticleEffect* Playing = Surfaces().GetEffectFromList(Effect, List);
        return Playing ? Playing->GetSystemCount() : -1;
    }
    void ClearEffectSystem(const std::string& Effect, const std::string& List, int32_t Index) override {
        const TZorParticleEffect* Playing = Surfaces().GetEffectFromList(Effect, List);
        // Both a missing effect and a null system end here without action. Clearing removes the
        // particles of one system and leaves the effect itself in its list.
        if (TZorParticleSystem* System = Playing ? Playing->GetSystem(Index) : nullptr) {
            System->ClearParticles();
        }
    }
    void RestartEffect(const std::string& Effect, const std::string& List, int64_t Time) override {
        if (TZorParticleEffect* Playing = Surfaces().GetEffectFromList(Effect, List)) {
            Playing->Restart(static_cast<uint32_t>(Time));
        }
    }

    bool ControlExists(const std::string& Name) override { return Windows().GetObjectIndexByName(Name) >= 0; }
    void SetProperty(const std::string& Name, const std::string& Prop, const std::string& Value) override {
        Windows().SetObjectProperty(Name, Prop, Value);
        // The play screen's balloon holds the whole of a new line, whatever the last one was.
        if ((Prop == "Caption" || Prop == "Width") && Name == kPlayBalloonLabel) {
            // The fit comes after the property is set, because it measures the label with its new
            // caption or width.
            FitBalloonLabelToText(Windows(), Name);
        }
    }
    std::string GetProperty(const std::string& Name, const std::string& Prop) override {
        // A missing control reads as an empty string, the same answer as a property that is empty.
        // A caller that must tell them apart asks ControlExists first.
        if (Windows().GetObjectIndexByName(Name) < 0) {
            return {};
        }
        return Windows().GetObjectValue(Name, Prop).AsString();
    }
    // Reports when a label that types its text out will be done. False means that the control is
    // missing, is of another class or is hidden, and End is then left as it was, so the caller may
    // read End only after true.
    bool TypingLabelEnd(const std::string& Name, int64_t Now, uint32_t& End) override {
        const auto* Label = dynamic_cast<const TZorEffectLabel*>(Windows().GetObjectByName(Name));
        if (!Label || !Label->Visible) {
            return false;
        }
        End = Label->OutputEndTime(static_cast<uint32_t>(Now));
        return true;
    }
    void InterfaceMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
        Windows().MouseDown(MouseDownSender, Button, Shift, X, Y);
    }
    void InterfaceMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
        Windows().MouseUp(MouseDownSender, Button, Shift, X, Y);
    }

    void PlaySoundEvent(const std::string& Name, bool Repeating, int32_t RepeatInterval) override {
        // The sound engine is optional: without it the sound calls do nothing and the dialog plays
        // on silently. The main form is not optional, and Form() throws when it is absent.
        if (Sounds) {
            Sounds->AddSoundEffect(Name, 100, -1, Repeating, RepeatInterval, 0, 0, 0, 0, 0);
        }
    }
    void StopSound(const std::string& Name) override {
        if (Sounds) {
            Sounds->StopMusic(false, Name);
        }
    }
    void ChangeMusic(const std::string& Name) override {
        if (!Sounds) {
            return;
        }
        // A piece that is not loaded yet is loaded first, as the title's music is.
        if (!Name.empty() && Sounds->FindMusicByName(Name) < 0) {
            if (Form().FromFileFolder == 1) {
                Sounds->LoadSoundsOrMusicFromFolder(Name, Form().FileFolder.get());
            } else {
                Sounds->LoadSoundsOrMusicFromDir(Name,
                                                 Form().ProgramFolder + "..\\GameFolder\\Data\\Music\\");
            }
        }
        Sounds->ChangeMusic(Name, 1000, 1000, 0, 0);
    }
    // The leading :: is needed: inside the class the plain name means this method, not the global
    // variable.
    std::string CurrentMusic() override { return ::CurrentMusic; }

    void ShowMrak() override { Form().ShowMrak(); }
    void CalcFrameFactor() override {
        if (Timing) {
            Timing->CalcFrameFactor();
        }
    }
    void HideAllWindows() override { Windows().HideModalList(); }
    void ShowWindow(const std::string& Name) override { Windows().ShowModal(Name); }
    void FillSurface(const std::string& Name, uint8_t Value) override {
        Surfaces().FillSurfaceByValue(Name, Value);
    }
    void LoadingScreen(int32_t Percent, int32_t X, int32_t Y) override { LoadSceneTimerProc(Percent, X, Y); }

private:
    // Looks the form up on each call and keeps no pointer, so the services object can exist before
    // the form does. The exception is caught by the handlers below, which log it and drop the rest
    // of their step.
    static TZorGameEngine& Form() {
        if (!ZorGameEngine) {
            throw std::logic_error("no main form");
        }
        return *ZorGameEngine;
    }
    static TZorSurfaceEngine& Surfaces() { return *Form().SurfaceEngine; }
    static TZorInterfaceEngine& Windows() { return *Form().InterfaceEngine; }
};

TGameDialogServices GameServices;
// Not owned. While it is set, it takes the place of GameServices for the callers of
// DialogServices().
IDialogServices* ReplacedServices = nullptr;

// Null when there is no game or the level has no dialog. The level keeps ownership, so the pointer
// is good only until Level.Dialog is assigned again; callers fetch it afresh and do not store it.
TDialog* CurrentDialog() {
    return Game ? Game->Level.Dialog.get() : nullptr;
}

} // namespace

IDialogServices& DialogServices() {
    return ReplacedServices ? *ReplacedServices : GameServices;
}

// Null brings the form's own services back. The object passed in must outlive its use here, since
// just the pointer is kept.
void ReplaceDialogServicesForTests(IDialogServices* Services) {
    ReplacedServices = Services;
}

// Binds handler names to methods of this form. The names are plain strings, so the compiler does
// not notice when one of them no longer matches the name it is looked up by.
void TZorGameEngine::RegisterDialogRoutines(TZorHandlerTable& Table) {
    Table.Add("_TickTimer_Dialog", this, &TZorGameEngine::_TickTimer_Dialog);
    Table.Add("_MouseDown_Dialog", this, &TZorGameEngine::_MouseDown_Dialog);
    Table.Add("_DrawMemorySurface_Dialog", this, &TZorGameEngine::_DrawMemorySurface_Dialog);
    Table.Add("_DrawMemorySurface_AfterDialog", this, &TZorGameEngine::_DrawMemorySurface_AfterDialog);
    Table.Add("_TickTimer_AfterDialog", this, &TZorGameEngine::_TickTimer_AfterDialog);
    Table.Add("WGame_BSkipDialog_MouseDown", this, &TZorGameEngine::WGame_BSkipDialog_MouseDown);
    Table.Add("WGame_BSkipDialog_MouseUp", this, &TZorGameEngine::WGame_BSkipDialog_MouseUp);
    Table.Add("WMap_TFDialog_BSkip_MouseUp", this, &TZorGameEngine::WMap_TFDialog_BSkip_MouseUp);
}

// Loads a dialog, starts it at the form's current time and moves the game into the Dialog state.
// Kind 2 is played on an emptied screen with just the WGame window; other kinds run over the
// present screen with the menu button disabled. DialogName need not match the file: it is the key
// by which _TickTimer_AfterDialog chooses what follows.
void TGame::StartDialog(const std::string& FileName, const std::string& DialogName, int32_t Kind) {
    try {
        if (!ZorGameEngine) {
            throw std::logic_error("no main form");
        }
        TZorGameEngine& Form = *ZorGameEngine;
        auto Dialog = std::make_unique<TDialog>();
        // The raw pointer stays valid after the move below, because the move hands over ownership
        // and not the object. The level holds the dialog before it loads and starts, so
        // CurrentDialog() already finds it during those calls.
        TDialog* Playing = Dialog.get();
        Level.Dialog = std::move(Dialog);
        Playing->LoadDialog(FileName, Form.FromFileFolder == 1, Form.FileFolder.get(), Form.ProgramFolder,
                            "..\\GameFolder\\\\Data\\Dialogs\\");
        Playing->Start(Form.CurrentTime);
        Playing->DialogName = DialogName;
        Playing->Kind = static_cast<uint8_t>(Kind);
        Level.DialogActive = 1;
        // PrevState must be taken before State is overwritten; _TickTimer_AfterDialog returns to
        // it. Both come after loading, so an exception from LoadDialog leaves the game in the
        // state it was in.
        PrevState = State;
        State = TGameState::Dialog;
        IDialogServices& S = DialogServices();
        if (Kind == 2) {
            // The order matters: hiding after showing would take WGame away again.
            S.HideAllWindows();
            S.ShowWindow("WGame");
            // The play screen's level panel belongs to the last level, not to the story: the
            // next level's start shows the panel of its own mode again.
            for (const char* Panel : {"WGame_TFStandart", "WGame_TFUltimate"}) {
                if (S.ControlExists(Panel)) {
                    S.SetProperty(Panel, "Visible", "False");
                }
            }
            // Each frame begins as a copy of BackGround, so filling it with 0 removes the old
            // scene from behind the story.
            S.FillSurface("BackGround", 0);
        } else {
            S.SetProperty("WGame_BMenu", "Enabled", "False");
        }
    } catch (const std::exception&) {
        LogError("TGame.StartDialog (" + FileName + ")");
    }
}

// In episode 3 this plays Dialog_Story_3.xml under the name Dialog_Story_N. The shared name sends
// each of these stories to the map afterwards, while a dialog named Dialog_Story_1 goes straight
// into a level.
void TGame::ShowBeforeMap() {
    StartDialog("Dialog_Story_" + std::to_string(Player.CurrentEpisod) + ".xml", "Dialog_Story_N", 2);
}

void TZorGameEngine::_TickTimer_Dialog() {
    try {
        if (TDialog* Dialog = CurrentDialog()) {
            Dialog->TickTimer(CurrentTime);
        }
        // Zero means that no end is pending. The comparison is strict: with an end of 5000 the
        // caption still counts as typing at 5000 and is released at 5001. Until then
        // _MouseDown_Dialog uses a press to finish the caption.
        if (Game->DialogPrintEnd > 0 && Game->DialogPrintEnd < CurrentTime) {
            Game->DialogPrintEnd = 0;
            Game->DialogPrinting = false;
        }
        // Fetched again because the tick above may have changed which dialog the level holds.
        const TDialog* Dialog = CurrentDialog();
        IDialogServices& S = DialogServices();
        // In the Dialog state this handler keeps the two effect lists moving for these kinds.
        // Either list may be absent, so each is checked before its update.
        if (Dialog && (Dialog->Kind == 1 || Dialog->Kind == 2)) {
            for (const char* List : {"Basic", "Coins"}) {
                if (S.EffectListExists(List)) {
                    S.UpdateEffectList(List, CurrentTime);
                }
            }
        }
        Game->SwitchOnDueCeilingLights(CurrentTime);
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_Dialog");
    }
}

void TZorGameEngine::_MouseDown_Dialog() {
    try {
        if (!Game) {
            return;
        }
        TDialog* Dialog = CurrentDialog();
        const auto Button = static_cast<TMouseButton>(MouseButton);
        // The first press while a caption types ends the typing, and the next one reaches the
        // dialog. The interface gets the first press just when the dialog lets the mouse through
        // to it.
        if (Game->DialogPrinting) {
            // The press completes the typing caption; the dialog does not see it.
            if (Dialog && Dialog->MouseToInterface) {
                DialogServices().InterfaceMouseDown(Button, ShiftState, MousePos.X, MousePos.Y);
            }
            Game->DialogPrinting = false;
            // The end is set to now, not to 0, so the next tick with a later time clears it by the
            // ordinary route.
            Game->DialogPrintEnd = CurrentTime;
            return;
        }
        if (Dialog) {
            Dialog->MouseDown(MouseDownSender, Button, ShiftState, MousePos.X, MousePos.Y);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._MouseDown_Dialog");
    }
}

// Builds the frame from back to front, so the order of the calls is the order of the layers. Kind
// 1 draws the working shop below the dialog; other kinds draw the dialog straight onto the
// background. A missing dialog still gets the background and the windows.
void TZorGameEngine::_DrawMemorySurface_Dialog() {
    try {
        SurfaceEngine->MoveBits("BackGround", "MemorySurface");
        TDialog* Dialog = CurrentDialog();
        if (Dialog && Dialog->Kind == 1) {
            // The shop runs on behind the tutorial; its first customer neither leaves nor
            // recovers meanwhile.
            if (!Game->Persons.empty()) {
                // One below the full value: with an AllTime of 100 the patience is put back to 99
                // in each frame. The check for an empty list protects the access to the first
                // person.
                Game->Persons[0].Patience = Game->Persons[0].AllTime - 1;
            }
            Game->DrawLift();
            Game->DrawPersons(0, true);
            Game->DrawDoor();
            if (Game->Jen.Graph == 0 && !Game->InFrontOfShop(Game->Jen)) {
                Game->DrawJen();
            }
            Game->DrawPictures();
            Game->DrawPersonsAndZones();
            Game->DrawDiscount();
            DrawList("Coins");
            Game->DrawShadow();
            Game->DrawMoneyEffect();
            if (DebugMode == ZorSettings().DebugCode && ShowDebugInfo) {
                Game->DrawAllPath();
            }
            Dialog->Draw("MemorySurface", CurrentTime);
            // The windows go over the dialog, so its buttons stay visible. The progress, the
            // person under the mouse and the High effects follow and lie over the windows.
            InterfaceEngine->DrawInterface();
            Game->DrawProgress();
            Game->DrawPersonUnderMouse();
            DrawList("High");
            return;
        }
        if (Dialog) {
            Dialog->Draw("MemorySurface", CurrentTime);
        }
        InterfaceEngine->DrawInterface();
    } catch (const std::exception&) {
        LogError("TZorGameEngine._DrawMemorySurface_Dialog");
    }
}

// Uses the same picture, so the screen does not change between the last dialog frame and the state
// that follows.
void TZorGameEngine::_DrawMemorySurface_AfterDialog() {
    _DrawMemorySurface_Dialog();
}

// Leaves the dialog by one of three ways, chosen by name: into a level, to the map, or back to the
// state before the dialog. With no dialog the name is empty and the kind 0, which takes the last
// way.
void TZorGameEngine::_TickTimer_AfterDialog() {
    try {
        const TDialog* Dialog = CurrentDialog();
        // Name and kind are copied first, since the calls below may start a level or open the map,
        // and the dialog need not survive that.
        const std::string Name = Dialog ? Dialog->DialogName : std::string();
        const uint8_t Kind = Dialog ? Dialog->Kind : 0;
        IDialogServices& S = DialogServices();
        if (Name == "Dialog_Story_1") {
            S.LoadingScreen(0, 400, 300);
            Game->State = TGameState::Menu;
            Game->StartLevel();
            S.SetProperty("WGame_BSkipDialog", "Visible", "False");
            S.SetProperty("WGame_BNext", "Visible", "False");
        } else if (Name == "Dialog_Story_N") {
            S.SetProperty("WMap_TFStory", "Visible", "True");
            Game->ShowJenInMap = 1;
            Game->ShowMap(false, true);
        } else {
            if (Kind == 1) {
                Game->ShopClosed = false;
                Game->SendJenToKassa = true;
            }
            if (Name == "Dialog_1") {
                Game->InstructionsShown = false;
            }
            Game->State = Game->PrevState;
            // Undoes the disabling done by StartDialog. Without it the menu button would stay dead
            // after the dialog.
            S.SetProperty("WGame_BMenu", "Enabled", "True");
            S.SetProperty("WGame_BSkipDialog", "Visible", "False");
            S.SetProperty("WGame_BNext", "Visible", "False");
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine._TickTimer_AfterDialog");
    }
}

// The skip already happens on the press. If the release arrives too, it runs the same routine, but
// the hint part is passed over because HintStep is 12 by then.
void TZorGameEngine::WGame_BSkipDialog_MouseDown() {
    WGame_BSkipDialog_MouseUp();
}

void TZorGameEngine::WGame_BSkipDialog_MouseUp() {
    try {
        // Steps 1 to 11 jump to 12 and their controls are hidden. Step 0 and steps from 12 on are
        // left alone, and the dialog, if there is one, is skipped in either case.
        if (Game->HintStep > 0 && Game->HintStep < 12) {
            // The first tutorial hints end with the skip.
            DialogServices().SetProperty("WGame_BSkipDialog", "Visible", "False");
            DialogServices().SetProperty("WGame_BNext", "Visible", "False");
            DialogServices().SetProperty("WGame_LDialog1", "Visible", "False");
            Game->HintStep = 12;
        }
        if (TDialog* Dialog = CurrentDialog()) {
            Dialog->Skip(CurrentTime);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WGame_BSkipDialog_MouseUp");
    }
}

// The map's own skip button. It skips the dialog and leaves HintStep untouched.
void TZorGameEngine::WMap_TFDialog_BSkip_MouseUp() {
    try {
        if (TDialog* Dialog = CurrentDialog()) {
            Dialog->Skip(CurrentTime);
        }
    } catch (const std::exception&) {
        LogError("TZorGameEngine.WMap_TFDialog_BSkip_MouseUp");
    }
}
