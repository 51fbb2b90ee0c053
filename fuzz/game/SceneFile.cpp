// Reads arbitrary bytes as a scene file, reads every level of it and walks persons
// between points of each of its graphs. No main form: no picture is loaded.
#include "FuzzFolder.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    WriteFuzzInput(FuzzFolder() + "Scene1.xml", std::string_view(reinterpret_cast<const char*>(Data), Size));
    TGame Game;
    Game.PersTypes.resize(2);
    Game.PersTypes[0].ID = "Girl";
    Game.PersTypes[1].ID = "Men";
    Game.LoadEpisod("Scene1.xml", FuzzFolder());
    for (int32_t Index = -1; Index <= Game.LevelCount && Index < 64; ++Index) {
        Game.LoadLevel(Index);
    }
    const std::pair<const TPoints*, const TPoints*> Graphs[] = {
        {&Game.OutPoints, &Game.OutLines},
        {&Game.InPoints, &Game.InLines},
        {&Game.JenPoints, &Game.JenLines},
        {&Game.SofitPoints, &Game.SofitLines},
    };
    for (const auto& [Points, Lines] : Graphs) {
        const int32_t Last = static_cast<int32_t>(Points->size()) - 1;
        tPerson Person;
        for (int32_t From = -1; From <= Last && From < 6; ++From) {
            Game.MovePers(Person, From, Last, 0, *Points, *Lines, 1, 0, {});
        }
        for (const TZones& Zone : Game.Zones) {
            Game.MovePers(Person, 0, Zone.PosPers, Zone.ID, *Points, *Lines, 1, 4, Zone.PointsBuzy);
        }
    }
    return 0;
}
