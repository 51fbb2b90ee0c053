// Reads arbitrary bytes as the options file "options.cfg" as the start-up does, then writes
// the options back and reads them again. The main form is made once; each input starts from a
// fresh holder and an empty save folder, and leaves neither behind.
#include "ShellFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TShellFuzzRig Rig;
    ZorGameEngine = &Rig.Form;
    Rig.StartInput();
    if (!TShellFuzzRig::Write(Rig.Form.SaveFolder + "options.cfg", Data, Size)) {
        return 0;
    }
    for (int Round = 0; Round < 2; ++Round) {
        RemakeHolder(OptionsHolder, "OptionsTemplate.xml");
        Rig.Form.LoadOptions("");
        if (Round == 0) {
            WriteHolderPlainly(*OptionsHolder, Rig.Form.SaveFolder + "options.cfg");
        }
    }
    DropHolder(OptionsHolder);
    Rig.EndInput();
    return 0;
}
