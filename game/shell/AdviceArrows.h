#pragma once
#include "engine/core/ZorTypes.h"
#include "game/shell/GameAdviceTables.h"

#include <cstdint>
#include <string>

// The adviser's arrows: only the arrow of the advice on screen shows, and an arrow aimed at
// a place of the shop or of a window is put where its tip lands on that place, with the
// adviser's window moved out of its way.

class TGame;
class TAdviceScreen;

// Where an advice puts the adviser's window and its arrow (relative to the window).
struct TArrowPlacement {
    int32_t WindowTop = kAdviserTop;
    bool ShowArrow = true; // false when the place the arrow names is not on the screen
    int32_t ArrowLeft = kAdviceKeep;
    int32_t ArrowTop = kAdviceKeep;
};

std::string AdviceArrowName(int32_t Arrow);
// Where the row puts the window and its arrow for these arguments.
TArrowPlacement PlaceAdviceArrow(TGame& G, const TAdviceScreen& Screen, const TAdviceRow& Row, int32_t Zone,
                                 int32_t Person);
// Every arrow of the adviser hidden.
void HideAdviceArrows(TAdviceScreen& Screen);
// The row's arrow shown at its place.
void ShowAdviceArrow(TAdviceScreen& Screen, int32_t Arrow, const TArrowPlacement& Place);
// Where the tip of an arrow put at (Left, Top) of the screen points, and where an arrow
// whose tip points at Tip lies.
TPoint ArrowTipAt(int32_t Arrow, int32_t Left, int32_t Top);
TRect ArrowRectFor(int32_t Arrow, TPoint Tip);
