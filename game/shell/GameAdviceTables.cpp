/*
 * Holds the tutorial as data: one table describes how an advice looks, the other what a click does
 * at a lesson step. The two are joined by advice number: a click finds the row of the current
 * HintStep, may show the advice that row names, and moves HintStep on. At step 13, for example,
 * the click closes the window, shows advice 8 and goes to 14, where the next click opens the day
 * and goes to 15. Step 15 has no row, so the lesson then waits until HintStep is changed
 * elsewhere. Fields that a row leaves out take the defaults of its struct.
 */
#include "game/shell/GameAdviceTables.h"

#include "game/simulation/Game.h"

#include <array>

namespace {

using P = TAdvicePlace;
using R = TArrowRule;
using E = TStepExtra;

// Tips of the eight arrow pictures (data/art/Advice.xml): up, up-left, down, left,
// down-right, up-right, right, down-left.
constexpr std::array<TArrowTip, kArrowCount> kTips{{
    {.X = 48, .Y = 8, .DX = 0, .DY = -1},
    {.X = 20, .Y = 20, .DX = -1, .DY = -1},
    {.X = 48, .Y = 88, .DX = 0, .DY = 1},
    {.X = 8, .Y = 48, .DX = -1, .DY = 0},
    {.X = 76, .Y = 76, .DX = 1, .DY = 1},
    {.X = 76, .Y = 20, .DX = 1, .DY = -1},
    {.X = 88, .Y = 48, .DX = 1, .DY = 0},
    {.X = 20, .Y = 76, .DX = -1, .DY = 1},
}};

// Fixed arrows are placed from the adviser's window (Left 150): the goal figure and the
// clock of the play screen's panel, the coupons at its lower left corner, the hearts of an
// ultimate game, the VIP round's wish card and its first row of part arrows.
const TAdviceRow kAdvice[] = {
    // The first customer served: short labels over play.
    {.N = 1, .Text = "WResource_LHint1", .Place = P::Label, .X = 180, .Y = 100, .ShowSkip = true},
    {.N = 2, .Text = "WResource_LHint2", .Place = P::Label, .X = 250, .Y = 100},
    {.N = 3, .Text = "WResource_LHint3", .Place = P::SelectLabel, .HideLabel = true},
    {.N = 4, .Text = "WResource_LHint4", .Place = P::Label, .X = 220, .Y = 100},
    {.N = 5, .Text = "WResource_LHint5", .Place = P::Label, .X = 200, .Y = 100},
    {.N = 6, .Text = "WResource_LHint6", .Place = P::Label, .X = 230, .Y = 300},
    {.N = 7,
     .Text = "WResource_TFAdvices_LStartGame1",
     .HideDialogControls = true,
     .Arrow = 1,
     .ArrowLeft = -66,
     .ArrowTop = -414,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 8,
     .Text = "WResource_TFAdvices_LStartGame2",
     .Arrow = 2,
     .ArrowLeft = 371,
     .ArrowTop = -413,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 9, .Text = "WResource_LHint9", .Place = P::Label, .X = 100, .Y = 30},
    // Cleaning, discounts and VIP customers.
    {.N = 13,
     .Text = "WResource_TFAdvices_LCleaning1",
     .Arrow = 3,
     .Rule = R::AtZoneId,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 14,
     .Text = "WResource_TFAdvices_LDiscount1",
     .WindowTop = 236,
     .Arrow = 4,
     .ArrowLeft = -24,
     .ArrowTop = 270,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 15,
     .Text = "WResource_TFAdvices_LDiscount2",
     .WindowTop = 236,
     .Arrow = 4,
     .ArrowLeft = -24,
     .ArrowTop = 270,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 16,
     .Text = "WResource_TFAdvices_LVIPClients1",
     .Arrow = 5,
     .Rule = R::AtZoneId,
     .Paused = true,
     .ClickOnContinue = true,
     .DropCarried = true},
    // The rooms between levels.
    {.N = 17,
     .Text = "WResource_TFAdvices_LVIPScreen1",
     .Arrow = 8,
     .ArrowLeft = -70,
     .ArrowTop = -362,
     .ClickOnContinue = true},
    {.N = 18,
     .Text = "WResource_TFAdvices_LVIPScreen2",
     .Place = P::AdviserText,
     .Arrow = 7,
     .ArrowLeft = 44,
     .ArrowTop = -229,
     .ClickOnContinue = true},
    {.N = 19, .Text = "WResource_TFAdvices_LShop1", .ClickOnContinue = true},
    {.N = 20, .Text = "WResource_TFAdvices_LShop2", .Place = P::AdviserText, .ClickOnContinue = true},
    {.N = 210, .Text = "WResource_LHint13", .ClickOnContinue = true},
    {.N = 21, .Text = "WResource_TFAdvices_LSkills1", .ClickOnContinue = true},
    {.N = 22, .Text = "WResource_TFAdvices_LSkills2", .ClickOnContinue = true},
    {.N = 23, .Text = "WResource_TFAdvices_LPrizes1"},
    // New goods in the later shops.
    {.N = 25,
     .Text = "WResource_TFAdvices_LAddGloves1",
     .Arrow = 6,
     .Rule = R::AtZoneType,
     .ZoneType = ztGlove,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 26,
     .Text = "WResource_TFAdvices_LAddGlassAndBag1",
     .Arrow = 6,
     .Rule = R::AtZoneType,
     .ZoneType = ztGlass,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 27,
     .Text = "WResource_TFAdvices_LAddAccessories1",
     .Arrow = 7,
     .Rule = R::AtZoneType,
     .ZoneType = ztBiju,
     .Paused = true,
     .ClickOnContinue = true},
    // Two customers at once.
    {.N = 29, .Text = "WResource_LHint17", .ClickOnContinue = true},
    {.N = 30, .Text = "WResource_LHint18", .Place = P::OutOfScreen, .X = 110, .Y = 275, .Highlight = true},
    {.N = 31, .Text = "WResource_LHint19", .Place = P::OutOfScreen, .X = 200, .Y = 160, .Highlight = true},
    {.N = 32, .Text = "WResource_LHint21", .Place = P::OutOfScreen, .X = 240, .Y = 110},
    {.N = 33,
     .Text = "WResource_LHint22",
     .Place = P::AdviserText,
     .HideLabel = true,
     .ClickOnContinue = true},
    // The first ultimate game.
    {.N = 34,
     .Text = "WResource_TFAdvices_LUltimateGoal",
     .HideLabel = true,
     .Arrow = 1,
     .ArrowLeft = -66,
     .ArrowTop = -414,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 35,
     .Text = "WResource_TFAdvices_LUltimatePlace",
     .HideLabel = true,
     .Arrow = 2,
     .Rule = R::AtZoneIndex,
     .Paused = true,
     .ClickOnContinue = true},
    {.N = 36,
     .Text = "WResource_TFAdvices_LUltimateHeart",
     .HideLabel = true,
     .Arrow = 2,
     .ArrowLeft = 450,
     .ArrowTop = -412,
     .Paused = true,
     .ClickOnContinue = true,
     .DropCarried = true},
    {.N = 37,
     .Text = "WResource_TFAdvices_LAnyPlace",
     .HideLabel = true,
     .Arrow = 5,
     .Rule = R::AtZoneId,
     .Paused = true,
     .ClickOnContinue = true},
    // Side advice and the end of the campaign.
    {.N = 38,
     .Text = "WResource_TFAdvices_LInvoicePrizes",
     .HideLabel = true,
     .Arrow = 1,
     .Rule = R::AtAward,
     .ClickOnContinue = true},
    {.N = 39, .Text = "WResource_LDialogEnd_Dadiz1", .Place = P::Heroine, .HideLabel = true},
    {.N = 40, .Text = "WResource_LDialogEnd_Dadiz2", .Place = P::Heroine, .HideLabel = true},
    {.N = 41, .Text = "WResource_LDialogEnd_Dadiz3", .Place = P::Heroine, .HideLabel = true},
    {.N = 42,
     .Text = "WResource_TFAdvices_LCashRegister",
     .HideLabel = true,
     .Arrow = 7,
     .Rule = R::AtCashDesk,
     .Paused = true,
     .ClickOnContinue = true,
     .Highlight = true,
     .DropCarried = true,
     .SaveStep = true},
    {.N = 43,
     .Text = "WResource_TFAdvices_LNotHelpShoes",
     .WindowTop = 236,
     .HideLabel = true,
     .Arrow = 3,
     .Rule = R::AtZoneId,
     .Paused = true,
     .ClickOnContinue = true,
     .SaveStep = true},
};

// Next -1: the step saved by side advice.
const TStepRow kSteps[] = {
    {.Step = 13, .Next = 14, .Hide = true, .Advice = 8},
    {.Step = 14, .Next = 15, .Hide = true, .Extra = E::OpenTheDay},
    {.Step = 103, .Next = 104, .Hide = true, .Credit = true},
    {.Step = 110, .Next = 111, .Advice = 18, .KeepTime = true, .InputOff = true},
    {.Step = 111, .Next = 112, .Hide = true, .Credit = true, .InputOff = true},
    {.Step = 120, .Next = 121, .Advice = 20},
    {.Step = 121, .Next = 122, .Hide = true},
    {.Step = 131, .Next = 132, .Advice = 21},
    {.Step = 132, .Next = 133, .Advice = 22},
    {.Step = 133, .Next = 134, .Hide = true, .InputOff = true},
    {.Step = 150, .Next = 151, .Hide = true},
    {.Step = 201, .Next = 202, .Advice = 15, .KeepTime = true},
    {.Step = 202, .Next = 203, .Hide = true, .Credit = true, .Extra = E::AdviserTop},
    {.Step = 301, .Next = 302, .Hide = true, .Credit = true},
    {.Step = 401, .Next = 402, .Hide = true, .Credit = true},
    {.Step = 501, .Next = 502, .Hide = true, .Credit = true},
    {.Step = 601, .Next = 602, .Hide = true, .Credit = true},
    {.Step = 504, .Next = 505, .Hide = true, .Credit = true},
    {.Step = 703, .Next = 704},
    {.Step = 708, .Next = 720, .HideLabel = true, .Hide = true, .Extra = E::RestartClock},
    {.Step = 801, .Next = 802, .Result = false, .HideLabel = true, .Hide = true},
    {.Step = 803, .Next = 804, .Result = false, .HideLabel = true, .Hide = true, .Credit = true},
    {.Step = 805, .Next = 806, .Result = false, .HideLabel = true, .Hide = true, .Credit = true},
    {.Step = 950, .Next = 951, .Hide = true},
    {.Step = 1200, .Next = -1, .Hide = true, .Extra = E::BackToSaved},
    {.Step = 1300, .Next = -1, .Hide = true, .Extra = E::BackToSaved},
};

} // namespace

