#include "game/simulation/Game.h"

// What the drawing asks of the presses in play, until the presses' work fills it: no
// customer can be picked up or clicked, and no carried customer has a zone to land on.

bool TGame::CanClickOnPerson(const tPersonArr& PersonList, const tZonesArr& ZoneList, int32_t Index) {
    return false;
} // filled by the presses in play's work
bool TGame::CanTakePerson(int32_t Index) {
    return false;
} // filled by the presses in play's work
bool TGame::CanDropPerson(int32_t ZoneIndex, int32_t PersonIndex, const tZonesArr& ZoneList,
                          const tPersonArr& PersonList) {
    return false;
} // filled by the presses in play's work
int32_t TGame::GetZoneNear(int32_t ZoneIndex, int32_t Exclude) {
    return -1;
} // filled by the presses in play's work
