/*
 * Checks the advice shown by ShowHints and the click that answers it, WGrannyAdvice_BNext_MouseUp,
 * against tables of expected writes. The tests build a TAdviceRig, put the game into a known step,
 * act, and compare the recorded lines, the step, the clock values and the log. The two halves meet
 * in HintClickRect: showing an advice sets it, and a click counts only when MousePos lies inside
 * it. Since the recording grows with each write, the tests that look at a click first put the
 * adviser on top and clear the recording. The last tests cover the closing dialog and the press in
 * the menu state.
 */
#include "AdviceRig.h"

#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/GameAdviceTables.h"
#include "game/simulation/Game.h"

#include <gtest/gtest.h>

#include <limits>

// The advice table and the click's step table on the real window file, followed through
// the recording of what the advice writes.

namespace {

// Every advice starts with no arrow of the advice before.
const std::vector<std::string> kCommonStart = {
    "AddEffectList WGrannyAdvice",           "WGrannyAdvice.Top=436",
    "WGrannyAdvice_TFArrows1.Visible=False", "WGrannyAdvice_TFArrows2.Visible=False",
    "WGrannyAdvice_TFArrows3.Visible=False", "WGrannyAdvice_TFArrows4.Visible=False",
    "WGrannyAdvice_TFArrows5.Visible=False", "WGrannyAdvice_TFArrows6.Visible=False",
    "WGrannyAdvice_TFArrows7.Visible=False", "WGrannyAdvice_TFArrows8.Visible=False"};
// The click area each advice starts from. Rows that put up the adviser with its button narrow it;
// a row that only writes a label leaves it whole, so a click anywhere answers it.
const TRect kWholeScreen{0, 0, 800, 600};
// The continue button of the adviser at Top 436 and at Top 236.
const TRect kContinueAt436{484, 548, 634, 588};
// The button moves with its window: its top edge lies 112 below the window's Top. 436 + 112 = 548
// and 236 + 112 = 348; the cash desk cases follow the same sum, 70 + 112 = 182 and 180 + 112 =
// 292.
const TRect kContinueAt236{484, 348, 634, 388};

std::string Text(TAdviceRig& Rig, const std::string& Label) {
    return Rig.Caption(Label);
}

// Keeps position, size and Rect in agreement, because the expected arrow places are worked out
// from the edges. ZoneAt(6, 300, 200, 100, 80) gives the Rect 300,200 to 400,280. Type and
// Installed keep their defaults.
TZones ZoneAt(int32_t ID, int32_t X, int32_t Y, int32_t W, int32_t H) {
    TZones Z;
    Z.ID = ID;
    Z.PosPicture = {X, Y};
    Z.Size = {W, H};
    Z.Rect = {X, Y, X + W, Y + H};
    return Z;
}

// A zone that also carries a type, the installed mark and a picture, so that it can be found as a
// cash desk and not only by its ID. The cases of advice 42 pass no zone at all.
TZones CashDeskAt(int32_t X, int32_t Y, int32_t W, int32_t H) {
    TZones Z = ZoneAt(16, X, Y, W, H);
    Z.Type = ztKassa;
    Z.Installed = true;
    Z.Picture = "Kassa.png";
    return Z;
}

// Only the height varies, as the tests need Y and the picture's height. The first customer stands
// at Y 400 with height 100, and the highlight is expected at 300,350, half that height above Y.
tPerson PersonAt(int32_t X, int32_t Y, int32_t H) {
    tPerson P;
    P.X = X;
    P.Y = Y;
    P.PictureSize = {40, H};
    P.Picture = "Customer.png";
    return P;
}

} // namespace

// Walks the table itself, so a row added later is checked without touching this test. The label
// must exist before its caption is read, hence the ASSERT; a caption of ten characters or fewer
// counts as a text that was not filled in.
TEST(AdviceData, EveryAdviceTextIsALabelOfTheResourceWindowWithACaption) {
    SKIP_WITHOUT_WINDOWS();
    TAdviceRig Rig;
    for (const TAdviceRow& Row : AdviceRows()) {
        SCOPED_TRACE(Row.N);
        ASSERT_NE(Rig.Form().InterfaceEngine->GetObjectByName(Row.Text), nullptr) << Row.Text;
        EXPECT_GT(Rig.Caption(Row.Text).size(), 10u);
    }
    // ShowHints writes to all eight arrows by name at the start of an advice, even when the advice
    // shows none, so each of them has to exist in the window file.
    for (int32_t Arrow = 1; Arrow <= 8; ++Arrow) {
        EXPECT_NE(
            Rig.Form().InterfaceEngine->GetObjectByName("WGrannyAdvice_TFArrows" + std::to_string(Arrow)),
            nullptr);
    }
}

