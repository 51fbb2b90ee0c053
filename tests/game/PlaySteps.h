#pragma once

#include "GameHarness.h"

#include "engine/core/ZorTypes.h"
#include "game/simulation/Game.h"

#include <cstdint>

// What a player does on the shop floor, by clicks, for harness tests that play levels.

// The middle of the person's sprite on the screen.
TPoint SpriteMiddle(TGame& G, int32_t I);
// The cursor that puts the middle of the carried sprite on the point.
TPoint CarriedOver(TPoint Point);
// An installed, free and clean zone of the type, -1 none.
int32_t FreeZoneFor(TGame& G, tZoneTypes Wish);
TPoint ZoneMiddle(TGame& G, int32_t Z);
// As FreeZoneFor, and a customer who may sit anywhere takes the first free goods zone.
int32_t OpenZoneFor(const TGame& G, tZoneTypes Wish);
TPoint SpriteMiddleOf(const TGame& G, const tPerson& P);
// A customer standing free with a wish for another zone, -1 none.
int32_t WaitingCustomer(TGame& G);
// A click, then three frames.
void ClickAt(TGameHarness& H, TPoint At);
// Carries the waiting customer to a free zone of her wish; false when there is none.
bool CarryToHerZone(TGameHarness& H);
// A click in the middle of the advice's click area.
void ClickTheAdvice(TGameHarness& H);
// The invoice's one-time advice on new awards, when it is the top window, sent on by a
// click on it, so that the invoice's own buttons take presses again.
void SendOnThePrizeAdvice(TGameHarness& H);
// Level Level of shop Shop loaded and started as the map's play button starts it, with the
// shop's starting zones; the caller waits for the level's first window.
void StartShopLevel(TGameHarness& H, int32_t Shop, int32_t Level, bool Ultimate);
