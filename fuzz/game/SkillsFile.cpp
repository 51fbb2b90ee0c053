// Reads arbitrary bytes as the skills file, then opens the skills room after a level and
// selects every cup number around the eleven. The main form's program folder lies in a
// temporary folder whose data folder holds no pictures.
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
    static const bool Made = [&Folder] {
        ZorGameEngine = new TZorGameEngine();
        ZorGameEngine->SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
        ZorGameEngine->ProgramFolder = Folder + "bin/";
        ForceFolders(Folder + "bin");
        // The data folder is there, as in the game, only empty: every picture is missed.
        ForceFolders(Folder + "GameFolder/Data");
        return true;
    }();
    (void)Made;
    WriteFuzzInput(Folder + "Skills.xml", Bytes);

    Game = new TGame();
    TGame& G = *Game;
    G.LoadSkills("Skills.xml", Folder);
    G.ShowSkillUpgrade();
    for (int32_t Index = -2; Index <= static_cast<int32_t>(G.Skills.size()) + 1; ++Index) {
        G.SelectTrophy(Index);
    }
    G.FillSkillUpgrade();
    delete Game;
    Game = nullptr;
    return 0;
}
