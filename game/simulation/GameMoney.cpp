/*
 * Handles the money of a level, with AddMoney at the centre: it compares the goals with the
 * revenue before and after a payment, books the amount, closes an ultimate round through
 * GoalComplete, and then redraws the bar and grants discount tokens. That order matters, because
 * GoalComplete replaces Level.Goal, which the bar and the captions read afterwards.
 * CreateMoneyEffect and DrawMoneyEffect share the slots in MoneyEffects: the first fills a slot
 * and starts its effect, the second follows that effect frame by frame. GiveDiscount spends the
 * tokens by giving a customer more patience.
 */
#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"

#include <algorithm>

// Money in a level: the amount that rises from a payment as a picture of digits, the
// revenue with the goal and the expert goal, the progress bar with its stars, discount
// tokens and the discount given to the unhappiest customer, and the rounds of the
// ultimate mode.

using namespace LevelServices;

namespace {

// Equal to the last threshold in CreateStarsEffect, so the fifth star lights only when the bar is
// full. The two have to be changed together.
constexpr int32_t BarWidth = 144;
constexpr int32_t BarHeight = 28;

// The first name Prefix + n (n from 0) that no effect of the list has.
std::string FreeEffectName(const std::string& Prefix, const std::string& List, int32_t Limit) {
    // With efMoney0 and efMoney1 running the result is efMoney2. If all the names below Limit are
    // taken, the name with Limit itself is returned without being tested.
    int32_t N = 0;
    while (N < Limit && EffectRuns(Prefix + std::to_string(N), List)) {
        ++N;
    }
    return Prefix + std::to_string(N);
}

// Copies the colour and the alpha of the source block to (X, Y) of the destination.
void CopyPiece(TZorSurfaceEngine& Engine, const std::string& Piece, const std::string& Dest, int32_t X,
               const TRect* Rect) {
    // A picture that is not loaded is passed over. The caller still advances by its width, so the
    // amount shows a gap and the rest stays in place.
    if (Engine.GetSurfaceIndex(Piece) < 0) {
        return;
    }
    Engine.CopyAlphaChannel(Piece, Dest, X, 0, Rect);
    Engine.DrawFlat(Piece, Dest, X, 0, Rect);
}

} // namespace

