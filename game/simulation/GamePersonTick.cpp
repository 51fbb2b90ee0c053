/*
 * Moves the shop on by one frame from a single time value in milliseconds. TickPers settles lesson
 * holds and cleaners, runs TickPerson for each person, then updates positions and removes those
 * who are done, and lastly lets AddNewPersOut append a newcomer. TickPerson hands over to
 * AngryLeave when patience runs out and to EndService when a service time is over. Timers are
 * stored as start stamps, mostly with 0 for not running, and zones carry Busy flags that must be
 * passed on with each change of place. Persons are named by their index in the list, so DeletePers
 * has to correct the stored indices.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Random.h"

#include <algorithm>

// The tick of everyone in the shop but the heroine's walk: cleaning that ends, idle
// stamps, the first lesson's instructions, patience and angry customers, services that
// end with a flying bag and perhaps dirt, the cash-desk queue, every person's step, the
// removal of those who have left, and new persons from the street.

using namespace LevelServices;

namespace {

// The first record of that name leaves the list; true when there was one.
template <class TRecord> bool TakeBack(std::vector<TRecord>& Records, const std::string& Name) {
    // Only the first match goes: two customers may have chosen the same item, and the other one's
    // record has to stay. The erase ends the loop at once because it invalidates the iterator.
    for (auto It = Records.begin(); It != Records.end(); ++It) {
        if (It->Name == Name) {
            Records.erase(It);
            return true;
        }
    }
    return false;
}

// Tells whether a lesson step stops the waiting clock. HoldPatience and TickPerson both ask here,
// so the shift of TimeStart and the zeroed Patience cover the same steps.
bool FreezesPatience(int32_t Step) {
    return (Step >= 1 && Step <= 14) || Step == 102 || Step == 201 || Step == 202 || Step == 301 ||
           Step == 401 || Step == 501 || Step == 601 || Step == 801 || Step == 803 || Step == 805 ||
           (Step >= 700 && Step <= 719);
}

// Ends a cleaning that has lasted Duration: the zone is clean and the cleaner steps out.
void EndCleaning(TGame& Game, tPerson& Cleaner, int64_t Duration, int64_t Now) {
    // A stamp of 0 means no cleaning is under way. At exactly Duration the cleaner is still busy;
    // the end comes on the first tick after it.
    if (Cleaner.TimeBusy <= 0 || Cleaner.TimeBusy + Duration >= Now) {
        return;
    }
    // The cleaner is released before the zone is looked up, so an unknown zone ID cannot leave her
    // busy for good.
    Cleaner.TimeBusy = 0;
    Cleaner.InZone = false;
    if (TZones* Zone = ZoneByID(Game.Zones, Cleaner.ZoneID)) {
        Zone->Dirty = false;
        Zone->Cleaning = false;
        Game.MovePers(Cleaner, Zone->PosJenIn, Zone->PosJen, Cleaner.ZoneID, Game.JenPoints, Game.JenLines, 1,
                      9, {});
    }
}

// Stamps the moment idleness is first seen and drops the stamp after 11000 ms. If the person is
// still idle then, the next call stamps anew, so the period repeats.
void KeepIdleStamp(tPerson& Person, bool Idle, int64_t Now) {
    if (Idle && Person.IdleTime == 0) {
        Person.IdleTime = Now;
    }
    if (Person.IdleTime > 0 && Now > Person.IdleTime + 11000) {
        Person.IdleTime = 0;
    }
}

} // namespace

// Detects the start and the end of a hold by comparing the current step with PatienceHeldSince,
// where a negative value means no hold. Nothing is shifted while the hold lasts; the whole
// correction is made once, at its end.
void TGame::HoldPatience(int64_t Now) {
    const bool Held = FreezesPatience(HintStep);
    if (Held && PatienceHeldSince < 0) {
        PatienceHeldSince = Now;
    } else if (!Held && PatienceHeldSince >= 0) {
        for (tPerson& Person : Persons) {
            if (Person.TimeStart > 0) {
                // Moving the start forward takes the hold out of the wait. With a hold from 10000
                // to 15000, a start at 4000 becomes 9000, so the wait is 6000 as it was before the
                // hold. A start at 12000 becomes 15000, a wait of zero.
                Person.TimeStart += HeldWait(Person, Now);
            }
        }
        // This must follow the loop, since HeldWait returns 0 as soon as the value is negative.
        PatienceHeldSince = -1;
    }
}

int64_t TGame::HeldWait(const tPerson& Person, int64_t Now) const {
    if (PatienceHeldSince < 0) {
        return 0;
    }
    // A customer who came in during the hold has waited only since then.
    return std::max<int64_t>(0, Now - std::max(PatienceHeldSince, Person.TimeStart));
}

void TGame::TickPers(int64_t Now) {
    try {
        // A lesson holds the customers' patience still: the time the lesson takes is not
        // counted as waiting, neither while it runs nor after it.
        HoldPatience(Now);
        // Moving on to step 4 right away keeps the hint from being shown again on the next tick.
        if (HintStep == 3) {
            ShowHints(2, 0, 0, -1, -1);
            HintStep = 4;
        }
        EndCleaning(*this, Jen, 1500, Now);
        if (HasCharlady()) {
            // Each grade shortens the work on its own: 2400 ms with the first, 2100 with the
            // second and 1500 with both, which equals the heroine's time.
            const int64_t Duration =
                3000 - 600 * (CharLady.CharladyGrade[2] ? 1 : 0) - 900 * (CharLady.CharladyGrade[3] ? 1 : 0);
            EndCleaning(*this, CharLady, Duration, Now);
        }
        // An order still in her action list counts as work, even while she stands still between
        // two errands.
        KeepIdleStamp(Jen, !Jen.Walking && !Jen.InZone && JenActionList.empty(), Now);
        KeepIdleStamp(CharLady, !CharLady.Walking && !CharLady.InZone, Now);

        // Runs once, because InstructionsShown is set at the end. The running state is saved in
        // PrevState before State is overwritten, and the timers stop before the menu window opens.
        if (!InstructionsShown && SofitTour) {
            StopTimers();
            PrevState = State;
            State = TGameState::Menu;
            ShowWindow("WGameMenu");
            if (ZorGameEngine) {
                ZorGameEngine->WGameMenu_BInstructions_MouseUp();
            }
            ReturnState = static_cast<TGameState>(7);
            SetProp("WInstructions_TFPage8_BNext", "Enabled", "False");
            SetProp("WInstructions_TFPage7_InterfaceEffect3", "Visible", "False");
            SetProp("WInstructions_TFPage8_InterfaceEffect1", "Visible", "True");
            SetProp("WInstructions_TFPage6_Label17", "Visible", "True");
            SetProp("WInstructions_TFPage7_Label18", "Visible", "True");
            SetProp("WInstructions_TFPage8_Label19", "Visible", "True");
            SetProp("WGame_BMenu", "Enabled", "True");
            SetProp("WGame_BSkipDialog", "Visible", "False");
            SetProp("WGame_BNext", "Visible", "False");
            InstructionsShown = true;
        }

        // This pass removes nobody, so the index handed to TickPerson stays valid for comparison
        // with SelectPers and DragPers.
        for (size_t I = 0; I < Persons.size(); ++I) {
            TickPerson(Persons[I], static_cast<int32_t>(I), Now);
        }

        if (HasCharlady()) {
            SetPersPos(CharLady, Persons, Zones, -1);
        }
        // The index moves on only when nobody was removed. After a removal the next person has
        // slid into the same slot and would otherwise be skipped.
        for (int32_t I = 0; static_cast<size_t>(I) < Persons.size();) {
            tPerson& Person = Persons[static_cast<size_t>(I)];
            SetPersPos(Person, Persons, Zones, I);
            // DragPers is read anew for each person, because DeletePers may have shifted it
            // earlier in this loop.
            if (I == DragPers[0]) {
                const TPersonType& Type = PersTypes.at(static_cast<size_t>(Person.PersType));
                Person.Picture = Type.Picture;
                Person.PictureSize = Type.PictureSize;
            }
            // State 1 is given to passers-by in AddNewPersOut, so one who no longer walks has
            // finished the way along the street.
            if (!Person.Walking && Person.ArriveState == 1) {
                DeletePers(I, Persons);
            } else {
                ++I;
            }
        }
        if (LastPersOutTime + Level.AddNewPersOut < Now) {
            AddNewPersOut();
        }
    } catch (const std::exception&) {
        // An exception, such as a person type outside PersTypes, ends the rest of this tick only;
        // the next tick starts again from the top.
        LogError("TGame.TickPers");
    }
}

void TGame::TickPerson(tPerson& Person, int32_t Index, int64_t Now) {
    // The customer at the no-place spot holds the door open and then leaves.
    if (Person.NoPlaceTime > 0) {
        // Renewed on each tick, so the door stays open for the 500 ms of standing there and up to
        // 200 ms beyond.
        DoorCloseTime = Now + 200;
        if (Person.NoPlaceTime + 500 < Now) {
            Person.NoPlaceTime = 0;
            MovePers(Person, 1, 0, 0, InPoints, InLines, 1, 5, {});
            if (Person.Vip && !Level.VipTypes.empty()) {
                // The VIP comes again later.
                Level.VipTypes.erase(Level.VipTypes.begin());
                // One entry is erased and one added, so VipTypes keeps its length, on which the
                // VIP interval depends. Dropping the last arrival lowers the count that
                // AddNewPersOut uses to pick the next VIP.
                Level.VipTypes.push_back(Person.PersType);
                if (!Level.VipArrived.empty()) {
                    Level.VipArrived.pop_back();
                }
            }
        }
        // Nothing below applies to somebody who found no place, so neither patience nor the queue
        // is looked at.
        return;
    }
    if (!Person.VipEffects.empty()) {
        UpdateEffectList(Person.VipEffects, Now);
    }

    // The cash-desk queue moves up.
    const int32_t ZoneIndex = ZoneIndexByID(Zones, Person.ZoneID);
    if (!Person.Walking && ZoneIndex >= 0 && Zones[static_cast<size_t>(ZoneIndex)].Type == ztKassa) {
        // Desks earlier in the zone list are nearer the front. With desks at 4, 5 and 6, a person
        // at 6 and only 5 free, the person moves to 5. The search ends there, so there is one move
        // per tick at most.
        for (size_t K = 0; K < static_cast<size_t>(ZoneIndex); ++K) {
            if (Zones[K].Type != ztKassa || Zones[K].Busy) {
                continue;
            }
            TZones& From = Zones[static_cast<size_t>(ZoneIndex)];
            MovePers(Person, From.PosPers, Zones[K].PosPers, Zones[K].ID, InPoints, InLines, 1, 4, {});
            // Both flags change together with the move; otherwise the place left would stay
            // blocked or the new one could be given to a second customer.
            From.Busy = false;
            Zones[K].Busy = true;
            break;
        }
    }

    // Patience.
    const bool Dragged = std::find(DragPers.begin(), DragPers.end(), Index) != DragPers.end();
    // For somebody dragged, selected or paid, Patience keeps its last value and no angry exit can
    // start. TimeStart is not touched here.
    if (!Dragged && Index != SelectPers && !Person.Paid) {
        PatienceFactor = 1.0;
        if (UltimateMode) {
            // Customers lose patience faster with each round. Round 3 with a share of 0.1 gives 1
            // / 0.7, about 1.43. The floor of 0.1 limits the factor to 10 and prevents a division
            // by zero or a negative value.
            PatienceFactor = 1.0 / std::max(0.1, 1.0 - Player.UltimateRound * PersTimeProcInUltimateMode);
        }
        const TZones* Zone = ZoneByID(Zones, Person.ZoneID);
        // In the starting zone an upgrade replaces the factor, including that of the ultimate
        // mode. Number 152 is tested first, so it wins when both are owned.
        if (Zone && Zone->Type == ztBegin) {
            if (IntegerInArray(152, Player.Upgrades)) {
                PatienceFactor = 0.33;
            } else if (IntegerInArray(151, Player.Upgrades)) {
                PatienceFactor = 0.5;
            }
        }
        const double Waited = static_cast<double>(Now - Person.TimeStart) * PatienceFactor;
        // Patience counts upwards: it is the time used up, and AllTime is the limit. With the
        // skill, a wait of 30000 ms counts as 20000.
        Person.Patience = Round(Skill(10) > 0 ? Waited * 2 / 3 : Waited);
        Person.Patience = std::min(Person.Patience, 2 * Person.AllTime);
        if (FreezesPatience(HintStep)) {
            // TimeStart is corrected only when the hold ends, so during the hold the difference
            // above still grows and has to be overridden.
            Person.Patience = 0;
        }
        // Someone walking or being served does not leave at once. The value may rise to twice
        // AllTime meanwhile, and the exit follows on the first tick that finds the person standing
        // free.
        if (Person.Patience >= Person.AllTime && !Person.Paid && !Person.Walking && Person.InZoneTime == 0) {
            AngryLeave(Person, Index, Now);
        }
    }

    if (Person.InZone && Person.InZoneTime > 0 && Person.InZoneTime + Person.ServiceTime < Now) {
        EndService(Person, Index, Now);
    }

    // A customer waiting to pay takes the first free desk in zone order. The place held so far is
    // freed and the desk marked busy in the same step, so the next person in this tick already
    // sees both.
    if (Person.WaitKassa) {
        for (TZones& Desk : Zones) {
            if (Desk.Busy || Desk.Type != ztKassa) {
                continue;
            }
            TZones* Old = ZoneByID(Zones, Person.ZoneID);
            MovePers(Person, Old ? Old->PosPers : -1, Desk.PosPers, Desk.ID, InPoints, InLines, 1, 4,
                     Desk.PointsBuzy);
            if (Old) {
                Old->Busy = false;
            }
            Desk.Busy = true;
            Person.WaitKassa = false;
            break;
        }
    }
}

// Settles everything a lost customer leaves behind: reserved goods, counters, bags, effects and
// the occupied zone.
void TGame::AngryLeave(tPerson& Person, int32_t Index, int64_t Now) {
    if (HintStep == 804) {
        ShowHints(36, Person.X, Person.Y, -1, Index);
        HintStep = 805;
    }
    // Marks the customer as finished, which shuts the patience branch of TickPerson and so
    // prevents a second angry exit on the next tick.
    Person.Paid = true;
    AwardAllHappy = -1;
    AwardAllVeryHappy = -1;
    ++DoneCount;
    // The sales count falls only when a record was really taken out, which keeps count and list in
    // step. Hats and footwear follow the same rule.
    if (!Person.OutfitChoice.empty() && TakeBack(Player.OutfitChoices, Person.OutfitChoice)) {
        --Player.SoldOutfits;
    }
    if (!Person.HatChoice.empty() && TakeBack(Player.HatChoices, Person.HatChoice)) {
        --Player.SoldGlasses;
    }
    if (!Person.FootChoice.empty() && TakeBack(Player.FootChoices, Person.FootChoice)) {
        --Player.SoldFootwear;
    }
    ++Player.GoneCount;
    if (UltimateMode) {
        // The effects count down: the first lost customer plays efPanelHeart5.xml, the fifth
        // efPanelHeart1.xml.
        const std::string Heart = "efPanelHeart" + std::to_string(6 - Player.GoneCount) + ".xml";
        StartEffect(Heart, "High", Heart, Now, 0, 0);
        ChangeVisibleHearts();
        // InvoiceTime doubles as a flag, so the end of the game starts only once. Any drag is
        // dropped with it.
        if (Player.GoneCount >= 5 && InvoiceTime == 0) {
            InvoiceTime = TickCount();
            DragPers = {-1, -1, -1};
            DragDiscount = false;
            PlaySound("LevelComplete");
        }
    }
    PlaySound(PersTypes.at(static_cast<size_t>(Person.PersType)).Leave);
    // Index and time make the name distinct, so several customers leaving at once each have their
    // own effect.
    Person.DissatisfiedEffect = "efDissatisfiedCustomer" + std::to_string(Index) + std::to_string(Now);
    StartEffect(Person.DissatisfiedEffect, "Coins", "efDissatisfiedCustomer.xml", Now, 0, 0);
    RemoveBags(Person, Persons, Zones, "Delete Packets 3");
    StopEffect(Person.PictogramEffect, "Coins");
    Person.PictogramEffect.clear();
    // The zone is looked up before the move, which is given the door's ID, so that the place being
    // left is the one freed. It is freed even when the scene has no exit zone.
    if (TZones* Zone = ZoneByID(Zones, Person.ZoneID)) {
        const int32_t DoorIn = FirstZone(Zones, ztInSideOut);
        if (DoorIn >= 0) {
            const TZones& Door = Zones[static_cast<size_t>(DoorIn)];
            MovePers(Person, Zone->PosPers, Door.PosPers, Door.ID, InPoints, InLines, 1, 5, {});
        }
        Zone->Busy = false;
    }
}

void TGame::EndService(tPerson& Person, int32_t Index, int64_t Now) {
    // Cleared before anything can return early, so a service ends once even if its zone is not
    // found.
    Person.InZoneTime = 0;
    const int32_t ZoneIndex = ZoneIndexByID(Zones, Person.ZoneID);
    if (ZoneIndex < 0) {
        return;
    }
    TZones& Zone = Zones[static_cast<size_t>(ZoneIndex)];
    const int32_t DeskIndex = FirstZone(Zones, ztKassa);

    // The bag of the service flies to the cash desk.
    std::string Kind;
    switch (Zone.Type) {
    case ztKabinka:
    case ztBiju:
        Kind = "clothes";
        break;
    case ztFootWears:
    case ztBags:
        Kind = "boot";
        break;
    case ztHats:
    case ztGlass:
    case ztGlove:
        Kind = "hat";
        break;
    default:
        break;
    }
    // The search is case-sensitive, so a picture name with "Women" does not match. The result
    // picks the bag picture here and the kind of dirt below.
    const bool Man = Person.Picture.find("Men") != std::string::npos;
    const std::string Bag = Kind.empty() ? std::string()
                            : Man        ? "Shop1_Bag_" + Kind + "_m.png"
                                         : "Bag_" + Kind + ".png";
    // Without a cash desk or its places the bag flies to the person and is kept nowhere.
    TPoint Target{Person.X, Person.Y};
    if (DeskIndex >= 0 && !Zones[static_cast<size_t>(DeskIndex)].PaketsPos.empty()) {
        TZones& Desk = Zones[static_cast<size_t>(DeskIndex)];
        Target = {Desk.PaketsPos[0].X + Desk.PosPicture.X, Desk.PaketsPos[0].Y + Desk.PosPicture.Y};
        // The bag is kept only while a place is free. With two bags lying there the new one takes
        // place 2, the third, and Person.Bags remembers that index. At a full desk it flies to the
        // first place and is not stored.
        if (Desk.PaketsPictures.size() < Desk.PaketsPos.size()) {
            Desk.PaketsPictures.push_back(Bag);
            const TPoint& Place = Desk.PaketsPos[Desk.PaketsPictures.size() - 1];
            Target = {Place.X + Desk.PosPicture.X, Place.Y + Desk.PosPicture.Y};
            Desk.PaketsTimes.push_back(Now + 950);
            Person.Bags.push_back(static_cast<int32_t>(Desk.PaketsPictures.size() - 1));
        }
    }
    const TPoint Size = LoadPicture(Bag);
    // Shifts the target right by half the picture's width and up by half its height: a 40 by 30
    // bag moves by +20 and 15 - 30 = -15.
    Target.X += Size.X / 2;
    Target.Y += Size.Y / 2 - Size.Y;
    const std::string Effect =
        "efBagFly_" + std::to_string(ZoneIndex) + "_" + std::to_string(Index) + "_" + std::to_string(Now);
    StartEffect(Effect, "Coins", "efBagFly.xml", Now, 0, 0);
    SetEffectResource(Effect, "Coins", "Picture", Bag);
    const std::string Q = "\"";
    const std::string PX = std::to_string(Target.X);
    // The bag first heads for a point 10 above the target and then drops onto it. From (100,200)
    // to (400,150) the path runs through (400,140) and stops at (400,150).
    SetEffectPath(Effect, "Coins",
                  "Path (" + std::to_string(Person.X) + "," + std::to_string(Person.Y) + ") .." + Q + "0.9" +
                      Q + " (" + PX + "," + std::to_string(Target.Y - 10) + ") .." + Q + "0.1" + Q + " (" +
                      PX + "," + std::to_string(Target.Y) + "); Ending Stop (" + PX + "," +
                      std::to_string(Target.Y) + ");");

    MovePers(Person, Zone.PosPersIn, Zone.PosPers, Person.ZoneID, InPoints, InLines, 1, 7, {});
    // Service does not count as waiting. If it began after a wait of 20000 ms and took 5000, the
    // wait goes on from 20000 and not from 25000.
    Person.TimeStart += Person.ServiceTime;
    // The draw runs from 0 to 99, so the value is a chance in percent. Lesson steps 1 to 16 leave
    // no random dirt.
    if (RandomInt(100) < PropabilityGarbage && (HintStep == 0 || HintStep > 16)) {
        Zone.Dirty = true;
        Zone.DirtyTime = Now;
    }
    // In this lesson step the zone ID decides about dirt, whatever the draw above gave.
    if (HintStep == 101) {
        Zone.Dirty = false;
        if (Zone.ID <= 7) {
            Zone.Dirty = true;
            Zone.DirtyTime = Now;
        }
    }
    Zone.DirtKind = Man ? 1 : 0;
}

// Brings at most one person per call. The person starts at a random street end and either walks to
// another end or, when a customer is due, to the shop entrance.
void TGame::AddNewPersOut() {
    try {
        const int64_t Now = FrameTime();
        std::vector<int32_t> Ends;
        for (size_t I = 0; I < Zones.size(); ++I) {
            if (Zones[I].Type == ztOutSide) {
                Ends.push_back(static_cast<int32_t>(I));
            }
        }
        const int32_t Door = LastZone(Zones, ztOutSideIn);
        bool Customer = false;
        if (LastPersInShopTime + Level.AddNewPersInShop < Now) {
            Customer = true;
            // The stamp moves on even if a closed shop or a lesson turns this customer into a
            // passer-by below; the next customer is then due a full interval later.
            LastPersInShopTime = Now;
        }
        if (ShopClosed) {
            Customer = false;
        }
        // Two street ends are needed, because the start is taken out of the list before the target
        // is drawn; nobody walks to the place he came from.
        if (Ends.size() >= 2 && !Level.PersonTypes.empty()) {
            const size_t StartSlot = static_cast<size_t>(RandomInt(static_cast<int32_t>(Ends.size())));
            const int32_t Start = Ends[StartSlot];
            Ends.erase(Ends.begin() + static_cast<std::ptrdiff_t>(StartSlot));
            int32_t Target = Ends[static_cast<size_t>(RandomInt(static_cast<int32_t>(Ends.size())))];

            // Types already about are drawn less often: each person halves its type's weight.
            TIntegers Weights(Level.PersonTypes.size(), 100000000);
            for (const tPerson& Other : Persons) {
                for (size_t E = 0; E < Level.PersonTypes.size(); ++E) {
                    if (Level.PersonTypes[E] == Other.PersType) {
                        // Two persons of a type leave it 25000000 against 100000000 for an absent
                        // type, so it is four times less likely.
                        Weights[E] /= 2;
                    }
                }
            }
            // Many types together would pass the generator's range: all are halved until
            // the sum fits, which keeps their proportions.
            const auto Sum = [&Weights] {
                // The sum is kept in 64 bits because the 32-bit weights can exceed that range
                // together, which is just what the loop below tests.
                int64_t Total = 0;
                for (int32_t W : Weights) {
                    Total += W;
                }
                return Total;
            };
            // Thirty untouched types add up to 3000000000; one halving gives 1500000000, which
            // fits.
            while (Sum() > 2147483647) {
                for (int32_t& W : Weights) {
                    W /= 2;
                }
            }
            // Integer halving reaches zero after 27 persons of one type. When that has happened to
            // all types, each gets the same chance.
            if (Sum() == 0) {
                std::fill(Weights.begin(), Weights.end(), 1);
            }
            int32_t Entry = RandomWeightedIndex(Weights);

            if (HintStep >= 1 && HintStep <= 13) {
                Customer = false;
            }
            // The first customer of this level starts the lessons. The test must stand after the
            // one for steps 1 to 13, or the new step 1 would turn this very customer away.
            if (Player.CurrentEpisod == 1 && Player.CurrentLevel == 0 && HintStep == 0 && Customer) {
                Entry = 0;
                HintStep = 1;
            }
            // Stands before the carrying lesson's steps for the same reason: step 702, set below,
            // would otherwise bar the customer it brings.
            if (HintStep == 200 || HintStep == 201 || HintStep == 202 || HintStep == 401 || HintStep == 501 ||
                HintStep == 601 || (HintStep >= 702 && HintStep <= 719)) {
                Customer = false;
            }
            // The two customers of the carrying lesson come only once the shop is open: a
            // customer who reaches the closed door turns away, and the lesson would wait
            // for them for the rest of the level.
            if (HintStep == 701 && !ShopClosed) {
                // With only one type in the level the second customer falls back to entry 0.
                // Testing 701 before 700 makes one call advance the lesson by one step only.
                Entry = std::min<int32_t>(1, static_cast<int32_t>(Level.PersonTypes.size()) - 1);
                HintStep = 702;
                Customer = Zones.size() > 1 && Zones[1].Installed;
            } else if (HintStep == 700 && !ShopClosed) {
                Entry = 0;
                HintStep = 701;
                Customer = !Zones.empty() && Zones[0].Installed;
            }

            tPerson Person;
            Person.TimeStart = Now;
            Person.PersType = Level.PersonTypes[static_cast<size_t>(Entry)];
            Person.Graph = 0;
            Person.ArriveState = 1;
            Person.ZoneID = Zones[static_cast<size_t>(Target)].ID;
            Person.AllTime = PersTypes.at(static_cast<size_t>(Person.PersType)).AllTime;
            Person.Patience = Person.AllTime;
            Person.OnStreet = true;
            if (Customer) {
                const size_t Arrived = Level.VipArrived.size();
                if (!Level.VipTypes.empty() && Arrived < Level.VipTypes.size()) {
                    // VIPs are spread evenly with two shares left over. A level of 180 seconds
                    // with two VIPs gives 180000 / 4 = 45000, so they are due after 45 and 90
                    // seconds.
                    const int64_t Interval = static_cast<int64_t>(Level.LevelTime) * 1000 /
                                             static_cast<int64_t>(Level.VipTypes.size() + 2);
                    const int32_t Vip = Level.VipTypes[Arrived];
                    if (static_cast<int64_t>(Arrived + 1) * Interval + LevelStartTime < Now &&
                        !IntegerInArray(Vip, Level.VipArrived)) {
                        Person.Vip = true;
                        // The time in the name gives each VIP an own effect list, which DeletePers
                        // removes again along with the person.
                        Person.VipEffects = "VIP" + std::to_string(Now);
                        RenewEffectList(Person.VipEffects);
                        StartEffect(Person.VipEffects, Person.VipEffects, "efVIPOnCustomer.xml", Now, 0, 0);
                        StartEffect(Person.VipEffects + "Stars", Person.VipEffects, "efVIPStars.xml", Now, 0,
                                    0);
                        Level.VipArrived.push_back(Vip);
                        Person.PersType = Vip;
                    }
                }
                Target = Door;
                Person.ArriveState = 2;
                if (const int32_t Spot = FirstZone(Zones, ztNoPlase); Spot >= 0) {
                    Person.ZoneID = Zones[static_cast<size_t>(Spot)].ID;
                }
            }
            // Only a customer can fail here, when the scene has no entrance; a passer-by has a
            // valid street end as target.
            if (Target >= 0) {
                Person.Walking = false;
                MovePers(Person, Zones[static_cast<size_t>(Start)].PosPers,
                         Zones[static_cast<size_t>(Target)].PosPers, Person.ZoneID, OutPoints, OutLines, 0,
                         Person.ArriveState, {});
                // The person is moved into the list last, since the local object must not be used
                // afterwards.
                Persons.push_back(std::move(Person));
                if (Customer) {
                    ++Player.PersCount;
                }
            } else {
                LogWarning("TGame.AddNewPersOut The scene has no shop entrance, no customer comes");
            }
        }
        LastPersOutTime = Now;
        if (HintStep == 701) {
            // Dates the stamp back beyond the interval, so the check in TickPers passes on the
            // next tick and the second customer of the lesson follows at once.
            LastPersOutTime = Now - Level.AddNewPersOut - 100;
        }
    } catch (const std::exception&) {
        LogError("TGame.AddNewPersOut");
    }
}

void TGame::OpenDoor(int32_t Index) {
    try {
        // A person already noted does not open the door again, which keeps the sounds from
        // repeating on each call.
        if (IntegerInArray(Index, DoorPersons)) {
            return;
        }
        const int64_t Now = FrameTime();
        const int32_t Episod = Player.CurrentEpisod;
        if (Episod == 1 || Episod == 3 || Episod == 5) {
            PlaySound("DoorOpen");
        } else if (Index > -1) {
            PlaySound("DoorOpen2");
        }
        // Graph 0 is the street, so the VIP sound belongs to coming in and not to leaving.
        if (Index >= 0 && static_cast<size_t>(Index) < Persons.size() &&
            Persons[static_cast<size_t>(Index)].Vip && Persons[static_cast<size_t>(Index)].Graph == 0) {
            PlaySound("VipCommin");
        }
        DoorPersons.push_back(Index);
        // An open door keeps its opening time and only closes later; a closed one starts opening
        // now.
        if (DoorOpenTime > 0) {
            DoorCloseTime = Now + 700;
        } else {
            DoorOpenTime = Now;
            DoorCloseTime = Now + 700;
        }
    } catch (const std::exception&) {
        LogError("TGame.OpenDoor");
    }
}

// Removes a person and keeps SelectPers, DragPers and DoorPersons pointing at the right people. An
// index out of range is ignored.
void TGame::DeletePers(int32_t Index, tPersonArr& List) {
    try {
        if (Index < 0 || static_cast<size_t>(Index) >= List.size()) {
            return;
        }
        // Stored indices follow the persons they name; one that named the removed person
        // names nobody now.
        const auto Follow = [Index](int32_t& Stored) {
            // When person 2 goes, a stored 5 becomes 4, a stored 2 becomes -1 and a stored 1
            // stays.
            if (Stored == Index) {
                Stored = -1;
            } else if (Stored > Index) {
                --Stored;
            }
        };
        Follow(SelectPers);
        for (int32_t& Dragged : DragPers) {
            Follow(Dragged);
        }
        // Entries of the removed person must go before the shift: afterwards the next person has
        // the same number and would be erased too.
        DoorPersons.erase(std::remove(DoorPersons.begin(), DoorPersons.end(), Index), DoorPersons.end());
        for (int32_t& Passed : DoorPersons) {
            if (Passed > Index) {
                --Passed;
            }
        }
        tPerson& Person = List[static_cast<size_t>(Index)];
        Person.Path.clear();
        Person.Orders.clear();
        Person.Bags.clear();
        StopEffect(Person.PictogramEffect, "Coins");
        StopEffect(Person.PictogramEffect, "Demo");
        // The effects are ended while the person still exists, because their names are kept in it.
        // The list is deleted only if the surface engine is there and knows it.
        if (!Person.VipEffects.empty() && Surfaces() &&
            Surfaces()->GetEffectListIndex(Person.VipEffects) >= 0) {
            Surfaces()->DeleteEffectList(Person.VipEffects);
        }
        List.erase(List.begin() + Index);
    } catch (const std::exception&) {
        LogError("TGame.DeletePers (" + std::to_string(Index) + ")");
    }
}
