/*
 * Defines the shared game pointer, the zone type names and the lookup from a zone's ID to its list
 * index.
 */
#include "game/simulation/Game.h"

#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"

TGame* Game = nullptr;

const std::array<const char*, ZoneTypeCount> ZoneTypeNames = {
    "ztNone",    "ztBegin",     "ztKabinka",   "ztFootWears", "ztHats",    "ztHatsPos",
    "ztOutSide", "ztOutSideIn", "ztInSideOut", "ztKassa",     "ztPicture", "ztLift",
    "ztGlass",   "ztGlove",     "ztBiju",      "ztBags",      "ztAny",     "ztNoPlase",
};

TGame::TGame() = default;
// Defaulted here because EpisodeTree's unique_ptr needs the complete TZorParser, which the header
// only forward-declares.
TGame::~TGame() = default;

int32_t TGame::GetZoneByID(int32_t ID) {
    try {
        // The returned index fits only the list of the current state, so callers must index that
        // same list.
        const tZonesArr& List = State == TGameState::PlayDemo ? ZonesDemo : Zones;
        for (size_t I = 0; I < List.size(); ++I) {
            if (List[I].ID == ID) {
                return static_cast<int32_t>(I);
            }
        }
    } catch (const std::exception&) {
        LogError("TGame.GetZoneByID (" + std::to_string(ID) + ")");
    }
    // No zone has this ID; check before indexing.
    return -1;
}
