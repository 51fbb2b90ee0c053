/*
 * Each walk begun here hands MovePers an arrival number, and ArriveStaff switches on that number
 * when the walk ends, often starting the next walk of a chain. The heroine's chain runs on her
 * queue: an arrival removes the front entry, and the new front is then sent through ActionJen or
 * ActionJenDemo to SendHeroine. The charlady keeps no queue; ActionCharLady searches the zones
 * afresh once she is free. The demo has its own queue, zones and selection, so code shared by both
 * modes must pick the right set through IsDemo.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"

// The heroine and the charlady: the walks to the zones they are sent to (the heroine's
// queue of tasks, the charlady's oldest dirt), what they do when a walk ends (coming in,
// serving, cleaning, stepping back, the first lesson's point and the light tour), and the
// numbered checks drawn on the queued zones.

using namespace LevelServices;

namespace {

// Indexed by the arrival number less 13, in step with LevelsSofitPoints and SofitPos, so the order
// of the names matters. Each string serves as both the effect's name and its template.
const char* const LightEffects[4] = {"efShopSofitLB.xml", "efShopSofitLT.xml", "efShopSofitRT.xml",
                                     "efShopSofitRB.xml"};

// Gives only the first part of the template name; ArriveStaff adds the speed, as in
// "efCleaningHat" + "Low.xml". An empty result means no effect is shown, though the zone is still
// cleaned.
std::string CleaningBase(tZoneTypes Type) {
    switch (Type) {
    case ztKabinka:
        return "efCleaningOutfits";
    case ztFootWears:
    case ztBags:
        return "efCleaningBoots";
    case ztHats:
    case ztGlass:
    case ztGlove:
    case ztBiju:
        return "efCleaningHat";
    default:
        return "";
    }
}

} // namespace

// Only drops the front entry; the caller starts the next task. An empty queue is left as it is.
void TGame::PopJenActions() {
    tJenActionList& Queue = IsDemo() ? JenActionListDemo : JenActionList;
    if (!Queue.empty()) {
        Queue.erase(Queue.begin());
    }
}

// Person is the one who has arrived, while List holds the customers who may be waiting for her. A
// case either starts a new walk and returns, or clears Walking so that the person stands.
void TGame::ArriveStaff(tPerson& Person, tPersonArr& List, tZonesArr& ZoneList, const TPoints& Points,
                        int64_t Now) {
    tJenActionList& Queue = IsDemo() ? JenActionListDemo : JenActionList;
    const auto HeroineAction = [this](int32_t ZoneIndex) {
        if (IsDemo()) {
            ActionJenDemo(ZoneIndex);
        } else {
            ActionJen(ZoneIndex);
        }
    };
    // The zone may not be found, so the cases test the pointer or pass -1 as the starting point.
    TZones* Zone = ZoneByID(ZoneList, Person.ZoneID);
    const int32_t Arrival = Person.ArriveState;
    switch (Arrival) {
    case 2: {
        const int32_t From = Zone ? Zone->PosJen : -1;
        if (!Person.IsJen) {
            const TZones* Home = ZoneByID(ZoneList, CharLadyPos);
            // Arrival number 0 has no case of its own, so this walk ends in the default branch
            // with Stand.
            MovePers(Person, From, Home ? Home->PosJen : -1, CharLadyPos, StaffPoints(), StaffLines(), 1, 0,
                     {});
            PlaySound("goodmorning");
            return;
        }
        SofitTour = true;
        for (int K = 1; K <= 4; ++K) {
            // The four lights are timed half a second apart: for Now = 10000 they get 10000,
            // 10500, 11000 and 11500.
            SofitTime[K] = Now + 500 * (K - 1);
        }
        // In the first lesson she goes to point 9 and arrives with 11, which opens the dialog.
        // This path returns before ShopClosed is cleared.
        if (!Level.DialogActive && Player.CurrentLevel == 0 && Player.CurrentEpisod == 1 && !UltimateMode) {
            if (StaffPoints().size() > 9) {
                MovePers(Person, From, 9, StartJenPos, StaffPoints(), StaffLines(), 1, 11, {});
            } else {
                LogWarning("TGame.SetPersPos The heroine graph has no point 9 for the first lesson");
                Person.Walking = false;
            }
            return;
        }
        ShopClosed = false;
        const TZones* Home = ZoneByID(ZoneList, StartJenPos);
        MovePers(Person, From, Home ? Home->PosJen : -1, StartJenPos, StaffPoints(), StaffLines(), 1, 0, {});
        return;
    }
    case 3: {
        if (!Zone) {
            return;
        }
        Person.PointIndex = Zone->PosJen;
        // The finished task must go before the queue is looked at below, or she would be sent to
        // the same zone again.
        PopJenActions();
        if (Zone->Type == ztKassa) {
            if (HintStep == 11) {
                HintStep = 12;
            }
            // One arrival serves the customers at all the desks, not just the one she walked to.
            ServeCashDesks(List, ZoneList);
            if (!Queue.empty()) {
                HeroineAction(Queue.front().ZoneIndex);
                // Leaving here keeps the walk just begun; the lines after the branches would put
                // her on this zone's point and stop her.
                return;
            }
        } else if (Zone->Busy) {
            // The first customer waiting for her in this zone becomes the selected one. The rest
            // of the queue is not started from this branch.
            for (size_t I = 0; I < List.size(); ++I) {
                if (List[I].ZoneID == Zone->ID && List[I].WaitJen) {
                    // The selection holds the zone's index in the list, not its ID.
                    const int32_t ZoneIndex = static_cast<int32_t>(Zone - ZoneList.data());
                    if (IsDemo()) {
                        SelectPersDemo = static_cast<int32_t>(I);
                        SelectZoneDemo = ZoneIndex;
                        SelectTimeDemo = Now;
                    } else {
                        SelectPers = static_cast<int32_t>(I);
                        SelectZone = ZoneIndex;
                        SelectTime = Now;
                    }
                    break;
                }
            }
        } else if (!Queue.empty()) {
            HeroineAction(Queue.front().ZoneIndex);
            return;
        }
        if (IsPointOf(Points, Person.PointIndex)) {
            Person.X = Points[static_cast<size_t>(Person.PointIndex)].X;
            Person.Y = Points[static_cast<size_t>(Person.PointIndex)].Y;
        }
        Person.Walking = false;
        return;
    }
    case 8: {
        if (!Zone) {
            Person.Walking = false;
            return;
        }
        // Read before the flag is set below, so it tells whether the zone was already being
        // cleaned when she came.
        const bool WasCleaning = Zone->Cleaning;
        if (!Zone->Cleaning && Zone->Dirty) {
            std::string Template = CleaningBase(Zone->Type);
            if (!Template.empty()) {
                // Grade 3 is tested before grade 2, so a charlady with both gets the fast
                // template. The heroine gets the fast one whatever the grades.
                if (Person.IsJen || Person.CharladyGrade[3]) {
                    Template += "Fast.xml";
                } else {
                    Template += Person.CharladyGrade[2] ? "Med.xml" : "Low.xml";
                }
                const std::string Name = "Clear" + std::to_string(Now);
                // The effect is placed from the middle of the zone's picture: with a picture at X
                // 100 and 80 wide, it starts at 100 + 40 - 30 = 110.
                StartEffect(Name, IsDemo() ? "Demo" : "Coins", Template, Now,
                            Zone->PosPicture.X + Zone->Size.X / 2 - 30,
                            Zone->PosPicture.Y + Zone->Size.Y / 2 - 30);
            }
            Zone->Cleaning = true;
            Person.TimeBusy = Now;
            Person.Walking = false;
            // ActionCharLady does nothing while InZone is set, so the charlady is not sent
            // elsewhere in the middle of her work.
            Person.InZone = true;
            PlaySound("Garbage");
        }
        if (!Person.IsJen) {
            // The heroine's own next task (entry 0) stays hers; a later one for this zone
            // is done now.
            const int32_t ZoneIndex = static_cast<int32_t>(Zone - ZoneList.data());
            for (size_t I = 1; I < JenActionList.size(); ++I) {
                if (JenActionList[I].ZoneIndex == ZoneIndex) {
                    JenActionList.erase(JenActionList.begin() + static_cast<std::ptrdiff_t>(I));
                    break;
                }
            }
        }
        Person.Walking = false;
        // The entry goes when cleaning begins, not when it ends, so the front is already the next
        // task when she steps back and arrives with 9.
        if (Person.IsJen) {
            PopJenActions();
        }
        // Nothing to do here: the zone was already being cleaned or is not dirty, so the person
        // steps straight back from PosJenIn to PosJen.
        if (WasCleaning || !Zone->Dirty) {
            MovePers(Person, Zone->PosJenIn, Zone->PosJen, Person.ZoneID, StaffPoints(), StaffLines(), 1, 9,
                     {});
        }
        return;
    }
    case 9:
        if (Person.IsJen) {
            if (Zone) {
                Person.PointIndex = Zone->PosJen;
                if (IsPointOf(Points, Person.PointIndex)) {
                    Person.X = Points[static_cast<size_t>(Person.PointIndex)].X;
                    Person.Y = Points[static_cast<size_t>(Person.PointIndex)].Y;
                }
            }
            Person.Walking = false;
            if (!Queue.empty()) {
                HeroineAction(Queue.front().ZoneIndex);
            }
        } else {
            // Walking has to be cleared first, because ActionCharLady returns at once for a
            // charlady who is still walking.
            Person.Walking = false;
            ActionCharLady();
        }
        return;
    case 11: {
        if (IsPointOf(Points, 9)) {
            Person.X = Points[9].X;
            Person.Y = Points[9].Y;
        }
        Person.Walking = false;
        // The dialog keeps the state it interrupts, to go back to when it ends.
        StartDialog("Dialog_1.xml", "Dialog_1", 1);
        SetProp("WGame_BMenu", "Enabled", "False");
        const TPersonType& Type = PersTypes.at(static_cast<size_t>(Person.PersType));
        Person.Picture = Type.Picture;
        Person.PictureSize = Type.PictureSize;
        return;
    }
    case 13:
    case 14:
    case 15:
    case 16: {
        // Arrival 13 gives K = 0 and lights the first lamp, 16 gives K = 3 and the last. SofitOn
        // counts from 1, so lamp K is kept at K + 1.
        const size_t K = static_cast<size_t>(Arrival - 13);
        if (LevelsSofitPoints.size() < 4) {
            Person.Walking = false;
            return;
        }
        Person.PointIndex = LevelsSofitPoints[K];
        // After the fourth lamp she walks to point 0 and arrives with 17, which ends the chain.
        const int32_t Next = K == 3 ? 0 : LevelsSofitPoints[K + 1];
        MovePers(Person, LevelsSofitPoints[K], Next, Person.ZoneID, SofitPoints, SofitLines, 1, Arrival + 1,
                 {});
        PlaySound("SofitOn", Now);
        SofitOn[static_cast<int>(K) + 1] = true;
        // An effect still running under this name is stopped before it is started again.
        StopEffect(LightEffects[K], "Coins");
        if (K < SofitPos.size()) {
            StartEffect(LightEffects[K], "Coins", LightEffects[K], Now, SofitPos[K].X, SofitPos[K].Y);
        }
        if (K == 1 || K == 3) {
            ShopClosed = false;
        }
        return;
    }
    case 17:
        Person.Walking = false;
        SofitTour = true;
        return;
    default:
        Stand(Person, ZoneList, Points);
        return;
    }
}

// Sends every customer standing at a cash desk to the door and takes the payment. The loop holds
// references into List, so nothing called from it may add or remove customers.
void TGame::ServeCashDesks(tPersonArr& List, tZonesArr& ZoneList) {
    const int32_t DoorIn = FirstZone(ZoneList, ztInSideOut);
    const int32_t FirstDesk = FirstZone(ZoneList, ztKassa);
    bool First = true;
    for (tPerson& Customer : List) {
        TZones* Desk = ZoneByID(ZoneList, Customer.ZoneID);
        // Customers on the move are passed over, and without a door zone nobody is served.
        if (Customer.Walking || !Desk || Desk->Type != ztKassa || DoorIn < 0) {
            continue;
        }
        // The sound plays once a call however many customers are served, and not at all when there
        // are none.
        if (First) {
            PlaySound("PersonCash");
            First = false;
        }
        const TZones& Door = ZoneList[static_cast<size_t>(DoorIn)];
        // The walk is given the PointsAfterGo of the first desk, whichever desk the customer stood
        // at.
        MovePers(Customer, Desk->PosPers, Door.PosPers, Door.ID, ShopPoints(), ShopLines(), 1, 5,
                 ZoneList[static_cast<size_t>(FirstDesk)].PointsAfterGo);
        Customer.OutfitChoice.clear();
        Customer.HatChoice.clear();
        Customer.FootChoice.clear();
        Desk->Busy = false;
        Customer.Paid = true;
        RemoveBags(Customer, List, ZoneList, "Delete Packets 1");
        PayCustomer(Customer, false);
    }
}

// Chooses between standing at the zone (PosJen, arrival 3) and going in to clean it (PosJenIn,
// arrival 8). An index outside the list throws before the heroine is changed; both callers catch
// and log it.
void TGame::SendHeroine(tPerson& Heroine, const tZonesArr& ZoneList, int32_t ZoneIndex, const TPoints& Points,
                        const TPoints& Lines) {
    const TZones* From = nullptr;
    for (const TZones& Zone : ZoneList) {
        if (Zone.ID == Heroine.ZoneID) {
            From = &Zone;
            break;
        }
    }
    const TZones& Target = ZoneList.at(static_cast<size_t>(ZoneIndex));
    const int32_t FromPoint = From ? From->PosJen : -1;
    // Only a zone that is dirty and not busy is cleaned; a dirty zone with a customer in it is
    // approached as for serving.
    if (Target.Busy || !Target.Dirty) {
        MovePers(Heroine, FromPoint, Target.PosJen, Target.ID, Points, Lines, 1, 3, {});
    } else {
        MovePers(Heroine, FromPoint, Target.PosJenIn, Target.ID, Points, Lines, 1, 8, {});
    }
    if (Target.Type == ztKassa) {
        // A cash desk with customers waiting is served, not cleaned.
        for (const TZones& Desk : ZoneList) {
            if (Desk.Type == ztKassa && Desk.Installed && Desk.Busy) {
                // Set after MovePers because that call was given the arrival number; for a dirty
                // desk this turns 8 into 3.
                Heroine.ArriveState = 3;
                break;
            }
        }
    }
    Heroine.IdleTime = 0;
}

void TGame::ActionJen(int32_t ZoneIndex) {
    try {
        SendHeroine(Jen, Zones, ZoneIndex, JenPoints, JenLines);
    } catch (const std::exception&) {
        LogError("TGame.ActionJen");
    }
}

void TGame::ActionJenDemo(int32_t ZoneIndex) {
    try {
        SendHeroine(JenDemo, ZonesDemo, ZoneIndex, JenPointsDemo, JenLinesDemo);
    } catch (const std::exception&) {
        LogError("TGame.ActionJenDemo");
    }
}

// Looks only at the lists of the real game, not at the demo's.
void TGame::ActionCharLady() {
    if (!HasCharlady() || CharLady.Walking || CharLady.InZone) {
        return;
    }
    int32_t Oldest = -1;
    for (size_t I = 0; I < Zones.size(); ++I) {
        const TZones& Zone = Zones[I];
        if (Zone.Dirty && !Zone.Cleaning && !Zone.Busy &&
            (Oldest < 0 || Zone.DirtyTime < Zones[static_cast<size_t>(Oldest)].DirtyTime)) {
            Oldest = static_cast<int32_t>(I);
        }
    }
    const TZones* Current = ZoneByID(Zones, CharLady.ZoneID);
    if (Oldest >= 0 && Current) {
        const TZones& Target = Zones[static_cast<size_t>(Oldest)];
        MovePers(CharLady, Current->PosJen, Target.PosJenIn, Target.ID, JenPoints, JenLines, 1, 8, {});
    } else if (Oldest < 0 && CharLady.ZoneID != CharLadyPos) {
        const TZones* Home = ZoneByID(Zones, CharLadyPos);
        MovePers(CharLady, Current ? Current->PosJen : -1, Home ? Home->PosJen : -1, CharLadyPos, JenPoints,
                 JenLines, 1, 0, {});
    }
}

void TGame::DrawJenActionList(const std::string& Dest) {
    try {
        const tJenActionList& Queue = IsDemo() ? JenActionListDemo : JenActionList;
        const tZonesArr& ZoneList = IsDemo() ? ZonesDemo : Zones;
        if (TZorSurfaceEngine* Engine = Surfaces()) {
            for (size_t I = 0; I < Queue.size(); ++I) {
                const TZones& Zone = ZoneList.at(static_cast<size_t>(Queue[I].ZoneIndex));
                // Entry 0 is drawn with Check1.png, entry 1 with Check2.png and so on, so each
                // number shows the order in which the zones will be visited.
                Engine->Draw("Check" + std::to_string(I + 1) + ".png", Dest,
                             Zone.PosPicture.X + Zone.CheckPos.X, Zone.PosPicture.Y + Zone.CheckPos.Y, 255);
            }
        }
        // Tested at drawing time, so four tasks must be queued at the moment of a draw. A bad zone
        // index above throws past this test.
        if (!IsDemo() && !(Player.CurrentEpisod == 1 && Player.CurrentLevel == 0) && Queue.size() >= 4) {
            Award5Items = 1;
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawJenActionList (" + Dest + ")");
    }
}
