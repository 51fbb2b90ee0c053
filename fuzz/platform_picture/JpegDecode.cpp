// Any bytes handed to the JPEG decoder end in a picture or a clean refusal.
#include "platform/picture/Picture.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TPicture Picture;
    std::string Error;
    // A lower cap keeps each run small; the code paths are those of the full cap.
    if (DecodeJpeg(std::span(Data, Size), Picture, Error, 1024)) {
        if (Picture.Bytes.size() != static_cast<size_t>(Picture.Width) * Picture.Height * 3) {
            __builtin_trap();
        }
    }
    return 0;
}
