#pragma once
#include "engine/core/ZorTypes.h"

// The VIP's order card on the round's screen: its top left and size. The card starts as the
// piece of the screen picture behind it, so both are read from this one place; it keeps a
// margin from the screen's left edge inside the card frame that the screen picture draws.
inline constexpr TPoint VipOrderCardPos{16, 65};
inline constexpr TPoint VipOrderCardSize{106, 270};
