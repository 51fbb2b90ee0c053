// The size a picture declares, read from its header alone, so that a caller can refuse a
// picture before any pixel memory is taken for it.
#include "platform/picture/Picture.h"

#include <array>

namespace {

uint32_t BigEndian32(std::span<const uint8_t> Data, size_t At) {
    return (uint32_t{Data[At]} << 24) | (uint32_t{Data[At + 1]} << 16) | (uint32_t{Data[At + 2]} << 8) |
           uint32_t{Data[At + 3]};
}

uint32_t BigEndian16(std::span<const uint8_t> Data, size_t At) {
    return (uint32_t{Data[At]} << 8) | uint32_t{Data[At + 1]};
}

// The signature, then the header chunk: its length (13), "IHDR", width and height.
bool ReadPngSize(std::span<const uint8_t> Data, uint32_t& Width, uint32_t& Height) {
    static constexpr std::array<uint8_t, 16> kStart = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (Data.size() < kStart.size() + 8) {
        return false;
    }
    for (size_t K = 0; K < kStart.size(); ++K) {
        if (Data[K] != kStart[K]) {
            return false;
        }
    }
    Width = BigEndian32(Data, 16);
    Height = BigEndian32(Data, 20);
    return true;
}

// A start-of-frame marker: C0 to CF except C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning).
bool IsFrameMarker(uint8_t Marker) {
    return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

// The segments from the start of image up to the first frame header, which holds the
// height and then the width; the first frame is the one a decoder reads.
bool ReadJpegSize(std::span<const uint8_t> Data, uint32_t& Width, uint32_t& Height) {
    if (Data.size() < 4 || Data[0] != 0xFF || Data[1] != 0xD8) {
        return false;
    }
    size_t At = 2;
    while (At + 4 <= Data.size()) {
        if (Data[At] != 0xFF) {
            return false;
        }
        const uint8_t Marker = Data[At + 1];
        if (Marker == 0xFF) {
            ++At; // fill byte
            continue;
        }
        if (Marker == 0xD8 || Marker == 0xD9 || Marker == 0xDA || (Marker >= 0xD0 && Marker <= 0xD7) ||
            Marker == 0x01) {
            return false; // image data or its end before any frame header
        }
        const size_t Length = BigEndian16(Data, At + 2);
        if (Length < 2) {
            return false;
        }
        if (IsFrameMarker(Marker)) {
            if (Length < 7 || At + 9 > Data.size()) {
                return false;
            }
            Height = BigEndian16(Data, At + 5);
            Width = BigEndian16(Data, At + 7);
            return true;
        }
        At += 2 + Length;
    }
    return false;
}

} // namespace

bool ReadPictureSize(std::span<const uint8_t> Data, TPictureFormat Format, int32_t& Width, int32_t& Height) {
    uint32_t W = 0;
    uint32_t H = 0;
    const bool Read = Format == TPictureFormat::PNG ? ReadPngSize(Data, W, H) : ReadJpegSize(Data, W, H);
    if (!Read || W == 0 || H == 0 || W > 0x7FFFFFFF || H > 0x7FFFFFFF) {
        return false;
    }
    Width = static_cast<int32_t>(W);
    Height = static_cast<int32_t>(H);
    return true;
}
