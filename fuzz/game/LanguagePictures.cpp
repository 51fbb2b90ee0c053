// Reads the pictures a language file names from arbitrary bytes.
#include "FuzzFolder.h"
#include "ShellFuzzSupport.h"

#include "engine/core/ZorBaseClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static bool Ready = [] {
        InitializeZorBaseClasses();
        InitializeZorInterfaceClasses();
        return true;
    }();
    (void)Ready;
    static TShellFuzzRig Rig;
    static bool Windows = [] {
        std::filesystem::create_directories(Rig.Form.ProgramFolder + "lng");
        Rig.Form.InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
        Rig.Form.InterfaceEngine->AddObject("WTitle", "Screen", "TZorForm");
        Rig.Form.InterfaceEngine->AddObject("WTitle_LBanner", "WTitle", "TZorLabel");
        return true;
    }();
    (void)Windows;
    // The file may lie anywhere; the pictures it names are looked for in the program's
    // language folder.
    const std::string Path = FuzzFolder() + "fuzz.lng";
    if (WriteFuzzInput(Path, std::string_view(reinterpret_cast<const char*>(Data), Size))) {
        Rig.Form.ReLoadSurfaceByModificators(Path);
    }
    return 0;
}
