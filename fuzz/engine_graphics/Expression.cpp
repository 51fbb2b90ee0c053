// Any bytes as the expression of a periodic time function, then evaluated.
#include "engine/graphics/ZorFXBase.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TZorPeriodicFunc Function;
    Function.Dim = 1;
    try {
        TZorPeriodicFunc::ParseExpression(std::string_view(reinterpret_cast<const char*>(Data), Size),
                                          Function.Axes[0]);
    } catch (const std::exception&) {
        return 0;
    }
    for (uint32_t Time : {0u, 1000u, 0xFFFFFFFFu}) {
        (void)Function.GetValue(Time);
    }
    return 0;
}
