// Reads the link buttons' list from arbitrary bytes onto a title window. The font engine
// is made once; the windows are made anew for each input, as the buttons go onto them.
#include "FuzzFolder.h"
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
    if (!Rig.Form.FontEngine) {
        Rig.Form.FontEngine = std::make_unique<TZorFontEngine>();
    }
    Rig.Form.InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
    Rig.Form.InterfaceEngine->FontEngine = Rig.Form.FontEngine.get();
    Rig.Form.InterfaceEngine->AddObject("WTitle", "Screen", "TZorForm");
    // The list may lie anywhere; its pictures are looked for in the program folder.
    const std::string List = FuzzFolder() + "AddLogo.xml";
    if (WriteFuzzInput(List, std::string_view(reinterpret_cast<const char*>(Data), Size))) {
        Rig.Form.LoadAdditionalButtons(List);
    }
    Rig.Form.InterfaceEngine.reset();
    return 0;
}
