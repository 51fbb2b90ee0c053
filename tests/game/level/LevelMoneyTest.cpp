/*
 * Checks what money does to a level: the picture of a payment, the discount tokens, the two goals
 * with their progress bar, and the rounds of the ultimate game. AddMoney raises the revenue and,
 * when a threshold is passed, adds a token or starts a goal effect. CreateMoneyEffect puts a
 * picture into a slot that is free again once its effect has ended, GiveDiscount spends a token on
 * a customer, and GoalComplete leads from one ultimate round to the next. Tests that need exact
 * goals overwrite them after the level has started, so their numbers do not hang on the level's
 * data.
 */
#include "engine/core/SFunctions.h"
#include "game/level/LevelRig.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelMoney, TheMoneyPictureIsAsWideAsItsPieces) {
    struct TCase {
        const char* Currency;
        int32_t Price;
        int32_t Tip;
        int32_t Width; // digits 10 + d, sign 30, plus 40
    };
    // The dollar sign stands before the amount and EUR behind it. A tip adds a plus with 10 pixels
    // on either side and an amount with its own sign; a tip of 0 adds nothing. For "$" 25 that is
    // sign 30, digit 2 with 12 and digit 5 with 15, together 57.
    const TCase Cases[] = {
        {"$", 25, 0, 30 + 12 + 15},
        {"EUR", 25, 7, 12 + 15 + 30 + 10 + 40 + 10 + 17 + 30},
        {"$", 100, 5, 30 + 11 + 10 + 10 + 10 + 40 + 10 + 30 + 15},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Currency) + " " + std::to_string(C.Price) + "+" + std::to_string(C.Tip));
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        Rig.Windows().SetObjectProperty("WResource_LCurrency", "Caption", C.Currency);
        for (int D = 0; D <= 9; ++D) {
            // A different width for every digit makes a wrong or missing digit show up in the sum.
            // Entries 0 to 9 are the digits, 10 is the currency sign and 12 the plus.
            G.CashDigitSizes[static_cast<size_t>(D)] = {10 + D, 20};
        }
        G.CashDigitSizes[10] = {30, 20};
        G.CashDigitSizes[12] = {40, 20};
        G.CreateMoneyEffect(C.Price, C.Tip, 0, {100, 200});
        ASSERT_EQ(G.MoneyEffects.size(), 1u);
        const TMoneyEffect& Money = G.MoneyEffects[0];
        EXPECT_EQ(Money.Width, C.Width);
        EXPECT_EQ(Money.Height, 20);
        EXPECT_EQ(Money.EffectName, "efMoney0");
        EXPECT_TRUE(Money.Active);
        EXPECT_TRUE(Rig.EffectRuns("efMoney0", "Coins"));
    }
}

TEST(LevelMoney, AFinishedMoneyPictureFreesItsSlot) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    G.CreateMoneyEffect(10, 0, 0, {0, 0});
    G.CreateMoneyEffect(20, 0, 0, {0, 0});
    // The effect's name carries the slot number, so a picture has to keep its place in
    // MoneyEffects for as long as it runs.
    EXPECT_EQ(G.MoneyEffects[1].EffectName, "efMoney1");
    // The carrying effect ends: the picture is no longer drawn and its surface goes.
    for (int I = 0; I < 150; ++I) {
        Rig.Frame(20);
    }
    G.DrawMoneyEffect("MemorySurface");
    EXPECT_FALSE(G.MoneyEffects[0].Active);
    EXPECT_LT(Rig.Surfaces().GetSurfaceIndex("Money0"), 0);
    // The third picture takes over slot 0 instead of being appended, so the list stays at two
    // entries.
    G.CreateMoneyEffect(30, 0, 0, {0, 0});
    EXPECT_EQ(G.MoneyEffects.size(), 2u);
    EXPECT_EQ(G.MoneyEffects[0].Price, 30);
}

