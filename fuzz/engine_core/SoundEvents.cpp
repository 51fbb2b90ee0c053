// Loads arbitrary bytes as the sound-events file, then looks up, queues, plays and
// stops each of its events on the silent output.
#include "engine/core/ZorSound.h"
#include "fuzz/game/FuzzFolder.h"
#include "platform/os/Clock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The events file is read from a folder, so each input is written to one first: the
// run's scratch folder.
struct TScratchFolder {
    std::string Path = FuzzFolder();
};

constexpr size_t MaxEvents = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const TScratchFolder Scratch;
    if (!WriteFuzzInput(Scratch.Path + "Sounds.xml",
                        std::string_view(reinterpret_cast<const char*>(Data), Size))) {
        return 0;
    }
    TZorSound Sound;
    Sound.Init(0, OpenSilentAudio(44100));
    Sound.LoadSoundsEventsFromFile("Sounds.xml", Scratch.Path, false);
    const TZorXMLTag* Root = Sound.SoundsEvents ? Sound.SoundsEvents->GetTag(0) : nullptr;
    if (!Root) {
        return 0;
    }
    std::vector<std::string> Events;
    for (size_t I = 0; I < Root->Tags.size() && I < MaxEvents; ++I) {
        Events.push_back(Root->Tags[I]->Name);
    }
    const int64_t Now = Clock().NowMs();
    for (const std::string& Event : Events) {
        std::string FileName;
        Sound.GetEventSoundName(Event, FileName);
        Sound.GetEventSoundVolume(Event, "Volume");
        Sound.AddSoundEffect(Event, 100, -1, true, 10, 20, 30, 0, 0, 0);
        Sound.AddSoundEffect(Event + ".ogg", 100, -1, false, 0, 0, 0, 0, 0, 0);
    }
    Sound.ChangeMusic(Events.empty() ? std::string() : Events[0], 0, 1000, 0, 0);
    for (int64_t Step = 1; Step <= 4; ++Step) {
        Sound.TickMusicTimer(Now + Step * 700);
    }
    for (const std::string& Event : Events) {
        Sound.StopMusic(false, Event);
    }
    Sound.StopMusic(true, "");
    return 0;
}
