#include "game/simulation/Game.h"

// Drawing operations that the demo screen and the editor call and that the drawing
// works fill; empty until then.

void TGame::DrawPersonsAndZones(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList) {
} // filled by the persons' drawing work
void TGame::DrawPersonUnderMouseN(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList,
                                  int32_t Index, TPoint Offset, int32_t Mode) {
} // filled by the persons' drawing work
void TGame::DrawZones(const std::string& Surface, tPersonArr& PersonList, tZonesArr& ZoneList,
                      int32_t Index) {} // filled by the scene drawing's work
