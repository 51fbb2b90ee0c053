// Reads arbitrary bytes as each catalogue file and as the ultimate wish table, then draws
// wishes from what was read. The main form's program folder lies in a temporary folder
// whose data folder holds no pictures.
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
    WriteFuzzInput(Folder + "Catalogue.xml", Bytes);
    // The wish table is read from the data folder beside the program's folder.
    static const std::string Table = [&Folder] {
        ZorGameEngine = new TZorGameEngine();
        ZorGameEngine->SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
        ZorGameEngine->ProgramFolder = Folder + "bin/";
        ForceFolders(Folder + "bin");
        ForceFolders(Folder + "GameFolder/Data/XMLS");
        return Folder + "GameFolder/Data/XMLS/PersUltimate.txt";
    }();
    WriteFuzzInput(Table, Bytes);

    // The loading bar that the person catalogue moves reads the global game object.
    Game = new TGame();
    TGame& G = *Game;
    G.LoadPersons("Catalogue.xml", Folder);
    for (int32_t Index = -1; Index <= static_cast<int32_t>(G.PersTypes.size()); ++Index) {
        G.LoadPersPicture(Index);
    }
    G.LoadKostums("Catalogue.xml", Folder);
    G.LoadZonesInShop("Catalogue.xml", Folder);
    G.LoadUltimatePers();
    G.Level.PropValues = {50, 30, 20, 45, 35, 20, 50, 50, 10};
    for (int32_t Episode = 0; Episode <= 8; ++Episode) {
        G.Player.CurrentEpisod = Episode;
        for (bool Ultimate : {false, true}) {
            G.UltimateMode = Ultimate;
            tPerson Person;
            for (int Step = 0; Step < 5; ++Step) {
                G.GeneratePersTabl(Person, Step == 0);
                Person.Orders.push_back(Person.WantZone);
            }
        }
    }
    delete Game;
    Game = nullptr;
    return 0;
}