TEST(LevelMoney, OneTokenForEachFiveHundredPassedAtMostOneAPayment) {
    struct TCase {
        int32_t Before;
        int32_t Amount;
        int32_t Held;
        int32_t After;
    };
    // A token is due when the revenue reaches or passes a multiple of 500: 900 + 300 passes 1000,
    // while 1200 + 200 stays between 1000 and 1500. Going from 400 to 1600 passes three multiples
    // and still earns one token.
    const TCase Cases[] = {
        {900, 300, 0, 1},  {1200, 200, 0, 0}, {1400, 200, 0, 1},
        {400, 1200, 0, 1}, {0, 499, 0, 0},    {900, 300, 3, 3}, // full without the relations skill
        {0, 500, 2, 3},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Before) + " + " + std::to_string(C.Amount));
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        // Goals far above the largest sum here, 1600, keep the goal effects out of these payments.
        G.Level.Goal = 100000;
        G.Level.ExGoal = 200000;
        G.Player.Revenue = C.Before;
        G.Player.Discount = C.Held;
        G.AddMoney(C.Amount);
        EXPECT_EQ(G.Player.Discount, C.After);
        // Sound and effect belong to a token really added; with three already held, passing 1000
        // stays silent.
        EXPECT_EQ(Rig.Played("DiscountNew"), C.After > C.Held);
        EXPECT_EQ(Rig.EffectRuns("efDiscountAdd.xml0", "Coins"), C.After > C.Held);
    }
}

TEST(LevelMoney, TheFirstTwoLessonsEarnNoTokens) {
    TLevelRig Rig;
    Rig.StartAndConfirm(1);
    Rig.G().Persons.clear();
    // From 400 to 600 the revenue passes 500, which would earn a token in level 3 but earns none
    // in level 1.
    Rig.G().Player.Revenue = 400;
    Rig.G().AddMoney(200);
    EXPECT_EQ(Rig.G().Player.Discount, 0);
}

TEST(LevelMoney, TheExpertGoalWaitsForTheGoalsEffect) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    G.Level.Goal = 100;
    G.Level.ExGoal = 150;
    // One payment of 200 passes both goals at once. The goal's effect starts right away and the
    // label changes to the expert goal, but the expert sound and effect wait until ExGoalPending
    // falls.
    G.AddMoney(200);
    EXPECT_TRUE(Rig.EffectRuns("efGoal.xml", "Coins"));
    EXPECT_TRUE(G.ExGoalPending);
    EXPECT_FALSE(Rig.Played("ExGoalRiached"));
    EXPECT_EQ(Rig.Property("WGame_TFStandart_LExGoal", "Visible"), "True");
    EXPECT_EQ(Rig.Property("WGame_TFStandart_LGoal", "Visible"), "False");
    ASSERT_TRUE(Rig.RunUntil([&] { return !G.ExGoalPending; }, 5000));
    EXPECT_TRUE(Rig.EffectRuns("efExGoal.xml", "Coins"));
    EXPECT_TRUE(Rig.Played("ExGoalRiached"));
}

// Below the goal the width is 144 * revenue / goal, rounded up: 249 of 250 gives 143.4 and so 144.
// From the goal on the bar starts anew and measures the way to the expert goal, with at least one
// pixel: 250 gives 1 and 400 fills it.
TEST(LevelMoney, TheProgressBarAndItsStars) {
    struct TCase {
        int32_t Revenue;
        int32_t Width;
        int32_t Stars;
    };
    // Goal 250, expert 400.
    const TCase Cases[] = {{0, 0, 0}, {1, 1, 0}, {125, 72, 2}, {249, 144, 5}, {250, 1, 0}, {400, 144, 5}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Revenue);
        TLevelRig Rig;
        Rig.StartAndConfirm(3);
        Rig.G().Persons.clear();
        TGame& G = Rig.G();
        G.Level.Goal = 250;
        G.Level.ExGoal = 400;
        G.Player.Revenue = C.Revenue;
        G.StarsProgress = 0;
        G.CreateStarsSurf();
        TPoint Size;
        Rig.Surfaces().GetSurfaceSize("StarsSurf", Size);
        // An empty bar still gets a surface, 10 pixels wide, while StarsProgress stays 0.
        EXPECT_EQ(Size.X, C.Width == 0 ? 10 : C.Width);
        EXPECT_EQ(G.StarsProgress, C.Width);
        int32_t Stars = 0;
        for (int K = 1; K <= 5; ++K) {
            Stars += Rig.EffectRuns("efPanelStar" + std::to_string(K) + ".xml", "High") ? 1 : 0;
        }
        EXPECT_EQ(Stars, C.Stars);
        EXPECT_EQ(Rig.Property("WGame_TFStandart_LProgress", "Picture"), "StarsSurf");
    }
}

