/*
 * Steps a cursor, Current, through the script in Commands and keeps the live things it makes in
 * Objects. On a tick the objects are advanced first; then the elements that have come due are run
 * by CreateEvent, which adds objects, changes them or calls the dialog services. Element times
 * count from TimeBase, which is set anew by the start, a skip, a pause that is reached and a press
 * that ends a pause. Moves and fades are set up when an element runs and carried on by later
 * ticks, while drawing only reads the objects. Start has to come before the first tick, because it
 * sets the times that the first step is measured from.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/Base.h"
#include "game/campaign/DialogEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Playing a dialog script: the elements run as their times come, the live objects move,
// fade and draw, and presses end pauses or jump to the skip point.

namespace {

// Names that scripts give to files are bare names below the data folder.
const std::string& BareName(const std::string& Name) {
    // The throw is caught in CreateEvent or ChangePicture, so a bad name costs that one element
    // and the script plays on.
    if (!IsBareFileName(Name)) {
        throw std::invalid_argument("not a bare file name: " + Name);
    }
    // The result is the argument itself, not a copy, so it lives only as long as the caller's
    // string.
    return Name;
}

int32_t Nearest(double Value) {
    return ZorRound(Value);
}

const char* BoolText(bool Value) {
    return Value ? "true" : "false";
}

// A move ends: the object stands at P, and a control goes there with it.
void SettleAt(TDialogObject& O, TPoint P) {
    // Pos holds the whole pixels that are drawn, PosX and PosY the fractions gathered between
    // ticks; all are set here so that they agree.
    O.Moving = false;
    O.Pos = P;
    O.PosX = P.X;
    O.PosY = P.Y;
    // For an interface object the ID is the name of the control, which draws itself and so has to
    // be told its place.
    if (O.Kind == okInterface) {
        DialogServices().SetProperty(O.ID, "Left", std::to_string(P.X));
        DialogServices().SetProperty(O.ID, "Top", std::to_string(P.Y));
    }
}

// A fade ends at Alpha, for a control too.
void SettleAlpha(TDialogObject& O, uint8_t Alpha) {
    O.Fading = false;
    O.Alpha = Alpha;
    O.AlphaValue = Alpha;
    if (O.Kind == okInterface) {
        DialogServices().SetProperty(O.ID, "Alpha", std::to_string(Alpha));
    }
}

} // namespace

// Widens a 32-bit label time to the 64-bit tick nearest to Now. With Now at 4294967290 and a label
// time of 10, the unsigned difference wraps to 16, and the result is 4294967306. A label time
// slightly before Now gives a negative difference and so a tick in the past. It holds for label
// times less than 2^31 ticks away from Now.
int64_t LabelTimeToTick(uint32_t LabelTime, int64_t Now) {
    // The labels run on the tick cut to 32 bits; the difference is taken in that clock.
    const auto Delta = static_cast<int32_t>(LabelTime - static_cast<uint32_t>(Now));
    return Now + Delta;
}

void TDialog::Start(int64_t StartTime) {
    // Set before the first element runs, since CreateEvent takes Now as the start time of an
    // effect and for the delay of a balloon.
    Now = StartTime;
    LastTickTime = StartTime;
    Current = 0;
    // The first element runs at once, whatever its time; an empty script runs nothing.
    if (!Commands.empty()) {
        // Run by hand, because TickTimer looks only at the element after Current.
        CreateEvent();
    }
    TimeBase = StartTime;
    MouseToInterface = true;
    DialogServices().SetProperty("WGame_BMenu", "Enabled", "False");
}

// Only the cursor and the time base change: the elements passed over are not run, and the objects
// already made stay.
void TDialog::Skip(int64_t Time) {
    Current = SkipIndex;
    TimeBase = Time;
}

void TDialog::TickTimer(int64_t ANow) {
    try {
        Now = ANow;
        // Objects move before new elements run, so an object made in this tick is not advanced by
        // time that passed before it existed.
        TickObject(ANow);
        const TDialogList* At = Command(Current);
        // Only a pause with time 0 holds the script; one with another time lets the elements after
        // it come due by themselves. The return also keeps a script that ends in such a pause from
        // finishing before the press.
        if (At && At->Code == dcPause && At->Time == 0) {
            return; // waits for a press
        }
        // The size is made signed before 1 is taken off, so an empty script gives -1 and ends at
        // once instead of wrapping to a huge number. The test stands before the loop, so after the
        // last element has run the state changes on the next tick, not in the same one.
        if (Current >= static_cast<int64_t>(Commands.size()) - 1 && Game) {
            Game->State = TGameState::AfterDialog;
        }
        // One tick may run several elements, in script order. The first that is not yet due stops
        // the loop, even if a later one has a smaller time.
        while (const TDialogList* Next = Command(int64_t{Current} + 1)) {
            // An element with time 500 runs on the first tick where more than 500 ms have passed,
            // not at exactly 500.
            if (Now - TimeBase <= Next->Time) {
                break;
            }
            ++Current;
            // Times after a pause count from the moment it is reached: an element with time 200
            // behind it comes due just over 200 ms later.
            if (Next->Code == dcPause) {
                TimeBase = Clock().NowMs();
            }
            CreateEvent();
        }
    } catch (const std::exception&) {
        LogError("TDialog.TickTimer");
    }
}

void TDialog::CreateEvent() {
    const TDialogList* Found = Command(Current);
    if (!Found) {
        return;
    }
    // The element is copied: a command may grow the lists it reads from.
    const TDialogList Item = *Found;
    // ChangePicture gets the index rather than the copy, and looks the element up again.
    const int32_t Index = Current;
    IDialogServices& S = DialogServices();
    try {
        switch (Item.Code) {
        case dcCreatePicture: {
            // Name check and loading come before the object is added, so if either throws, no
            // object without a picture is left in the list.
            S.LoadPicture(BareName(Item.FileName));
            TDialogObject Object;
            Object.Kind = okPicture;
            Object.ID = Item.ID;
            Object.Picture = Item.FileName;
            Object.AnimeFiles = Item.AnimeFiles;
            Object.Alpha = Item.Alpha;
            Object.AlphaValue = Item.Alpha;
            Object.Visible = Item.Visible;
            Object.Pos = Item.Pos;
            Object.PosX = Item.Pos.X;
            Object.PosY = Item.Pos.Y;
            Objects.push_back(std::move(Object));
            break;
        }
        case dcChangePicture: {
            const int32_t Object = FindObject(Item.ID);
            // A change for an ID that no object has is passed over without a log entry.
            if (Object >= 0) {
                ChangePicture(Object, Index);
            }
            break;
        }
        case dcPlaySound:
            // Here the ID is no name but a number written as text, and an empty one stands for 0.
            S.PlaySoundEvent(Item.FileName, Item.Caption == "Periodic",
                             Item.ID.empty() ? 0 : ZorStrToInt(Item.ID));
            break;
        case dcStopSound:
            S.StopSound(Item.FileName);
            break;
        case dcPlayMusic:
            // One track is remembered: a second play element without a stop between them replaces
            // it with the track that the dialog itself had started.
            SavedMusic = S.CurrentMusic();
            S.ChangeMusic(BareName(Item.FileName));
            break;
        case dcStopMusic:
            S.ChangeMusic(SavedMusic.empty() ? SavedMusic : BareName(SavedMusic));
            break;
        case dcCreateEffect: {
            // The list's name is built from the file name in the same way when the effect is
            // ticked, drawn, restarted and deleted, so all these places must change together.
            const std::string List = BareName(Item.FileName) + "List";
            TDialogObject Object;
            Object.Kind = okEffect;
            Object.ID = Item.ID;
            Object.Picture = Item.FileName;
            Object.Pos = Item.Pos;
            Object.Visible = Item.Visible;
            Objects.push_back(std::move(Object));
            // Two effects of the same file share one list, so it is added only when it is not
            // there yet.
            if (!S.EffectListExists(List)) {
                S.AddEffectList(List);
            }
            S.AddEffectToList(Item.FileName, List, Item.FileName, Now, Item.Pos.X, Item.Pos.Y);
            break;
        }
        case dcDeleteEffect:
            // Only the list is deleted. The object stays in Objects, and ticking and drawing pass
            // it over because they ask first whether its list exists.
            if (S.EffectListExists(Item.FileName + "List")) {
                S.DeleteEffectList(Item.FileName + "List");
            }
            break;
        case dcChangeInterfaceObject:
            try {
                // The first change of a control makes an object that stands for it, so that moves
                // and fades have a place to keep their state; later changes find it again by the
                // control's name.
                int32_t Object = FindObject(Item.InterfaceObject);
                if (Object < 0) {
                    TDialogObject Created;
                    Created.Kind = okInterface;
                    Created.ID = Item.InterfaceObject;
                    Created.Picture = Item.FileName;
                    Created.Pos = Item.Pos;
                    Created.PosX = Item.Pos.X;
                    Created.PosY = Item.Pos.Y;
                    Created.Alpha = Item.Alpha;
                    Created.AlphaValue = Item.Alpha;
                    Created.Visible = Item.Visible;
                    Objects.push_back(std::move(Created));
                    Object = static_cast<int32_t>(Objects.size()) - 1;
                }
                ChangePicture(Object, Index);
            } catch (const std::exception&) {
                // A control that refuses a change leaves the rest of the script playing.
            }
            break;
        case dcCreateButton: {
            TDialogObject Button;
            Button.Kind = okButton;
            Button.InterfaceObject = Item.InterfaceObject;
            if (S.ControlExists(Item.InterfaceObject)) {
                const std::string Parent = S.GetProperty(Item.InterfaceObject, "ParentName");
                // A control's place is relative to its parent, so the two are added. With the
                // parent at 100, the control at 20 and a width of 50, the rectangle runs from 120
                // to 170. It is worked out once, here, and does not follow a control that moves
                // later.
                const int32_t Left = ValInt(S.GetProperty(Parent, "Left")) +
                                     ValInt(S.GetProperty(Item.InterfaceObject, "Left"));
                const int32_t Top =
                    ValInt(S.GetProperty(Parent, "Top")) + ValInt(S.GetProperty(Item.InterfaceObject, "Top"));
                Button.ClickRect = {Left, Top, Left + ValInt(S.GetProperty(Item.InterfaceObject, "Width")),
                                    Top + ValInt(S.GetProperty(Item.InterfaceObject, "Height"))};
                Button.Visible = Item.Visible;
            }
            Objects.push_back(std::move(Button));
            break;
        }
        case dcSendMessage:
            SendMessage(Item);
            break;
        case dcCreateBump: {
            // These references point into Item, the local copy, so they stay valid while Objects
            // grows below.
            const std::string& Bump = BareName(Item.FileName);
            const std::string& Light = BareName(Item.BlikName);
            // The "Basic" surfaces are the sources and have to exist first. From them come the
            // working copies: DrawOneObject refills the bump copy on each draw, and the one ending
            // in "buffer" receives the lit picture.
            S.LoadPicture(Bump, Bump + "Basic");
            S.ConvertToNormalMap(Bump + "Basic");
            S.LoadPicture(Light, Light + "Basic");
            S.CopySurface(Bump, Bump + "Basic");
            S.CopySurface(Light, Light + "Basic");
            S.CopySurface(Bump + "buffer", Light);
            TDialogObject Object;
            Object.Kind = okBump;
            Object.ID = Item.ID;
            Object.Picture = Bump;
            Object.LightPicture = Light;
            Objects.push_back(std::move(Object));
            break;
        }
        case dcDeleteBump:
            // The same five names that dcCreateBump makes. The object stays, and DrawOneObject
            // skips it once the surfaces are gone.
            for (const std::string& Name : {Item.FileName, Item.FileName + "Basic", Item.BlikName,
                                            Item.BlikName + "Basic", Item.FileName + "buffer"}) {
                S.DeleteSurface(Name);
            }
            break;
        // A pause lands here too: it needs no action of its own, since TickTimer and MouseDown
        // deal with it.
        default:
            break;
        }
    } catch (const std::exception&) {
        LogError("TDialog.CreateEvent");
    }
}

void TDialog::SendMessage(const TDialogList& Item) {
    IDialogServices& S = DialogServices();
    // The ID picks the message, and the other fields carry its arguments, with a meaning that
    // differs from message to message. An unknown ID does nothing.
    if (Item.ID == "DrawPersInLigth") {
        S.LoadPicture("Pers1_1_InMap.png");
        S.LoadPicture("pers1_1.png");
        S.Draw("pers1_1.png", Item.BlikName, 400, 12, 255);
        S.Draw("pers1_1.png", "map_back_0.jpg", 400, 12, 170);
    } else if (Item.ID == "GetMouseDownInterface") {
        // Visible serves as the on or off value; MouseDown reads the flag before it hands a press
        // to the shop's windows.
        MouseToInterface = Item.Visible;
    } else if (Item.ID == "ShowMrak") {
        S.ShowMrak();
    } else if (Item.ID == "AddCoins") {
        if (Game) {
            // Caption holds the amount as a number in text. The label is rewritten right after the
            // sum, so that the shop shows the new total.
            Game->Player.TotalCoins += ZorStrToInt(Item.Caption);
            S.SetProperty("WShop_LCoinsCount", "Caption", std::to_string(Game->Player.TotalCoins));
        }
    }
}

void TDialog::ChangePicture(int32_t ObjectIndex, int32_t CommandIndex) {
    try {
        const TDialogList* Found = Command(CommandIndex);
        if (!Found || ObjectIndex < 0 || static_cast<size_t>(ObjectIndex) >= Objects.size()) {
            return;
        }
        const TDialogList& C = *Found;
        IDialogServices& S = DialogServices();
        if (C.Type == "Bump" && C.HasVisible && C.Visible) {
            S.CalcFrameFactor();
        }
        // This goes by the type written in the command, not by the object's kind. An effect shown
        // again has its particles cleared and starts over from the present time.
        if (C.Type == "Effect" && C.HasVisible && C.Visible && S.EffectListExists(C.FileName + "List")) {
            const std::string List = C.FileName + "List";
            const int32_t Count = S.EffectSystemCount(C.FileName, List);
            for (int32_t I = 0; I < Count; ++I) {
                // Each system has its own guard, so one that fails is logged and the others are
                // still cleared.
                try {
                    S.ClearEffectSystem(C.FileName, List, I);
                } catch (const std::exception&) {
                    LogError("TDialog.ChangePicture (" + std::to_string(ObjectIndex) + ", " +
                             std::to_string(CommandIndex) + ")  - ParticleSystems[" + std::to_string(I) +
                             "].Clear");
                }
            }
            // A count of 0 still restarts the effect; only a negative count does not.
            if (Count >= 0) {
                S.RestartEffect(C.FileName, List, Clock().NowMs());
            }
        }
        TDialogObject& Object = Objects[static_cast<size_t>(ObjectIndex)];
        // Must be set before StartMove, which adds it to TimeBase to get the start of the move.
        Object.TimeOffset = C.Time;
        // The Has flags tell a value the script gave from a default, so a change without this one
        // leaves the object as it was.
        if (C.HasVisible) {
            Object.Visible = C.Visible;
        }
        if (Object.Kind == okPicture && C.HasFileName) {
            S.LoadPicture(BareName(C.FileName));
            Object.Picture = C.FileName;
        }
        if (Object.Kind == okInterface) {
            // A change of the list can leave the reference Object dangling, so it must not be used
            // after this call; the move and the fade below go by ObjectIndex.
            ChangeInterfaceControl(C); // may append or remove a balloon
        } else if (C.Pos.X != 0 || C.Pos.Y != 0) {
            Object.Pos = C.Pos;
            Object.PosX = C.Pos.X;
            Object.PosY = C.Pos.Y;
        }
        // These points have no Has flag, so zeros mean "not given". A move to 0, 0 works only if
        // its starting point is not 0, 0 as well.
        if (C.PosFrom.X != 0 || C.PosFrom.Y != 0 || C.PosTo.X != 0 || C.PosTo.Y != 0) {
            StartMove(ObjectIndex, C.PosFrom, C.Duration, C.PosTo);
        }
        // In the same way a pair of zeros means no fade; hiding an object needs a starting alpha
        // above 0, such as 255 to 0.
        if (C.AlphaFrom != 0 || C.AlphaTo != 0) {
            StartFade(ObjectIndex, C.AlphaFrom, C.Duration, C.AlphaTo);
        }
    } catch (const std::exception&) {
        LogError("TDialog.ChangePicture (" + std::to_string(ObjectIndex) + ", " +
                 std::to_string(CommandIndex) + ")");
    }
}

void TDialog::ChangeInterfaceControl(const TDialogList& C) {
    IDialogServices& S = DialogServices();
    const std::string& Name = C.InterfaceObject;
    const bool Exists = S.ControlExists(Name);
    if (C.Width != 0 && Exists) {
        S.SetProperty(Name, "Width", std::to_string(C.Width));
    }
    if (C.HasTextShiftLeft) {
        S.SetProperty(Name, "TextShiftLeft", std::to_string(C.TextShiftLeft));
    }
    // Comes after Width, so a full size wins over it; a size with one side 0 is ignored.
    if (C.Size.X != 0 && C.Size.Y != 0) {
        S.SetProperty(Name, "Width", std::to_string(C.Size.X));
        S.SetProperty(Name, "Height", std::to_string(C.Size.Y));
    }
    if (C.HasEnabled) {
        S.SetProperty(Name, "Enabled", BoolText(C.Enabled));
    }
    if (C.HasCaption) {
        if (C.Caption.empty()) {
            S.SetProperty(Name, "Caption", " ");
        } else if (Exists) {
            // Dialog texts live in caption-holding controls, so they follow the language.
            S.SetProperty(Name, "Caption", S.GetProperty(C.Caption, "Caption"));
            uint32_t End = 0;
            // Asked only after the caption is set, since the end of the typing belongs to the new
            // text. The label gives it in the 32-bit clock, so it is widened before the game keeps
            // it.
            if (Game && S.TypingLabelEnd(Name, Now, End)) {
                Game->DialogPrinting = true;
                Game->DialogPrintEnd = LabelTimeToTick(End, Now);
            }
        }
    }
    if (!C.PictureOutputMode.empty() && Exists) {
        S.SetProperty(Name, "PictureOutputMode", C.PictureOutputMode);
    }
    if (C.HasVisible) {
        S.SetProperty(Name, "Visible", BoolText(C.Visible));
    }
    if (C.Pos.X != 0 || C.Pos.Y != 0) {
        S.SetProperty(Name, "Left", std::to_string(C.Pos.X));
        S.SetProperty(Name, "Top", std::to_string(C.Pos.Y));
    }
    if (C.Corner.empty()) {
        return;
    }
    const std::string BalloonID = Name + "_";
    // A change that leaves the control hidden takes its balloon picture away.
    if (!C.Visible) {
        const int32_t Balloon = FindObject(BalloonID);
        if (Balloon >= 0) {
            Objects.erase(Objects.begin() + Balloon);
        }
        return;
    }
    // Read back from the control, so a width or size set above already counts.
    const int32_t W = ValInt(S.GetProperty(Name, "Width"));
    const int32_t H = ValInt(S.GetProperty(Name, "Height"));
    int32_t X = C.Pos.X;
    int32_t Y = C.Pos.Y;
    // Only the place depends on the corner, and an unknown one leaves the balloon at Pos. For a
    // control at 100, 50 that is 200 wide and 80 high, "LT" gives 60, 68, "RD" gives 315, 50 and
    // "DR" gives 100, 145.
    if (C.Corner == "LT") {
        X -= 40;
        Y += 18;
    } else if (C.Corner == "LD") {
        X -= 41;
    } else if (C.Corner == "RD" || C.Corner == "RT") {
        X += W + 15;
    } else if (C.Corner == "TR" || C.Corner == "TL") {
        Y -= 42;
    } else if (C.Corner == "DR" || C.Corner == "DL") {
        Y += H + 15;
    }
    TDialogObject Balloon;
    Balloon.Kind = okPicture;
    Balloon.ID = BalloonID;
    Balloon.Picture = "W_" + C.Corner + ".png";
    Balloon.Pos = {X, Y};
    Balloon.PosX = X;
    Balloon.PosY = Y;
    Balloon.Alpha = 255;
    Balloon.AlphaValue = 255;
    Balloon.Visible = true;
    if (C.PictureOutputMode == "omEffect") {
        // Draw leaves the balloon out until half a second has passed.
        Balloon.ShowTime = Now + 500;
    }
    Objects.push_back(std::move(Balloon));
}

void TDialog::StartMove(int32_t ObjectIndex, TPoint PosFrom, int32_t ADuration, TPoint PosTo) {
    if (ObjectIndex < 0 || static_cast<size_t>(ObjectIndex) >= Objects.size()) {
        return;
    }
    TDialogObject& O = Objects[static_cast<size_t>(ObjectIndex)];
    O.MoveFrom = PosFrom;
    O.MoveTo = PosTo;
    O.Duration = ADuration;
    if (ADuration <= 0) {
        // Without a duration the object stands at the target at once.
        SettleAt(O, PosTo);
        return;
    }
    O.Moving = true;
    // The object sets off from where it stands; PosFrom only goes into the speed, and settling at
    // the end puts it exactly on the target.
    O.PosX = O.Pos.X;
    O.PosY = O.Pos.Y;
    // Counted from the time the element was due, not from the tick that ran it, so a late tick
    // does not push back the end.
    O.MoveStart = O.TimeOffset + TimeBase;
    O.MoveEnd = O.MoveStart + ADuration;
    // Pixels per second, made a double first so the division keeps its fraction. From 100 to 400
    // in 1500 ms gives 200, which is 3.2 pixels for a step of 16 ms.
    O.SpeedX = static_cast<double>(PosTo.X - PosFrom.X) / ADuration * 1000;
    O.SpeedY = static_cast<double>(PosTo.Y - PosFrom.Y) / ADuration * 1000;
}

void TDialog::StartFade(int32_t ObjectIndex, uint8_t AlphaFrom, int32_t ADuration, uint8_t AlphaTo) {
    if (ObjectIndex < 0 || static_cast<size_t>(ObjectIndex) >= Objects.size()) {
        return;
    }
    TDialogObject& O = Objects[static_cast<size_t>(ObjectIndex)];
    O.FadeFrom = AlphaFrom;
    O.FadeTo = AlphaTo;
    O.Duration = ADuration;
    // Also keeps a duration of 0 out of the division below.
    if (ADuration <= 0) {
        SettleAlpha(O, AlphaTo);
        return;
    }
    O.Alpha = AlphaFrom;
    O.AlphaValue = AlphaFrom;
    O.Fading = true;
    // Unlike a move, a fade counts from the clock at this moment.
    O.FadeStart = Clock().NowMs();
    O.FadeEnd = O.FadeStart + ADuration;
    // Alpha steps per second, negative when fading out: 0 to 255 in 510 ms gives 500, or 8 for a
    // step of 16 ms.
    O.AlphaSpeed = (static_cast<double>(AlphaTo) - AlphaFrom) / ADuration * 1000;
}

void TDialog::TickObject(int64_t ANow) {
    const int64_t Step = ANow - LastTickTime;
    // Stored before the objects run, so a tick that fails halfway does not have its time counted
    // again by the next one.
    LastTickTime = ANow;
    try {
        // Indexes, not references: nothing here changes the list, but it stays safe if so.
        for (size_t I = 0; I < Objects.size(); ++I) {
            TickOneObject(Objects[I], ANow, Step);
        }
    } catch (const std::exception&) {
        LogError("TDialog.TickObject");
    }
}

void TDialog::TickOneObject(TDialogObject& O, int64_t ANow, int64_t Step) {
    IDialogServices& S = DialogServices();
    if (O.Kind == okEffect && S.EffectListExists(O.Picture + "List")) {
        S.UpdateEffectList(O.Picture + "List", ANow);
    }
    if (!O.AnimeFiles.empty() && O.NextFrameTime < ANow && !O.Frames.empty()) {
        if (O.FrameIndex < 0 || static_cast<size_t>(O.FrameIndex) >= O.Frames.size()) {
            O.FrameIndex = 0;
        }
        const TOneAnime& Frame = O.Frames[static_cast<size_t>(O.FrameIndex)];
        O.Picture = Frame.Picture;
        // Counted from this tick rather than from when the frame was due, so after a long delay
        // the animation goes on with the next frame instead of racing through those it missed.
        O.NextFrameTime = ANow + Frame.Duration;
        O.FrameIndex = (O.FrameIndex + 1) % static_cast<int32_t>(O.Frames.size());
    }
    if (O.Moving) {
        // The fraction is kept here from tick to tick. If the rounded Pos were added to instead,
        // steps of 3.2 pixels would become 3 and the object would lag behind.
        O.PosX += static_cast<double>(Step) * O.SpeedX / 1000;
        O.PosY += static_cast<double>(Step) * O.SpeedY / 1000;
        const TPoint Old = O.Pos;
        O.Pos = {Nearest(O.PosX), Nearest(O.PosY)};
        if (O.Kind == okInterface) {
            // The control is told only about a coordinate that has changed by a whole pixel.
            if (O.Pos.X != Old.X) {
                S.SetProperty(O.ID, "Left", std::to_string(O.Pos.X));
            }
            if (O.Pos.Y != Old.Y) {
                S.SetProperty(O.ID, "Top", std::to_string(O.Pos.Y));
            }
        }
        // Less than 10 pixels from the target counts as arrived, so a fast object does not step
        // past it. A move of 5 pixels therefore ends on its first small step.
        if ((O.MoveEnd > 0 && O.MoveEnd < ANow) || PointsDistance(O.Pos, O.MoveTo) < 10) {
            SettleAt(O, O.MoveTo);
        }
    }
    if (O.Fading) {
        O.AlphaValue += static_cast<double>(Step) * O.AlphaSpeed / 1000;
        // Held to a byte's range, so that a long frame cannot wrap it.
        O.Alpha = static_cast<uint8_t>(std::clamp(Nearest(O.AlphaValue), 0, 255));
        if (O.Kind == okInterface) {
            S.SetProperty(O.ID, "Alpha", std::to_string(O.Alpha));
        }
        // A difference below 20 is closed at once: a fade from 255 to 240 is over on its first
        // tick, whatever its duration.
        if ((O.FadeEnd > 0 && O.FadeEnd < ANow) || std::abs(int32_t{O.Alpha} - int32_t{O.FadeTo}) < 20) {
            SettleAlpha(O, O.FadeTo);
        }
    }
}

void TDialog::Draw(const std::string& Surface, int64_t ANow) {
    try {
        // List order is drawing order, so an object made later lies over the earlier ones.
        for (const TDialogObject& O : Objects) {
            if (O.Visible && O.ShowTime < ANow) {
                DrawOneObject(O, Surface, ANow);
            }
        }
    } catch (const std::exception&) {
        // A picture that cannot be drawn leaves the frame as it is.
    }
}

void TDialog::DrawOneObject(const TDialogObject& O, const std::string& Surface, int64_t ANow) {
    IDialogServices& S = DialogServices();
    switch (O.Kind) {
    case okPicture:
        S.Draw(O.Picture, Surface, O.Pos.X, O.Pos.Y, O.Alpha);
        break;
    case okBump:
        // Any of the four may have been deleted by dcDeleteBump while the object is still in the
        // list.
        if (S.SurfaceExists(O.Picture + "Basic") && S.SurfaceExists(O.Picture) &&
            S.SurfaceExists(O.LightPicture) && S.SurfaceExists(O.Picture + "buffer")) {
            // The texture scrolls one pixel every 60 ms under the light.
            S.DrawFlatTile(O.Picture + "Basic", O.Picture, 0, static_cast<int32_t>((ANow / 60) % 600));
            S.DrawBumpFlat(O.Picture, O.LightPicture, O.Picture + "buffer", 400, 300);
            S.Draw(O.Picture + "buffer", Surface, 0, 0, 255);
        }
        break;
    case okEffect:
        if (S.EffectListExists(O.Picture + "List")) {
            S.DrawEffectList(O.Picture + "List", Surface, ANow);
        }
        break;
    default:
        break; // controls draw with their windows
    }
}

bool TDialog::MouseDown(const void*, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    try {
        bool Result = false;
        for (const TDialogObject& O : Objects) {
            if (O.Kind != okButton || !PointInRect(O.ClickRect, {X, Y})) {
                continue;
            }
            if (O.InterfaceObject == "WGame_BSkip" || O.InterfaceObject == "WMap_BSkip") {
                // Returns at once, so that the same press does not also end a pause at the new
                // place.
                Skip(Clock().NowMs());
                return false;
            }
            Result = true;
            break;
        }
        // K is the distance from Current to the pause that the press may end. A timed pause can be
        // ended one element early: with Current at 4 and the pause at 5, K is 1 and Current
        // becomes 6. A pause with time 0 has to be reached first.
        int32_t K = 0;
        if (IsPause(Current)) {
            K = 0;
        } else if (const TDialogList* Next = Command(int64_t{Current} + 1);
                   Next && Next->Code == dcPause && Next->Time >= 1) {
            K = 1;
        } else {
            return Result;
        }
        const TDialogList& Pause = Commands[static_cast<size_t>(Current + K)];
        // A press ends the pause only with a button it lists, inside its rectangle and with
        // SelectOnFish at -1; any other press changes nothing in the script.
        const bool Listed = std::find(Pause.Mouse.begin(), Pause.Mouse.end(), Button) != Pause.Mouse.end();
        if (!Listed || !PointInRect(Pause.MouseDownRect, {X, Y}) || Pause.SelectOnFish != -1) {
            return Result;
        }
        if (Game) {
            // The press also acts on what lay under the dialog, chosen by the state before it. The
            // shop gets press and release together, which makes a whole click.
            if (Game->PrevState == TGameState::GamePlay) {
                if (Button == TMouseButton::Left) {
                    Game->LeftMouseDownInGame();
                } else if (Button == TMouseButton::Right) {
                    Game->RightMouseDownInGame();
                }
            } else if (Game->PrevState == TGameState::Shop && MouseToInterface) {
                DialogServices().InterfaceMouseDown(Button, Shift, X, Y);
                DialogServices().InterfaceMouseUp(Button, Shift, X, Y);
            }
        }
        Current = Current + K + 1;
        // The elements that follow count their times from the press.
        TimeBase = Clock().NowMs();
        return Result;
    } catch (const std::exception&) {
        return false;
    }
}
