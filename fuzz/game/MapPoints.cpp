// Reads arbitrary bytes as the map data file, then asks for every level point and its
// picture as the map does, for profiles in and out of range.
#include "FuzzFolder.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const std::string& Folder = FuzzFolder();
    static const bool Ready = [&Folder] {
        ZorGameEngine = new TZorGameEngine();
        ZorGameEngine->SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
        ZorGameEngine->ProgramFolder = Folder + "bin/";
        return true;
    }();
    (void)Ready;
    WriteFuzzInput(Folder + "MapPoints.xml", Bytes);
    Game = new TGame();
    TGame& G = *Game;
    G.LoadMapPoints("MapPoints.xml", Folder);
    for (int32_t Episod = -1; Episod <= 9; ++Episod) {
        G.Player.CurrentEpisod = Episod;
        for (int32_t Level = -1; Level <= 8; ++Level) {
            G.Player.CurrentLevel = Level;
            TPoint Point;
            G.FindMapPoint(Episod, Level, Point);
            G.MapPointPicture(Episod, Level);
            G.ExpertLevelDone(Episod, Level);
        }
        G.UltimateShopsOnMap();
    }
    delete Game;
    Game = nullptr;
    return 0;
}
