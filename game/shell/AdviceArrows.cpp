#include "game/shell/AdviceArrows.h"

#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/AdviceScreen.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

const char* const kAdviser = "WGrannyAdvice";
// The waiting customer's top edge under which the adviser moves down out of its way.
constexpr int32_t kCashDeskHighCustomer = 160;
constexpr int32_t kAdviserOverCashDesk = 70;
constexpr int32_t kAdviserBelowHighCustomer = 180;
// The adviser's place in the upper half of the screen, when its resting place would hide
// what the arrow points at.
constexpr int32_t kAdviserHigh = 70;
// The invoice's awards from left to right; each flies in as the effect "efInvoice" + the
// label's name after "WLevelComplete_L" in the list "Coins" and is then lit.
constexpr std::array<const char*, 6> kAwardLabels = {
    "WLevelComplete_LAllHappy", "WLevelComplete_LAllVeryHappy", "WLevelComplete_LCombo2",
    "WLevelComplete_LCombo3",   "WLevelComplete_LDoubleGoal",   "WLevelComplete_L5Items"};
constexpr const char* kAwardPrefix = "WLevelComplete_L";

bool Overlap(const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool Shown(const TZones& Z) {
    return Z.Installed && !Z.Picture.empty();
}

std::optional<TRect> ZoneRect(TGame& G, int32_t Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= G.Zones.size()) {
        return std::nullopt;
    }
    return G.Zones[static_cast<size_t>(Index)].Rect;
}

std::optional<TRect> FirstZoneOfType(const TGame& G, tZoneTypes Type) {
    for (const TZones& Z : G.Zones) {
        if (Z.Type == Type && Shown(Z)) {
            return Z.Rect;
        }
    }
    return std::nullopt;
}

bool AwardFlies(const std::string& Label) {
    if (!ZorGameEngine || !ZorGameEngine->SurfaceEngine) {
        return false;
    }
    TZorSurfaceEngine& Surfaces = *ZorGameEngine->SurfaceEngine;
    const std::string Effect = "efInvoice" + Label.substr(std::string(kAwardPrefix).size()) + ".xml";
    return Surfaces.GetEffectListIndex("Coins") >= 0 &&
           Surfaces.GetEffectFromList(Effect, "Coins") != nullptr;
}

// The first award that is lit or on its way, on the screen.
std::optional<TRect> FirstAward(const TAdviceScreen& Screen) {
    for (const char* Label : kAwardLabels) {
        if (Screen.Text(Label, "Enabled") == "True" || AwardFlies(Label)) {
            const int32_t Left = Screen.Integer("WLevelComplete", "Left") + Screen.Integer(Label, "Left");
            const int32_t Top = Screen.Integer("WLevelComplete", "Top") + Screen.Integer(Label, "Top");
            return TRect{Left, Top, Left + Screen.Integer(Label, "Width"),
                         Top + Screen.Integer(Label, "Height")};
        }
    }
    return std::nullopt;
}

bool HighCustomer(const TGame& G, int32_t Person) {
    if (Person < 0 || static_cast<size_t>(Person) >= G.Persons.size()) {
        return false;
    }
    const tPerson& P = G.Persons[static_cast<size_t>(Person)];
    return P.Y - P.PictureSize.Y < kCashDeskHighCustomer;
}

// Where a place of the screen is that the row's arrow names; nothing for a fixed arrow.
std::optional<TRect> Target(TGame& G, const TAdviceScreen& Screen, const TAdviceRow& Row, int32_t Zone) {
    switch (Row.Rule) {
    case TArrowRule::AtZoneId:
        return ZoneRect(G, G.GetZoneByID(Zone));
    case TArrowRule::AtZoneIndex:
        return ZoneRect(G, Zone);
    case TArrowRule::AtZoneType:
        return FirstZoneOfType(G, static_cast<tZoneTypes>(Row.ZoneType));
    case TArrowRule::AtCashDesk:
        return FirstZoneOfType(G, ztKassa);
    case TArrowRule::AtAward:
        return FirstAward(Screen);
    case TArrowRule::Fixed:
        break;
    }
    return std::nullopt;
}