// Area and show time are first set to values the call must replace; otherwise an advice that
// renewed nothing could pass. An N without a row still runs the common steps, opens no window and
// logs no error.
TEST(AdviceShow, EveryAdviceRenewsItsListTimeAndAreaThenHidesEveryArrow) {
    SKIP_WITHOUT_WINDOWS();
    TAdviceRig Rig;
    Game->HintClickRect = kContinueAt436;
    Game->HintShowTime = 5;
    Game->ShowHints(99, 0, 0, -1, -1); // not in the table: the common steps only
    EXPECT_EQ(Rig.Lines, kCommonStart);
    EXPECT_EQ(Game->HintShowTime, TAdviceRig::kNow);
    EXPECT_EQ(Game->HintClickRect, kWholeScreen);
    EXPECT_GE(Rig.Form().SurfaceEngine->GetEffectListIndex("WGrannyAdvice"), 0);
    EXPECT_EQ(Rig.Top(), "");
    EXPECT_FALSE(Rig.Log.Contains("ShowHints"));
}

// Each case lists the lines that must follow the common start in this order, the line beginnings
// that must not occur after it, the click area left behind and whether the clock is stopped.
// Unlisted lines may lie between the expected ones, so an extra write fails a case only if Absent
// names it.
TEST(AdviceShow, RowKindsWriteTheirPlacementArrowClockAndClickArea) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* Name;
        int32_t N;
        int32_t Zone;
        int32_t Person;
        std::vector<std::string> InOrder; // after the common start
        std::vector<std::string> Absent;
        TRect Area;
        bool Paused;
    };
    // Arrow places are relative to the adviser's window, so they change when the window moves
    // while the spot on the screen stays. For the full cash desk the arrow's Top is 337 with the
    // window at 70 and 227 with it at 180: both come to 407 on the screen.
    const std::vector<TCase> Cases = {
        {"a label",
         1,
         -1,
         -1,
         {"WGame_LDialog1.Width=250", "WGame_LDialog1.Left=180", "WGame_LDialog1.Top=100",
          "WGame_LDialog1.Caption=@WResource_LHint1", "WGame_LDialog1.Visible=True",
          "WGame_BSkipDialog.Visible=True"},
         {"ShowModal WGrannyAdvice"},
         kWholeScreen,
         false},
        {"the outfit window's label",
         3,
         -1,
         -1,
         {"WSelectOutfits_LDialog1.Width=250", "WSelectOutfits_LDialog1.Left=350",
          "WSelectOutfits_LDialog1.Top=250", "WSelectOutfits_LDialog1.Caption=@WResource_LHint3",
          "WSelectOutfits_LDialog1.Visible=True", "WGame_LDialog1.Visible=False"},
         {},
         kWholeScreen,
         false},
        {"the adviser with dialog controls hidden",
         7,
         -1,
         -1,
         {"ShowModal WGrannyAdvice", "WGrannyAdvice.Top=436",
          "WGrannyAdvice_LAdviceText.Caption=@WResource_TFAdvices_LStartGame1",
          "WGame_BSkipDialog.Visible=False", "WGame_BNext.Visible=False", "WGame_LDialog1.Visible=False",
          "WGrannyAdvice_TFArrows1.Visible=True", "WGrannyAdvice_TFArrows1.Left=-66",
          "WGrannyAdvice_TFArrows1.Top=-414", "StopTimers"},
         {},
         kContinueAt436,
         true},
        {"the adviser with an arrow",
         8,
         -1,
         -1,
         {"ShowModal WGrannyAdvice", "WGrannyAdvice.Top=436",
          "WGrannyAdvice_LAdviceText.Caption=@WResource_TFAdvices_LStartGame2",
          "WGrannyAdvice_TFArrows2.Visible=True", "WGrannyAdvice_TFArrows2.Left=371",
          "WGrannyAdvice_TFArrows2.Top=-413", "StopTimers"},
         {},
         kContinueAt436,
         true},
        // An arrow at a place of the shop lands its tip a quarter of the place's smaller side in
        // from the edge it comes from: the fitting room (300, 200)-(400, 280) is pointed at
        // from above, the tip at (350, 220).
        {"cleaning at zone 6",
         13,
         6,
         -1,
         {"WGrannyAdvice_TFArrows3.Visible=True", "WGrannyAdvice_TFArrows3.Left=152",
          "WGrannyAdvice_TFArrows3.Top=-304", "StopTimers"},
         {},
         kContinueAt436,
         true},
        // A place that is not on the screen gets no arrow at all.
        {"cleaning at another zone",
         13,
         99,
         -1,
         {"StopTimers"},
         {"WGrannyAdvice_TFArrows3"},
         kContinueAt436,
         true},
        {"the discount, window moved",
         14,
         -1,
         -1,
         {"ShowModal WGrannyAdvice", "WGrannyAdvice.Top=236", "WGrannyAdvice_TFArrows4.Left=-24",
          "WGrannyAdvice_TFArrows4.Top=270"},
         {},
         kContinueAt236,
         true},
        // From the upper left: the tip at (320, 220).
        {"a VIP at seat 52",
         16,
         52,
         -1,
         {"WGrannyAdvice_TFArrows5.Visible=True", "WGrannyAdvice_TFArrows5.Left=94",
          "WGrannyAdvice_TFArrows5.Top=-292"},
         {},
         kContinueAt436,
         true},
        {"a VIP at an unknown seat",
         16,
         99,
         -1,
         {"StopTimers"},
         {"WGrannyAdvice_TFArrows5"},
         kContinueAt436,
         true},
        {"the VIP round's second advice stays up",
         18,
         -1,
         -1,
         {"WGrannyAdvice.Top=436", "WGrannyAdvice_LAdviceText.Caption=@WResource_TFAdvices_LVIPScreen2",
          "WGrannyAdvice_TFArrows7.Left=44", "WGrannyAdvice_TFArrows7.Top=-229"},
         {"ShowModal WGrannyAdvice"},
         kContinueAt436,
         false},
        {"any place at seat 52",
         37,
         52,
         -1,
         {"WGame_LDialog1.Visible=False", "WGrannyAdvice_TFArrows5.Visible=True",
          "WGrannyAdvice_TFArrows5.Left=94", "WGrannyAdvice_TFArrows5.Top=-292"},
         {},
         kContinueAt436,
         true},
        {"any place at an unknown seat",
         37,
         99,
         -1,
         {"StopTimers"},
         {"WGrannyAdvice_TFArrows5"},
         kContinueAt436,
         true},
        // From the lower right: the tip at (380, 260).
        {"the ultimate place inside the zones",
         35,
         1,
         -1,
         {"WGrannyAdvice_TFArrows2.Visible=True", "WGrannyAdvice_TFArrows2.Left=210",
          "WGrannyAdvice_TFArrows2.Top=-196"},
         {},
         kContinueAt436,
         true},
        {"the ultimate place outside the zones",
         35,
         5,
         -1,
         {"StopTimers"},
         {"WGrannyAdvice_TFArrows2"},
         kContinueAt436,
         true},
        {"the ultimate place at a negative index",
         35,
         -1,
         -1,
         {"StopTimers"},
         {"WGrannyAdvice_TFArrows2"},
         kContinueAt436,
         true},
        // The adviser's own place (Top 236) would hide the fitting room: it goes back to 436.
        {"footwear, the window out of the way",
         43,
         6,
         -1,
         {"ShowModal WGrannyAdvice", "WGrannyAdvice.Top=436", "WGrannyAdvice_TFArrows3.Visible=True",
          "WGrannyAdvice_TFArrows3.Left=152", "WGrannyAdvice_TFArrows3.Top=-304", "StopTimers"},
         {"WGrannyAdvice.Top=236"},
         kContinueAt436,
         true},
        {"footwear at an unknown zone",
         43,
         99,
         -1,
         {"WGrannyAdvice.Top=236", "StopTimers"},
         {"WGrannyAdvice_TFArrows3"},
         kContinueAt236,
         true},
        {"a highlighted customer",
         30,
         -1,
         0,
         {"WGame_LDialog1.Left=110", "WGame_LDialog1.Top=275", "WGrannyAdvice.Top=1000", "SetPersPos 0",
          "AddEffectToList efCustomerWantPayOff.xml 300,350 Picture=Customer.png"},
         {"ShowModal WGrannyAdvice"},
         kWholeScreen,
         false},
        {"a highlight of no customer",
         31,
         -1,
         7,
         {"WGame_LDialog1.Left=200", "WGrannyAdvice.Top=1000"},
         {"SetPersPos 7"},
         kWholeScreen,
         false},
        {"the full cash desk, customer low",
         42,
         -1,
         0,
         {"ShowModal WGrannyAdvice", "WGrannyAdvice.Top=70", "SetPersPos 0",
          "WGrannyAdvice_TFArrows7.Left=312", "WGrannyAdvice_TFArrows7.Top=337", "StopTimers"},
         {},
         {484, 182, 634, 222},
         true},
        {"the full cash desk, customer high",
         42,
         -1,
         1,
         {"WGrannyAdvice.Top=180", "SetPersPos 1", "WGrannyAdvice_TFArrows7.Left=312",
          "WGrannyAdvice_TFArrows7.Top=227"},
         {},
         {484, 292, 634, 332},
         true},
        {"the full cash desk, no customer",
         42,
         -1,
         9,
         {"WGrannyAdvice.Top=70", "WGrannyAdvice_TFArrows7.Top=337"},
         {"SetPersPos 9"},
         {484, 182, 634, 222},
         true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A new rig for each case, so that no arrow, window or recorded line of the case before
        // can satisfy this one.
        TAdviceRig Rig;
        // A fitting room (ID 6) and a seat (ID 52) at the same place, and a cash desk.
        Game->Zones = {ZoneAt(1, 0, 0, 10, 10), ZoneAt(6, 300, 200, 100, 80), ZoneAt(52, 300, 200, 100, 80),
                       CashDeskAt(530, 415, 140, 80)};
        // Person is an index into this list. Customer 0 stands low (Y 400) and customer 1 high (Y
        // 250), which decides between the window tops 70 and 180 of advice 42; the indices 7 and 9
        // used above name nobody and must be passed over.
        Game->Persons = {PersonAt(300, 400, 100), PersonAt(500, 250, 100)};
        // A step that differs from both the rig's 100000 and the untouched 0, so the check of
        // SavedHintStep below can tell a saved step from a default.
        Game->HintStep = 6;
        // Zone does not mean the same for every row. Advices 13, 16, 37 and 43 look for a zone
        // with that ID, while advice 35 takes it as an index: its Zone 1 is the second entry, the
        // fitting room with ID 6, and 5 and -1 fall outside the four entries.
        Game->ShowHints(C.N, 0, 0, C.Zone, C.Person);
        // The common start is part of the expected order, and each recorded line is used up once.
        // A case that lists WGrannyAdvice.Top=436 therefore needs a second write of it after the
        // start.
        std::vector<std::string> Expected = kCommonStart;
        // Taken by copy, because the placeholder is replaced in place and the table is const.
        for (std::string Line : C.InOrder) {
            // "@Label": the caption of that label.
            const size_t At = Line.find('@');
            if (At != std::string::npos) {
                const std::string Label = Line.substr(At + 1);
                // An empty caption would turn the expected line into a bare "Caption=", which an
                // advice that wrote no text could match.
                ASSERT_FALSE(Text(Rig, Label).empty()) << Label;
                Line = Line.substr(0, At) + Text(Rig, Label);
            }
            Expected.push_back(Line);
        }
        EXPECT_TRUE(Rig.RecordedInOrder(Expected));
        for (const std::string& Prefix : C.Absent) {
            // The search begins behind the common start, since that part hides all the arrows and
            // so contains the very beginnings that Absent forbids, such as
            // WGrannyAdvice_TFArrows3.
            for (size_t I = kCommonStart.size(); I < Rig.Lines.size(); ++I) {
                // rfind with position 0 gives 0 only when the line begins with the prefix, so a
                // match further inside the line does no harm.
                EXPECT_NE(Rig.Lines[I].rfind(Prefix, 0), 0u) << Rig.Lines[I];
            }
        }
        EXPECT_EQ(Game->HintClickRect, C.Area);
        // A paused advice stops the clock once its window is set up: nothing is written after.
        if (C.Paused) {
            ASSERT_FALSE(Rig.Lines.empty());
            EXPECT_EQ(Rig.Lines.back(), "StopTimers");
        } else {
            EXPECT_FALSE(Rig.Recorded("StopTimers"));
        }
        // Only 42 and 43 may interrupt a running lesson, so only they keep the step to go back to.
        // The other rows must leave the field alone.
        EXPECT_EQ(Game->SavedHintStep, C.N == 42 || C.N == 43 ? 6 : 0);
        EXPECT_FALSE(Rig.Log.Contains("TGame.ShowHints"));
    }
}

