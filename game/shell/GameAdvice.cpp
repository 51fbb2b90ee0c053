#include "engine/core/SFunctions.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/AdviceArrows.h"
#include "game/shell/AdviceScreen.h"
#include "game/shell/GameAdviceTables.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"

#include <algorithm>

// The tutorial's advice: the advice table played onto the windows, and the click that
// moves a lesson on by the step table.

namespace {

const char* const kAdviser = "WGrannyAdvice";
const char* const kAdviserText = "WGrannyAdvice_LAdviceText";
const char* const kContinue = "WGrannyAdvice_BContinue";
const char* const kPlayLabel = "WGame_LDialog1";
const char* const kSelectLabel = "WSelectOutfits_LDialog1";
const char* const kHeroine = "WDadizAdvice";
const char* const kHeroineText = "WDadizAdvice_ELText";
// The glow around a customer the advice is about; its picture is the customer's own.
const char* const kHighlight = "efCustomerWantPayOff.xml";
const TRect kWholeScreen{0, 0, 800, 600};
// Width of the short advice labels.
constexpr int32_t kLabelWidth = 250;
// The outfit window's label stands at its right edge, beside the window's lower arrow: its text
// wraps to this narrower width so that it stays inside the balloon and clear of the arrow.
constexpr int32_t kSelectLabelTextWidth = 200;
// The clock of the two-customer lesson.
constexpr int64_t kRestartedClockMs = 12000;

int64_t Now() {
    return ZorGameEngine ? ZorGameEngine->CurrentTime : 0;
}

// The continue button's rectangle on the screen, from the window as it stands now.
TRect ContinueRect(const TAdviceScreen& Screen) {
    TRect C;
    C.Left = Screen.Integer(kContinue, "Left") + Screen.Integer(kAdviser, "Left");
    C.Top = Screen.Integer(kContinue, "Top") + Screen.Integer(kAdviser, "Top");
    C.Right = C.Left + Screen.Integer(kContinue, "Width");
    C.Bottom = C.Top + Screen.Integer(kContinue, "Height");
    return C;
}

void ShowLabel(TAdviceScreen& Screen, const char* Label, int32_t X, int32_t Y, const std::string& Text) {
    Screen.Set(Label, "Width", kLabelWidth);
    Screen.Set(Label, "Left", X);
    Screen.Set(Label, "Top", Y);
    Screen.Set(Label, "Caption", Text);
    Screen.FitBalloon(Label);
    Screen.Set(Label, "Visible", "True");
}

// The effect list of the advice, deleted when it exists and made anew, empty.
void RenewAdviceEffects() {
    if (!ZorGameEngine || !ZorGameEngine->SurfaceEngine) {
        throw EAdviceMissing("no surface engine");
    }
    TZorSurfaceEngine& Surfaces = *ZorGameEngine->SurfaceEngine;
    if (Surfaces.GetEffectListIndex(kAdviser) >= 0) {
        Surfaces.DeleteEffectList(kAdviser);
    }
    Surfaces.AddEffectList(kAdviser);
    TAdviceScreen::Note("AddEffectList " + std::string(kAdviser));
}

bool ValidPerson(const TGame& G, int32_t Person) {
    return Person >= 0 && static_cast<size_t>(Person) < G.Persons.size();
}

// The customer brought up to date and made to glow in the advice's effect list.
void HighlightPerson(TGame& G, int32_t Person) {
    if (!ValidPerson(G, Person)) {
        return;
    }
    TAdviceScreen::Note("SetPersPos " + std::to_string(Person));
    G.SetPersPos(G.Persons[static_cast<size_t>(Person)], G.Persons, G.Zones, Person);
    const tPerson& P = G.Persons[static_cast<size_t>(Person)];
    const int32_t X = P.X;
    const int32_t Y = P.Y - P.PictureSize.Y / 2;
    TAdviceScreen::Note(std::string("AddEffectToList ") + kHighlight + " " + std::to_string(X) + "," +
                        std::to_string(Y) + " Picture=" + P.Picture);
    TZorSurfaceEngine& Surfaces = *ZorGameEngine->SurfaceEngine;
    Surfaces.AddEffectToList(kHighlight, kAdviser, kHighlight, static_cast<uint32_t>(Now()), X, Y);
    Surfaces.SetResourceForEffectFromList(kHighlight, kAdviser, "Picture", P.Picture);
}

// Step 5 of an advice: the row's own settings, then the clock and the click area.
void ShowRow(TGame& G, TAdviceScreen& Screen, const TAdviceRow& Row, int32_t Zone, int32_t Person) {
    if (Row.DropCarried && G.DragPers[0] != -1) {
        TAdviceScreen::Note("RightMouseDownInGame");
        G.RightMouseDownInGame();
    }
    const TArrowPlacement Place = PlaceAdviceArrow(G, Screen, Row, Zone, Person);
    const std::string Text = Screen.Text(Row.Text, "Caption");
    switch (Row.Place) {
    case TAdvicePlace::Label:
        ShowLabel(Screen, kPlayLabel, Row.X, Row.Y, Text);
        break;
    case TAdvicePlace::SelectLabel:
        ShowLabel(Screen, kSelectLabel, 350, 250, Text);
        Screen.Set(kSelectLabel, "Width", kSelectLabelTextWidth);
        break;
    case TAdvicePlace::Adviser:
        Screen.ShowModal(kAdviser);
        Screen.Set(kAdviser, "Top", Place.WindowTop);
        Screen.Set(kAdviserText, "Caption", Text);
        break;
    case TAdvicePlace::AdviserText:
        Screen.Set(kAdviser, "Top", Place.WindowTop);
        Screen.Set(kAdviserText, "Caption", Text);
        break;
    case TAdvicePlace::OutOfScreen:
        ShowLabel(Screen, kPlayLabel, Row.X, Row.Y, Text);
        Screen.Set(kAdviser, "Top", kAdviserOutOfScreen);
        break;
    case TAdvicePlace::Heroine:
        Screen.ShowModal(kHeroine);
        Screen.Set(kHeroineText, "Caption", Text);
        break;
    }
    if (Row.ShowSkip) {
        Screen.Set("WGame_BSkipDialog", "Visible", "True");
    }
    if (Row.HideDialogControls) {
        Screen.Set("WGame_BSkipDialog", "Visible", "False");
        Screen.Set("WGame_BNext", "Visible", "False");
        Screen.Set(kPlayLabel, "Visible", "False");
    }
    if (Row.HideLabel) {
        Screen.Set(kPlayLabel, "Visible", "False");
    }
    if (Row.Highlight) {
        HighlightPerson(G, Person);
    }
    if (Row.Arrow > 0) {
        ShowAdviceArrow(Screen, Row.Arrow, Place);
    }
    if (Row.SaveStep) {
        G.SavedHintStep = G.HintStep;
    }
    if (Row.Paused) {
        TAdviceScreen::Note("StopTimers");
        G.StopTimers();
    }
    // The button is measured where the window stands once the advice is set up, so that
    // an advice that moved the window is answered at the button's new place.
    if (Row.ClickOnContinue) {
        G.HintClickRect = ContinueRect(Screen);
    }
}

} // namespace

