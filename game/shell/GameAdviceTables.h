#pragma once
#include <climits>
#include <cstdint>
#include <span>

// The tutorial's two tables: what each numbered advice shows and how, and what a click on
// the advice does at each lesson step.

// A position that the advice leaves as it is.
inline constexpr int32_t kAdviceKeep = INT32_MIN;
// The adviser's window at rest, and below the screen while play goes on under a label.
inline constexpr int32_t kAdviserTop = 436;
inline constexpr int32_t kAdviserOutOfScreen = 1000;

// Where an advice's text goes.
enum class TAdvicePlace : uint8_t {
    Label,       // the play window's label "WGame_LDialog1" at (X, Y)
    SelectLabel, // the outfit window's label at (350, 250)
    Adviser,     // the adviser's window shown, at WindowTop, with the text
    AdviserText, // the adviser's window already up: WindowTop and the text only
    OutOfScreen, // the label at (X, Y); the adviser's window stays the top window, below the screen
    Heroine,     // the heroine's closing window "WDadizAdvice"
};

// How the advice's arrow is placed.
enum class TArrowRule : uint8_t {
    Fixed,       // at (ArrowLeft, ArrowTop) from the adviser's window
    AtZoneId,    // on the zone whose ID is the Zone argument
    AtZoneIndex, // on the zone whose index is the Zone argument
    AtZoneType,  // on the first installed zone of ZoneType
    AtCashDesk,  // on the first installed cash desk; the window by the height of the waiting customer
    AtAward,     // on the first award the invoice lights
};

// The arrow pictures are 96 x 96 pixels; each points one way, its tip at (X, Y) of its
// picture, the way being (DX, DY), each -1, 0 or 1.
inline constexpr int32_t kArrowSize = 96;
inline constexpr int32_t kArrowCount = 8;
struct TArrowTip {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t DX = 0;
    int32_t DY = 0;
};
// The tip of arrow 1..8.
const TArrowTip& ArrowTip(int32_t Arrow);

struct TAdviceRow {
    int32_t N = 0;
    const char* Text = ""; // the "WResource" label whose caption is shown
    TAdvicePlace Place = TAdvicePlace::Adviser;
    int32_t X = 0; // the label's place
    int32_t Y = 0;
    int32_t WindowTop = kAdviserTop; // the adviser's window
    bool HideLabel = false;          // "WGame_LDialog1" hidden
    bool ShowSkip = false;           // the dialog's skip button shown
    bool HideDialogControls = false; // skip, next and the label hidden
    int32_t Arrow = 0;               // 1..8; 0 none
    int32_t ArrowLeft = kAdviceKeep;
    int32_t ArrowTop = kAdviceKeep;
    TArrowRule Rule = TArrowRule::Fixed;
    uint8_t ZoneType = 0;         // a tZoneTypes value, for AtZoneType
    bool Paused = false;          // the level clock stops
    bool ClickOnContinue = false; // only the continue button counts; else the screen
    bool Highlight = false;       // the Person argument glows
    bool DropCarried = false;     // carried customers are put back first
    bool SaveStep = false;        // side advice: the lesson step is kept
};

// Extra work of a step row besides hiding, crediting and showing.
enum class TStepExtra : uint8_t {
    None,
    OpenTheDay,   // the level's whole time starts now; a customer comes at once
    AdviserTop,   // the adviser's window back to its resting place first
    RestartClock, // the level clock restarts as if twelve seconds had passed
    BackToSaved,  // the lesson step returns to the one saved by side advice
};

struct TStepRow {
    int32_t Step = 0;
    int32_t Next = 0;
    bool Result = true;
    bool HideLabel = false;
    bool Hide = false;     // the top window closes
    bool Credit = false;   // the level clock is given back the time the advice was up
    int32_t Advice = 0;    // the next advice; 0 none
    bool KeepTime = false; // the next advice keeps the show time of this one
    bool InputOff = false; // the interface ignores presses until the next release
    TStepExtra Extra = TStepExtra::None;
};

// The row of advice N or of step Step; nullptr when there is none.
const TAdviceRow* FindAdviceRow(int32_t N);
const TStepRow* FindStepRow(int32_t Step);
// Every row, in table order.
std::span<const TAdviceRow> AdviceRows();
std::span<const TStepRow> StepRows();