// Three advices that drop the carried customer and two that do not, run with the same customer in
// hand. The drop has to be the first thing after the common start, before any window or text of
// the advice.
TEST(AdviceShow, CarriedCustomersAreDroppedBeforeTheAdviceOnlyWhereTheTableSays) {
    SKIP_WITHOUT_WINDOWS();
    for (const int32_t N : {16, 36, 42, 8, 43}) {
        SCOPED_TRACE(N);
        TAdviceRig Rig;
        Game->DragPers = {2, -1, -1};
        Game->ShowHints(N, 0, 0, 1, -1);
        const bool Drops = N == 16 || N == 36 || N == 42;
        EXPECT_EQ(Rig.Recorded("RightMouseDownInGame"), Drops);
        if (Drops) {
            // at() throws on a recording that is too short, so a missing line fails the test
            // instead of reading past the end.
            EXPECT_EQ(Rig.Lines.at(kCommonStart.size()), "RightMouseDownInGame");
        }
    }
    // The rig starts with all three DragPers entries at -1, so even an advice that drops customers
    // has nothing to drop here.
    TAdviceRig Rig;
    Game->ShowHints(16, 0, 0, 1, -1); // nobody carried
    EXPECT_FALSE(Rig.Recorded("RightMouseDownInGame"));
}

