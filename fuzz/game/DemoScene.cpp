// Reads arbitrary bytes as the demo scene and as a demo file, then sets up every scripted
// demonstration on it and replays the file's lines. No main form: no picture is loaded.
#include "FuzzFolder.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    WriteFuzzInput(FuzzFolder() + "Scene1.xml", Bytes);
    TGame Game;
    Game.PersTypes.resize(3);
    Game.PersTypes[0].ID = "Girl";
    Game.PersTypes[1].ID = "Men";
    Game.PersTypes[2].ID = "Girl2";
    Game.State = TGameState::PlayDemo;
    Game.LoadDemoZones("Scene1.xml", FuzzFolder());
    for (const char* File : {"Demo.dat", "Demo2.dat", "Demo3.dat", "Demo4.dat"}) {
        Game.DemoFile = File;
        Game.LoadDemoPers();
        // The same bytes as a demo list, replayed from its start.
        Game.DemoList.SetText(Bytes);
        Game.DemoPlaying = true;
        Game.DemoLine = 1;
        Game.DemoNextTime = 0;
        Game.DemoStart = -1000000000;
        Game.DragPersDemo = {-1, -1};
        Game.PlayGameDemo();
    }
    return 0;
}
