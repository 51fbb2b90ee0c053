// Scrambling twice with the same key restores any input; the plain-text test reads any bytes.
// Input: one byte giving the key length (0 to 15), the key, then the data.
#include "engine/core/ZorScrambler.h"
#include "platform/vcl/Streams.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) {
        return 0;
    }
    const size_t KeyLength = std::min<size_t>(Data[0] & 15u, Size - 1);
    const std::string Key(reinterpret_cast<const char*>(Data) + 1, KeyLength);
    const std::string Plain(reinterpret_cast<const char*>(Data) + 1 + KeyLength, Size - 1 - KeyLength);

    TMemoryStream Source(Plain);
    TMemoryStream Scrambled;
    ScrambleStream(Source, Scrambled, Key);
    if (Source.Size() != 0 || Scrambled.Size() != static_cast<int64_t>(Plain.size()) ||
        Scrambled.Position() != 0) {
        __builtin_trap();
    }
    TMemoryStream Restored;
    ScrambleStream(Scrambled, Restored, Key);
    if (Restored.Bytes() != Plain) {
        __builtin_trap();
    }
    Restored.SetPosition(static_cast<int64_t>(Plain.size() / 2));
    IsPlainText(Restored);
    if (Restored.Position() != static_cast<int64_t>(Plain.size() / 2)) {
        __builtin_trap();
    }
    return 0;
}