TEST(AdviceShow, AMissingControlEndsTheAdviceWithItsError) {
    SKIP_WITHOUT_WINDOWS();
    TAdviceRig Rig;
    // The text is written after the window is shown and before the timers stop, so taking its
    // label away breaks the advice in between: the window stays up and the clock runs on.
    Rig.Form().InterfaceEngine->DeleteObject("WGrannyAdvice_LAdviceText");
    Game->ShowHints(8, 0, 0, -1, -1);
    EXPECT_TRUE(Rig.Log.Contains("TGame.ShowHints (8)"));
    EXPECT_FALSE(Rig.Recorded("StopTimers"));
    EXPECT_EQ(Rig.Top(), "WGrannyAdvice"); // as far as it got
}

// ---- The click ----------------------------------------------------------------------

TEST(AdviceClick, EachStepHidesCreditsShowsAndMovesOnAsTheTableSays) {
    SKIP_WITHOUT_WINDOWS();
    // Hides means the top window is closed, Credits that the time the advice was up is given back
    // to the level, and InputOff that the click leaves InputOn false. Result is kept apart from
    // Next because steps 801, 803 and 805 move on and still return false.
    struct TCase {
        int32_t Step;
        int32_t Next;
        bool Result;
        bool Hides;
        bool Credits;
        bool InputOff;
        const char* Shows; // the text label of the next advice, "" none
    };
    // Hiding and showing are independent. Step 13 closes the adviser and opens the next advice,
    // step 110 changes the text with the window still up, and step 703 only moves the number. The
    // rows at the end whose Next equals their Step are steps the click must not touch.
    const TCase Cases[] = {
        {13, 14, true, true, false, false, "WResource_TFAdvices_LStartGame2"},
        {103, 104, true, true, true, false, ""},
        {110, 111, true, false, false, true, "WResource_TFAdvices_LVIPScreen2"},
        {111, 112, true, true, true, true, ""},
        {120, 121, true, false, false, false, "WResource_TFAdvices_LShop2"},
        {121, 122, true, true, false, false, ""},
        {131, 132, true, false, false, false, "WResource_TFAdvices_LSkills1"},
        {132, 133, true, false, false, false, "WResource_TFAdvices_LSkills2"},
        {133, 134, true, true, false, true, ""},
        {150, 151, true, true, false, false, ""},
        {201, 202, true, false, false, false, "WResource_TFAdvices_LDiscount2"},
        {202, 203, true, true, true, false, ""},
        {301, 302, true, true, true, false, ""},
        {401, 402, true, true, true, false, ""},
        {501, 502, true, true, true, false, ""},
        {601, 602, true, true, true, false, ""},
        {504, 505, true, true, true, false, ""},
        {703, 704, true, false, false, false, ""},
        {801, 802, false, true, false, false, ""},
        {803, 804, false, true, true, false, ""},
        {805, 806, false, true, true, false, ""},
        {950, 951, true, true, false, false, ""},
        {0, 0, false, false, false, false, ""},
        {12, 12, false, false, false, false, ""},
        {15, 15, false, false, false, false, ""},
        {100000, 100000, false, false, false, false, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Step);
        TAdviceRig Rig;
        Rig.AdviserOnTop();
        Rig.Form().InputOn = true;
        Game->HintStep = C.Step;
        // With the frame time at 100000 the advice has been up for 10000 ms. A credited click
        // moves the level's start forward by that much, 50000 + 10000 = 60000, so the day loses no
        // time to reading.
        Game->HintShowTime = 90000;
        Game->LevelStartTime = 50000;
        Game->HintClickRect = kWholeScreen;
        MousePos = {400, 300};
        EXPECT_EQ(Game->WGrannyAdvice_BNext_MouseUp(), C.Result);
        EXPECT_EQ(Game->HintStep, C.Next);
        EXPECT_EQ(Rig.Recorded("HideTopModal"), C.Hides);
        EXPECT_EQ(Game->LevelStartTime, C.Credits ? 60000 : 50000);
        EXPECT_EQ(Rig.Form().InputOn, !C.InputOff);
        if (*C.Shows) {
            EXPECT_EQ(Rig.Caption("WGrannyAdvice_LAdviceText"), Rig.Caption(C.Shows));
            EXPECT_EQ(Rig.Top(), "WGrannyAdvice");
        } else {
            // Every advice begins by writing this line, so its absence shows that the click
            // brought up no further advice.
            EXPECT_FALSE(Rig.Recorded("AddEffectList WGrannyAdvice"));
        }
        EXPECT_FALSE(Rig.Log.Contains("WGrannyAdvice_BNext_MouseUp"));
    }
}

