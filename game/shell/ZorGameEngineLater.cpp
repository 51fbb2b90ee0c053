#include "game/shell/ZorGameEngine.h"

// Routines of the form that the shell calls and that later mechanics fill.

void TZorGameEngine::TickInterfaceElement(int64_t Time) {} // filled by the count-up labels' work

void TZorGameEngine::WMap_BPlay_MouseUp() {}              // filled by the episode map's work
void TZorGameEngine::WSelectFoot_BOk_MouseUp() {}         // filled by the choice windows' work

void TZorGameEngine::AddTickElement(const std::string& LabelName, int32_t StartValue, int32_t EndValue,
                                    int32_t Duration, int32_t StartTime, int32_t SoundInterval,
                                    const std::string& Prefix, const std::string& TickSound,
                                    const std::string& EndSound, const TIntegers& ShowObjects, bool AsTime) {
} // filled by the count-up labels' work
void TZorGameEngine::StopTickInterfaceElement() {} // filled by the count-up labels' work
void TZorGameEngine::WMap_BPrizesRoom_MouseUp() {} // filled by the awards room's work

void TZorGameEngine::RegisterLaterRoutines(TZorHandlerTable& Table) {
    Table.Add("WMap_BPlay_MouseUp", this, &TZorGameEngine::WMap_BPlay_MouseUp);
    Table.Add("WSelectFoot_BOk_MouseUp", this, &TZorGameEngine::WSelectFoot_BOk_MouseUp);
}