// The tip lands inside the place, a quarter of its smaller side in from the edge the arrow
// comes from.
TPoint TipOn(const TRect& R, const TArrowTip& Tip) {
    const int32_t W = R.Right - R.Left;
    const int32_t H = R.Bottom - R.Top;
    const int32_t Inset = std::min(W, H) / 4;
    const int32_t CX = (R.Left + R.Right) / 2;
    const int32_t CY = (R.Top + R.Bottom) / 2;
    return {CX - Tip.DX * std::max(0, W / 2 - Inset), CY - Tip.DY * std::max(0, H / 2 - Inset)};
}

} // namespace

std::string AdviceArrowName(int32_t Arrow) {
    return std::string(kAdviser) + "_TFArrows" + std::to_string(Arrow);
}

TPoint ArrowTipAt(int32_t Arrow, int32_t Left, int32_t Top) {
    const TArrowTip& Tip = ArrowTip(Arrow);
    return {Left + Tip.X, Top + Tip.Y};
}

TRect ArrowRectFor(int32_t Arrow, TPoint Tip) {
    const TArrowTip& T = ArrowTip(Arrow);
    const int32_t Left = Tip.X - T.X;
    const int32_t Top = Tip.Y - T.Y;
    return {Left, Top, Left + kArrowSize, Top + kArrowSize};
}

TArrowPlacement PlaceAdviceArrow(TGame& G, const TAdviceScreen& Screen, const TAdviceRow& Row, int32_t Zone,
                                 int32_t Person) {
    TArrowPlacement Place{Row.WindowTop, true, Row.ArrowLeft, Row.ArrowTop};
    if (Row.Rule == TArrowRule::AtCashDesk) {
        // A customer high on the screen would be covered: the window moves down.
        Place.WindowTop = HighCustomer(G, Person) ? kAdviserBelowHighCustomer : kAdviserOverCashDesk;
    }
    if (Row.Arrow <= 0 || Row.Rule == TArrowRule::Fixed) {
        return Place;
    }
    const std::optional<TRect> Aim = Target(G, Screen, Row, Zone);
    if (!Aim) {
        Place.ShowArrow = false;
        return Place;
    }
    const TRect Arrow = ArrowRectFor(Row.Arrow, TipOn(*Aim, ArrowTip(Row.Arrow)));
    const int32_t Left = Screen.Integer(kAdviser, "Left");
    const int32_t Width = Screen.Integer(kAdviser, "Width");
    const int32_t Height = Screen.Integer(kAdviser, "Height");
    // The window stands where it hides neither the place nor the arrow.
    for (const int32_t Top : {Place.WindowTop, kAdviserTop, kAdviserHigh}) {
        const TRect Window{Left, Top, Left + Width, Top + Height};
        if (!Overlap(Window, *Aim) && !Overlap(Window, Arrow)) {
            Place.WindowTop = Top;
            break;
        }
    }
    Place.ArrowLeft = Arrow.Left - Left;
    Place.ArrowTop = Arrow.Top - Place.WindowTop;
    return Place;
}

void HideAdviceArrows(TAdviceScreen& Screen) {
    for (int32_t Arrow = 1; Arrow <= kArrowCount; ++Arrow) {
        Screen.Set(AdviceArrowName(Arrow), "Visible", "False");
    }
}

void ShowAdviceArrow(TAdviceScreen& Screen, int32_t Arrow, const TArrowPlacement& Place) {
    if (!Place.ShowArrow) {
        return;
    }
    const std::string Name = AdviceArrowName(Arrow);
    Screen.Set(Name, "Visible", "True");
    if (Place.ArrowLeft != kAdviceKeep) {
        Screen.Set(Name, "Left", Place.ArrowLeft);
    }
    if (Place.ArrowTop != kAdviceKeep) {
        Screen.Set(Name, "Top", Place.ArrowTop);
    }
}