// First lists the pieces, then adds up their widths, and only then creates the surface, because
// its size must be known beforehand. A price of 45 with a tip of 5 and a leading sign gives: sign,
// 4, 5, gap, plus, gap, sign, 5.
void TGame::CreateMoneyEffect(int32_t Price, int32_t Tip, uint8_t VipStyle, TPoint Pos) {
    try {
        // A finished picture's slot and surface are taken again.
        size_t Slot = MoneyEffects.size();
        for (size_t I = 0; I < MoneyEffects.size(); ++I) {
            // A slot also counts as free when its effect has ended but DrawMoneyEffect has not yet
            // run to mark it so.
            if (!MoneyEffects[I].Active || !EffectRuns(MoneyEffects[I].EffectName, "Coins")) {
                Slot = I;
                break;
            }
        }
        if (Slot == MoneyEffects.size()) {
            MoneyEffects.emplace_back();
        }
        // Taken only after the possible emplace_back, which may move the elements and would leave
        // an earlier reference dangling.
        TMoneyEffect& Money = MoneyEffects[Slot];
        Money = TMoneyEffect{};
        // Named after the slot, so a reused slot reuses the name and the surfaces do not outnumber
        // the slots. The old surface must go first, as the new amount may need another width.
        Money.SurfaceName = "Money" + std::to_string(Slot);
        DeleteSurfaceIfAny(Money.SurfaceName);

        // Indexes 0 to 9 hold the sizes of the digits, 10 that of the currency sign and 12 that of
        // the plus.
        const std::array<TPoint, 13>& Sizes = VipStyle ? CashDigitVipSizes : CashDigitSizes;
        const std::string Style = VipStyle ? "Vip.png" : ".png";
        const std::string Sign = "CashDigitDollar" + Style;
        const std::string Plus = "CashDigitPlus" + Style;
        // Only a caption of exactly "$" puts the sign before the number; with other captions it
        // follows. The picture of the sign is the same in both cases.
        const bool SignFirst = Caption("WResource_LCurrency") == "$";
        // The pieces left to right with their widths; a gap is a piece without a name.
        std::vector<std::pair<std::string, int32_t>> Pieces;
        const auto Amount = [&](int32_t Value) {
            if (SignFirst) {
                Pieces.emplace_back(Sign, Sizes[10].X);
            }
            for (char Digit : std::to_string(Value)) {
                // Drops whatever is not a digit, so a negative value would appear without its
                // minus.
                if (Digit >= '0' && Digit <= '9') {
                    Pieces.emplace_back("CashDigit" + std::string(1, Digit) + Style,
                                        Sizes[static_cast<size_t>(Digit - '0')].X);
                }
            }
            if (!SignFirst) {
                Pieces.emplace_back(Sign, Sizes[10].X);
            }
        };
        Amount(Price);
        if (Tip > 0) {
            Pieces.emplace_back("", 10);
            Pieces.emplace_back(Plus, Sizes[12].X);
            Pieces.emplace_back("", 10);
            Amount(Tip);
        }
        int32_t Width = 0;
        for (const auto& Piece : Pieces) {
            Width += Piece.second;
        }
        const int32_t Height = Sizes[0].Y;

        if (TZorSurfaceEngine* Engine = Surfaces()) {
            Engine->CreateSurface(Money.SurfaceName, std::max(1, Width), std::max(1, Height), "", 0, true, 0);
            int32_t X = 0;
            for (const auto& [Name, PieceWidth] : Pieces) {
                if (!Name.empty()) {
                    CopyPiece(*Engine, Name, Money.SurfaceName, X, nullptr);
                }
                X += PieceWidth;
            }
        }
        // Numbered apart from the slot: it has to be unused among the running effects of the list,
        // since DrawMoneyEffect finds the effect by this name.
        Money.EffectName = FreeEffectName("efMoney", "Coins", 1001);
        Money.Price = Price;
        Money.Tip = Tip;
        Money.Active = true;
        Money.Width = Width;
        Money.Height = Height;
        StartEffect(Money.EffectName, "Coins", "efCustomerMoney.xml", FrameTime(), Pos.X, Pos.Y);
    } catch (const std::exception&) {
        LogError("TGame.CreateMoneyEffect (" + std::to_string(Price) + ", " + std::to_string(Tip) + ")");
    }
}

// The effect supplies only the movement: its first particle gives the place and the opacity, and
// the prepared surface is drawn there.
void TGame::DrawMoneyEffect(const std::string& Dest) {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        if (!Engine) {
            return;
        }
        for (TMoneyEffect& Money : MoneyEffects) {
            if (!Money.Active) {
                continue;
            }
            TZorParticleEffect* Effect = EffectRuns(Money.EffectName, "Coins")
                                             ? Engine->GetEffectFromList(Money.EffectName, "Coins")
                                             : nullptr;
            if (!Effect) {
                // The effect has ended: the picture is not drawn again and its surface goes.
                Money.Active = false;
                DeleteSurfaceIfAny(Money.SurfaceName);
                continue;
            }
            const TZorParticleSystem* System = Effect->GetSystemCount() > 0 ? Effect->GetSystem(0) : nullptr;
            // The effect runs but has no particle at this moment. The slot stays active and only
            // this frame is skipped.
            if (!System || System->Particles.empty()) {
                continue;
            }
            const TZorParticle& Particle = *System->Particles[0];
            const TZorVector Position = Particle.GetPosition();
            const int32_t X = Round(Position.X + Effect->X);
            const int32_t Y = Round(Position.Y + Effect->Y);
            // An alpha of 0.2 becomes 51. The clamp comes before the narrowing to eight bits,
            // where 256 would wrap round to 0 and make the picture vanish.
            const int32_t Alpha = std::clamp(Round(Particle.GetAlpha() * 255.0), 0, 255);
            Engine->Draw(Money.SurfaceName, Dest, X, Y, static_cast<uint8_t>(Alpha));
        }
    } catch (const std::exception&) {
        LogError("TGame.DrawMoneyEffect (" + Dest + ")");
    }
}

