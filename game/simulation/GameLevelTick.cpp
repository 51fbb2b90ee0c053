/*
 * Runs one frame of a level: TickGame sets off what has fallen due, moves the people, works out
 * the clock and only then asks CheckEndLevel whether the level is over, so the verdict rests on
 * this frame's time. The lessons form a state machine in HintStep: a step is matched, its advice
 * shown and the step advanced, which keeps the advice from repeating on the next frame. Winning
 * and losing are both split in two: a deadline is set first, and a later tick that finds it passed
 * does the rest. StopTimers and ReInitTimers bracket a pause and work as a pair.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"

// The level's tick in its fixed order, the door and the lift, the end of a level (won
// or lost), and the pause that stops the level clock and moves every running deadline
// by the paused span when it ends.

using namespace LevelServices;

namespace {

const char* const LightEffects[4] = {"efShopSofitLB.xml", "efShopSofitLT.xml", "efShopSofitRT.xml",
                                     "efShopSofitRB.xml"};

// At these steps TickGame writes the full level time into LevelTimeLeft on each frame, so
// CheckEndLevel does not see the time run out. Steps 103 and 301 are treated apart: there the time
// left simply keeps its last value.
bool ClockStandsStill(int32_t Step) {
    return Step <= 14 || Step == 201 || Step == 202 || Step == 401 || Step == 501 || Step == 601 ||
           (Step >= 700 && Step <= 719) || Step == 801 || Step == 803 || Step == 805;
}

// The condition protects stamps that mean "nothing is running". If DoorOpenTime were 0 and a pause
// of 4000 were added to it, the result would be above zero and read as a door that is moving.
void Shift(int64_t& Tick, int64_t By, bool When) {
    if (When) {
        Tick += By;
    }
}

} // namespace

// An exception in one step drops the remaining steps of this frame only; it is logged and the next
// call starts again from the top.
void TGame::TickGame(int64_t Now) {
    try {
        const int64_t C = FrameTime();

        // 1.
        SwitchOnDueCeilingLights(C);

        // 2. The full cash desk.
        int32_t AtDesks = 0;
        int32_t Waiting = 0;
        int32_t LastWaiting = -1;
        for (size_t I = 0; I < Persons.size(); ++I) {
            const tPerson& Person = Persons[I];
            // Customers on their way are skipped, since a walking person may already carry the ID
            // of a zone not yet reached.
            if (Person.Walking) {
                continue;
            }
            const int32_t Zone = GetZoneByID(Person.ZoneID);
            if (Zone >= 0 && Zones[static_cast<size_t>(Zone)].Type == ztKassa) {
                ++AtDesks;
            }
            if (Person.WaitKassa && !Person.InZone) {
                ++Waiting;
                // The last match wins, so the hint points at the waiting customer furthest down
                // the list. The index is used only when Waiting is above zero, which means it is
                // no longer -1.
                LastWaiting = static_cast<int32_t>(I);
            }
        }
        // The player key makes this a hint shown once per player and not once per level. It is set
        // before the hint goes up.
        if (AtDesks == 4 && Waiting > 0 && TopWindow() == "WGame" && PlayerKey("ShowFullCashHint") == 0) {
            SetPlayerKey("ShowFullCashHint", 1);
            const tPerson& Person = Persons[static_cast<size_t>(LastWaiting)];
            ShowHints(42, Person.X, Person.Y, -1, LastWaiting);
            HintStep = 1200;
        }

        // 3, 4. The ultimate mode's first advice and the lessons' triggers.
        if (UltimateMode && HintStep == 800 && !SofitTour) {
            ShowHints(34, 0, 0, -1, -1);
            HintStep = 801;
        }
        if (!UltimateMode) {
            TickLessons();
        }

        // 5, 6.
        if (ExGoalPending && !EffectRuns("efGoal.xml", "Coins")) {
            StartEffect("efExGoal.xml", "Coins", "efExGoal.xml", C, 0, 0);
            PlaySound("ExGoalRiached");
            ExGoalPending = false;
        }
        if (DragPers[0] >= 0 && static_cast<size_t>(DragPers[0]) < Persons.size()) {
            CursorPicture = "CursorDrag.png";
            CursorShift.Y -= Persons[static_cast<size_t>(DragPers[0])].PictureSize.Y / 2;
        }

        // 7. Scene effects start again as soon as they have ended.
        for (const TSceneEffect& Effect : Effects) {
            if (Effect.Time < Now && Surfaces() && Surfaces()->GetEffectListIndex(Effect.List) >= 0 &&
                !EffectRuns(Effect.FileName, Effect.List)) {
                StartEffect(Effect.FileName, Effect.List, Effect.FileName, Now, Effect.Pos.X, Effect.Pos.Y);
            }
        }

        // 8, 9.
        TickDoorAndLift(Now);
        if (SelectTime > 0 && SelectTime < Now && SelectPers < 0) {
            // The choice was made in the meantime (the heroine was sent to the zone again
            // while its window was up): nothing is pending any more.
            SelectTime = -1;
        }
        // If another window is on top or something is being dragged, SelectTime stays as it is, so
        // the choice opens on the first later frame that is free.
        if (SelectTime > 0 && SelectTime < Now && TopWindow() == "WGame" && !DragDiscount &&
            DragPers[0] < 0) {
            ShowSelect(SelectPers, SelectZone);
            if (HintStep == 7) {
                SetVisible("WGame_LDialog1", false);
                HintStep = 8;
            }
            if (HintStep == 4) {
                ShowHints(3, 0, 0, -1, -1);
                HintStep = 5;
            }
            if (SelectZone >= 0 && static_cast<size_t>(SelectZone) < Zones.size()) {
                const TZones& Zone = Zones[static_cast<size_t>(SelectZone)];
                // For shoes and bags the window's OK handler is called straight after ShowSelect,
                // so the choice is confirmed without a click.
                if (Zone.Type == ztFootWears || Zone.Type == ztBags) {
                    if (ZorGameEngine) {
                        ZorGameEngine->WSelectFoot_BOk_MouseUp();
                    }
                    if (!UltimateMode && PlayerKey("ShowFootHint") == 0) {
                        SetPlayerKey("ShowFootHint", 1);
                        ShowHints(43, Zone.PosPicture.X, Zone.PosPicture.Y, Zone.ID, -1);
                        HintStep = 1300;
                    }
                }
            }
            SelectTime = -1;
        }

        // 10, 11.
        SetPersPos(Jen, Persons, Zones, -1);
        TickPers(Now);

        // 12. The clock.
        if (HintStep != 103 && HintStep != 301) {
            LevelTimeLeft =
                static_cast<int32_t>(LevelStartTime + static_cast<int64_t>(Level.LevelTime) * 1000 - Now);
        }
        if (ClockStandsStill(HintStep)) {
            LevelTimeLeft = Level.LevelTime * 1000;
        }

        // 13, 14, 15.
        CheckEndLevel();
        // InvoiceTime is set by CreateCompleteEffect or, in the ultimate mode, by GoalComplete. It
        // is cleared after the event, so the event runs once; while another window is on top it
        // waits.
        if (InvoiceTime > 0 && InvoiceTime < Now && TopWindow() == "WGame") {
            CreateCompleteLevelEvent();
            InvoiceTime = 0;
        }
        // A TimeBusy other than 0 means she is occupied, so she is given something to do only when
        // it is 0.
        if (CharLady.TimeBusy == 0) {
            ActionCharLady();
        }
    } catch (const std::exception&) {
        LogError("TGame.TickGame");
    }
}

void TGame::SwitchOnDueCeilingLights(int64_t Now) {
    for (int32_t K = 0; K < 4; ++K) {
        // A deadline of 0 means that no switching is planned. The lights count from 1 in SofitTime
        // and SofitOn but from 0 in LightEffects and SofitPos, hence the K + 1.
        if (SofitTime[K + 1] <= 0 || SofitTime[K + 1] >= Now) {
            continue;
        }
        SofitTime[K + 1] = 0;
        PlaySound("SofitOn", Now);
        SofitOn[K + 1] = true;
        StopEffect(LightEffects[K], "Coins");
        // A light without a listed position still counts as on and is still heard; only its effect
        // is left out.
        if (static_cast<size_t>(K) < SofitPos.size()) {
            StartEffect(LightEffects[K], "Coins", LightEffects[K], Now, SofitPos[static_cast<size_t>(K)].X,
                        SofitPos[static_cast<size_t>(K)].Y);
        }
    }
}

// Called only outside the ultimate mode. The conditions are tested one after another, and a step
// set by one block can be picked up by a later block in the same call, so the order of the blocks
// matters.
void TGame::TickLessons() {
    const auto FirstStanding = [this](const auto& Fits) -> int32_t {
        for (size_t I = 0; I < Persons.size(); ++I) {
            if (!Persons[I].Walking && Fits(Persons[I])) {
                return static_cast<int32_t>(I);
            }
        }
        return -1;
    };
    int32_t Standing = 0;
    for (const tPerson& Person : Persons) {
        Standing += Person.Walking ? 0 : 1;
    }
    // These advices place their arrow by the zone's ID, not by its place in the list.
    const auto HintAtZone = [this](int32_t N, int32_t ZoneIndex, int32_t Person) {
        // An index outside the list, such as the -1 for an unknown zone, gives the point (0, 0)
        // and the ID -1 instead of reading past the end.
        const bool Known = ZoneIndex >= 0 && static_cast<size_t>(ZoneIndex) < Zones.size();
        const TPoint At = Known ? Zones[static_cast<size_t>(ZoneIndex)].PosPicture : TPoint{};
        ShowHints(N, At.X, At.Y, Known ? Zones[static_cast<size_t>(ZoneIndex)].ID : -1, Person);
    };
    if (HintStep == 503) {
        if (const int32_t P = FirstStanding([](const tPerson& Q) { return Q.WantZone == ztAny; }); P >= 0) {
            // The advice waits for a click on its window, which a press cannot give while
            // customers are carried: they are put back first, as for the cleaning advice.
            if (DragPers[0] >= 0) {
                RightMouseDownInGame();
            }
            HintAtZone(37, GetZoneByID(Persons[static_cast<size_t>(P)].ZoneID), P);
            HintStep = 504;
        }
    }
    if (HintStep == 702 && Standing == 2) {
        ShowHints(29, 0, 0, -1, -1);
        HintStep = 703;
    }
    if (HintStep == 704 && Standing == 2) {
        // P stays -1 when nobody is in zone 1 or 51. The advice is then shown at (0, 0) without a
        // person, and the lesson still moves on.
        int32_t P = -1;
        for (size_t I = 0; I < Persons.size() && P < 0; ++I) {
            if (Persons[I].ZoneID == 1 || Persons[I].ZoneID == 51) {
                P = static_cast<int32_t>(I);
            }
        }
        const TPoint At =
            P >= 0 ? TPoint{Persons[static_cast<size_t>(P)].X, Persons[static_cast<size_t>(P)].Y} : TPoint{};
        ShowHints(30, At.X, At.Y, -1, P);
        HintStep = 705;
    }
    // The step reached is one above the step matched, so 400 becomes 401, which is not in this
    // table, and one call shows at most one of the three advices.
    for (const auto& [Step, Hint] : {std::pair{400, 25}, {500, 26}, {600, 27}}) {
        if (HintStep == Step && SofitTour) {
            ShowHints(Hint, 0, 0, -1, -1);
            HintStep = Step + 1;
        }
    }
    if (HintStep == 300) {
        const int32_t P = FirstStanding([this](const tPerson& Q) {
            const int32_t Zone = GetZoneByID(Q.ZoneID);
            return Q.Vip && Zone >= 0 && Zones[static_cast<size_t>(Zone)].Type == ztBegin && !Q.NoPlace;
        });
        if (P >= 0) {
            HintAtZone(16, GetZoneByID(Persons[static_cast<size_t>(P)].ZoneID), P);
            HintStep = 301;
        }
    }
    if (HintStep == 12) {
        ShowHints(7, 0, 0, -1, -1);
        HintStep = 13;
    }
    if (HintStep == 200 && SofitTour) {
        ShowHints(14, 0, 0, -1, -1);
        HintStep = 201;
    }
    if (HintStep == 102) {
        for (size_t I = 0; I < Zones.size(); ++I) {
            // Only a dirty zone that nobody occupies will do. While there is none, the step stays
            // at 102 and the search is repeated on the next frame.
            if (Zones[I].Dirty && !Zones[I].Busy) {
                HintAtZone(13, static_cast<int32_t>(I), -1);
                if (DragPers[0] >= 0) {
                    RightMouseDownInGame();
                }
                HintStep = 103;
                break;
            }
        }
    }
}

void TGame::TickDoorAndLift(int64_t Now) {
    const int64_t C = FrameTime();
    if (LiftStart > 0 && Now > LiftStart + 5000) {
        // One round of the lift lasts 40 seconds: open, closing, shut, opening, 10 seconds each,
        // with LiftOpen as a percentage. At P = 15000 it is 100 - 5000 / 100 = 50, and at P =
        // 32500 it is 2500 / 100 = 25. On the exact borders no branch applies and the last value
        // stays.
        const int64_t P = C % 40000;
        if (P < 10000) {
            LiftOpen = 100;
        } else if (P > 10000 && P < 20000) {
            LiftOpen = static_cast<int32_t>(100 - (P - 10000) / 100);
        } else if (P > 20000 && P < 30000) {
            LiftOpen = 0;
        } else if (P > 30000) {
            LiftOpen = static_cast<int32_t>((P - 30000) / 100);
        }
    }
    if (C >= DoorOpenTime + 700) {
        DoorOpenTime = 0;
    }
    // This also holds when DoorCloseTime is already 0 and C has reached 700, so DoorPersons keeps
    // its entries only during the 700 milliseconds after a closing has begun.
    if (C >= DoorCloseTime + 700) {
        DoorCloseTime = 0;
        DoorPersons.clear();
    }
}

void TGame::CheckEndLevel() {
    try {
        const int64_t C = FrameTime();
        if (!UltimateMode && Jen.Graph == 1) {
            // ShopClosed is set once and not taken back here, so the closing sound plays a single
            // time. Up to step 13 the shop does not close at all.
            if (!ShopClosed && LevelTimeLeft <= 0 && HintStep > 13) {
                ShopClosed = true;
                PlaySound("ShopClose");
            }
            if (ShopClosed && !LevelComplete) {
                bool Inside = false;
                for (const tPerson& Person : Persons) {
                    // The result waits until the last customer has left, so payments made after
                    // closing time still count towards the goal.
                    if (Person.Graph == 1 || Person.ArriveState == 2) {
                        Inside = true;
                        break;
                    }
                }
                if (!Inside) {
                    if (Player.Revenue >= Level.Goal) {
                        CreateCompleteEffect();
                    } else if (C - LevelStartTime > 30000) {
                        CreateLoseLevelEvent();
                    }
                }
            }
        }
        // Outside the mode test above, so a pending loss is carried out in either mode.
        if (GameOverTime > 0 && GameOverTime < C) {
            GameOverTime = 0;
            PrevState = State;
            State = TGameState::Lose;
            ShowWindow("WGameOver");
        }
    } catch (const std::exception&) {
        LogError("TGame.CheckEndLevel");
    }
}

void TGame::CreateCompleteEffect() {
    try {
        PlaySound("LevelComplete");
        InvoiceTime = FrameTime() + 2000;
        // Keeps CheckEndLevel from coming back here on the next frame, which would move
        // InvoiceTime another 2000 ahead each time, so that it would never fall due.
        LevelComplete = true;
    } catch (const std::exception&) {
        LogError("TGame.CreateCompleteEffect");
    }
}

void TGame::CreateLoseLevelEvent() {
    DragDiscount = false;
    // CheckEndLevel calls this on each frame while the loss stands. Without this test the deadline
    // would keep moving away and the sound would start over.
    if (GameOverTime != 0) {
        return;
    }
    try {
        GameOverTime = FrameTime() + 500;
        PlaySound("LevelFaled");
        SetProp("WGameOver_LRevenueCount", "Caption", std::to_string(Player.Revenue));
        SetProp("WGameOver_LGoalCount", "Caption", std::to_string(Level.Goal));
        SetProp("WGameOver_LExGoalCount", "Caption", std::to_string(Level.ExGoal));
    } catch (const std::exception&) {
        LogError("TGame.CreateLoseLevelEvent");
    }
}

void TGame::StopTimers() {
    try {
        // Pauses are not counted: a second stop keeps the first PauseStart, and a single
        // ReInitTimers ends them all.
        if (Paused) {
            return;
        }
        Paused = true;
        PauseStart = TickCount();
    } catch (const std::exception&) {
        LogError("TGame.StopTimers");
    }
}

void TGame::ReInitTimers() {
    try {
        if (!Paused) {
            return;
        }
        Paused = false;
        // A pause from 10000 to 14000 gives D = 4000. LevelStartTime moves from 2000 to 6000, and
        // since the clock has moved on by the same amount, the time left is what it was before the
        // pause.
        const int64_t D = TickCount() - PauseStart;
        LevelStartTime += D;
        Shift(HintShowTime, D, HintShowTime > 0);
        for (TAddPicture& Picture : AddPictures) {
            Picture.StartTime += D;
            Picture.EndTime += D;
        }
        // Here 0 is a valid time and a negative value means none, unlike the other stamps, which
        // have to be above zero.
        Shift(SkillsRoomTime, D, SkillsRoomTime >= 0);
        // The heroine and the charlady alike: a pause neither ends a cleaning early nor
        // moves an idle stamp.
        for (tPerson* Staff : {&Jen, &CharLady}) {
            Shift(Staff->TimeWalk, D, Staff->Walking && Staff->TimeWalk > 0);
            Shift(Staff->TimeBusy, D, Staff->TimeBusy > 0);
            Shift(Staff->IdleTime, D, Staff->IdleTime > 0);
        }
        for (tPerson& Person : Persons) {
            Shift(Person.TimeWalk, D, Person.Walking && !Person.IsJen);
            Shift(Person.InZoneTime, D, Person.InZone && Person.InZoneTime > 0);
            // TimeStart is the base of the customer's patience, so without this shift a pause
            // would use it up.
            Shift(Person.TimeStart, D, Person.TimeStart > 0);
            Shift(Person.IdleTime, D, Person.IdleTime > 0);
        }
        Shift(PatienceHeldSince, D, PatienceHeldSince > 0);
        Shift(DoorOpenTime, D, DoorOpenTime > 0);
        Shift(DoorCloseTime, D, DoorCloseTime > 0);
        Shift(LastPersInShopTime, D, LastPersInShopTime > 0);
        Shift(LastPersOutTime, D, LastPersOutTime > 0);
        for (TZones& Zone : Zones) {
            // Taken by reference, so the shift reaches the stored times and not copies.
            for (int64_t& Time : Zone.PaketsTimes) {
                Shift(Time, D, Time > 0);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.ReInitTimers");
    }
}
