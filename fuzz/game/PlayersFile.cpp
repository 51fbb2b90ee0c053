// Reads arbitrary bytes as the profile file "Players.dat" as the start-up does, takes the
// current profile into the game, writes the profiles back and reads them again. The main form
// and the game object are made once; each input starts from a fresh holder and profile and an
// empty save folder, and leaves neither behind.
#include "ShellFuzzSupport.h"
#include "game/simulation/Game.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TShellFuzzRig Rig;
    ZorGameEngine = &Rig.Form;
    if (!Game) {
        Game = new TGame();
    }
    Rig.StartInput();
    const std::string Path = Rig.Form.SaveFolder + "Players.dat";
    if (!TShellFuzzRig::Write(Path, Data, Size)) {
        return 0;
    }
    for (int Round = 0; Round < 2; ++Round) {
        RemakeHolder(PlayersHolder, "PlayersTemplate.xml");
        Game->Player = TPlayer();
        PlayersHolder->LoadFromFile(Path);
        Rig.Form.LoadPlayers();
        for (int32_t Index = -1; Index <= PlayersHolder->StatesCount; ++Index) {
            std::string Name;
            PlayersHolder->FindStateByIndex(Index, Name);
        }
        if (Round == 0) {
            WriteHolderPlainly(*PlayersHolder, Path);
        }
    }
    Game->Player = TPlayer();
    DropHolder(PlayersHolder);
    Rig.EndInput();
    return 0;
}
