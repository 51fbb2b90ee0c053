/*
 * Advances one person per call: SetPersPos works out from elapsed time how far the current route
 * has been walked, then hands over to WalkStep on the way, StandStep when no walk is on, or an
 * arrival action at the end. ArriveState is the link between walks, since an arrival that calls
 * MovePers stores the state the next walk will end in. A customer's chain runs 2 to 10 when a seat
 * is free or to 12 when none is, 7 to 4, 4 to 5, and 5 to the street with state 1. A zone's Busy
 * flag is its reservation, taken as the walk to it starts and given back as its holder sets off
 * again.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// One tick of one person: a walking person moves along its route with its walk frames
// and opens the door on its way; a standing one is placed on its zone's point and
// animated; a route walked to its end runs the action of the person's arrival state.
// The customers' arrivals, their payment and their bags are here; the heroine's and the
// charlady's arrivals are in their own source.

using namespace LevelServices;

namespace {

// Each step is rounded on its own, exactly as the route search does when it sums PathLength, so
// the steps walked in WalkStep add up to the length SetPersPos compares with. An offset of (10,
// 10) counts as 14, not 14.14. A step naming no point has length 0.
int64_t RoundedStepLength(const TPoints& Points, const TPoint& Step) {
    if (!IsPointOf(Points, Step.X) || !IsPointOf(Points, Step.Y)) {
        return 0;
    }
    const double DX =
        static_cast<double>(Points[static_cast<size_t>(Step.X)].X) - Points[static_cast<size_t>(Step.Y)].X;
    const double DY =
        static_cast<double>(Points[static_cast<size_t>(Step.X)].Y) - Points[static_cast<size_t>(Step.Y)].Y;
    return std::llround(std::sqrt(DX * DX + DY * DY));
}

// Entry 0 of CharladyGrade is not looked at; a person with none of grades 1 to 3 set counts as no
// charlady.
bool IsCharlady(const tPerson& Person) {
    return Person.CharladyGrade[1] || Person.CharladyGrade[2] || Person.CharladyGrade[3];
}

// Picks a frame of a looping set from the time passed: with Since 1250, ChangeTime 200 and 4
// pictures, 1250 / 200 is 6 and 6 % 4 shows frame 2. An empty set or a ChangeTime of 0 or less
// leaves the person untouched, which also keeps both divisions from dividing by zero. A negative
// Since still gives a valid index through llabs.
void SetFrame(tPerson& Person, const AnimePictures& Set, int64_t Since) {
    if (Set.Pictures.empty() || Set.ChangeTime <= 0) {
        return;
    }
    const int64_t Count = static_cast<int64_t>(Set.Pictures.size());
    const int64_t Frame = std::llabs(Since / Set.ChangeTime) % Count;
    Person.SitFrame = static_cast<int32_t>(Frame);
    Person.Picture = Set.Pictures[static_cast<size_t>(Frame)];
    // Sizes may be shorter than Pictures; a frame without a size of its own keeps the size set
    // before.
    if (static_cast<size_t>(Frame) < Set.Sizes.size()) {
        Person.PictureSize = Set.Sizes[static_cast<size_t>(Frame)];
    }
}

} // namespace

bool TGame::HasCharlady() const {
    return IsCharlady(CharLady);
}

// The set returned must be the one the person's route was planned on, because Path and PointIndex
// hold plain indices into it. MovePers sets Graph together with the path, so the two change at the
// same moment. The order of the tests matters: the street comes first for everybody, then
// customers are split from staff, and only the heroine outside the demo and without SofitTour uses
// SofitPoints.
const TPoints& TGame::PointSetOf(const tPerson& Person) const {
    if (Person.Graph == 0) {
        return StreetPoints();
    }
    if (!Person.IsJen && !IsCharlady(Person)) {
        return ShopPoints();
    }
    if (!IsDemo() && Person.IsJen && !SofitTour) {
        return SofitPoints;
    }
    return StaffPoints();
}

void TGame::SetPersPos(tPerson& Person, tPersonArr& List, tZonesArr& ZoneList, int32_t Index) {
    // Kept only for the log line: -1 until a branch is chosen, 0 for a standing person, otherwise
    // the arrival state being run.
    int32_t Handling = -1;
    try {
        const TPoints& Points = PointSetOf(Person);
        const int64_t Now = FrameTime();
        if (Person.Walking) {
            const TPersonType& Type = PersTypes.at(static_cast<size_t>(Person.PersType));
            // The heroine's skills add to her speed as a share of it. With both skills at 1, K is
            // 0.5, so a Speed of 100 becomes 150 per second and 2000 ms of walking give 300.
            const double K = Person.IsJen ? 0.2 * Skill(6) + 0.3 * Skill(7) : 0.0;
            double Walked =
                (Type.Speed * K + Type.Speed) * static_cast<double>(Now - Person.TimeWalk) / 1000.0;
            // The distance comes from the start time, not from adding up ticks, so a late frame
            // causes no delay. It is held between 0 and PathLength; at PathLength the test below
            // fails and the arrival runs. A route of length 0 therefore arrives on its first tick.
            Walked = std::min(std::max(0.0, Walked), static_cast<double>(Person.PathLength));
            if (Person.PathLength > Walked) {
                WalkStep(Person, Index, Points, Walked);
                return;
            }
        } else {
            Handling = 0;
            StandStep(Person, ZoneList, Points, Now);
            return;
        }
        Handling = Person.ArriveState;
        const bool Special = Person.IsJen || IsCharlady(Person);
        // State 2 is shared by staff and customers; the other states with an action belong to one
        // side. A person in a state of the other side, or in one not listed such as 1, is merely
        // stood at its zone, which ends the walk.
        switch (Person.ArriveState) {
        case 2:
        case 3:
        case 8:
        case 9:
        case 11:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
            if (Special) {
                ArriveStaff(Person, List, ZoneList, Points, Now);
            } else if (Person.ArriveState == 2) {
                ArriveCustomer(Person, List, ZoneList, Index, Points, Now);
            } else {
                Stand(Person, ZoneList, Points);
            }
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 10:
        case 12:
            if (Special) {
                Stand(Person, ZoneList, Points);
            } else {
                ArriveCustomer(Person, List, ZoneList, Index, Points, Now);
            }
            break;
        default:
            Stand(Person, ZoneList, Points);
            break;
        }
    } catch (const std::exception&) {
        LogError("TGame.SetPersPos (" + Person.Picture + ", ...) Ex=" + std::to_string(Handling));
    }
}

// Requires 0 <= D < PathLength, which SetPersPos has checked; that also makes the division below
// valid.
void TGame::WalkStep(tPerson& Person, int32_t Index, const TPoints& Points, double D) {
    const TPersonType& Type = PersTypes.at(static_cast<size_t>(Person.PersType));

    // The door opens as the person comes near it.
    const double R = D / Person.PathLength;
    const int32_t Arrival = Person.ArriveState;
    const bool Charlady = IsCharlady(Person);
    const bool Grade12 = Person.CharladyGrade[1] || Person.CharladyGrade[2];
    // The share of the route walked decides: with a PathLength of 200, a D of 185 gives 0.925 and
    // passes the 0.9 mark. ShopClosed holds back only the first test, so a charlady of grade 1 or
    // 2 still gets the door in a closed shop. The condition stays true for the rest of the walk,
    // so OpenDoor is called on each of those ticks.
    if ((Arrival == 2 && R > 0.9 && !Person.IsJen && !ShopClosed) ||
        (Arrival == 2 && R > 0.7 && Person.IsJen) || (Arrival == 2 && R > 0.9 && Charlady && Grade12) ||
        (Arrival == 2 && R > 0.7 && Person.CharladyGrade[3]) || (Arrival == 5 && R > 0.8)) {
        OpenDoor(Index);
    }

    // The place on the current step of the route, and the direction of that step.
    int64_t Passed = 0;
    for (const TPoint& Step : Person.Path) {
        const int64_t Length = RoundedStepLength(Points, Step);
        // Passed never exceeds D, so a step of length 0 is always skipped here. That covers steps
        // with invalid indices too, which makes the unchecked indexing and the divisions by Length
        // below valid. The comparison must stay <=; with < a zero-length step could get through
        // when D equals Passed.
        if (static_cast<double>(Passed + Length) <= D) {
            Passed += Length;
            continue;
        }
        const TPoint& A = Points[static_cast<size_t>(Step.X)];
        const TPoint& B = Points[static_cast<size_t>(Step.Y)];
        // With steps of 60 and 80 and D at 75, the first step is passed and 15 remain on the
        // second; if that one runs from (100, 50) to (100, 130), the person is put at (100, 65).
        const double Along = D - static_cast<double>(Passed);
        Person.X = Round(static_cast<double>(B.X - A.X) / Length * Along + A.X);
        Person.Y = Round(static_cast<double>(B.Y - A.Y) / Length * Along + A.Y);
        const int32_t DX = B.X - A.X;
        const int32_t DY = B.Y - A.Y;
        int32_t Direction = -1;
        if (DX < 0) {
            Direction = 2;
        } else if (DX > 0) {
            Direction = 1;
        }
        // The vertical directions replace the horizontal one only when DY is strictly the larger,
        // so an exact diagonal keeps 1 or 2. An offset of (30, -40) gives 1 first and then 4.
        if (DY > 0 && std::abs(DY) > std::abs(DX)) {
            Direction = 3;
        } else if (DY < 0 && std::abs(DY) > std::abs(DX)) {
            Direction = 4;
        }
        Person.Direction = Direction;
        if (Direction >= 1 && Direction <= 4) {
            const int32_t FrameStep = Direction <= 2 ? Type.SpeedAnimeH : Type.SpeedAnimeV;
            const std::vector<TAnimeFrame>& Frames = Type.AnimeArray[Direction];
            // Without a frame speed or frames the picture stays as it is.
            if (FrameStep > 0 && !Frames.empty()) {
                // The walk frame follows the distance, not the time, so a faster person also steps
                // faster. With D at 93, a FrameStep of 10 and 8 frames, 9.3 rounds to 9 and frame
                // 1 is shown.
                const int64_t Frame =
                    static_cast<int64_t>(std::nearbyint(D / FrameStep)) % static_cast<int64_t>(Frames.size());
                const TAnimeFrame& Picture = Frames[static_cast<size_t>(Frame)];
                Person.Picture = Picture.Picture;
                Person.PictureSize = {Picture.Width, Picture.Height};
            }
        }
        return;
    }
}

void TGame::StandStep(tPerson& Person, tZonesArr& ZoneList, const TPoints& Points, int64_t Now) {
    const TPersonType& Type = PersTypes.at(static_cast<size_t>(Person.PersType));
    // The plain picture is restored on every tick; the animations below then overwrite it, the
    // idle one last, so that one wins if both apply.
    Person.Picture = Type.Picture;
    Person.PictureSize = Type.PictureSize;
    const bool Charlady = IsCharlady(Person);
    const bool Special = Person.IsJen || Charlady;
    TZones* Zone = ZoneByID(ZoneList, Person.ZoneID);
    if (Person.InZone) {
        const AnimePictures* Set = nullptr;
        if (Charlady) {
            // Clearing IdleTime keeps the idle animation below from replacing the one for her
            // work.
            Person.IdleTime = 0;
            Set = &Type.PictureGarbage;
        } else if (!Person.IsJen && Zone) {
            switch (Zone->Type) {
            case ztFootWears:
                Set = &Type.PictureFootWear;
                break;
            case ztHats:
                Set = &Type.PictureHat;
                break;
            case ztGlass:
                Set = &Type.PictureGlass;
                break;
            case ztGlove:
                Set = &Type.PictureGlove;
                break;
            case ztBiju:
                Set = &Type.PictureBiju;
                break;
            case ztBags:
                Set = &Type.PictureBags;
                break;
            default:
                break;
            }
        }
        if (Set) {
            SetFrame(Person, *Set, Now - Person.TimeStart);
        }
    }
    // The idle animation starts after 5 seconds, and those 5 seconds are taken off again so that
    // it begins at its first frame. An IdleTime of 0 means no idle time is being counted.
    if (Special && Person.IdleTime > 0 && Now > Person.IdleTime + 5000) {
        SetFrame(Person, Type.PictureStay, Now - Person.IdleTime - 5000);
    }
    // If the zone is not found, PointIndex keeps its last value and the person is still placed by
    // it.
    if (Zone) {
        if (Special) {
            Person.PointIndex = Person.InZone ? Zone->PosJenIn : Zone->PosJen;
        } else {
            Person.PointIndex = Person.InZone ? Zone->PosPersIn : Zone->PosPers;
        }
    }
    if (IsPointOf(Points, Person.PointIndex)) {
        Person.X = Points[static_cast<size_t>(Person.PointIndex)].X;
        Person.Y = Points[static_cast<size_t>(Person.PointIndex)].Y;
        if (Zone && Person.PersType == 1 && Zone->Type == ztBegin) {
            Person.X += 8;
            Person.Y += 10;
        }
    }
}

// Ends a walk. Walking is cleared even when the zone or its point is missing, so from the next
// tick SetPersPos goes to StandStep and the arrival action is not run again.
void TGame::Stand(tPerson& Person, tZonesArr& ZoneList, const TPoints& Points) {
    if (const TZones* Zone = ZoneByID(ZoneList, Person.ZoneID)) {
        Person.PointIndex = Person.IsJen ? Zone->PosJen : Zone->PosPers;
        if (IsPointOf(Points, Person.PointIndex)) {
            Person.X = Points[static_cast<size_t>(Person.PointIndex)].X;
            Person.Y = Points[static_cast<size_t>(Person.PointIndex)].Y;
        }
    }
    Person.Walking = false;
}

// Sends a customer from the last shop entrance in the list to a street end picked at random. The
// walk ends in state 1, which has no action of its own.
void TGame::LeaveToStreet(tPerson& Person, tZonesArr& ZoneList) {
    const int32_t Door = LastZone(ZoneList, ztOutSideIn);
    std::vector<size_t> Ends;
    for (size_t I = 0; I < ZoneList.size(); ++I) {
        if (ZoneList[I].Type == ztOutSide) {
            Ends.push_back(I);
        }
    }
    if (Door < 0 || Ends.empty()) {
        // Without a way out the person is taken off where it stands.
        LogWarning("TGame.SetPersPos The scene has no street end or shop entrance, the person is removed");
        Person.Walking = false;
        Person.ArriveState = 1;
        return;
    }
    const size_t End = Ends[static_cast<size_t>(RandomInt(static_cast<int32_t>(Ends.size())))];
    MovePers(Person, ZoneList[static_cast<size_t>(Door)].PosPers, ZoneList[End].PosPers, 0, StreetPoints(),
             StreetLines(), 0, 1, {});
}

void TGame::ArriveCustomer(tPerson& Person, tPersonArr& List, tZonesArr& ZoneList, int32_t Index,
                           const TPoints& Points, int64_t Now) {
    const int32_t DoorIn = FirstZone(ZoneList, ztInSideOut);
    switch (Person.ArriveState) {
    case 2: {
        if (ShopClosed) {
            LeaveToStreet(Person, ZoneList);
            return;
        }
        if (DoorIn < 0) {
            Person.Walking = false;
            Person.ArriveState = 1;
            return;
        }
        const TZones& Door = ZoneList[static_cast<size_t>(DoorIn)];
        Person.Path.clear();
        for (TZones& Seat : ZoneList) {
            // The first free, installed seat in list order is taken. It is marked busy now, not on
            // arrival, so that a second customer coming in during this walk cannot choose it as
            // well.
            if (Seat.Type == ztBegin && !Seat.Busy && Seat.Installed) {
                Person.ZoneID = Seat.ID;
                Seat.Busy = true;
                MovePers(Person, Door.PosPers, Seat.PosPers, Seat.ID, ShopPoints(), ShopLines(), 1, 10, {});
                GeneratePersTabl(Person, UltimateMode);
                Person.TimeStart = Now;
                return;
            }
        }
        const int32_t Spot = FirstZone(ZoneList, ztNoPlase);
        if (Spot < 0) {
            LogWarning(
                "TGame.SetPersPos The scene has no place for a customer without a seat, it is removed");
            Person.Walking = false;
            Person.ArriveState = 1;
            return;
        }
        // The waiting place is not reserved, so several customers can be sent to it. ZoneID is
        // passed through unchanged and does not name the waiting place.
        MovePers(Person, Door.PosPers, ZoneList[static_cast<size_t>(Spot)].PosPers, Person.ZoneID,
                 ShopPoints(), ShopLines(), 1, 12, {});
        Person.NoPlace = true;
        return;
    }
    case 4: {
        // Stand clears Walking, so the check for the heroine below is made once, as the customer
        // reaches the desk. If she is not standing at a desk by then, the customer stays here
        // unpaid and the desk stays busy.
        Stand(Person, ZoneList, Points);
        if (HintStep == 10) {
            ShowHints(6, Person.X, Person.Y, -1, Index);
            HintStep = 11;
        }
        const tPerson& Heroine = IsDemo() ? JenDemo : Jen;
        const TZones* HeroineZone = ZoneByID(ZoneList, Heroine.ZoneID);
        if (Heroine.Walking || !HeroineZone || HeroineZone->Type != ztKassa) {
            return;
        }
        TZones* Desk = ZoneByID(ZoneList, Person.ZoneID);
        if (!Desk || Desk->Type != ztKassa || DoorIn < 0) {
            return;
        }
        // A desk was found just above, so this search cannot fail and the index needs no check.
        // The route to the door has to touch every point in that desk's PointsAfterGo.
        const int32_t FirstDesk = FirstZone(ZoneList, ztKassa);
        MovePers(Person, Desk->PosPers, ZoneList[static_cast<size_t>(DoorIn)].PosPers,
                 ZoneList[static_cast<size_t>(DoorIn)].ID, ShopPoints(), ShopLines(), 1, 5,
                 ZoneList[static_cast<size_t>(FirstDesk)].PointsAfterGo);
        // Desk was looked up before MovePers changed Person.ZoneID to the door's zone; looking it
        // up again here would free the wrong zone.
        Desk->Busy = false;
        Person.Paid = true;
        RemoveBags(Person, List, ZoneList, "Delete Packets 2");
        Person.OutfitChoice.clear();
        Person.HatChoice.clear();
        Person.FootChoice.clear();
        PayCustomer(Person, true);
        // The heroine stood at the desk already: the lesson's wait for her to come is over.
        if (HintStep == 11) {
            HintStep = 12;
        }
        return;
    }
    case 5:
        LeaveToStreet(Person, ZoneList);
        return;
    case 6: {
        Person.InZoneTime = Now;
        TZones* Zone = ZoneByID(ZoneList, Person.ZoneID);
        if (!Zone) {
            Stand(Person, ZoneList, Points);
            return;
        }
        const double Time = Zone->PersInZoneTime;
        switch (Zone->Type) {
        case ztKabinka:
            Person.ServiceTime = Round(Time);
            ++Player.SoldOutfits;
            break;
        case ztFootWears:
            // Skills shorten the service: with both at 1 the factor is 0.5, so a time of 10000
            // becomes 5000. The bags below use the same formula with their own two skills. The
            // sale counters go up on arrival, before the service time has passed.
            Person.ServiceTime = Round((1 - 0.2 * Skill(8) - 0.3 * Skill(9)) * Time);
            ++Player.SoldFootwear;
            break;
        case ztHats:
            Person.ServiceTime = Round(Time);
            // In an episode whose goods entry 1 is hats, a hat is counted as an outfit.
            if (ShopGoods.InRange(Player.CurrentEpisod) && ShopGoods[Player.CurrentEpisod][1] == ztHats) {
                ++Player.SoldOutfits;
            } else {
                ++Player.SoldHats;
            }
            break;
        case ztGlass:
            Person.ServiceTime = Round(Time);
            ++Player.SoldGlasses;
            break;
        case ztGlove:
            Person.ServiceTime = Round(Time);
            ++Player.SoldGloves;
            break;
        case ztBiju:
            Person.ServiceTime = Round(Time);
            ++Player.SoldJewellery;
            break;
        case ztBags:
            Person.ServiceTime = Round((1 - 0.2 * Skill(4) - 0.3 * Skill(5)) * Time);
            ++Player.SoldBags;
            break;
        default:
            break;
        }
        // Stand is not used here because it would put the customer on PosPers, beside the zone,
        // instead of on the inner point.
        Person.PointIndex = Zone->PosPersIn;
        if (IsPointOf(Points, Person.PointIndex)) {
            Person.X = Points[static_cast<size_t>(Person.PointIndex)].X;
            Person.Y = Points[static_cast<size_t>(Person.PointIndex)].Y;
        }
        if (Zone->Type == ztFootWears) {
            const TPersonType& Type = PersTypes.at(static_cast<size_t>(Person.PersType));
            // The time is part of the name so that effects started at different times stay apart;
            // SetEffectResource must be given the same name to reach this one.
            const std::string Name = "efCustomerTry.xml" + std::to_string(Now);
            StartEffect(Name, "Coins", "efCustomerTry.xml", Now, Person.X, Person.Y - Type.PictureSize.Y / 2);
            SetEffectResource(Name, "Coins", "Picture", Type.Picture);
        }
        Person.Walking = false;
        return;
    }
    case 7: {
        StopEffect(Person.PictogramEffect, "Coins");
        Person.PictogramEffect.clear();
        GeneratePersTabl(Person, false);
        // The lesson sets WantZone after GeneratePersTabl has run, so its choice is the one the
        // test for the desk below sees.
        if (HintStep == 9) {
            HintStep = 10;
            Person.WantZone = ztNone;
        } else if (HintStep == 101 && Person.ZoneID <= 7) {
            HintStep = 102;
            Person.WantZone = ztNone;
        } else if (HintStep == 6) {
            ShowHints(5, Person.X, Person.Y, -1, Index);
            HintStep = 7;
            Person.WantZone = ztHats;
        }
        PlaySound("PersonExitFromZone");
        TZones* Zone = ZoneByID(ZoneList, Person.ZoneID);
        // A customer who wants nothing more goes to the first free desk. The old zone is freed
        // only once a desk is found; otherwise WaitKassa is set and the customer keeps occupying
        // it.
        if (Person.WantZone == ztNone && Zone) {
            for (TZones& Desk : ZoneList) {
                if (Desk.Type == ztKassa && !Desk.Busy) {
                    MovePers(Person, Zone->PosPers, Desk.PosPers, Desk.ID, ShopPoints(), ShopLines(), 1, 4,
                             Desk.PointsBuzy);
                    Zone->Busy = false;
                    Desk.Busy = true;
                    Person.InZone = false;
                    return;
                }
            }
            Person.WaitKassa = true;
        }
        Stand(Person, ZoneList, Points);
        Person.InZone = false;
        return;
    }
    case 10:
        Stand(Person, ZoneList, Points);
        Person.InZone = true;
        Person.OnStreet = false;
        if (HintStep == 1) {
            Person.WantZone = ztKabinka;
            ShowHints(1, Person.X, Person.Y, -1, Index);
            HintStep = 2;
        }
        return;
    case 12:
        Person.Walking = false;
        Person.NoPlace = true;
        Person.NoPlaceTime = Now;
        return;
    default:
        Stand(Person, ZoneList, Points);
        return;
    }
}

// Books the bill and a tip of 7 percent per tip level. A mood of 120 is level 4, so a bill of 200
// brings a tip of 56 and 256 in all; moods above 166 keep level 6.
void TGame::PayCustomer(tPerson& Person, bool CashSound) {
    const int32_t PersonMood = Mood(Person);
    int32_t TipLevel = 6;
    for (const auto& [Bound, L] : {std::pair{32, 1}, {66, 2}, {100, 3}, {133, 4}, {166, 5}}) {
        if (PersonMood <= Bound) {
            TipLevel = L;
            break;
        }
    }
    // A single customer with a mood of 66 or less sets the first award to -1, and one of 100 or
    // less the second; nothing here sets them back.
    if (TipLevel < 3) {
        AwardAllHappy = -1;
    }
    if (TipLevel < 4) {
        AwardAllVeryHappy = -1;
    }
    MoodSum += PersonMood;
    ++DoneCount;
    const int32_t Tip = Round(static_cast<double>(TipLevel) * 7 * Person.Bill / 100);
    AddMoney(Person.Bill + Tip);
    Player.Tips += Tip;
    if (CashSound) {
        PlaySound("PersonCash");
    }
    CreateMoneyEffect(Person.Bill, Tip, 0, {Person.X + 20, Person.Y - 50});
    if (Person.Vip && PersonMood >= 50) {
        Level.VipSatisfied.push_back(Person.PersType);
    }
    // These bounds include their lower end, unlike the tip bounds: a mood of exactly 100 counts as
    // happy here but is still tip level 3.
    if (PersonMood >= 100) {
        ++Player.HappyCount;
    } else if (PersonMood >= 66) {
        ++Player.PleasedCount;
    } else {
        ++Player.SullenCount;
    }
}

// Bags holds indices into the two parallel lists of the first desk, so each removal must also
// correct the indices of all other persons. If the person holds {1, 3} and another {2, 4},
// removing 3 gives the other {2, 3}, and removing 1 gives {1, 2}.
void TGame::RemoveBags(tPerson& Person, tPersonArr& List, tZonesArr& ZoneList, const std::string& ErrorText) {
    try {
        const int32_t DeskIndex = FirstZone(ZoneList, ztKassa);
        if (DeskIndex >= 0) {
            TZones& Desk = ZoneList[static_cast<size_t>(DeskIndex)];
            // Going backwards removes the highest index first, so the person's own remaining
            // indices stay valid without correction. This relies on Bags being in ascending order.
            for (size_t I = Person.Bags.size(); I > 0; --I) {
                const int32_t Bag = Person.Bags[I - 1];
                if (Bag < 0 || static_cast<size_t>(Bag) >= Desk.PaketsPictures.size() ||
                    static_cast<size_t>(Bag) >= Desk.PaketsTimes.size()) {
                    continue;
                }
                Desk.PaketsPictures.erase(Desk.PaketsPictures.begin() + Bag);
                Desk.PaketsTimes.erase(Desk.PaketsTimes.begin() + Bag);
                for (tPerson& Other : List) {
                    if (&Other == &Person) {
                        continue;
                    }
                    for (int32_t& Own : Other.Bags) {
                        if (Own > Bag) {
                            --Own;
                        }
                    }
                }
            }
        }
        Person.Bags.clear();
    } catch (const std::exception&) {
        LogError(ErrorText);
    }
}
