/*
 * Paints the fixed layers of a level frame, from zones and doors to the clock, onto a named
 * surface. The overloads without a surface forward to the same method with "MemorySurface". What
 * appears depends on state shared across the class: SofitOn decides which parts are dark, while
 * State, MousePos, DragPers and the top window decide highlights, cursor and hints. Drawing also
 * has side effects, since it starts and stops effects in the "Coins" list, sets the cursor picture
 * and loads or deletes surfaces. The layer methods log a standard exception and drop the rest of
 * their own layer for that frame.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameDrawSupport.h"
#include "game/simulation/GameLevelServices.h"

#include <algorithm>

// The fixed parts of the shop scene: the zones (dark while their ceiling light is off,
// with the hover frame, the dirt, the seated customer under the zone's overlay, the
// cleaning pictogram and the bags at a cash desk), the static pictures, the sliding doors,
// the window and lift of some shops, the discount place with its tokens, the shop's
// darkness and the level clock.

using namespace LevelServices;
using namespace SceneDrawing;

namespace {

// Length of one full slide, shared by opening and closing so that both run at the same speed.
constexpr int32_t kDoorMs = 700;
// Hover area of the discount stock; its top left corner is where the place picture is drawn.
const TRect kDiscountPlace{0, 508, 80, 600};

// True for a window anywhere in the modal list, not just the top one, and false while no interface
// engine exists.
bool WindowShown(const std::string& Name) {
    const TZorInterfaceEngine* Engine = ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
    return Engine && Engine->IsInModalList(Name);
}

// The light that darkens a zone's overlay when no customer sits in it.
int32_t OverlayLight(tZoneTypes Type) {
    // The result indexes SofitOn. Zero means that no light governs the zone, so callers must test
    // for it before indexing.
    switch (Type) {
    case ztKassa:
        return 1;
    case ztBegin:
        return 2;
    case ztKabinka:
    case ztHats:
    case ztGlass:
    case ztGlove:
    case ztBiju:
        return 3;
    case ztFootWears:
        return 4;
    default:
        return 0;
    }
}

// States such as Edit and Shop are left out, so the cash desk's own picture is not drawn in them.
bool DrawsKassaParts(TGameState State) {
    return State == TGameState::GamePlay || State == TGameState::Menu || State == TGameState::Lose ||
           State == TGameState::Complete || State == TGameState::Select || State == TGameState::Dialog;
}

// The value limited to the range between 0 and Bound, whichever side of 0 Bound lies.
int32_t Between0And(int32_t Value, int32_t Bound) {
    // std::clamp needs its low bound first, so the bounds swap for a negative Bound: a value of
    // -50 with Bound -30 gives -30.
    return Bound >= 0 ? std::clamp(Value, 0, Bound) : std::clamp(Value, Bound, 0);
}

} // namespace

// Light for a zone's main picture. It differs from OverlayLight for bags, and for pictures, which
// carry their own light number; a number outside 1 to 4 becomes 0, which keeps the SofitOn index
// in range.
int32_t TGame::ZoneLight(const TZones& Zone) {
    switch (Zone.Type) {
    case ztBags:
        return 4;
    case ztPicture:
        return Zone.DrawBlackIndex >= 1 && Zone.DrawBlackIndex <= 4 ? Zone.DrawBlackIndex : 0;
    default:
        return OverlayLight(Zone.Type);
    }
}

// First selects the light of the main picture, otherwise that of the overlay. With light 4 off, a
// ztBags zone therefore gets a dark main picture but an undarkened overlay.
int32_t TGame::ZoneDarkness(const TZones& Zone, bool First) const {
    if (IsDemo()) {
        return 0;
    }
    const int32_t Light = First ? ZoneLight(Zone) : OverlayLight(Zone.Type);
    int32_t Amount = Light > 0 && !SofitOn[Light] ? kDarkness : 0;
    const std::string Top = TopWindow();
    // Another window on top cancels the darkness unless the game menu is among the open windows.
    if (Top != "WGame" && !WindowShown("WGameMenu")) {
        Amount = 0;
    }
    // This must follow the reset above, which would otherwise clear it. It darkens every zone
    // outside demo mode, even one that no light governs.
    if (State == TGameState::Menu && Top == "WBeforeLevel") {
        Amount = kDarkness;
    }
    return Amount;
}

// A negative Index draws all installed zones and any other value just that one. Edit state ignores
// both limits, so hidden zones can be selected. Zones are painted in list order, so a later one
// covers an earlier one where they overlap.
void TGame::DrawZones(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList,
                      int32_t Index) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        const int64_t Now = FrameTime();
        const bool Edit = State == TGameState::Edit;
        // The bound is checked against Persons rather than PersonList, because the carried
        // customer's WantZone is read from Persons below.
        const bool Dragged = DragPers[0] >= 0 && static_cast<size_t>(DragPers[0]) < Persons.size();
        // Without this effect list the cleaning pictograms are skipped, while the rest of the zone
        // is still drawn.
        const bool CoinsList = Engine->GetEffectListIndex("Coins") >= 0;
        for (size_t Z = 0; Z < ZoneList.size(); ++Z) {
            TZones& Zone = ZoneList[Z];
            if (!Edit && ((Index >= 0 && static_cast<size_t>(Index) != Z) || !Zone.Installed ||
                          (Zone.ID >= 201 && Zone.ID <= 203))) {
                continue;
            }
            if (Edit && static_cast<int32_t>(Z) == Editor.SelZone) {
                const TRect Box{Zone.Rect.Left - 10, Zone.Rect.Top - 10, Zone.Rect.Right + 10,
                                Zone.Rect.Bottom + 10};
                Engine->DrawRectangle(Surface, &Box, kWhite, 150);
            }

            // The first customer assigned to the zone wins. Assignment alone does not mean
            // presence: the customer may still be walking, so InZone and Walking are tested before
            // drawing.
            int32_t Seated = -1;
            for (size_t I = 0; I < PersonList.size(); ++I) {
                if (PersonList[I].ZoneID == Zone.ID) {
                    Seated = static_cast<int32_t>(I);
                    break;
                }
            }
            const tPerson* P = Seated >= 0 ? &PersonList[static_cast<size_t>(Seated)] : nullptr;
            // The filled pictures wait 300 ticks after arrival: with InZoneTime 1000 they can
            // appear from 1300 on.
            const bool Settled = P && P->InZone && !P->Walking && P->InZoneTime + 300 <= Now;
            const bool MouseOver = Inside(MousePos, Zone.Rect);

            // The highlight needs one of three situations: a carried customer who wants this free,
            // clean zone; dirt that nobody is cleaning yet; or an assigned customer of the right
            // type who is not yet in the zone and not waiting for the cash desk.
            int32_t Hover = 0;
            if (State == TGameState::GamePlay && Zone.Type != ztBegin && Zone.Type != ztKassa && MouseOver) {
                const bool ForCarried = Dragged && !Zone.Busy && !Zone.Dirty &&
                                        Zone.Type == Persons[static_cast<size_t>(DragPers[0])].WantZone;
                const bool ToClean = !Dragged && Zone.Dirty && !Zone.Busy && !Zone.Cleaning;
                const bool ToServe =
                    !Dragged && Zone.Busy && P && Zone.Type == P->WantZone && !P->WaitKassa && !P->InZone;
                if (ForCarried || ToClean || ToServe) {
                    Hover = 100;
                }
            }

            const std::string& Main = Zone.Busy && Settled ? Zone.PictureZonaFill : Zone.Picture;
            if (!Main.empty()) {
                const int32_t Dark = ZoneDarkness(Zone, true);
                // A zone with a picture of its own takes its darkness as the hover value, so
                // only zones given by their rectangle show the hover frame.
                Hover = Dark;
                DrawPicture(Main, Surface, Zone.PosPicture.X, Zone.PosPicture.Y, Dark);
                if (DrawsKassaParts(State) && Zone.Type == ztKassa) {
                    // PosKassa is relative to the zone picture, so moving the zone moves its desk
                    // too. The frame comes after the desk to lie on top of it.
                    const int32_t X = Zone.PosPicture.X + Zone.PosKassa.X;
                    const int32_t Y = Zone.PosPicture.Y + Zone.PosKassa.Y;
                    DrawPicture(Zone.PictureKassa, Surface, X, Y, Dark);
                    if (MouseOver && !Zone.PictureKassaFrame.empty() && !Dragged && HintStep >= 11 &&
                        TopWindow() == "WGame") {
                        DrawPicture(Zone.PictureKassaFrame, Surface, X, Y);
                    }
                }
            }
            if (MouseOver && Zone.Type != ztBegin && !Zone.Busy && Zone.Dirty && !Dragged) {
                CursorShift = {0, 0};
                CursorPicture = "CursorClick.png";
            }
            if (Hover == 100 && Zone.Type != ztKassa) {
                DrawPicture(Zone.PictureFrame, Surface, Zone.PosPicture.X, Zone.PosPicture.Y);
            }
            if (Zone.Dirty) {
                if (Zone.DirtKind == 1) {
                    DrawPicture(Zone.PictureHlamM, Surface, Zone.PosPicture.X + Zone.PicturePosHlamM.X,
                                Zone.PosPicture.Y + Zone.PicturePosHlamM.Y, Hover, kWhite);
                } else {
                    DrawPicture(Zone.PictureHlamW, Surface, Zone.PosPicture.X + Zone.PicturePosHlamW.X,
                                Zone.PosPicture.Y + Zone.PicturePosHlamW.Y, Hover, kWhite);
                }
            }

            // The order gives depth: main picture, dirt, customer, then overlay, so the overlay
            // hides the parts of the customer behind it. Drawing the customer before the main
            // picture would cover them up.
            if (P && P->InZone && !P->Walking) {
                DrawPersons(Surface, 1, PersonList, ZoneList, Seated, true);
                const std::string& Over = Settled ? Zone.PictureZonaFill2 : Zone.Picture2;
                DrawPicture(Over, Surface, Zone.PosPicture.X, Zone.PosPicture.Y, Hover, kWhite);
            } else {
                DrawPicture(Zone.Picture2, Surface, Zone.PosPicture.X, Zone.PosPicture.Y,
                            ZoneDarkness(Zone, false));
            }

            if (CoinsList) {
                // The zone's list position makes the effect name unique, so each zone can be
                // started and stopped alone. The EffectRuns test keeps the pictogram from
                // restarting on every frame.
                const std::string Name = "cleaning-" + std::to_string(Z);
                if (Zone.Dirty && !Zone.Cleaning && !Zone.Busy && !LevelComplete &&
                    !EffectRuns(Name, "Coins")) {
                    StartEffect(Name, "Coins", "efPictogramCleaning.xml", Now,
                                Zone.PosPicture.X + Zone.Size.X / 2, Zone.PosPicture.Y + Zone.Size.Y / 2);
                }
                // Stopping is narrower than not starting: a zone that becomes busy, or a completed
                // level, blocks a new pictogram but does not end a running one here.
                if (!Zone.Dirty || Zone.Cleaning) {
                    StopEffect(Name, "Coins");
                }
            }

            if (State != TGameState::Shop) {
                // The three lists are parallel. Taking the shortest keeps every index valid when
                // their lengths differ.
                const size_t Bags =
                    std::min({Zone.PaketsPictures.size(), Zone.PaketsTimes.size(), Zone.PaketsPos.size()});
                for (size_t B = 0; B < Bags; ++B) {
                    // A bag stays hidden until its time has passed. Its position marks the bottom
                    // edge, so the height is subtracted: an offset of 100 with a bag 40 high puts
                    // the top at 60.
                    if (Zone.PaketsTimes[B] < Now) {
                        const TPoint Size = PictureSize(Zone.PaketsPictures[B]);
                        DrawPicture(Zone.PaketsPictures[B], Surface, Zone.PosPicture.X + Zone.PaketsPos[B].X,
                                    Zone.PosPicture.Y + Zone.PaketsPos[B].Y - Size.Y);
                    }
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawZones (" + Surface + ")");
    }
}

void TGame::DrawPictures() {
    DrawPictures("MemorySurface", Pictures);
}

void TGame::DrawPictures(const std::string& Surface, const PicturesArr& PictureList) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        // List order is depth order. The editor's selection box is drawn before its picture and so
        // lies beneath it.
        for (size_t I = 0; I < PictureList.size(); ++I) {
            const TScenePicture& Picture = PictureList[I];
            if (State == TGameState::Edit && Editor.PicturesMode &&
                static_cast<int32_t>(I) == Editor.SelPicture) {
                const TRect Box{Picture.Pos.X, Picture.Pos.Y, Picture.Pos.X + Picture.Size.X,
                                Picture.Pos.Y + Picture.Size.Y};
                Engine->DrawRectangle(Surface, &Box, kWhite, 150);
            }
            DrawPicture(Picture.FileName, Surface, Picture.Pos.X, Picture.Pos.Y);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawPictures (" + Surface + ")");
    }
}

// Computes how far each leaf has moved, from 0 to the leaf width, and the common shift of both.
// With a width of 60, 350 ms after DoorOpenTime gives 30, and 350 ms after DoorCloseTime gives 60
// - 30 = 30.
void TGame::DoorOpening(int64_t Now, int32_t& Open, int32_t& ShiftX, int32_t& ShiftY) const {
    const int32_t W = DoorLSize.X;
    const TPoint Shift = DoorsShift;
    if (Now < DoorOpenTime + kDoorMs) {
        const double K = static_cast<double>(Now - DoorOpenTime) / kDoorMs;
        Open = Round(K * W);
        ShiftX = Round(K * Shift.X);
        ShiftY = Round(K * Shift.Y);
    } else {
        // Before DoorCloseTime K is negative and the results overshoot the fully open values; the
        // limits below bring them back, which is what holds the door open between the two slides.
        const double K = static_cast<double>(Now - DoorCloseTime) / kDoorMs;
        Open = Now < DoorCloseTime + kDoorMs ? W - Round(K * W) : 0;
        ShiftX = Shift.X - Round(K * Shift.X);
        ShiftY = Shift.Y - Round(K * Shift.Y);
    }
    Open = Between0And(Open, W);
    ShiftX = Between0And(ShiftX, Shift.X);
    ShiftY = Between0And(ShiftY, Shift.Y);
    // With neither time set, a small clock value would look like an opening in progress, so the
    // door is forced shut.
    if (DoorOpenTime == 0 && DoorCloseTime == 0) {
        Open = 0;
    }
}

// A leaf slides into the wall beside the doorway: only its part inside the doorway, the
// place of the two closed leaves, is drawn.
void TGame::DrawDoorLeaf(const std::string& Picture, const std::string& Surface, int32_t X, int32_t Y) const {
    // With the doorway at 100 and leaves 60 wide, a left leaf at 70 is cut to 100..130: its
    // columns 30 to 60 are drawn at 100. At 40 it is fully inside the wall and nothing is drawn.
    // Clipping is horizontal only.
    const int32_t Left = std::max(X, DoorsPos.X);
    const int32_t Right = std::min(X + DoorLSize.X, DoorsPos.X + 2 * DoorLSize.X);
    if (Right <= Left) {
        return;
    }
    const TRect Part{Left - X, 0, Right - X, DoorLSize.Y};
    DrawPicture(Picture, Surface, Left, Y, 0, kBlack, &Part);
}

void TGame::DrawDoor() {
    DrawDoor("MemorySurface");
}

void TGame::DrawDoor(const std::string& Surface) {
    try {
        // The view through the doorway goes first so that the leaves can cover it.
        if (!ShopClosed && !PictureIfOpen.empty()) {
            DrawPicture(PictureIfOpen, Surface, PosPictureIfOpen.X, PosPictureIfOpen.Y);
        }
        int32_t Open = 0;
        int32_t SX = 0;
        int32_t SY = 0;
        DoorOpening(FrameTime(), Open, SX, SY);
        // In this mode a closed shop shows the open picture without leaves until the slide has
        // ended. DoorL is a member, so the replacement outlasts this call.
        if (DoorRezim == 1 && ShopClosed) {
            DoorL = DoorLClose;
            if (Open > 0) {
                DrawPicture(PictureIfOpen, Surface, PosPictureIfOpen.X, PosPictureIfOpen.Y);
                return;
            }
        }
        if (ShopClosed && !PictureIfClose.empty()) {
            DrawPicture(PictureIfClose, Surface, PosPictureIfClose.X, PosPictureIfClose.Y);
        }
        const int32_t W = DoorLSize.X;
        // The leaves part by Open in opposite directions while SX moves both the same way. For a
        // doorway at 100, width 60 and Open 30, they stand at 70 and 190.
        const int32_t LeftX = DoorsPos.X - Open + SX;
        const int32_t RightX = DoorsPos.X + W + Open + SX;
        const int32_t Y = DoorsPos.Y + SY;
        if (!ShopClosed && !NotDrawIfOpen) {
            DrawDoorLeaf(DoorL, Surface, LeftX, Y);
            DrawDoorLeaf(DoorR, Surface, RightX, Y);
        } else if (ShopClosed) {
            DrawDoorLeaf(DoorLClose, Surface, LeftX, Y);
            DrawDoorLeaf(DoorRClose, Surface, RightX, Y);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawDoor");
    }
}

void TGame::DrawLift() {
    DrawLift("MemorySurface");
}

void TGame::DrawLift(const std::string& Surface) {
    try {
        // Loads only when the surface is absent, so calling it on every frame does not reload the
        // picture.
        auto Load = [this](const char* Name) {
            if (!SurfaceExists(Name)) {
                LoadPicture(Name);
            }
        };
        if (Player.CurrentEpisod == 7) {
            Load("Shop7_Window.png");
            DrawPicture("Shop7_Window.png", Surface, 0, 30);
        }
        if (Player.CurrentEpisod == 2) {
            for (const char* Name : {"Shop2_lift_dno.png", "Shop2_lift_cabina.png", "Shop2_lift_doorL.png",
                                     "Shop2_lift_doorR.png"}) {
                Load(Name);
            }
        }
        if (LiftExist) {
            // The visible height grows from 70 at LiftOpen 0 through 170 at 50 to 270 at 100.
            // Drawing at 200 - H keeps the lower edge at 200, and the cabin drawn next covers what
            // it overlaps.
            const int32_t H = Round(70 + 200.0 * LiftOpen / 100.0);
            const TRect Part{0, 0, 160, H};
            DrawPicture("Shop2_lift_dno.png", Surface, 49, 200 - H, 0, kBlack, &Part);
            DrawPicture("Shop2_lift_cabina.png", Surface, 45, 0);
            DrawPicture("Shop2_lift_doorL.png", Surface, 81, 35);
            DrawPicture("Shop2_lift_doorR.png", Surface, 81, 35);
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawLift (" + Surface + ")");
    }
}

// Counts discount tokens whose arrival effect is at most 1500 ticks old. DrawDiscount subtracts
// them so that a token does not appear in the stock while it is still flying there.
int32_t TGame::FlyingDiscounts() const {
    TZorSurfaceEngine* Engine = Surfaces();
    if (!Engine) {
        return 0;
    }
    const int64_t Now = FrameTime();
    int32_t Pending = 0;
    for (int32_t N = 0; N <= 10; ++N) {
        const std::string Name = "efDiscountAdd.xml" + std::to_string(N);
        if (!EffectRuns(Name, "Coins")) {
            continue;
        }
        const TZorParticleEffect* Effect = Engine->GetEffectFromList(Name, "Coins");
        // Ticks are compared as the effect engine keeps them, in 32 bits.
        const int32_t Age = static_cast<int32_t>(static_cast<uint32_t>(Now) - Effect->StartTime);
        if (Age <= 1500) {
            ++Pending;
        }
    }
    return Pending;
}

void TGame::DrawDiscount() {
    DrawDiscount("MemorySurface");
}

void TGame::DrawDiscount(const std::string& Surface) {
    try {
        // Both hint parts are hidden on every frame and shown again below only while the hover
        // lasts.
        SetVisible("WGame_TFStandart_LDiscountHint", false);
        SetVisible("WGame_TFStandart_LDiscountHintArrow", false);
        const int64_t Now = FrameTime();
        const int32_t Pending = FlyingDiscounts();
        // With 5 discounts owned and 2 still flying, 3 tokens are drawn.
        const int32_t Landed = Player.Discount - Pending;
        const bool Dark = !SofitOn[1];
        if (Landed > 0) {
            DrawPicture("Shop_Discount_Place.png", Surface, 0, 508, Dark ? kDarkness : 0,
                        Dark ? kBlack : kWhite);
        }
        int32_t Unhappy = 0;
        for (const tPerson& Person : Persons) {
            if (!Person.Walking && Person.Graph == 1 && Mood(Person) < 83) {
                ++Unhappy;
            }
        }
        if (Unhappy > 0 && Player.Discount > 0 && Landed > 0 && !EffectRuns("efDiscountHint.xml", "Coins") &&
            State == TGameState::GamePlay) {
            StartEffect("efDiscountHint.xml", "Coins", "efDiscountHint.xml", Now + 100, 0, 0);
        }
        // Also stops the hint when no discounts are owned, since both counts are then 0.
        if (Unhappy == 0 || Player.Discount == Pending) {
            StopEffect("efDiscountHint.xml", "Coins");
        }

        const bool Over = Inside(MousePos, kDiscountPlace);
        const bool Dragged = DragPers[0] >= 0;
        const bool InPlay = State == TGameState::GamePlay;
        const std::string Top = TopWindow();
        // Leaving the area resets the timer, so the hint needs a fresh hover of more than 1000
        // ticks.
        if (!Over) {
            DiscountHoverTime = 0;
        }
        // The hover handling sits inside the loop, so an empty stock gives neither cursor nor
        // hint. Tokens are 14 pixels apart, starting at -12, and each is painted over the one
        // before.
        for (int32_t Q = 1; Q <= Landed; ++Q) {
            int32_t Amount = 0;
            if (InPlay && Over) {
                if (!Dragged) {
                    if (Top == "WGame" && Unhappy > 0) {
                        CursorPicture = "CursorMove.png";
                    }
                    if (DiscountHoverTime == 0) {
                        DiscountHoverTime = Now;
                    } else if (Now - DiscountHoverTime > 1000 && Top == "WGame") {
                        SetVisible("WGame_TFStandart_LDiscountHint", true);
                        SetVisible("WGame_TFStandart_LDiscountHintArrow", true);
                    }
                }
                // While tokens are flying, Q stops short of Player.Discount and none is
                // highlighted.
                if (Q == Player.Discount && !Dragged && Top == "WGame" && Unhappy > 0) {
                    Amount = 100; // the token that a press would hand out
                }
            }
            if (Dark) {
                DrawPicture("Shop_Discount5%Stock.png", Surface, 14 * Q - 26, 515, kDarkness, kBlack);
            } else {
                DrawPicture("Shop_Discount5%Stock.png", Surface, 14 * Q - 26, 515, Amount, kWhite);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawDiscount (" + Surface + ")");
    }
}

void TGame::DrawShadow() {
    DrawShadow("MemorySurface");
}

void TGame::DrawShadow(const std::string& Surface) {
    try {
        // The overlay always goes onto the composed frame.
        const std::string Frame = "MemorySurface";
        // Only one overlay is drawn, chosen by the lowest-numbered light that is off: with light 1
        // on and 2 off it is Shadows[1], whatever lights 3 and 4 do.
        if (!SofitOn[1]) {
            DrawPicture(ShadowsFull, Frame, 0, 0);
        } else if (!SofitOn[2]) {
            DrawPicture(Shadows[1], Frame, 0, 0);
        } else if (!SofitOn[3]) {
            DrawPicture(Shadows[2], Frame, 0, 0);
        } else if (!SofitOn[4]) {
            DrawPicture(Shadows[3], Frame, 0, 0);
        } else {
            // All lights on: the overlays are not needed again this level.
            for (const std::string* Name : {&Shadows[3], &Shadows[2], &Shadows[1], &ShadowsFull}) {
                if (!Name->empty() && SurfaceExists(*Name)) {
                    DeleteSurfaceIfAny(*Name);
                }
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawShadow (" + Surface + ")");
    }
}

// TimeLeft is in milliseconds and LevelTime in seconds. With 30000 left of 120, 25 percent remains
// and 75 / 8.3 rounds to picture 9.
int32_t TGame::ClockPicture(int32_t TimeLeft, int32_t LevelTime, bool Closed) {
    int32_t V = 12;
    if (LevelTime > 0) {
        const double Left = static_cast<double>(TimeLeft) / (static_cast<double>(LevelTime) * 1000.0) * 100.0;
        V = std::clamp(Round((100.0 - Left) / 8.3), 0, 12);
    }
    // Picture 12 is kept for a closed shop. An open one stays at 11 even when time has run out or
    // the level has no time limit.
    if (V == 12 && !Closed) {
        V = 11;
    }
    return V;
}

void TGame::DrawProgress() {
    DrawProgress("MemorySurface");
}

void TGame::DrawProgress(const std::string& Surface) {
    try {
        if (UltimateMode) {
            return;
        }
        const int32_t V = ClockPicture(LevelTimeLeft, Level.LevelTime, ShopClosed);
        DrawPicture("Panel_Clock" + std::to_string(V) + ".png", Surface, 0, 0);
    } catch (const std::exception&) {
        LogError("TGame.DrawProgress (" + Surface + ")");
    }
}