void TGame::ShowHints(int32_t N, int32_t X, int32_t Y, int32_t Zone, int32_t Person) {
    try {
        TAdviceScreen Screen;
        RenewAdviceEffects();
        HintShowTime = Now();
        HintClickRect = kWholeScreen;
        Screen.Set(kAdviser, "Top", kAdviserTop);
        // Only the arrow of the advice now on screen shows.
        HideAdviceArrows(Screen);
        if (const TAdviceRow* Row = FindAdviceRow(N)) {
            ShowRow(*this, Screen, *Row, Zone, Person);
        }
    } catch (const std::exception&) {
        LogError("TGame.ShowHints (" + std::to_string(N) + ")");
    }
}

bool TGame::WGrannyAdvice_BNext_MouseUp() {
    bool Result = false;
    try {
        TAdviceScreen Screen;
        const std::string Top = Screen.TopName();
        if (!Top.empty() && Top != kAdviser) {
            return false;
        }
        if (!PointInRect(HintClickRect, MousePos)) {
            return false;
        }
        if (Paused) {
            TAdviceScreen::Note("ReInitTimers");
            ReInitTimers();
        }
        const TStepRow* Row = FindStepRow(HintStep);
        if (!Row) {
            return false;
        }
        Result = Row->Result;
        switch (Row->Extra) {
        case TStepExtra::OpenTheDay:
            // The clock stood still through the lesson: the day starts now, with the level's
            // whole time ahead, and a customer comes at once.
            LevelStartTime = Now();
            LastPersInShopTime = 0;
            TAdviceScreen::Note("AddNewPersOut");
            AddNewPersOut();
            Screen.Set("WGame_BSkipDialog", "Visible", "False");
            break;
        case TStepExtra::AdviserTop:
            Screen.Set(kAdviser, "Top", kAdviserTop);
            break;
        default:
            break;
        }
        if (Row->HideLabel) {
            Screen.Set(kPlayLabel, "Visible", "False");
        }
        if (Row->Hide) {
            Screen.HideTopModal();
        }
        if (Row->Credit) {
            // The level clock does not count the time the advice was up.
            LevelStartTime += Now() - HintShowTime;
        }
        if (Row->Advice != 0) {
            const int64_t ShownAt = HintShowTime;
            ShowHints(Row->Advice, 0, 0, -1, -1);
            if (Row->KeepTime) {
                HintShowTime = ShownAt;
            }
        }
        if (Row->InputOff && ZorGameEngine) {
            ZorGameEngine->InputOn = false;
        }
        if (Row->Extra == TStepExtra::RestartClock) {
            LevelStartTime = Now() - kRestartedClockMs;
        }
        HintStep = Row->Extra == TStepExtra::BackToSaved ? SavedHintStep : Row->Next;
    } catch (const std::exception&) {
        LogError("Game.WGrannyAdvice_BNext_MouseUp");
    }
    return Result;
}