TEST(AdviceClick, AClickOutsideTheAreaOrUnderAnotherWindowChangesNothing) {
    SKIP_WITHOUT_WINDOWS();
    {
        TAdviceRig Rig;
        Rig.AdviserOnTop();
        Game->HintStep = 103;
        // The clock must not start again on a click that misses, so the level is paused here and
        // has to be paused afterwards.
        Game->Paused = true;
        Game->HintClickRect = kContinueAt436;
        MousePos = {483, 560}; // one pixel left of the button
        EXPECT_FALSE(Game->WGrannyAdvice_BNext_MouseUp());
        EXPECT_EQ(Game->HintStep, 103);
        EXPECT_TRUE(Game->Paused);
        EXPECT_TRUE(Rig.Lines.empty());
        MousePos = {634, 588}; // the far corner counts
        EXPECT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
        EXPECT_EQ(Rig.Lines.front(), "ReInitTimers"); // a paused level runs again first
        EXPECT_EQ(Game->HintStep, 104);
    }
    TAdviceRig Rig;
    Rig.AdviserOnTop();
    // The point lies inside the area this time, so it is the menu above the adviser alone that
    // makes the click fail.
    Rig.Form().InterfaceEngine->ShowModal("WGameMenu");
    Game->HintStep = 103;
    Game->HintClickRect = kWholeScreen;
    MousePos = {400, 300};
    EXPECT_FALSE(Game->WGrannyAdvice_BNext_MouseUp());
    EXPECT_EQ(Game->HintStep, 103);
    // With no window at all the click counts.
    Rig.Form().InterfaceEngine->HideModalList();
    EXPECT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
}

