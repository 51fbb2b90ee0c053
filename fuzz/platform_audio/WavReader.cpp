#include "platform/audio/WavReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Opens any bytes as a WAV file and, when they are taken, reads every frame in uneven
// pieces, seeking back and past the end on the way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TWavReader Reader;
    if (!Reader.Open(std::string_view(reinterpret_cast<const char*>(Data), Size))) {
        return 0;
    }
    std::vector<float> Out(static_cast<size_t>(Reader.Channels()) * 97);
    int64_t Total = 0;
    for (int64_t Got = 1; Got > 0; Total += Got) {
        Got = Reader.Read(Out.data(), 97);
    }
    if (Total != Reader.Frames()) {
        __builtin_trap();
    }
    Reader.Seek(Total / 2);
    Reader.Read(Out.data(), 97);
    Reader.Seek(Total + 10);
    if (Reader.Read(Out.data(), 97) != 0) {
        __builtin_trap();
    }
    return 0;
}
