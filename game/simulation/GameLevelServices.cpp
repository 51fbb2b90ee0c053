/*
 * Gives a running level its way to the main form, the engines, the sounds and the player's
 * profile. Window calls pass through Windows() and picture and effect calls through Surfaces(),
 * which turn a missing form or engine into nullptr, so callers need no tests of their own. The
 * functions that change a running effect ask EffectRuns first, which wants both the list and the
 * effect in it. The zone searches keep no state and work on the list they are given.
 */
#include "game/simulation/GameLevelServices.h"

#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorSound.h"
#include "engine/graphics/ZorFXBase.h"
#include "engine/graphics/ZorFXParticles.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/os/Clock.h"

namespace LevelServices {

namespace {

TZorInterfaceEngine* Windows() {
    return ZorGameEngine ? ZorGameEngine->InterfaceEngine.get() : nullptr;
}

} // namespace

// A stored field answers while the form exists, so it can stay equal over a whole step where two
// readings of TickCount may differ.
int64_t FrameTime() {
    return ZorGameEngine ? ZorGameEngine->CurrentTime : Clock().NowMs();
}

int64_t TickCount() {
    return Clock().NowMs();
}

void PlaySound(const std::string& Event, int64_t Start) {
    // An empty event name is dropped here, so a caller may pass a name that was left unset.
    if (Sounds && !Event.empty()) {
        Sounds->AddSoundEffect(Event, 100, Start, false, 0, 0, 0, 0, 0, 0);
    }
}

void SetProp(const std::string& Object, const std::string& Property, const std::string& Value) {
    if (TZorInterfaceEngine* Engine = Windows()) {
        Engine->SetObjectProperty(Object, Property, Value);
    }
}

void SetVisible(const std::string& Object, bool Visible) {
    SetProp(Object, "Visible", Visible ? "True" : "False");
}

std::string Caption(const std::string& Object) {
    const TZorInterfaceEngine* Engine = Windows();
    return Engine ? Engine->GetObjectValue(Object, "Caption").AsString() : std::string();
}

std::string TopWindow() {
    const TZorInterfaceEngine* Engine = Windows();
    const TZorForm* Top = Engine ? Engine->GetTopModal() : nullptr;
    return Top ? Top->Name() : std::string();
}

void ShowWindow(const std::string& Name) {
    if (TZorInterfaceEngine* Engine = Windows()) {
        Engine->ShowModal(Name);
    }
}

int32_t Skill(int32_t Index) {
    // A profile without the array counts as nothing learned.
    if (!PlayersHolder || PlayersHolder->IndexOfProperty("Skills") < 0) {
        return 0;
    }
    const int32_t Value = PlayersHolder->GetInteger("Skills", Index);
    // A negative entry reads as 0, so callers can add or multiply the answer without testing its
    // sign.
    return Value > 0 ? Value : 0;
}

int32_t PlayerKey(const std::string& Name) {
    // The caller cannot tell a missing key from a stored 0.
    if (!PlayersHolder || PlayersHolder->IndexOfProperty(Name) < 0) {
        return 0;
    }
    return PlayersHolder->GetInteger(Name, 0);
}

void SetPlayerKey(const std::string& Name, int32_t Value) {
    // Only a key the profile already has is written; an unknown name is ignored and not added.
    if (PlayersHolder && PlayersHolder->IndexOfProperty(Name) >= 0) {
        PlayersHolder->SetInteger(Name, Value, 0);
    }
}

TZorSurfaceEngine* Surfaces() {
    return ZorGameEngine ? ZorGameEngine->SurfaceEngine.get() : nullptr;
}

TPoint PictureSize(const std::string& Name) {
    TPoint Size;
    TZorSurfaceEngine* Engine = Surfaces();
    if (Engine && !Name.empty() && Engine->GetSurfaceIndex(Name) >= 0) {
        Engine->GetSurfaceSize(Name, Size);
    }
    return Size;
}

bool EffectRuns(const std::string& Effect, const std::string& List) {
    TZorSurfaceEngine* Engine = Surfaces();
    if (!Engine || Effect.empty()) {
        return false;
    }
    const int32_t ListIndex = Engine->GetEffectListIndex(List);
    // The list index is tested first, so -1 is not handed on to the search inside the list.
    return ListIndex >= 0 && Engine->GetEffectIndexInList(Effect, ListIndex) >= 0;
}

void StartEffect(const std::string& Effect, const std::string& List, const std::string& Template,
                 int64_t Start, int32_t X, int32_t Y) {
    if (TZorSurfaceEngine* Engine = Surfaces()) {
        // The time keeps its low 32 bits, so it wraps after about 49.7 days of milliseconds:
        // 4294967300 becomes 4.
        Engine->AddEffectToList(Effect, List, Template, static_cast<uint32_t>(Start), X, Y);
    }
}

void StopEffect(const std::string& Effect, const std::string& List) {
    if (EffectRuns(Effect, List)) {
        // EffectRuns was true, which proves that Surfaces() is not nullptr here.
        Surfaces()->DeleteEffectFromList(Effect, List);
    }
}

bool SetEffectPath(const std::string& Effect, const std::string& List, const std::string& Script) {
    TZorParticleEffect* Running =
        EffectRuns(Effect, List) ? Surfaces()->GetEffectFromList(Effect, List) : nullptr;
    // Each step falls back to -1 or nullptr, so a missing effect, a missing function and a
    // function of another class all end at the one test below.
    const int32_t Index = Running ? Running->GetFunctionIndex("FPath") : -1;
    auto* Path = Index >= 0 ? dynamic_cast<TZorPiecewiseFunc*>(Running->GetFunction(Index)) : nullptr;
    if (!Path) {
        return false;
    }
    Path->Clear();
    Path->SetScript(Script);
    return true;
}

void SetEffectResource(const std::string& Effect, const std::string& List, const std::string& Key,
                       const std::string& Value) {
    if (EffectRuns(Effect, List)) {
        Surfaces()->SetResourceForEffectFromList(Effect, List, Key, Value);
    }
}

void RenewEffectList(const std::string& List) {
    if (TZorSurfaceEngine* Engine = Surfaces()) {
        if (Engine->GetEffectListIndex(List) >= 0) {
            Engine->DeleteEffectList(List);
        }
        Engine->AddEffectList(List);
    }
}

void UpdateEffectList(const std::string& List, int64_t Time) {
    TZorSurfaceEngine* Engine = Surfaces();
    if (Engine && Engine->GetEffectListIndex(List) >= 0) {
        Engine->UpdateEffectList(List, static_cast<uint32_t>(Time));
    }
}

int32_t FirstZone(const tZonesArr& List, tZoneTypes Type) {
    for (size_t I = 0; I < List.size(); ++I) {
        if (List[I].Type == Type) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

int32_t LastZone(const tZonesArr& List, tZoneTypes Type) {
    // Counts from the size down to 1 and reads I - 1, because an unsigned index cannot drop below
    // 0 to end the loop.
    for (size_t I = List.size(); I > 0; --I) {
        if (List[I - 1].Type == Type) {
            return static_cast<int32_t>(I - 1);
        }
    }
    return -1;
}

int32_t ZoneIndexByID(const tZonesArr& List, int32_t ID) {
    for (size_t I = 0; I < List.size(); ++I) {
        if (List[I].ID == ID) {
            return static_cast<int32_t>(I);
        }
    }
    return -1;
}

TZones* ZoneByID(tZonesArr& List, int32_t ID) {
    const int32_t Index = ZoneIndexByID(List, ID);
    // The pointer leads into the list itself: writes through it change the list, and it must not
    // be kept across a change of the list's size.
    return Index >= 0 ? &List[static_cast<size_t>(Index)] : nullptr;
}

bool IsPointOf(const TPoints& Points, int32_t Index) {
    // With 52 points, index 51 passes and 52 does not.
    return Index >= 0 && static_cast<size_t>(Index) < Points.size();
}

} // namespace LevelServices