// Uses the pairs 110 and 201, whose first click shows another advice without crediting and whose
// second click credits both at once.
TEST(AdviceClick, TheSecondAdviceOfAPairKeepsTheFirstOnesShowTime) {
    SKIP_WITHOUT_WINDOWS();
    for (const int32_t First : {110, 201}) {
        SCOPED_TRACE(First);
        TAdviceRig Rig;
        Rig.AdviserOnTop();
        Game->HintStep = First;
        Game->HintShowTime = 90000; // the first advice came up 10 s ago
        Game->LevelStartTime = 50000;
        MousePos = {400, 300};
        Game->HintClickRect = kWholeScreen;
        ASSERT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
        // ShowHints sets the show time to now, so the click has to put the old value back. With
        // 100000 left in place the second click would credit only 5 s instead of 15.
        EXPECT_EQ(Game->HintShowTime, 90000);
        // The next click, 5 s later, credits the time of both advices.
        Rig.Form().CurrentTime = TAdviceRig::kNow + 5000;
        MousePos = {Game->HintClickRect.Left + 10, Game->HintClickRect.Top + 10}; // the second one's button
        ASSERT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
        // The second click comes at 105000 and the pair has been up since 90000, which makes
        // 15000.
        EXPECT_EQ(Game->LevelStartTime, 50000 + 15000);
    }
}

