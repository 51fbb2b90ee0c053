// Reads the link buttons' list from arbitrary bytes onto a title window.
#include "ShellFuzzSupport.h"

#include "engine/core/ZorBaseClasses.h"
#include "engine/graphics/ZorFontEngine.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/simulation/Game.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static bool Ready = [] {
        InitializeZorBaseClasses();
        InitializeZorInterfaceClasses();
        return true;
    }();
    (void)Ready;
    static TShellFuzzRig Rig;
    // Registry references read a store of the run's own, never the user's.
    static const bool Store = ::setenv("ZOR_REGISTRY_DIR", (Rig.Root + "/registry").c_str(), 1) == 0;
    (void)Store;
    if (!Game) {
        Game = new TGame();
    }
    Rig.Form.FontEngine = std::make_unique<TZorFontEngine>();
    Rig.Form.InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
    Rig.Form.InterfaceEngine->FontEngine = Rig.Form.FontEngine.get();
    Rig.Form.InterfaceEngine->AddObject("WTitle", "Screen", "TZorForm");
    if (TShellFuzzRig::Write(Rig.Form.ProgramFolder + "AddLogo.xml", Data, Size)) {
        Rig.Form.LoadAdditionalButtons(Rig.Form.ProgramFolder + "AddLogo.xml");
    }
    Rig.Form.InterfaceEngine.reset();
    return 0;
}
