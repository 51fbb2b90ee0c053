#pragma once
#include "engine/core/ZorTypes.h"
#include "game/simulation/Game.h"

#include <cstdint>
#include <string>

class TZorSurfaceEngine;

// What a running level takes from the main form and the engines: the frame's time and
// the tick count (both from the one clock), sounds, window properties, the player's
// skills and keys, pictures and the effect lists. Each does nothing, or answers a
// neutral value, where the form or the engine is not there.
namespace LevelServices {

// The main form's time of the frame; the clock itself without a form.
int64_t FrameTime();
// The clock read now.
int64_t TickCount();

// Queues the sound event at volume 100; Start -1 plays it at once.
void PlaySound(const std::string& Event, int64_t Start = -1);

void SetProp(const std::string& Object, const std::string& Property, const std::string& Value);
void SetVisible(const std::string& Object, bool Visible);
std::string Caption(const std::string& Object);
// The name of the top shown window, "" when none is shown.
std::string TopWindow();
void ShowWindow(const std::string& Name);

// Entry Index of the player's "Skills" array (1 learned); 0 without a profile.
int32_t Skill(int32_t Index);
int32_t PlayerKey(const std::string& Name);
void SetPlayerKey(const std::string& Name, int32_t Value);

TZorSurfaceEngine* Surfaces();
// The size of a loaded picture, (0, 0) when it is not there.
TPoint PictureSize(const std::string& Name);

bool EffectRuns(const std::string& Effect, const std::string& List);
void StartEffect(const std::string& Effect, const std::string& List, const std::string& Template,
                 int64_t Start, int32_t X, int32_t Y);
void StopEffect(const std::string& Effect, const std::string& List);
// Gives the running effect's time function "FPath" the path script; false when the
// effect or its function is not there.
bool SetEffectPath(const std::string& Effect, const std::string& List, const std::string& Script);
// Sets a resource of the running effect when it is there.
void SetEffectResource(const std::string& Effect, const std::string& List, const std::string& Key,
                       const std::string& Value);
// Deletes the list when it exists and makes it anew, empty.
void RenewEffectList(const std::string& List);
void UpdateEffectList(const std::string& List, int64_t Time);

// The index of the first (last) zone of the type in the list, -1 when there is none.
int32_t FirstZone(const tZonesArr& List, tZoneTypes Type);
int32_t LastZone(const tZonesArr& List, tZoneTypes Type);
// The index of the first zone with that ID in the list, -1 when there is none.
int32_t ZoneIndexByID(const tZonesArr& List, int32_t ID);
// The zone with that ID, nullptr when there is none.
TZones* ZoneByID(tZonesArr& List, int32_t ID);
bool IsPointOf(const TPoints& Points, int32_t Index);

} // namespace LevelServices