void TGame::AddMoney(int32_t Amount) {
    try {
        const int64_t Now = FrameTime();
        const int32_t Old = Player.Revenue;
        bool RoundDone = false;
        // True only for the payment that crosses the goal. With a goal of 1000, going from 950 by
        // 80 to 1030 fires, while the next payment starts at 1030 and does not.
        if (Old < Level.Goal && Level.Goal <= Old + Amount) {
            const std::string Effect = UltimateMode ? "efUltimateGoal.xml" : "efGoal.xml";
            StartEffect(Effect, "Coins", Effect, Now, 0, 0);
            if (UltimateMode) {
                // Only noted here: GoalComplete replaces Level.Goal, so it is put off until the
                // comparisons are done and the amount is booked.
                RoundDone = true;
            } else {
                PlaySound("GoalRiached");
            }
        }
        if (!UltimateMode && Old < Level.ExGoal && Level.ExGoal <= Old + Amount && !ExGoalPending) {
            // One large payment can pass both goals. The expert effect then waits for the running
            // goal effect, and TickGame starts it.
            if (EffectRuns("efGoal.xml", "Coins")) {
                ExGoalPending = true;
            } else {
                StartEffect("efExGoal.xml", "Coins", "efExGoal.xml", Now, 0, 0);
                PlaySound("ExGoalRiached");
            }
        }
        Player.Revenue += Amount;
        if (RoundDone) {
            GoalComplete();
            // GoalComplete sets InvoiceTime and plays its own sound when the game ends with this
            // round, so the goal sound is left out in that case.
            if (InvoiceTime == 0) {
                PlaySound("GoalRiached");
            }
        }
        // Comes after GoalComplete, so the bar is measured against the goal of the new round.
        CreateStarsSurf();

        // Discount tokens: one for each 500 of revenue passed, at most one a payment.
        const int32_t Most = Skill(10) > 0 ? 5 : 3;
        // On the first level of the first episode no tokens are earned.
        const bool Lesson = !UltimateMode && Player.CurrentEpisod == 1 && Player.CurrentLevel <= 1;
        if (!Lesson && Player.Discount < Most) {
            const int32_t New = Player.Revenue;
            const int32_t Before = New - Amount;
            bool Earned = false;
            // Integer division finds the step passed: from 980 to 1010 the quotient goes from 0 to
            // 1. Thousands are tested first, and the else keeps the same payment from counting
            // again as a 500 step. From 480 to 520 only the second test holds.
            if (New / 1000 > 0 && New / 1000 != Before / 1000) {
                ++Player.Discount;
                PlaySound("DiscountNew");
                StartEffect(FreeEffectName("efDiscountAdd.xml", "Coins", 100000), "Coins",
                            "efDiscountAdd.xml", Now, 0, 0);
                if (Player.Discount + 1 < Most) {
                    StartEffect(FreeEffectName("efDiscountAdd.xml", "Coins", 100000), "Coins",
                                "efDiscountAdd.xml", Now + 500, 0, 0);
                }
                Earned = true;
            } else if (New / 500 > 0 && New / 500 != Before / 500) {
                ++Player.Discount;
                PlaySound("DiscountNew");
                StartEffect(FreeEffectName("efDiscountAdd.xml", "Coins", 100000), "Coins",
                            "efDiscountAdd.xml", Now, 0, 0);
                Earned = true;
            }
            if (Earned && HintStep == 22) {
                ShowHints(12, 300, 200, -1, -1);
                HintStep = 23;
            }
        }
        // Also applies when the block above was skipped, so a stock larger than the limit is cut
        // down here.
        Player.Discount = std::min(Player.Discount, Most);

        SetProp("WGame_TFStandart_LCurrentCashCount", "Caption", std::to_string(Player.Revenue));
        // The two conditions are exact opposites, so one of the labels is visible at a time and
        // the expert goal takes over once the goal is reached.
        SetProp("WGame_TFStandart_LExGoal", "Visible", BoolToText(Player.Revenue >= Level.Goal));
        SetProp("WGame_TFStandart_LGoal", "Visible", BoolToText(Player.Revenue < Level.Goal));
        SetProp("WGame_TFUltimate_LGoalCount", "Caption", std::to_string(Level.Goal));
        SetProp("WGame_TFUltimate_LRevenueCount", "Caption", std::to_string(Player.Revenue));
    } catch (const std::exception&) {
        LogError("TGame.AddMoney (" + std::to_string(Amount) + ")");
    }
}

