// Reads game parameters from arbitrary bytes, plain or taken as scrambled.
#include "ShellFuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TShellFuzzRig Rig;
    const std::string Path = Rig.Form.ProgramFolder + "GameParams.xml";
    if (TShellFuzzRig::Write(Path, Data, Size)) {
        Rig.Form.LoadGameParams(Path);
    }
    return 0;
}
