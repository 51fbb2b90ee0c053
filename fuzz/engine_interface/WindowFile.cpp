// Reads arbitrary bytes as a window file, then shows, ticks, draws and drives every
// window it made.
#include "FuzzRig.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const TFuzzInput Hold;
    TFuzzRig& Rig = Hold.Rig;
    TMemoryStream Input(std::string(reinterpret_cast<const char*>(Data), Size));
    try {
        Rig.Engine.LoadFromStream(Input);
    } catch (const std::exception&) {
    }
    Rig.Exercise();
    return 0;
}