// Tries customers standing at a cash desk first and the rest only if none there qualifies. The
// token is taken after a customer has been found, so a vain call costs nothing. The count itself
// is not tested, so the caller must make sure a token is there.
void TGame::GiveDiscount() {
    try {
        const auto Lowest = [this](bool AtDesk) {
            int32_t Best = -1;
            int32_t BestMood = 0;
            for (size_t I = 0; I < Persons.size(); ++I) {
                const tPerson& Person = Persons[I];
                const int32_t PersonMood = Mood(Person);
                // Customers with a mood of 83 or more are content enough and get no discount.
                if (Person.Graph != 1 || PersonMood >= 83) {
                    continue;
                }
                if (AtDesk) {
                    const TZones* Zone = ZoneByID(Zones, Person.ZoneID);
                    if (Person.Walking || !Zone || Zone->Type != ztKassa) {
                        continue;
                    }
                } else if (Person.Paid) {
                    // Away from the desks only customers who have not paid qualify, and walking
                    // ones are included.
                    continue;
                }
                // The strict comparison lets the earlier customer in the list win a tie.
                if (Best < 0 || PersonMood < BestMood) {
                    Best = static_cast<int32_t>(I);
                    BestMood = PersonMood;
                }
            }
            return Best;
        };
        int32_t Chosen = Lowest(true);
        if (Chosen < 0) {
            Chosen = Lowest(false);
        }
        if (Chosen < 0) {
            return;
        }
        tPerson& Person = Persons[static_cast<size_t>(Chosen)];
        const TPersonType& Type = PersTypes.at(static_cast<size_t>(Person.PersType));
        const int64_t Now = FrameTime();
        double Factor = 1.0;
        if (UltimateMode) {
            // Later rounds shorten the patience, and the gift shrinks with it. With AllTime 60000,
            // round 5 and a share of 0.05 per round, 1 - 0.25 = 0.75 leaves 45000, of which 33
            // percent is 14850. The floor of 0.1 keeps the divisor above zero in very late rounds.
            Factor = 1.0 / std::max(1.0 - Player.UltimateRound * PersTimeProcInUltimateMode, 0.1);
        }
        // Moving the start forward makes the customer seem to have waited less, which raises the
        // mood.
        Person.TimeStart += Round(Type.AllTime / Factor * 33 / 100);
        // Read again because TimeStart has just changed. A lost heart is marked as present again
        // only if the new mood has risen past its limit.
        const int32_t PersonMood = Mood(Person);
        if (PersonMood > 59) {
            Person.SecondHeartLost = false;
        }
        if (PersonMood > 100) {
            Person.ThirdHeartLost = false;
        }
        const int32_t HeadX = Person.X;
        const int32_t HeadY = Person.Y - Person.PictureSize.Y;
        Person.HeartEffect = "efCustomerHeart+1_" + std::to_string(Now);
        StartEffect(Person.HeartEffect, "Coins", "efCustomerHeart+1.xml", Now + 300, HeadX, HeadY);
        --Player.Discount;
        PlaySound("DiscountTake", Now);
        PlaySound("GetHeart", Now + 300);
        PlaySound(Type.Thanks, Now + 800);
        const std::string Fly = "efDiscountFly.xml" + std::to_string(Now);
        StartEffect(Fly, "Coins", "efDiscountFly.xml", Now, 0, 0);
        const std::string X = std::to_string(HeadX);
        const std::string Y = std::to_string(HeadY);
        // Set after StartEffect, under the same name and list. For a head at (400, 300) the token
        // flies from (50, 550) to (400, 300) and stops there.
        SetEffectPath(Fly, "Coins",
                      " Path  (50,550) -- \"0.25\" (" + X + "," + Y + "); Ending Stop (" + X + "," + Y +
                          ");");
        if (Player.Discount <= 0) {
            StopEffect("efDiscountHint.xml", "Coins");
        }
    } catch (const std::exception&) {
        LogError("TGame.GiveDiscount");
    }
}

