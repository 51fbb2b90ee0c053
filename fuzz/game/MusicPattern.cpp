// Reads the music patterns from arbitrary bytes.
#include "ShellFuzzSupport.h"

#include <cstddef>
#include <cstdint>

// Overwrites one scratch file with each input and loads it into a form kept across inputs, unless
// writing fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static TShellFuzzRig Rig;
    if (TShellFuzzRig::Write(Rig.Root + "/GameFolder/Data/Music/MusicPattern.xml", Data, Size)) {
        Rig.Form.LoadMusicPattern("MusicPattern.xml");
    }
    return 0;
}
