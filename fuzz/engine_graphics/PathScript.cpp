// Any bytes as a path script for a path of one to three components, then read over time
// and with a vertex moved.
#include "engine/graphics/ZorFXBase.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) {
        return 0;
    }
    TZorPiecewiseFunc Path;
    Path.Dim = static_cast<uint8_t>(1 + Data[0] % 3);
    const std::string_view Script(reinterpret_cast<const char*>(Data + 1), Size - 1);
    Path.SetScript(Script);
    for (uint32_t Time :
         {0u, 1u, 500u, 1000u, 2999u, Path.TotalDuration, Path.TotalDuration + 1, 0xFFFFFFFFu}) {
        (void)Path.GetValue(Time);
    }
    try {
        Path.SetParam(1 + Data[0] / 3 % 8, TZorVector{1, 2, 3});
        (void)Path.GetParamIdx(Script);
    } catch (const std::exception&) {
    }
    TZorPiecewiseFunc Copy;
    Copy.Assign(&Path);
    Copy.SetScript(Script);
    (void)Copy.GetValue(1234);
    return 0;
}