// Sets the next goal, installs the station that belongs to the new round, and stores the result of
// the round just finished. Without a station for the round the game ends.
void TGame::GoalComplete() {
    try {
        const int64_t Now = FrameTime();
        ++Player.UltimateRound;
        const int32_t RoundNumber = Player.UltimateRound;
        // With five goals in the list, round 4 still reads the last one, while from round 5 on
        // each goal is the previous one plus 500.
        if (static_cast<size_t>(RoundNumber) < UltimateGoals.size()) {
            Level.Goal = UltimateGoals[static_cast<size_t>(RoundNumber)];
        } else {
            Level.Goal += 500;
        }
        int32_t New = -1;
        for (size_t I = 0; I < Zones.size(); ++I) {
            if (Zones[I].UU == RoundNumber) {
                New = static_cast<int32_t>(I);
                break;
            }
        }
        if (New >= 0) {
            TZones& Station = Zones[static_cast<size_t>(New)];
            AddInteger(Player.Upgrades, Station.ID);
            Station.Installed = true;
            for (size_t Q = 0; Q < Zones.size(); ++Q) {
                TZones& Old = Zones[Q];
                // The replaced station names its successor in UnVisibleIfZone, so one new station
                // can take the place of several old ones.
                if (!IntegerInArray(Station.ID, Old.UnVisibleIfZone)) {
                    continue;
                }
                Old.Installed = false;
                if (Old.Dirty) {
                    // The effect name carries the index in Zones and not the zone's ID.
                    StopEffect("cleaning-" + std::to_string(Q), "Coins");
                }
                // The customer using the old station is moved to the new one, which becomes busy.
                // Otherwise the customer would remain tied to a station that is no longer
                // installed.
                if (Old.Busy) {
                    for (tPerson& Person : Persons) {
                        if (Person.ZoneID == Old.ID) {
                            Person.ZoneID = Station.ID;
                            Station.Busy = true;
                            break;
                        }
                    }
                }
            }
            const std::string Sparkle = "efSparkle_" + std::to_string(Now);
            // These IDs stand for the charlady and not for a place: 202 gives grade 2. Exactly one
            // of the three grade flags is set afterwards.
            if (Station.ID >= 201 && Station.ID <= 203) {
                const int Grade = Station.ID - 200;
                for (int G = 1; G <= 3; ++G) {
                    CharLady.CharladyGrade[G] = G == Grade;
                }
                // Only the first grade puts her in her starting zone; a later grade leaves her
                // where she is.
                if (Grade == 1) {
                    CharLady.ZoneID = CharLadyPos;
                    CharLady.Walking = false;
                }
                const char* const Types[3] = {"Charlady", "CharladyO", "CharladyOO"};
                if (const int32_t Type = FindPersTypeByName(Types[Grade - 1]); Type >= 0) {
                    CharLady.PersType = Type;
                    LoadPersPicture(Type);
                }
                // Must precede the effect, which is placed by her X and Y, at half the height of
                // her picture.
                SetPersPos(CharLady, Persons, Zones, -1);
                StartEffect(Sparkle, "Coins", "efNewStationUM.xml", Now, CharLady.X,
                            CharLady.Y - CharLady.PictureSize.Y / 2);
                SetEffectResource(Sparkle, "Coins", "Picture", CharLady.Picture);
            } else {
                StartEffect(Sparkle, "Coins", "efNewStationUM.xml", Now,
                            Station.PosPicture.X + Station.Size.X / 2,
                            Station.PosPicture.Y + Station.Size.Y / 2);
                SetEffectResource(Sparkle, "Coins", "Picture", Station.Picture);
            }
        }
        // The test of InvoiceTime keeps an ending already under way from being started again. What
        // is being dragged is let go, and TickGame carries on from InvoiceTime.
        if (InvoiceTime == 0 && (New < 0 || RoundNumber == 21)) {
            InvoiceTime = TickCount();
            DragPers = {-1, -1, -1};
            DragDiscount = false;
            PlaySound("LevelComplete");
        }
        SetProp("WGame_TFUltimate_LGoalCount", "Caption", std::to_string(Level.Goal));
        // One entry per round: 240 points from 3 customers give 80. A round without served
        // customers is stored as 0, which also avoids dividing by zero.
        UltimateResults.push_back(
            MoodSum > 0 && DoneCount > 0 ? Round(static_cast<double>(MoodSum) / DoneCount) : 0);
        MoodSum = 0;
        DoneCount = 0;
        if (HintStep == 802 && New >= 0) {
            const TZones& Station = Zones[static_cast<size_t>(New)];
            ShowHints(35, Station.PosPicture.X, Station.PosPicture.Y, New, -1);
            HintStep = 803;
        }
    } catch (const std::exception&) {
        LogError("TGame.GoalComplete");
    }
}

