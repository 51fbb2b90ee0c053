/*
 * Turns a release of the mouse button into seats for the carried customers. LeftUpInGame picks the
 * first one's zone with CanDropPerson and asks GetZoneNear for the others, while TDrop holds the
 * steps done to each of them. The slots of DragPers hold indices into Persons, or -1 when empty,
 * and DragStart holds the time from which each slot's carrying is counted. Seating marks a zone
 * busy at once, and the next search relies on that to come up with a different zone. Slots still
 * filled after the drop are emptied at the end of LeftUpInGame.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXBase.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameCarry.h"
#include "game/simulation/GameLevelServices.h"

#include <algorithm>

// Dropping carried customers: the first goes to the free zone under the carried sprite,
// a second and a third to the next free zones of the same type; two or three dropped at
// once make a double or triple combo that gives back patience, plays hearts over them
// and counts for the level's awards. Whoever finds no zone is put back where it stands.

using namespace LevelServices;

namespace {

bool IsMale(const TPersonType& Type) {
    // The search is case-sensitive, so the lowercase "men" inside a name like "Women" does not
    // count as a match.
    return Type.Picture.find("Men") != std::string::npos;
}

// How far along its row of wishes a drop into a zone of the type moves an ultimate-mode
// customer.
int32_t UltimateStep(tZoneTypes Type, int32_t Episode) {
    // Only hats depend on the episode: a hat gives 2 steps in episode 4 or 7 and 1 step in the
    // others. Zones outside the listed goods give 0, so a drop there leaves the customer's place
    // in the row unchanged.
    switch (Type) {
    case ztFootWears:
    case ztBags:
        return 2;
    case ztHats:
        return Episode == 4 || Episode == 7 ? 2 : 1;
    case ztGlass:
    case ztGlove:
    case ztBiju:
        return 1;
    default:
        return 0;
    }
}

std::string Num(int64_t Value) {
    return std::to_string(Value);
}

// A heart's path: up from the customer's head, higher, and down onto it.
std::string HeartPath(const TPoint& P) {
    // Y grows downward, so subtracting moves up. For a head at (100,200) the heart starts at
    // (100,150), climbs to (100,125) and ends on (100,200).
    return "Path (" + Num(P.X) + "," + Num(P.Y - 50) + ") --\"0.5\" (" + Num(P.X) + "," + Num(P.Y - 75) +
           ") --\"0.5\" (" + Num(P.X) + "," + Num(P.Y) + "); Ending Stop;";
}

// The combo label's path: rising a little over the middle of the group.
std::string ComboPath(const TPoint& M) {
    return "Path (" + Num(M.X) + "," + Num(M.Y) + ") --\"1.75\" (" + Num(M.X) + "," + Num(M.Y - 25) +
           "); Ending Stop;";
}

// Clears the running effect's time function and gives it the script (none when empty).
void SetFunction(const std::string& Effect, const std::string& Function, const std::string& Script) {
    // The effect must already be started in the list "Coins"; otherwise nothing is found and the
    // call does nothing. That is why LeftUpInGame calls StartEffect before it sets the paths.
    TZorParticleEffect* Running =
        EffectRuns(Effect, "Coins") ? Surfaces()->GetEffectFromList(Effect, "Coins") : nullptr;
    // An unknown function name, or a function that is not piecewise, also ends the call quietly
    // and leaves the effect with the path from its own file.
    const int32_t Index = Running ? Running->GetFunctionIndex(Function) : -1;
    auto* Path = Index >= 0 ? dynamic_cast<TZorPiecewiseFunc*>(Running->GetFunction(Index)) : nullptr;
    if (!Path) {
        return;
    }
    // The old pieces go first, so that the new script replaces them. With an empty script the
    // function stays cleared, which is how the second copy of the triple combo loses its label
    // path.
    Path->Clear();
    if (!Script.empty()) {
        Path->SetScript(Script);
    }
}

} // namespace

// Searches from the zone after Zone to the end of the list, and only then backward from the zone
// before it. A later zone therefore wins even over a closer earlier one: from zone 3, with 2 and 7
// free, the result is 7. Zone itself is not tried. Returns -1 when nothing is free or when Zone is
// out of range, the latter with a log entry.
int32_t TGame::GetZoneNear(int32_t Zone, int32_t Exclude) {
    try {
        const tZoneTypes Type = Zones.at(static_cast<size_t>(Zone)).Type;
        const auto Free = [&](int32_t I) {
            const TZones& Z = Zones[static_cast<size_t>(I)];
            // Exclude bars one more index; passing -1 bars none, since no index is negative.
            return Z.Type == Type && Z.Installed && !Z.Busy && !Z.Dirty && I != Exclude;
        };
        const int32_t Count = static_cast<int32_t>(Zones.size());
        for (int32_t I = Zone + 1; I < Count; ++I) {
            if (Free(I)) {
                return I;
            }
        }
        for (int32_t I = Zone - 1; I >= 0; --I) {
            if (Free(I)) {
                return I;
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.GetZoneNear (" + std::to_string(Zone) + ")");
    }
    return -1;
}

// Tests the customer's core rectangle against the zone, not the full one, so an overlap of the
// outer parts alone is not enough. A bad index is logged and counts as no drop.
bool TGame::CanDropPerson(int32_t Zone, int32_t Person, const tZonesArr& ZoneList,
                          const tPersonArr& PersonList) {
    try {
        const TRect& Area = ZoneList.at(static_cast<size_t>(Zone)).Rect;
        // The result is not used: the call is there for its range check, which throws before
        // GetPersonRect gets a bad index.
        PersonList.at(static_cast<size_t>(Person));
        TRect Full;
        TRect Core;
        GetPersonRect(Person, Full, Core, PersonList);
        return RectsIntersect(Area, Core);
    } catch (const std::exception&) {
        LogError("TGame.CanDropPerson (" + std::to_string(Zone) + ", " + std::to_string(Person) + ")");
        return false;
    }
}

namespace {

// The drop of the carried group, one customer after the other.
class TDrop {
public:
    TDrop(TGame& AGame, int64_t ANow) : G(AGame), Now(ANow) {}

    // The slot must be filled. An empty one holds -1, which becomes a huge index, so at() throws
    // and the drop ends in the handler of LeftUpInGame.
    tPerson& Carried(int32_t Slot) {
        return G.Persons.at(static_cast<size_t>(G.DragPers[static_cast<size_t>(Slot)]));
    }
    const TPersonType& TypeOf(const tPerson& Person) {
        return G.PersTypes.at(static_cast<size_t>(Person.PersType));
    }

    // Must run before Seat: the carried pictogram lives in the list "High", and Seat overwrites
    // its name with that of a new effect in "Coins", after which the old one could no longer be
    // stopped by name.
    void LeaveHand(tPerson& Person) {
        StopEffect(Person.PictogramEffect, "High");
        Person.PictogramEffect.clear();
    }

    // Settles a wish for anything on the type of the zone. It has to come before Seat, which shows
    // Person.Pictogram, and before GrowStep, which reads WantZone.
    void TakeWish(tPerson& Person, tZoneTypes Type) {
        Person.WantZone = Type;
        Person.Pictogram = Carry::PictogramOf(Type, IsMale(TypeOf(Person)));
    }

    void GrowStep(tPerson& Person) {
        Person.UltPersStep += UltimateStep(Person.WantZone, G.Player.CurrentEpisod);
    }

    // The customer waits in the zone for the heroine, its pictogram calling her.
    void Seat(tPerson& Person, int32_t ZoneIndex) {
        // The zone the customer came from is released first, so it can serve as a free zone for
        // the next of the group if its type fits.
        if (TZones* Old = ZoneByID(G.Zones, Person.ZoneID)) {
            Old->Busy = false;
        }
        TZones& Zone = G.Zones.at(static_cast<size_t>(ZoneIndex));
        Zone.Busy = true;
        Person.InZone = false;
        Person.ZoneID = Zone.ID;
        Person.WaitJen = true;
        // A free name keeps several waiting customers apart in the same list. It is stored with
        // the customer so that the effect can be found again.
        Person.PictogramEffect = Carry::FreeEffectName("efPictogramComeToMe", "Coins");
        Person.PictogramTemplate = "efPictogramComeToMe.xml";
        StartEffect(Person.PictogramEffect, "Coins", "efPictogramComeToMe.xml", Now,
                    Person.X + Person.PictogramShift.X, Person.Y + Person.PictogramShift.Y);
        // The effect comes from a template shared by all wishes, so its picture is replaced with
        // this customer's own pictogram once it has started.
        SetEffectResource(Person.PictogramEffect, "Coins", "Picture", Person.Pictogram);
    }

    // Over the customer's head in the zone: its customer point moved by the picture's size.
    TPoint HeadPoint(int32_t ZoneIndex, const tPerson& Person) {
        const TZones& Zone = G.Zones.at(static_cast<size_t>(ZoneIndex));
        TPoint Point;
        // Without a valid point the position stays at the default TPoint, and only the picture's
        // size shifts it.
        if (IsPointOf(G.InPoints, Zone.PosPers)) {
            Point = G.InPoints[static_cast<size_t>(Zone.PosPers)];
        }
        const TPoint Size = PictureSize(Person.Picture);
        // Half the width to the right and the full height up: a point at (300,400) with a picture
        // of 80 by 200 gives (340,200).
        return {Point.X + Size.X / 2, Point.Y - Size.Y};
    }

    // A share of the customer's patience back, and the hearts it wins back with it.
    void Cheer(tPerson& Person, int32_t Percent) {
        // The factor is a member of the game, so the value worked out here remains set after the
        // call.
        G.PatienceFactor = 1.0;
        if (G.UltimateMode) {
            // Each ultimate round shortens the patience, but the share left is held at 0.1 or
            // more, which keeps the division valid and the factor at 10 or less. A share of 0.75
            // gives a factor of about 1.33.
            G.PatienceFactor = 1.0 / std::max(1.0 - G.Player.UltimateRound * PersTimeProcInUltimateMode, 0.1);
        }
        // A later TimeStart means less time used up. With AllTime 60000, factor 1 and 33 percent,
        // the start moves forward by 19800. The division by the factor comes first and is done in
        // floating point, so the percentage is not cut off by integer division.
        Person.TimeStart += TGame::Round(TypeOf(Person).AllTime / G.PatienceFactor * Percent / 100);
        const int32_t Mood = TGame::Mood(Person);
        // Mood is taken after the shift, so the hearts are judged with the patience just given.
        // The second heart returns from 60 up, the third only above 100.
        if (Mood > 59) {
            Person.SecondHeartLost = false;
        }
        if (Mood > 100) {
            Person.ThirdHeartLost = false;
        }
    }

    // Cap is the index into Player.Caps, 2 for a double and 3 for a triple combo. The first level
    // of episode 1 counts for nothing.
    void Count(int32_t Cap) {
        if (G.Player.CurrentEpisod == 1 && G.Player.CurrentLevel == 0) {
            return;
        }
        // The list may be shorter than needed; it grows with zeros, so existing counts are kept.
        if (G.Player.Caps.size() <= static_cast<size_t>(Cap)) {
            G.Player.Caps.resize(static_cast<size_t>(Cap) + 1, 0);
        }
        ++G.Player.Caps[static_cast<size_t>(Cap)];
        if (Cap == 2) {
            ++G.AwardCombo2;
        } else {
            ++G.AwardCombo3;
        }
    }

    // The carried time is not charged to the customer's patience.
    void Release(int32_t Slot) {
        tPerson& Person = Carried(Slot);
        // Carried from 10000 to 13000, the customer's start moves 3000 later, as if that time had
        // not passed. The slot's index is read before it is cleared below.
        Person.TimeStart += Now - G.DragStart[static_cast<size_t>(Slot)];
        G.DragPers[static_cast<size_t>(Slot)] = -1;
    }

    TGame& G;
    int64_t Now;
};

} // namespace

void TGame::LeftUpInGame() {
    try {
        // A release that arrives while the drop is not armed only arms it, so that the next
        // release can drop.
        if (DropArmed != 1) {
            DropArmed = 1;
            return;
        }
        const int64_t Now = FrameTime();
        const bool Carrying = DragPers[0] >= 0;
        if (Carrying) {
            // If a customer can be taken at this spot, the release is not a drop. The early return
            // also skips the put-back at the end, so the group stays in hand.
            for (size_t I = 0; I < Persons.size(); ++I) {
                if (CanTakePerson(static_cast<int32_t>(I))) {
                    return;
                }
            }
            TDrop Drop(*this, Now);
            tPerson& P0 = Drop.Carried(0);
            // Both indices are kept because Release empties the slots, while the combo rewards
            // further down still have to reach these customers.
            const int32_t P0Index = DragPers[0];
            const int32_t SecondIndex = DragPers[1];
            int32_t Z = -1;
            for (size_t I = 0; I < Zones.size(); ++I) {
                const TZones& Zone = Zones[I];
                // A customer who wants anything accepts goods zones only. The zone must also fit
                // DragZoneType, unless that is ztAny. The first match in list order is taken, even
                // if the sprite touches several.
                const bool Wanted =
                    Zone.Type == P0.WantZone || (P0.WantZone == ztAny && Carry::IsGoodsType(Zone.Type));
                if (Zone.Installed && !Zone.Busy && !Zone.Dirty && Wanted &&
                    CanDropPerson(static_cast<int32_t>(I), P0Index, Zones, Persons) &&
                    (Zone.Type == DragZoneType || DragZoneType == ztAny)) {
                    Z = static_cast<int32_t>(I);
                    break;
                }
            }
            // At hint step 706 a single customer is not dropped; the code falls through to the
            // put-back instead.
            if (Z >= 0 && !(HintStep == 706 && DragPers[1] < 0)) {
                const tZoneTypes ZType = Zones[static_cast<size_t>(Z)].Type;
                // The first customer goes to the zone under the carried sprite.
                Drop.LeaveHand(P0);
                if (P0.WantZone == ztAny) {
                    Drop.TakeWish(P0, ZType);
                    Drop.GrowStep(P0);
                }
                PlaySound(Drop.TypeOf(P0).EndDrag);
                Drop.Seat(P0, Z);
                if (HintStep == 2 || HintStep == 7) {
                    HintStep = HintStep == 2 ? 3 : 8;
                    SetProp("WGame_LDialog1", "Visible", "False");
                }
                TPoint P1;
                std::string Heart1;
                // The head position and heart are needed only for a combo, so a lone customer
                // skips them.
                if (DragPers[1] >= 0) {
                    P1 = Drop.HeadPoint(Z, P0);
                    Heart1 = HeartPath(P1);
                }
                Carry::DeleteSparkles(Zones);
                Drop.Release(0);
                DragZoneType = ztAny;

                // The second one goes to the next free zone of the same type.
                TPoint P2;
                std::string Heart2;
                if (DragPers[1] >= 0) {
                    tPerson& Second = Drop.Carried(1);
                    Drop.LeaveHand(Second);
                    if (Second.WantZone == ztAny) {
                        Drop.TakeWish(Second, ZType);
                    }
                    // The sounds of the second and third customers are delayed by 200 and 400, so
                    // they follow one another.
                    PlaySound(Drop.TypeOf(Second).EndDrag, TickCount() + 200);
                    // The first zone is already busy by now, so this search yields another one of
                    // the same type.
                    const int32_t Z1 = GetZoneNear(Z, -1);
                    if (Z1 >= 0) {
                        // Step 708 lies outside the range reset at the end of the method, so the
                        // hint is not thrown back to 704.
                        if (HintStep == 707) {
                            HintStep = 708;
                            ShowHints(33, 0, 0, -1, -1);
                        }
                        Drop.Seat(Second, Z1);
                        Drop.GrowStep(Second);
                        if (DragPers[2] < 0) {
                            PlaySound("Combo3");
                        }
                        P2 = Drop.HeadPoint(Z1, Second);
                        Heart2 = HeartPath(P2);
                        // With the second customer seated, this asks whether a zone is left for
                        // the third. If so, the double combo is skipped and the triple one below
                        // rewards the whole group instead.
                        if (DragPers[2] < 0 || GetZoneNear(Z, -1) < 0) {
                            // The time in the name separates this effect from those of earlier
                            // drops.
                            const std::string Effect = "efCombo2.xml_" + Num(Now);
                            StartEffect(Effect, "Coins", "efCombo2.xml", Now + 500, 0, 0);
                            SetFunction(Effect, "FPathHeart1", Heart1);
                            SetFunction(Effect, "FPathHeart2", Heart2);
                            SetFunction(Effect, "FPathCombo",
                                        ComboPath({(P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2}));
                            Drop.Cheer(Persons.at(static_cast<size_t>(P0Index)), 33);
                            Drop.Cheer(Second, 33);
                            Drop.Count(2);
                        }
                    }
                    // Runs even when no zone was found: the customer then keeps its old ZoneID and
                    // gets the carried time back.
                    Drop.Release(1);
                }

                // The third one to the next free zone after that: the triple combo.
                if (DragPers[2] >= 0) {
                    tPerson& Third = Drop.Carried(2);
                    Drop.LeaveHand(Third);
                    PlaySound(Drop.TypeOf(Third).EndDrag, TickCount() + 400);
                    const int32_t Z2 = GetZoneNear(Z, -1);
                    if (Z2 >= 0) {
                        if (Third.WantZone == ztAny) {
                            Drop.TakeWish(Third, ZType);
                        }
                        Drop.GrowStep(Third);
                        Drop.Seat(Third, Z2);
                        PlaySound("Combo3");
                        Drop.Count(3);
                        const TPoint P3 = Drop.HeadPoint(Z2, Third);
                        const std::string Heart3 = HeartPath(P3);
                        const TPoint C{(P1.X + P2.X + P3.X) / 3, (P1.Y + P2.Y + P3.Y) / 3};
                        const std::string Effect = "efCombo3.xml_" + Num(Now);
                        const std::string Echo = "efCombo3.xml_2_" + Num(Now);
                        StartEffect(Effect, "Coins", "efCombo3.xml", Now + 500, 0, 0);
                        StartEffect(Echo, "Coins", "efCombo3.xml", Now + 500, 0, 0);
                        // The second copy of the effect is shifted by 10 to the right, so both
                        // sets of hearts show side by side.
                        if (EffectRuns(Echo, "Coins")) {
                            Surfaces()->SetPositionForEffectFromList(Echo, "Coins", 10, 0);
                        }
                        for (const std::string& Name : {Effect, Echo}) {
                            SetFunction(Name, "FPathHeart1", Heart1);
                            SetFunction(Name, "FPathHeart2", Heart2);
                            SetFunction(Name, "FPathHeart3", Heart3);
                        }
                        SetFunction(Effect, "FPathCombo", ComboPath(C));
                        // The copy gets no label path; the label follows its path in the first
                        // effect alone.
                        SetFunction(Echo, "FPathCombo", "");
                        // Each of the group gets 66 percent here, twice the share of a double
                        // combo.
                        Drop.Cheer(Persons.at(static_cast<size_t>(P0Index)), 66);
                        if (SecondIndex >= 0) {
                            Drop.Cheer(Persons.at(static_cast<size_t>(SecondIndex)), 66);
                        }
                        Drop.Cheer(Third, 66);
                    }
                    Drop.Release(2);
                }
            }
        }

        // Whoever is still carried is put back where it stands.
        const int64_t Back = FrameTime();
        // After a full drop all slots are already -1 and the loop passes over them. It acts when
        // no zone fitted: the customer keeps its zone and position, and only the carried time is
        // given back.
        for (size_t S = 0; S < DragPers.size(); ++S) {
            if (DragPers[S] < 0) {
                continue;
            }
            tPerson& Person = Persons.at(static_cast<size_t>(DragPers[S]));
            StopEffect(Person.PictogramEffect, "High");
            Person.PictogramEffect.clear();
            Person.TimeStart += Back - DragStart[S];
            DragPers[S] = -1;
            if (S == 0) {
                DragZoneType = ztAny;
            }
        }
        Carry::DeleteSparkles(Zones);
        // A failed try in the combo lesson returns to step 704, so the player can pick up the
        // group again.
        if (Carrying && HintStep >= 700 && HintStep <= 707) {
            HintStep = 704;
            SetProp("WGame_LDialog1", "Visible", "False");
        }
    } catch (const std::exception&) {
        LogError("TGame.LeftUpInGame " + std::to_string(DragPers[0]) + " " + std::to_string(DragPers[1]) +
                 " " + std::to_string(DragPers[2]));
    }
}