// N is a key, not a position: 210 stands between 20 and 21, and 10 to 12, 24 and 28 have no row.
// The scan stops at the first match, so a second row with the same N would never be reached. On
// nullptr ShowHints shows no text or arrow, but by then it has already renewed the effect list,
// reset the show time and click area, moved the adviser's window to its resting place and hidden
// the arrows.
const TAdviceRow* FindAdviceRow(int32_t N) {
    for (const TAdviceRow& Row : kAdvice) {
        if (Row.N == N) {
            // Points into the constant table, so it stays valid for the whole run and is not to be
            // freed.
            return &Row;
        }
    }
    return nullptr;
}

// The rows are not sorted by step (504 stands after 601), so a binary search would miss some of
// them. On nullptr the click handler returns false and leaves HintStep as it is, though it may
// already have restarted the timers. The rows with Next -1, steps 1200 and 1300, both carry
// BackToSaved, which makes the handler take SavedHintStep instead of Next; a new row with Next -1
// needs the same Extra, or HintStep itself would become -1.
const TStepRow* FindStepRow(int32_t Step) {
    for (const TStepRow& Row : kSteps) {
        if (Row.Step == Step) {
            return &Row;
        }
    }
    return nullptr;
}

// Arrows are numbered from 1 and the array from 0: arrow 3 reads kTips[2], whose tip is at (48,
// 88) and points down. Any number outside 1 to 8, also the 0 that means no arrow in a row, gives a
// tip of all zeros, so its direction is (0, 0) and callers need no range check for the look-up
// itself.
const TArrowTip& ArrowTip(int32_t Arrow) {
    // Static because the function returns a reference, which must stay valid after the return.
    static const TArrowTip kNone{};
    // The range is tested before the subtraction and the cast; otherwise arrow 0 would become a
    // huge unsigned index.
    return Arrow >= 1 && Arrow <= kArrowCount ? kTips[static_cast<size_t>(Arrow - 1)] : kNone;
}

// A view of the table without a copy; its length comes from the array, so a new row is included
// with no count to update.
std::span<const TAdviceRow> AdviceRows() {
    return kAdvice;
}

// The order is that of the table, not of the step numbers, so a caller that needs ascending steps
// must sort a copy.
std::span<const TStepRow> StepRows() {
    return kSteps;
}
