// Reads a splash list from arbitrary bytes.
#include "ShellFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TShellFuzzRig Rig;
    if (TShellFuzzRig::Write(Rig.Form.ProgramFolder + "AddSplash.xml", Data, Size)) {
        // The rig is static and outlives the run, so its list is emptied to keep inputs apart.
        Rig.Form.Splashes.clear();
        Rig.Form.LoadSplash("AddSplash.xml");
    }
    return 0;
}
