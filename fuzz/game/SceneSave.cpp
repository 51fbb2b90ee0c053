// Reads arbitrary bytes as a scene file, saves it through the level editor's writer and
// reads the saved file back: the walking graphs read back must be those that were saved.
// The shop floor's waiting points are derived again from the zones when a scene is read,
// so of that graph only the number of points is compared.
#include "FuzzFolder.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzInput(FuzzFolder() + "Scene1.xml", std::string_view(reinterpret_cast<const char*>(Data), Size));
    TGame First;
    First.LoadEpisod("Scene1.xml", FuzzFolder());
    DeleteFile(FuzzFolder() + "Saved1.xml");
    First.SaveEpisod("Saved1.xml", FuzzFolder());
    const std::optional<std::string> Saved = ReadWholeFile(FuzzFolder() + "Saved1.xml");
    if (!Saved) {
        return 0; // nothing to save: no graph in the scene
    }
    TGame Second;
    Second.LoadEpisod("Saved1.xml", FuzzFolder());
    const TPoints TGame::*Lists[] = {&TGame::JenPoints,  &TGame::JenLines,  &TGame::SofitPoints,
                                     &TGame::SofitLines, &TGame::OutPoints, &TGame::OutLines,
                                     &TGame::InLines};
    for (const TPoints TGame::*List : Lists) {
        if (First.*List != Second.*List) {
            std::abort();
        }
    }
    if (First.InPoints.size() != Second.InPoints.size()) {
        std::abort();
    }
    return 0;
}
