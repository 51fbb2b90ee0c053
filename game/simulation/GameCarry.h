#pragma once
#include "game/simulation/Game.h"

#include <cstdint>
#include <string>

// What the presses and the drop of carried customers share: the goods zone types, the
// zone frames that sparkle while customers are carried, and the numbered effect names.
namespace Carry {

// The zone types a customer sits in for a service, the heroine's tasks.
bool IsServiceType(tZoneTypes Type);
// The zone types that hold goods; their frames sparkle for a carried group.
bool IsGoodsType(tZoneTypes Type);
// Prefix + the smallest n >= 0 for which the list has no effect of that name.
std::string FreeEffectName(const std::string& Prefix, const std::string& List);
// Deletes the sparkle of every zone index of the list from "Coins".
void DeleteSparkles(const tZonesArr& ZoneList);
// The pictogram picture of a wish, "" for a type that has none.
std::string PictogramOf(tZoneTypes Wish, bool Male);

} // namespace Carry