TEST(AdviceClick, TheFirstLessonsLastClickStartsTheDay) {
    SKIP_WITHOUT_WINDOWS();
    // However long the lesson took, the day's whole time lies ahead after its last click.
    for (const int64_t Start : {TAdviceRig::kNow - 95000, TAdviceRig::kNow - (int64_t{1} << 45)}) {
        TAdviceRig Rig;
        Rig.AdviserOnTop();
        Game->HintStep = 14;
        Game->Level.LevelTime = 60;
        // The start lies 95 s back, or 2^45 ms back, which no 32-bit difference can hold. Both
        // must end at the same start time.
        Game->LevelStartTime = Start;
        Game->LastPersInShopTime = 777;
        MousePos = {400, 300};
        Game->HintClickRect = kWholeScreen;
        EXPECT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
        EXPECT_EQ(Game->LevelStartTime, TAdviceRig::kNow);
        // The day is renewed by moving its start, not by making it longer.
        EXPECT_EQ(Game->Level.LevelTime, 60);
        // The spawn that follows at once brings a customer: the cleared stamp becomes now.
        EXPECT_EQ(Game->LastPersInShopTime, TAdviceRig::kNow);
        // The customer is brought in and the skip button hidden while the adviser is still up;
        // closing the window comes last.
        EXPECT_TRUE(
            Rig.RecordedInOrder({"AddNewPersOut", "WGame_BSkipDialog.Visible=False", "HideTopModal"}));
        EXPECT_EQ(Game->HintStep, 15);
    }
}

TEST(AdviceClick, TheTwoCustomerLessonRestartsTheClockAtTwelveSeconds) {
    SKIP_WITHOUT_WINDOWS();
    // A start of zero, one 3 s ago and one 80 s ago must all give the same clock, so the new start
    // is set from now and not shifted from the old one: 100000 - 12000 = 88000.
    for (const int64_t Start : {int64_t{0}, TAdviceRig::kNow - 3000, TAdviceRig::kNow - 80000}) {
        TAdviceRig Rig;
        Rig.AdviserOnTop();
        Game->HintStep = 708;
        Game->LevelStartTime = Start;
        MousePos = {400, 300};
        Game->HintClickRect = kWholeScreen;
        EXPECT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
        EXPECT_EQ(Game->LevelStartTime, TAdviceRig::kNow - 12000);
        // This step jumps to 720, where most steps of the table above go on by one.
        EXPECT_EQ(Game->HintStep, 720);
        EXPECT_TRUE(Rig.RecordedInOrder({"WGame_LDialog1.Visible=False", "HideTopModal"}));
    }
}

TEST(AdviceClick, SideAdviceReturnsToTheStepItInterrupted) {
    SKIP_WITHOUT_WINDOWS();
    for (const int32_t N : {42, 43}) {
        for (const int32_t Running : {5, 704, 100000}) {
            SCOPED_TRACE(std::to_string(N) + " over " + std::to_string(Running));
            TAdviceRig Rig;
            Game->HintStep = Running;
            // The order matters: ShowHints saves the running step, and only then is HintStep
            // overwritten with 1200 or 1300. Set the other way round, the click would return to
            // the side advice's own step.
            Game->ShowHints(N, 0, 0, 9, -1);
            Game->HintStep = N == 42 ? 1200 : 1300; // as the trigger sets it
            ASSERT_EQ(Rig.Top(), "WGrannyAdvice");
            // The click has to hit the button, which the advice moved.
            MousePos = {Game->HintClickRect.Left + 1, Game->HintClickRect.Top + 1};
            EXPECT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
            EXPECT_EQ(Game->HintStep, Running);
            EXPECT_EQ(Rig.Top(), "");
        }
    }
}

TEST(AdviceClick, AFailureIsLoggedAndTheDecidedResultKept) {
    SKIP_WITHOUT_WINDOWS();
    TAdviceRig Rig;
    Rig.AdviserOnTop();
    // Step 14 writes to this button after the customer is brought in and before the window closes,
    // so the failure falls in the middle of the work, with the result already decided.
    Rig.Form().InterfaceEngine->DeleteObject("WGame_BSkipDialog");
    Game->HintStep = 14;
    MousePos = {400, 300};
    Game->HintClickRect = kWholeScreen;
    EXPECT_TRUE(Game->WGrannyAdvice_BNext_MouseUp());
    EXPECT_TRUE(Rig.Log.Contains("Game.WGrannyAdvice_BNext_MouseUp"));
    EXPECT_EQ(Game->HintStep, 14); // as far as it got
}

// ---- The closing advice and the menu's press ----------------------------------------