// Builds the bar anew from the current revenue and goal. It reads StarsProgress as left by the
// previous call, so the new width is stored there only after the stars have been started.
void TGame::CreateStarsSurf() {
    try {
        TZorSurfaceEngine* Engine = Surfaces();
        DeleteSurfaceIfAny("StarsSurf");
        int32_t Width = 0;
        bool Made = false;
        int32_t Delay = 0;
        const int32_t Revenue = Player.Revenue;
        const auto MakeBar = [&](int32_t Percent) {
            // The clamp keeps the width at 1 or more, because a surface of width 0 would hold no
            // picture: 1 percent gives 1 pixel, 50 percent gives 72.
            Width = Round(std::clamp(Percent, 1, 100) * static_cast<double>(BarWidth) / 100);
            if (Engine) {
                Engine->CreateSurface("StarsSurf", Width, BarHeight, "", 0, true, 0);
                const TRect Part{0, 0, Width, BarHeight};
                CopyPiece(*Engine, "Panel_Top_Full.png", "StarsSurf", 0, &Part);
            }
            Made = true;
        };
        if (Revenue > 0 && Revenue < Level.Goal) {
            int32_t Percent = Round(static_cast<double>(Revenue) / Level.Goal * 100);
            // Later rounds measure only the stretch since the previous goal. In round 1 with goals
            // of 1000 and 1800, a revenue of 1400 gives 400 / 800, that is 50 percent, where the
            // plain share would be 78. Equal goals would divide by zero and count as 1 percent.
            if (UltimateMode && Player.UltimateRound >= 1) {
                // Past the list the goal in force before this round is 500 lower.
                const size_t Previous = static_cast<size_t>(Player.UltimateRound - 1);
                const int32_t G0 =
                    Previous < UltimateGoals.size() ? UltimateGoals[Previous] : Level.Goal - 500;
                Percent =
                    Level.Goal == G0 ? 1 : Round(static_cast<double>(Revenue - G0) / (Level.Goal - G0) * 100);
            }
            MakeBar(Percent);
            Delay = CreateStarsEffect(Width, 0);
        }
        // Past the goal the bar starts over towards the expert goal: with 1000 and 1500, a revenue
        // of 1250 fills half of it. If the expert goal is not higher, the bar stays at its
        // smallest width.
        if (!UltimateMode && Revenue > 0 && Revenue >= Level.Goal) {
            const int32_t Span = Level.ExGoal - Level.Goal;
            MakeBar(Span <= 0 ? 0 : Round(static_cast<double>(Revenue - Level.Goal) / Span * 100));
            CreateStarsEffect(Width, Delay);
        }
        // Also lowers the value when the bar starts over, which lets the stars light again on the
        // next climb.
        StarsProgress = Width;
        // With no revenue there is no bar, but the labels below still need a surface of this name.
        if (!Made && Engine) {
            Engine->CreateSurface("StarsSurf", 10, 10, "", 0, true, 0);
        }
        for (const char* Label : {"WGame_TFStandart_LProgress", "WGame_TFUltimate_LProgress"}) {
            for (const char* Property : {"Picture", "MouseOverPicture", "MouseDownPicture"}) {
                SetProp(Label, Property, "StarsSurf");
            }
        }
    } catch (const std::exception&) {
        LogError("CreateStarsSurf");
    }
}

// Starts the stars passed since the last call, half a second apart, and returns the delay for
// whatever should follow. From StarsProgress 20 to a width of 90 it starts stars 1, 2 and 3 at 0,
// 500 and 1000, and returns 1500.
int32_t TGame::CreateStarsEffect(int32_t Width, int32_t Delay) {
    if (Width <= 0) {
        return Delay;
    }
    const int64_t Now = FrameTime();
    const int32_t Thresholds[5] = {25, 54, 84, 114, 144};
    for (int32_t K = 1; K <= 5; ++K) {
        const int32_t T = Thresholds[K - 1];
        if (Width >= T && StarsProgress < T) {
            const std::string Star = "efPanelStar" + std::to_string(K) + ".xml";
            StartEffect(Star, "High", Star, K == 1 ? Now : Now + Delay, UltimateMode ? 50 : 0, 0);
            // Raised with each star, so a star already lit does not start again while the bar
            // grows.
            StarsProgress = T;
            Delay += 500;
        }
    }
    return Delay;
}
