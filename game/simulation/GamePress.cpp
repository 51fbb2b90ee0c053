/*
 * Decides what a mouse press during play does to the carried customers, the heroine's task queue
 * and the zone highlights. A left press passes through stages that mostly end in an early return:
 * lesson advice, the discount corner, the customers, then the zones. The carried group lives in
 * DragPers, whose slots hold indices into Persons with a negative number for an empty slot;
 * DragStart and DragZoneType belong to it and must change along with it. A right press undoes what
 * picking up did and empties the queue. HintStep runs through nearly all of this, and picking up
 * also advances it, so the order of checks and updates matters.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/campaign/GameDemo.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameCarry.h"
#include "game/simulation/GameLevelServices.h"

#include <algorithm>

// Presses in play: a left press on a customer at the entrance picks the customer up (up
// to three who want the same kind of zone are carried together), a press on a customer
// who waits in a zone or on a zone queues a task for the heroine, a press on the discount
// place hands out a discount, and a right press puts everything back.

using namespace LevelServices;

namespace {

// The discount place in the lower left corner.
const TRect DiscountPlace{0, 508, 80, 600};

bool OneOf(int32_t Value, std::initializer_list<int32_t> Values) {
    return std::find(Values.begin(), Values.end(), Value) != Values.end();
}

// Steps of the lessons in which presses give the heroine no tasks.
bool NoTaskStep(int32_t Step) {
    return OneOf(Step, {0, 1, 2, 6, 7, 9, 10});
}

// Steps in which a press taken by the advice window goes no further.
bool AdviceStep(int32_t Step) {
    return OneOf(Step, {1200, 1300, 201, 202, 203});
}

// Both ends belong to the range. In these steps a customer can be taken although the advice window
// is on top, a right press does nothing, and a press on a zone gives no task.
bool CarryLesson(int32_t Step) {
    return Step >= 700 && Step <= 719;
}

// The cursor the carried customers follow: the recorded one while a demo plays.
TPoint CarryCursor(TGameState State) {
    return State == TGameState::PlayDemo ? DemoMousePos : MousePos;
}

// Compares the zone alone, not the stored cursor position, so a second press elsewhere on the same
// zone counts as already queued.
bool QueueHolds(const tJenActionList& Queue, int32_t ZoneIndex) {
    return std::any_of(Queue.begin(), Queue.end(),
                       [ZoneIndex](const TJenAction& Action) { return Action.ZoneIndex == ZoneIndex; });
}

} // namespace

namespace Carry {

// Zones on which a press can give the heroine a task. The set differs from IsGoodsType in two
// places: ztKassa is in this one, ztHatsPos is not.
bool IsServiceType(tZoneTypes Type) {
    switch (Type) {
    case ztKabinka:
    case ztFootWears:
    case ztHats:
    case ztKassa:
    case ztGlass:
    case ztGlove:
    case ztBiju:
    case ztBags:
        return true;
    default:
        return false;
    }
}

// Zones whose frames may sparkle while a customer is carried. The cash type ztKassa is left out,
// since CanTakePerson and PickUp deal with customers still looking for goods.
bool IsGoodsType(tZoneTypes Type) {
    switch (Type) {
    case ztKabinka:
    case ztFootWears:
    case ztHats:
    case ztHatsPos:
    case ztGlass:
    case ztGlove:
    case ztBiju:
    case ztBags:
        return true;
    default:
        return false;
    }
}

// Counts up from 0 until a name is not running in the list: with Prefix0 and Prefix1 running the
// answer is Prefix2. Nothing is reserved, so the effect has to be started before the next name is
// asked for, or both callers get the same one.
std::string FreeEffectName(const std::string& Prefix, const std::string& List) {
    int32_t N = 0;
    while (EffectRuns(Prefix + std::to_string(N), List)) {
        ++N;
    }
    return Prefix + std::to_string(N);
}

// The effect names are built from positions in the list, just as PickUp builds them, so this must
// get the same zone list in the same order.
void DeleteSparkles(const tZonesArr& ZoneList) {
    for (size_t Z = 0; Z < ZoneList.size(); ++Z) {
        StopEffect("efSparkleFrame" + std::to_string(Z), "Coins");
    }
}

// Glasses and the "any place" wish have one picture for both sexes. A wish without a pictogram
// gives an empty name.
std::string PictogramOf(tZoneTypes Wish, bool Male) {
    switch (Wish) {
    case ztKabinka:
        return Male ? "Pic_clothes_man.png" : "Pic_clothes_woman.png";
    case ztFootWears:
        return Male ? "Pic_boots_man.png" : "Pic_boots_woman.png";
    case ztHats:
        return Male ? "Pic_hat_man.png" : "Pic_hat_woman.png";
    case ztGlass:
        return "Pic_glasses.png";
    case ztGlove:
        return Male ? "Pic_hand_man.png" : "Pic_hand_woman.png";
    case ztBiju:
        return Male ? "Pic_access_man.png" : "Pic_access_woman.png";
    case ztBags:
        return Male ? "Pic_bag_man.png" : "Pic_bag_woman.png";
    case ztAny:
        return "Pic_anyplace.png";
    default:
        return "";
    }
}

} // namespace Carry

// Places a carried person around the cursor, which is the recorded one during a demo. Full is
// centred 25 pixels right of and below the cursor, and Core is its middle third. With the cursor
// at (100,100) and a 60x90 picture, Full is (95,80)-(155,170) and Core is (115,110)-(135,140). A
// bad index is logged and leaves both rectangles as the caller passed them.
void TGame::GetPersonRect(int32_t Index, TRect& Full, TRect& Core, const tPersonArr& PersonList) {
    try {
        const tPerson& Person = PersonList.at(static_cast<size_t>(Index));
        const TPoint Cursor = CarryCursor(State);
        const int32_t W = Person.PictureSize.X;
        const int32_t H = Person.PictureSize.Y;
        Full.Left = Cursor.X + 25 - W / 2;
        Full.Top = Cursor.Y + 25 - H / 2;
        Full.Right = Full.Left + W;
        Full.Bottom = Full.Top + H;
        const int32_t CX = (Full.Left + Full.Right) / 2;
        const int32_t CY = (Full.Top + Full.Bottom) / 2;
        Core.Left = CX - (CX - Full.Left) / 3;
        Core.Top = CY - (CY - Full.Top) / 3;
        Core.Right = CX + (Full.Right - CX) / 3;
        Core.Bottom = CY + (Full.Bottom - CY) / 3;
    } catch (const std::exception&) {
        LogError("TGame.GetPersonRect (" + std::to_string(Index) + ")");
    }
}

namespace {

// Where a standing person's sprite and its pictogram square lie.
TRect SpriteRect(const tPerson& Person, const TPersonType& Type) {
    // Person.X and Person.Y mark the middle of the bottom edge. Halving is in whole pixels: a
    // 41x90 picture at (200,300) covers 180 to 220 across and 210 to 300 down.
    return {Person.X - Type.PictureSize.X / 2, Person.Y - Type.PictureSize.Y,
            Person.X + Type.PictureSize.X / 2, Person.Y};
}

// A square of 40 pixels around the shifted point, whatever the size of the pictogram. A person at
// (200,300) with the shift (0,-110) gets (180,170)-(220,210).
TRect PictogramSquare(const tPerson& Person) {
    const int32_t CX = Person.X + Person.PictogramShift.X;
    const int32_t CY = Person.Y + Person.PictogramShift.Y;
    return {CX - 20, CY - 20, CX + 20, CY + 20};
}

bool PressHits(const tPerson& Person, const TPersonType& Type) {
    return PointInRect(SpriteRect(Person, Type), MousePos) || PointInRect(PictogramSquare(Person), MousePos);
}

} // namespace

// True for a customer who waits for the heroine beside a goods zone and is under the cursor.
// Customers inside a zone, waiting for the desk, or belonging to a desk or entrance zone are
// refused. An index or person type out of range throws, is logged and counts as a no.
bool TGame::CanClickOnPerson(const tPersonArr& PersonList, const tZonesArr& ZoneList, int32_t Index) {
    try {
        const tPerson& Person = PersonList.at(static_cast<size_t>(Index));
        if (DragDiscount || Person.InZone || Person.WaitKassa || !Person.WaitJen) {
            return false;
        }
        const int32_t Zone = ZoneIndexByID(ZoneList, Person.ZoneID);
        if (Zone < 0) {
            return false;
        }
        const tZoneTypes Type = ZoneList[static_cast<size_t>(Zone)].Type;
        if (Type == ztKassa || Type == ztBegin) {
            return false;
        }
        return PressHits(Person, PersTypes.at(static_cast<size_t>(Person.PersType)));
    } catch (const std::exception&) {
        LogError("TGame.CanClickOnPerson");
        return false;
    }
}

// Tests from the general to the particular: windows, lesson step, free slot, the customer's own
// state, and last the geometry. The geometry depends on the hand: the first customer must be under
// the cursor, a further one must be touched by the first carried customer.
bool TGame::CanTakePerson(int32_t Index) {
    try {
        const tPerson& Person = Persons.at(static_cast<size_t>(Index));
        const std::string Top = TopWindow();
        if (!Top.empty() && Top != "WGame" && !(CarryLesson(HintStep) && Top == "WGrannyAdvice")) {
            return false;
        }
        // The carry lesson fixes who may be taken: nobody in steps 701 to 704, then a customer of
        // zone 1 or 51 in step 705 and of zone 2 or 52 in step 706. PickUp moves the step on in
        // the same order.
        if ((HintStep == 705 && !OneOf(Person.ZoneID, {1, 51})) ||
            (HintStep == 706 && !OneOf(Person.ZoneID, {2, 52})) || (HintStep >= 701 && HintStep <= 704)) {
            return false;
        }
        const bool AllTaken =
            std::all_of(DragPers.begin(), DragPers.end(), [](int32_t Slot) { return Slot >= 0; });
        if (Person.NoPlace || AllTaken || DragDiscount ||
            (Player.CurrentEpisod == 1 && Player.CurrentLevel == 0 && Person.ZoneID == 104)) {
            return false;
        }
        const int32_t Zone = GetZoneByID(Person.ZoneID);
        const tZoneTypes ZoneType = Zone >= 0 ? Zones[static_cast<size_t>(Zone)].Type : ztNone;
        // A customer inside a zone can be taken only if that zone is of type ztBegin. An unknown
        // zone ID reads as ztNone above and is refused here by Zone >= 0.
        const bool Free = !Person.Walking && !Person.WaitJen && !Person.WaitKassa &&
                          (!Person.InZone || ZoneType == ztBegin) && Zone >= 0 && ZoneType != ztKassa;
        if (DragPers[0] < 0) {
            return Free && PressHits(Person, PersTypes.at(static_cast<size_t>(Person.PersType)));
        }
        if (std::find(DragPers.begin(), DragPers.end(), Index) != DragPers.end()) {
            return false;
        }
        const tZoneTypes A = Persons.at(static_cast<size_t>(DragPers[0])).WantZone;
        // An empty second slot reads as ztAny. With ztHats carried alone, ztHats and ztAny fit and
        // ztBags does not. With ztAny carried alone everything fits, but once ztHats has joined
        // it, only ztHats and ztAny do.
        const tZoneTypes B = DragPers[1] >= 0 ? Persons.at(static_cast<size_t>(DragPers[1])).WantZone : ztAny;
        const tZoneTypes K = Person.WantZone;
        const bool Fits =
            K == A || K == B || K == ztAny || (A == ztAny && DragPers[1] < 0) || (A == ztAny && B == ztAny);
        if (!Fits || !Free) {
            return false;
        }
        // Only the middle third of the first carried picture counts, so a brush with its edge adds
        // nobody to the group.
        TRect Full;
        TRect Core;
        GetPersonRect(DragPers[0], Full, Core, Persons);
        return RectsIntersect(Core, SpriteRect(Person, PersTypes.at(static_cast<size_t>(Person.PersType))));
    } catch (const std::exception&) {
        LogError("TGame.CanTakePerson (" + std::to_string(Index) + ")");
        return false;
    }
}

namespace {

// Picks person Index up into the first empty slot: its pictogram follows the cursor in
// "High", and the frames of the zones that can take the group sparkle.
void PickUp(TGame& G, int32_t Index) {
    // CanTakePerson has refused a full hand before this is called, so the loop finds an empty slot
    // and the starting value 2 is not relied on.
    int32_t Slot = 2;
    for (int32_t S = 0; S < 3; ++S) {
        if (G.DragPers[static_cast<size_t>(S)] < 0) {
            Slot = S;
            break;
        }
    }
    tPerson& Person = G.Persons.at(static_cast<size_t>(Index));
    const TPersonType& Type = G.PersTypes.at(static_cast<size_t>(Person.PersType));
    const int64_t Now = FrameTime();

    // The step moves on before the sparkles are chosen below, because those tests read the new
    // HintStep. The hint gets the index of the first customer in zone 2 or 52, the ones step 706
    // allows, or -1 if there is none.
    if (Slot == 0 && G.HintStep == 705) {
        G.HintStep = 706;
        int32_t Next = -1;
        for (size_t I = 0; I < G.Persons.size(); ++I) {
            if (G.Persons[I].ZoneID == 2 || G.Persons[I].ZoneID == 52) {
                Next = static_cast<int32_t>(I);
                break;
            }
        }
        G.ShowHints(31, 0, 0, -1, Next);
    } else if (Slot == 1 && G.HintStep == 706) {
        G.HintStep = 707;
        G.ShowHints(32, 0, 0, -1, -1);
    }

    PlaySound(Type.StartDrag);
    G.DragPers[static_cast<size_t>(Slot)] = Index;
    // The first customer sets the type of the group, and a later one replaces it only while it is
    // still ztAny. A customer content with any place followed by one who wants ztHats makes the
    // group ztHats; the other way round it stays ztHats.
    if (Slot == 0 || G.DragZoneType == ztAny) {
        G.DragZoneType = Person.WantZone;
    }
    // Kept per slot because the customers are picked up at different moments; RightMouseDownInGame
    // works out the carrying time from it.
    G.DragStart[static_cast<size_t>(Slot)] = Now;

    // The standing pictogram has to be stopped while PictogramEffect still holds its name, which
    // the next line replaces. A fresh name is needed because several carried pictograms can run in
    // "High" together.
    StopEffect(Person.PictogramEffect, "Coins");
    Person.PictogramEffect = Carry::FreeEffectName("efPictogramMove", "High");
    Person.PictogramTemplate = "efPictogramMove.xml";
    StartEffect(Person.PictogramEffect, "High", "efPictogramMove.xml", Now,
                MousePos.X + Person.PictogramShift.X,
                MousePos.Y + Person.PictureSize.Y / 2 + Person.PictogramShift.Y);
    SetEffectResource(Person.PictogramEffect, "High", "Picture", Person.Pictogram);
    if (EffectRuns(Person.PictogramEffect, "High")) {
        // The second system stays out of sight while the pictogram is carried.
        if (TZorParticleSystem* System =
                Surfaces()->GetEffectFromList(Person.PictogramEffect, "High")->GetSystem(1)) {
            System->Position = MakeVect(10000, 10000, 0);
        }
    }

    // A new member can narrow the group's type, so the old frames go out before the matching ones
    // are lit. For the first slot the loop below stops them one by one.
    if (Slot > 0) {
        Carry::DeleteSparkles(G.Zones);
    }
    // True just after the first customer of the lesson was taken: the step is already 706 and the
    // second slot is empty, so no frame lights up yet.
    const bool NoNewSparkle = G.HintStep == 706 && G.DragPers[1] < 0;
    const auto Sparkle = [&G, Now](size_t Z) {
        const TZones& Zone = G.Zones[Z];
        const std::string Name = "efSparkleFrame" + std::to_string(Z);
        StopEffect(Name, "Coins");
        // The middle of the zone's picture, moved by half of FramePos. A picture at X 100 that is
        // 80 wide, with a FramePos.X of 10, puts the effect at X 145.
        StartEffect(Name, "Coins", "efSparkleFrame.xml", Now,
                    Zone.PosPicture.X + Zone.Size.X / 2 + Zone.FramePos.X / 2,
                    Zone.PosPicture.Y + Zone.Size.Y / 2 + Zone.FramePos.Y / 2);
        SetEffectResource(Name, "Coins", "Picture", Zone.PictureFrame);
    };
    const auto Open = [](const TZones& Zone) {
        return Zone.Installed && !Zone.Busy && !Zone.Dirty && Carry::IsGoodsType(Zone.Type);
    };
    for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
        const TZones& Zone = G.Zones[Z];
        if (Slot == 0) {
            StopEffect("efSparkleFrame" + std::to_string(Z), "Coins");
        }
        if (NoNewSparkle || !Open(Zone)) {
            continue;
        }
        const bool Takes = Slot == 0 ? Zone.Type == Person.WantZone || Person.WantZone == ztAny
                                     : Zone.Type == G.DragZoneType;
        if (Takes) {
            Sparkle(Z);
        }
    }
    if (Slot == 1 && G.HintStep == 707 && !NoNewSparkle) {
        for (size_t Z = 0; Z < G.Zones.size(); ++Z) {
            if (Open(G.Zones[Z]) && G.Zones[Z].Type == Person.WantZone) {
                Sparkle(Z);
            }
        }
    }
}

} // namespace

void TGame::LeftMouseDownInGame() {
    try {
        if (PointInRect(DiscountPlace, MousePos)) {
            DiscountHoverTime = 0;
        }
        // Cleared on each press and raised again below only when the press is to put the carried
        // group down.
        DropArmed = 0;
        // The step is tested both as it was before the advice call and as it is after it, so a
        // press that leaves or enters an advice step is spent on the advice. While somebody is
        // carried, the advice is not offered the press at all.
        const int32_t StepBefore = HintStep;
        bool AdviceTook = false;
        if (DragPers[0] < 0) {
            AdviceTook = WGrannyAdvice_BNext_MouseUp();
        }
        if (HintStep == 708 || (AdviceTook && (AdviceStep(StepBefore) || AdviceStep(HintStep)))) {
            return;
        }
        // With the advice still on top, the press ends here in the first four levels of episode 1,
        // in the first level of episodes 2 to 4, and in the advice steps. Elsewhere play goes on
        // under the window.
        if (TopWindow() == "WGrannyAdvice") {
            const int32_t E = Player.CurrentEpisod;
            const int32_t L = Player.CurrentLevel;
            if ((E == 1 && L >= 0 && L <= 3) || (OneOf(E, {2, 3, 4}) && L == 0) || AdviceStep(HintStep)) {
                return;
            }
        }
        SetProp("WGame_LDialogPicture1", "Visible", "False");
        // With somebody in hand or no discount left, the press goes on to the customers and zones
        // instead.
        if (PointInRect(DiscountPlace, MousePos) && DragPers[0] < 0 && Player.Discount > 0) {
            GiveDiscount();
            return;
        }
        if (!SofitTour) {
            return;
        }
        if (HintStep == 12) {
            // The advice the next tick would show comes now, so that step 13 has a window to
            // be clicked on; the press ends with it.
            ShowHints(7, 0, 0, -1, -1);
            HintStep = 13;
            return;
        }

        bool PickedUp = false;
        // The first customer in list order who answers takes the press. The two tests exclude each
        // other, since CanClickOnPerson requires WaitJen and CanTakePerson requires that it is not
        // set.
        for (size_t I = 0; I < Persons.size(); ++I) {
            const int32_t Index = static_cast<int32_t>(I);
            if (!NoTaskStep(HintStep) && DragPers[0] < 0 && CanClickOnPerson(Persons, Zones, Index)) {
                const int32_t Zone = GetZoneByID(Persons[I].ZoneID);
                if (Zone >= 0) {
                    const TZones& Target = Zones[static_cast<size_t>(Zone)];
                    if (Carry::IsServiceType(Target.Type) && Target.Busy &&
                        !QueueHolds(JenActionList, Zone)) {
                        JenActionList.push_back({MousePos.X, MousePos.Y, Zone});
                        PlaySound("ClickOnZone");
                    }
                    // A heroine who walks or is inside a zone is not disturbed; the entry stays in
                    // the queue.
                    if (!Jen.Walking && !Jen.InZone) {
                        ActionJen(Zone);
                    }
                }
                // Ends the press even if nothing was queued, so the zone behind a waiting customer
                // does not react as well.
                return;
            }
            if (CanTakePerson(Index)) {
                PickUp(*this, Index);
                PickedUp = true;
                break;
            }
        }
        // Somebody is in hand and the press added nobody, so it counts as putting the group down.
        if (!PickedUp && DragPers[0] >= 0) {
            DropArmed = 1;
            LeftUpInGame();
            return;
        }
        if (PickedUp || DragPers[0] >= 0 || NoTaskStep(HintStep) || CarryLesson(HintStep)) {
            return;
        }

        for (size_t Z = 0; Z < Zones.size(); ++Z) {
            const TZones& Zone = Zones[Z];
            if (!Zone.Installed || Zone.Type == ztBegin || !PointInRect(Zone.Rect, MousePos) ||
                !Carry::IsServiceType(Zone.Type)) {
                continue;
            }
            const int32_t ZoneIndex = static_cast<int32_t>(Z);
            // A zone is worth a task if it is a desk, if it is dirty and empty, or if it is busy
            // and one of its customers waits for the heroine. A busy zone whose customer is still
            // choosing queues nothing.
            bool Earns = Zone.Type == ztKassa || (Zone.Dirty && !Zone.Busy);
            if (!Earns && Zone.Busy) {
                Earns = std::any_of(Persons.begin(), Persons.end(), [&Zone](const tPerson& Person) {
                    return Person.ZoneID == Zone.ID && Person.WaitJen;
                });
            }
            if (Earns && !QueueHolds(JenActionList, ZoneIndex)) {
                JenActionList.push_back({MousePos.X, MousePos.Y, ZoneIndex});
                const int32_t Own = GetZoneByID(Jen.ZoneID);
                // The click stays silent when a desk is pressed while the heroine already stands
                // at one; the task is queued all the same.
                const bool AtDesk = Own >= 0 && Zones[static_cast<size_t>(Own)].Type == ztKassa;
                if (!(Zone.Type == ztKassa && !Jen.Walking && AtDesk)) {
                    PlaySound("ClickOnZone");
                }
                if (Zone.Dirty && HintStep == 103) {
                    WGrannyAdvice_BNext_MouseUp();
                }
            }
            if (!Jen.Walking && !Jen.InZone) {
                ActionJen(ZoneIndex);
            }
            return;
        }
    } catch (const std::exception&) {
        LogError("TGame.LeftMouseDownInGame");
    }
}

// Carrying does not change a customer's place in the shop, so emptying the slots is enough to put
// the group back. The task queue is emptied too, even when nobody was carried.
void TGame::RightMouseDownInGame() {
    try {
        if (CarryLesson(HintStep)) {
            return;
        }
        const int64_t Now = FrameTime();
        for (size_t S = 0; S < DragPers.size(); ++S) {
            if (DragPers[S] < 0) {
                continue;
            }
            tPerson& Person = Persons.at(static_cast<size_t>(DragPers[S]));
            StopEffect(Person.PictogramEffect, "High");
            Person.PictogramEffect.clear();
            // Moves the start forward by the time spent in the hand, so that carrying does not
            // count as waiting: picked up at 10000 and let go at 13500, TimeStart grows by 3500.
            Person.TimeStart += Now - DragStart[S];
            DragPers[S] = -1;
            if (S == 0) {
                DragZoneType = ztAny;
            }
        }
        Carry::DeleteSparkles(Zones);
        JenActionList.clear();
    } catch (const std::exception&) {
        LogError("TGame.RightMouseDownInGame");
    }
}

void TGame::MouseMoveInGame() {
    // The carried customers are drawn at the cursor; nothing of the shop changes here.
}