TEST(AdviceClosing, ThreeAdvicesThenTheGameCompleteWindow) {
    SKIP_WITHOUT_WINDOWS();
    TAdviceRig Rig;
    // FinalAdviceStep is the number of the text on show. Each press adds one, and 4, past the
    // third text, opens the closing window instead.
    Game->FinalAdviceStep = 1;
    Game->ShowHints(39, 0, 0, -1, -1);
    EXPECT_EQ(Rig.Top(), "WDadizAdvice");
    EXPECT_EQ(Rig.Caption("WDadizAdvice_ELText"), Rig.Caption("WResource_LDialogEnd_Dadiz1"));
    // The heroine's text is shown with its window, not only written.
    EXPECT_TRUE(Rig.Form().InterfaceEngine->GetObjectValue("WDadizAdvice_ELText", "Visible").AsBoolean());
    EXPECT_EQ(Game->HintClickRect, kWholeScreen);
    // The continue button's script reaches the handler by name.
    Rig.Run("WDadizAdvice_BContinue_MouseUp", "WDadizAdvice_BContinue");
    EXPECT_EQ(Game->FinalAdviceStep, 2);
    EXPECT_EQ(Rig.Caption("WDadizAdvice_ELText"), Rig.Caption("WResource_LDialogEnd_Dadiz2"));
    Rig.Run("WDadizAdvice_BContinue_MouseUp", "WDadizAdvice_BContinue");
    EXPECT_EQ(Rig.Caption("WDadizAdvice_ELText"), Rig.Caption("WResource_LDialogEnd_Dadiz3"));
    EXPECT_EQ(Rig.Top(), "WDadizAdvice");
    Rig.Run("WDadizAdvice_BContinue_MouseUp", "WDadizAdvice_BContinue");
    EXPECT_EQ(Game->FinalAdviceStep, 4);
    EXPECT_EQ(Rig.Top(), "WGameComplete");
    // The dialog has to leave the list of open windows, not just lie hidden under the new one.
    EXPECT_FALSE(Rig.Form().InterfaceEngine->IsInModalList("WDadizAdvice"));
    EXPECT_FALSE(Rig.Log.Contains("WDadizAdvice_BContinue_MouseUp"));
}

TEST(AdviceClosing, TheButtonOfTheWindowFileRunsTheHandler) {
    SKIP_WITHOUT_WINDOWS();
    TAdviceRig Rig;
    // The press depends on two names agreeing: the one in the button's script and the one
    // registered as a handler. Renaming either alone would leave the button without effect.
    const std::string Script =
        Rig.Form().InterfaceEngine->GetObjectValue("WDadizAdvice_BContinue", "OnMouseUp").AsString();
    EXPECT_NE(Script.find("WDadizAdvice_BContinue_MouseUp"), std::string::npos) << Script;
    EXPECT_NE(Rig.Form().Handlers().Find("WDadizAdvice_BContinue_MouseUp"), nullptr);
    // The click machine is called by the press routines, not by name.
    EXPECT_EQ(Rig.Form().Handlers().Find("WGrannyAdvice_BNext_MouseUp"), nullptr);
}

TEST(AdviceMenu, ThePressInTheMenuStateActsOnlyAtStep150WithTheAdviserOnTop) {
    SKIP_WITHOUT_WINDOWS();
    struct TCase {
        const char* Name;
        int32_t Step;
        const char* TopWindow; // "" none
        int32_t Next;
    };
    // One row meets both conditions and the others each break one. Step 13 is a good choice for
    // that, as the same click during play would move it on to 14.
    const TCase Cases[] = {
        {"the awards room's advice", 150, "WGrannyAdvice", 151}, {"no window", 150, "", 150},
        {"another window on top", 150, "WGameMenu", 150},        {"another step", 13, "WGrannyAdvice", 13},
        {"the end of the lesson", 151, "WGrannyAdvice", 151},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TAdviceRig Rig;
        if (*C.TopWindow) {
            Rig.Form().InterfaceEngine->ShowModal(C.TopWindow);
        }
        Game->State = TGameState::Menu;
        Game->HintStep = C.Step;
        Game->HintClickRect = kWholeScreen;
        MousePos = {400, 300};
        // Goes through the form's mouse action and not straight to the click handler, because the
        // choice by game state is what is tested. The area is the whole screen, so the position
        // cannot be the reason for a refusal.
        Rig.Form().ExecMethod(static_cast<uint8_t>(TGameAction::MouseDown));
        EXPECT_EQ(Game->HintStep, C.Next);
    }
}