TEST(LevelMoney, ADiscountCheersTheUnhappiestCustomer) {
    TLevelRig Rig;
    Rig.StartAndConfirm(3);
    Rig.G().Persons.clear();
    TGame& G = Rig.G();
    // With AllTime at 100 the patience used reads as a percentage, and the mood is what is left of
    // 100: patience 80 means mood 20.
    const auto Customer = [&](int32_t Zone, int32_t Patience, bool Walking) {
        tPerson P;
        P.PersType = G.FindPersTypeByName("Girl");
        P.Graph = 1;
        P.ZoneID = Zone;
        P.AllTime = 100;
        P.Patience = Patience;
        P.Walking = Walking;
        P.TimeStart = 1000;
        return P;
    };
    // At the cash desk with mood 80 beats the floor's mood 20; the happy one is passed by.
    G.Persons = {Customer(6, 80, false), Customer(16, 20, false), Customer(1, 10, false)};
    G.Player.Discount = 1;
    G.GiveDiscount();
    // The start of the waiting moves later by 33 percent of the type's AllTime, not of the 100 set
    // on the person.
    EXPECT_EQ(G.Persons[1].TimeStart,
              1000 + 33 * G.PersTypes[static_cast<size_t>(G.Persons[1].PersType)].AllTime / 100);
    EXPECT_EQ(G.Persons[0].TimeStart, 1000);
    EXPECT_EQ(G.Player.Discount, 0);
    EXPECT_TRUE(Rig.Played("DiscountTake"));
    EXPECT_FALSE(G.Persons[1].HeartEffect.empty());
    // Nobody below 83: nothing happens, the token stays.
    G.Persons = {Customer(6, 10, false)};
    G.Player.Discount = 2;
    G.GiveDiscount();
    EXPECT_EQ(G.Player.Discount, 2);
}

TEST(LevelMoney, UltimateRoundsGoOnPastTheGoalListToRoundTwentyOne) {
    TLevelRig Rig;
    Rig.LoadLevel(3);
    Rig.G().UltimateMode = true;
    Rig.G().StartLevel();
    TGame& G = Rig.G();
    G.UltimateGoals.resize(3); // 200 250 300
    // The round in which a station is added comes from UU. Clearing it everywhere leaves only the
    // 21 stations made below, with IDs 301 to 321 for rounds 1 to 21.
    for (TZones& Zone : G.Zones) {
        Zone.UU = 0;
    }
    // This has to be a copy: push_back may move the zones and would leave a reference dangling.
    TZones Station = G.Zones[static_cast<size_t>(G.GetZoneByID(14))];
    for (int32_t Round = 1; Round <= 21; ++Round) {
        Station.ID = 300 + Round;
        Station.UU = Round;
        G.Zones.push_back(Station);
    }
    G.MoodSum = 150;
    G.DoneCount = 2;
    G.GoalComplete();
    EXPECT_EQ(G.Player.UltimateRound, 1);
    EXPECT_EQ(G.Level.Goal, 250);
    EXPECT_TRUE(IntegerInArray(301, G.Player.Upgrades));
    // The round's result is the average mood, 150 / 2 = 75.
    EXPECT_EQ(G.UltimateResults, TIntegers{75});
    G.GoalComplete();
    EXPECT_EQ(G.Level.Goal, 300);
    G.GoalComplete();
    EXPECT_EQ(G.Level.Goal, 800);
    // The bar of round 3 measures from the goal in force before it, 500 lower.
    G.Player.Revenue = 550;
    G.CreateStarsSurf();
    // The bar runs from 300 to 800, so 550 is half way: 250 / 500 * 144 = 72.
    EXPECT_EQ(G.StarsProgress, 72);
    for (int32_t Round = 4; Round < 21; ++Round) {
        G.GoalComplete();
        EXPECT_EQ(G.InvoiceTime, 0) << Round;
    }
    // Three calls above and seventeen in the loop have finished round 20; this one finishes the
    // last round and brings the invoice.
    G.GoalComplete();
    EXPECT_EQ(G.Player.UltimateRound, 21);
    EXPECT_GT(G.InvoiceTime, 0);
    EXPECT_TRUE(Rig.Played("LevelComplete"));
}

TEST(LevelMoney, TheUltimateGameEndsAtTheFirstRoundWithoutAStation) {
    TLevelRig Rig;
    Rig.LoadLevel(3);
    Rig.G().UltimateMode = true;
    Rig.G().StartLevel();
    TGame& G = Rig.G();
    for (TZones& Zone : G.Zones) {
        Zone.UU = 0;
    }
    // With no station left for round 1, the first completed goal already ends the game, and nobody
    // stays carried.
    G.GoalComplete();
    EXPECT_GT(G.InvoiceTime, 0);
    EXPECT_EQ(G.DragPers, (std::array<int32_t, 3>{-1, -1, -1}));
}

} // namespace
