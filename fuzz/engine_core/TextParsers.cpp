// The readers of entity text, points, rectangles, lists and attribute lines on any bytes.
#include "engine/core/SFunctions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Text(reinterpret_cast<const char*>(Data), Size);

    const std::u16string Wide = EntitiesToWide(Text);
    const int32_t MaxLen = Size == 0 ? 0 : static_cast<int32_t>(Data[0]) * 4;
    if (WideToEntities(Wide, MaxLen).size() > static_cast<size_t>(MaxLen)) {
        __builtin_trap();
    }

    ValInt(Text);
    StrToPoint(Text);
    StrToRect(Text);
    TPoints Points;
    StrToPoints(Text, Points);
    TIntegers Values;
    StrToIntegers(Text, Values);
    if (static_cast<int32_t>(Values.size()) != GetWordCount(Text)) {
        __builtin_trap();
    }
    GetWord(Text, static_cast<int32_t>(Size % 7) - 1);

    // The attribute name is the text before the first NUL, the line what follows.
    const size_t Split = Text.find('\0');
    if (Split != std::string::npos) {
        GetAttributeValue(std::string_view(Text).substr(Split + 1), std::string_view(Text).substr(0, Split));
    }
    return 0;
}
