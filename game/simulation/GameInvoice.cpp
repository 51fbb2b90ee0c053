/*
 * Closes a level by switching the game to its complete state and filling one of two invoice
 * windows, for the normal or the ultimate mode. Little is shown at once: CreateCompleteLevelEvent
 * sets starting captions and then schedules counters, effects and sounds at staggered times, which
 * play after it has returned. The awards rest on state gathered during the level, such as the
 * combo counts raised when customers are dropped. The state change and the renewal of the effect
 * list come first, because the invoice's own effects are started in that list.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "game/shell/ZorGameEngine.h"
#include "game/shell/ZorSettings.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"
#include "platform/os/Files.h"

#include <algorithm>

// The invoice of a won level: the customers by mood, the choices of the level with their
// success, the weekday, the revenue and the total counted up, and the awards earned; in
// the ultimate mode the rounds reached and their bonus.

using namespace LevelServices;

namespace {

// Counts a label from From to To, beginning at Start and lasting Duration. Without a game engine
// nothing is scheduled and the label keeps its caption.
void CountUp(const std::string& Label, int32_t From, int32_t To, int64_t Start, int32_t Duration,
             const std::string& Sound) {
    if (ZorGameEngine) {
        ZorGameEngine->AddTickElement(Label, From, To, Duration, static_cast<int32_t>(Start), 100, "", Sound,
                                      "", {}, false);
    }
}

// The four counts run back to back: they begin at 0, 500, 1000 and 1500 after T, and the last one
// ends at 1700, the moment the normal invoice starts counting money.
void CountCustomers(const TPlayer& Player, const std::string& Window, int64_t T) {
    CountUp(Window + "_LHappyCount", 0, Player.HappyCount, T, 500, "Click");
    CountUp(Window + "_LPleasedCount", 0, Player.PleasedCount, T + 500, 500, "Click");
    CountUp(Window + "_LSullenCount", 0, Player.SullenCount, T + 1000, 500, "Click");
    CountUp(Window + "_LGoneCount", 0, Player.GoneCount, T + 1500, 200, "Click");
}

// Where the expert stamp lands on the invoice (its effect file holds it still there): top
// right beside the weekday, clear of every figure. Its flash goes off on the same spot.
constexpr TPoint ExpertStampSpot{632, 116};

// Ordered by level index, so level 0 is Monday and level 6 Sunday. The entries are names of
// caption resources, not the text shown.
const char* const Weekdays[7] = {"WResource_LMonday",   "WResource_LTuesday", "WResource_LWednesday",
                                 "WResource_LThursday", "WResource_LFriday",  "WResource_LSaturday",
                                 "WResource_LSunday"};

} // namespace

// Player.TotalCoins is not changed here, only its label is counted up. Player.Revenue does change
// in the ultimate mode, where the bonus is added to it.
void TGame::CreateCompleteLevelEvent() {
    try {
        const int32_t Episode = Player.CurrentEpisod;
        const int32_t LevelIndex = Player.CurrentLevel;
        const bool Tutorial = Episode == 1 && LevelIndex == 0;

        // 1, 2.
        LevelComplete = true;
        InvoiceBooked = false;
        // Saved before State is overwritten, or the state the level was in would be lost.
        PrevState = State;
        State = TGameState::Complete;
        DragDiscount = false;
        SetProp("WLevelComplete", "OpeningEffectName", "efOpen2.xml");
        // Done before the stamp and the awards are started, since they go into this same list.
        RenewEffectList("Coins");
        for (const char* Face :
             {"InvoiceHappy.png", "InvoicePleased.png", "InvoiceSullen.png", "InvoiceGone.png"}) {
            LoadPicture(Face);
        }
        const int64_t Now = TickCount();

        if (!UltimateMode) {
            // 3.1 The awards of the level.
            if (Player.Caps.size() < 7) {
                // The counts below write up to index 5, so a shorter list is filled up with zeros
                // first.
                Player.Caps.resize(7, 0);
            }
            // For these two awards 0 means earned, unlike the flags below, where 1 does. Requiring
            // -1 for the higher award makes them exclusive: a level that earns "very happy" does
            // not earn "happy" as well.
            const bool AllHappy = AwardAllHappy == 0 && AwardAllVeryHappy == -1;
            if (!Tutorial) {
                // Reaching exactly twice the goal is enough: a goal of 500 is doubled at 1000.
                if (Player.Revenue >= 2 * Level.Goal) {
                    AwardDoubleGoal = 1;
                }
                // Indices 2 and 3 are left out because the combos were already counted there when
                // the customers were dropped.
                Player.Caps[0] += AllHappy ? 1 : 0;
                Player.Caps[1] += AwardAllVeryHappy == 0 ? 1 : 0;
                Player.Caps[4] += AwardDoubleGoal == 1 ? 1 : 0;
                Player.Caps[5] += Award5Items == 1 ? 1 : 0;
            }

            // 3.2 The shop's header.
            const int64_t T = Now;
            for (int32_t Shop = 1; Shop <= 7; ++Shop) {
                // Shows the header of the current episode and hides the other six, including one
                // left visible by an earlier invoice.
                SetVisible("WLevelComplete_TFBoutique" + std::to_string(Shop), Shop == Episode);
            }

            // 3.3 The choices of the level and their success.
            int32_t Count = 0;
            int32_t Weight = 0;
            for (int32_t Row = 1; Row <= 3; ++Row) {
                for (int32_t Column = 1; Column <= 4; ++Column) {
                    // Rows and columns of SelectStat are counted from 1, matching the numbers in
                    // the label names.
                    const int32_t N = Player.SelectStat[Row][Column];
                    SetProp("WLevelComplete_LC" + std::to_string(Row) + "R" + std::to_string(Column),
                            "Caption", "x " + std::to_string(N));
                    Count += N;
                    // A choice in column 1 weighs 4, one in column 4 weighs 1.
                    Weight += (5 - Column) * N;
                }
            }
            std::string Success = "0%";
            // Without any choice the division would be by zero, so the text stays at 0%. Otherwise
            // the weight is compared with the best possible, 4 per choice: two choices in column 1
            // and two in column 3 weigh 12 of 16, which gives 75%. Choices in column 4 alone still
            // give 25%.
            if (Count > 0) {
                const double Percent = std::clamp(100.0 * Weight / (4.0 * Count), 0.0, 100.0);
                Success = std::to_string(Round(Percent)) + "%";
            }
            SetProp("WLevelComplete_LTotalSuccessCount", "Caption", Success);

            // 3.4 Every award label starts dim; the earned ones light up later.
            for (const char* Label :
                 {"WLevelComplete_L5Items", "WLevelComplete_LCombo2", "WLevelComplete_LAllHappy",
                  "WLevelComplete_LCombo3", "WLevelComplete_LAllVeryHappy", "WLevelComplete_LDoubleGoal"}) {
                SetProp(Label, "Enabled", "False");
                SetProp(Label, "PictureAlpha", "64");
            }

            // 3.5 The figures count up one after another.
            for (const char* Label :
                 {"WLevelComplete_LHappyCount", "WLevelComplete_LPleasedCount", "WLevelComplete_LSullenCount",
                  "WLevelComplete_LGoneCount", "WLevelComplete_LMoneyCount"}) {
                // The counters start later, so the labels are set to zero now and do not show the
                // figures of an earlier invoice while they wait.
                SetProp(Label, "Caption", "0");
            }
            SetProp("WLevelComplete_LTotalMoneyCount", "Caption", std::to_string(Player.TotalCoins));
            CountCustomers(Player, "WLevelComplete", T);
            // Revenue and total run over the same span, so the coins seem to flow into the total.
            // Only the second one has a sound, which avoids playing it twice.
            CountUp("WLevelComplete_LMoneyCount", 0, Player.Revenue, T + 1700, 1000, "");
            CountUp("WLevelComplete_LTotalMoneyCount", Player.TotalCoins, Player.TotalCoins + Player.Revenue,
                    T + 1700, 1000, "Click");

            // 3.6 The weekday.
            if (LevelIndex >= 0 && LevelIndex < 7) {
                SetProp("WLevelComplete_LDayCount", "Caption", Caption(Weekdays[LevelIndex]));
            }

            // 3.7 The expert goal.
            int64_t At = FrameTime() + 1000;
            // The stamp starts at At, its sound 400 later and the flash 500 later. Only the flash
            // is given the spot; the stamp's place comes from its effect file. At is not moved on,
            // so the first award starts together with the stamp.
            if (Player.Revenue >= Level.ExGoal) {
                StartEffect("efInvoiceExpert.xml", "Coins", "efInvoiceExpert.xml", At, 0, 0);
                StartEffect("efFlash_Ex", "Coins", "efVIPFlash.xml", At + 500, ExpertStampSpot.X,
                            ExpertStampSpot.Y);
                PlaySound("GetDiplom", At + 400);
            }

            // 3.8 The awards fly in one after another.
            Player.NewAwards = 0;
            if (!Tutorial) {
                const struct {
                    bool Earned;
                    const char* Effect;
                } Awards[] = {
                    {AllHappy, "efInvoiceAllHappy.xml"},
                    {AwardAllVeryHappy == 0, "efInvoiceAllVeryHappy.xml"},
                    {AwardCombo2 > 0, "efInvoiceCombo2.xml"},
                    {AwardCombo3 > 0, "efInvoiceCombo3.xml"},
                    {AwardDoubleGoal == 1, "efInvoiceDoubleGoal.xml"},
                    {Award5Items == 1, "efInvoice5Items.xml"},
                };
                // NewAwards also tells whether an award came before: the first starts at At and
                // each further one 500 later. Three earned awards start at 0, 500 and 1000 after
                // At, with their sounds at 800, 1300 and 1800. Awards not earned leave no gap.
                for (const auto& Award : Awards) {
                    if (!Award.Earned) {
                        continue;
                    }
                    if (Player.NewAwards > 0) {
                        At += 500;
                    }
                    StartEffect(Award.Effect, "Coins", Award.Effect, At, 0, 0);
                    PlaySound("GetDiplom", At + 800);
                    ++Player.NewAwards;
                }
            }

            // 3.9
            ShowWindow("WLevelComplete");
        } else {
            // 4. The rounds reached and their bonus.
            int32_t Bonus = 0;
            for (int32_t Result : UltimateResults) {
                // Each result is worth two and a half times its value, so 200 gives 500. Rounding
                // is done per round, not on the sum.
                Bonus += Round(Result * 500.0 / 200.0);
            }
            SetProp("WUltimateInvoice_LLevelUpgradeCount", "Caption", std::to_string(Player.UltimateRound));
            for (const char* Label : {"WUltimateInvoice_LTotalMoneyCount", "WUltimateInvoice_LBonusesCount",
                                      "WUltimateInvoice_LTotalCount", "WUltimateInvoice_LHappyCount",
                                      "WUltimateInvoice_LPleasedCount", "WUltimateInvoice_LSullenCount",
                                      "WUltimateInvoice_LGoneCount"}) {
                SetProp(Label, "Caption", "0");
            }
            const int64_t T = Now;
            CountUp("WUltimateInvoice_LTotalMoneyCount", 0, Player.Revenue, T, 500, "");
            CountUp("WUltimateInvoice_LBonusesCount", 0, Bonus, T + 500, 500, "");
            // The order matters: the revenue label above is scheduled with the plain revenue, the
            // total below with the bonus included. With 1000 earned and a bonus of 250 they end at
            // 1000 and 1250.
            Player.Revenue += Bonus;
            CountUp("WUltimateInvoice_LTotalCount", 0, Player.Revenue, T, 1000, "Click");
            CountCustomers(Player, "WUltimateInvoice", T);
            ShowWindow("WUltimateInvoice");
        }

        // 5.
        InvoiceStart = Now;

        // 6. A recorded demo is kept in the save folder, written whole.
        if (ZorGameEngine && ZorGameEngine->DebugMode == ZorSettings().DebugCode && DemoRecording &&
            DemoList.Count() > 0) {
            // The folder and the name are joined directly, so SaveFolder has to end with a
            // separator.
            const std::string File = ZorGameEngine->SaveFolder + "Demo.dat";
            // A failed save is only logged; the invoice is already open and is not affected.
            if (!WriteWholeFile(File, DemoList.Text())) {
                LogError("TGame.CreateCompleteLevelEvent: the demo could not be saved as " + File);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.CreateCompleteLevelEvent");
    }
}
