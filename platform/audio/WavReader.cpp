/*
 * Walks the chunks of a RIFF/WAVE image, takes the first format and data chunks in either order,
 * and turns the samples into floats on demand. Open must succeed before Read has frames to give;
 * it starts from a blank reader and blanks it again on failure. Read and Seek share the current
 * frame, which stays between 0 and the frame count.
 */
#include "platform/audio/WavReader.h"

#include <algorithm>

namespace {

constexpr int kMaxRate = 384000;
constexpr uint16_t kFormatPcm = 1;

uint32_t Get32(std::string_view Bytes, size_t At) {
    // Unsigned bytes keep values above 127 from being sign-extended. The lowest byte comes first:
    // 44 AC 00 00 in hex gives 44100. The caller makes sure four bytes are there.
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data() + At);
    return uint32_t{P[0]} | uint32_t{P[1]} << 8 | uint32_t{P[2]} << 16 | uint32_t{P[3]} << 24;
}

uint16_t Get16(std::string_view Bytes, size_t At) {
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data() + At);
    return static_cast<uint16_t>(P[0] | P[1] << 8);
}

} // namespace

bool TWavReader::ReadFormat(std::string_view Chunk) {
    // 16 bytes reach just past the last field read, the two-byte depth at offset 14.
    if (Chunk.size() < 16 || Get16(Chunk, 0) != kFormatPcm) {
        return false;
    }
    const int Count = Get16(Chunk, 2);
    const uint32_t Frequency = Get32(Chunk, 4);
    const int Depth = Get16(Chunk, 14);
    if ((Count != 1 && Count != 2) || Frequency == 0 || Frequency > kMaxRate || (Depth != 8 && Depth != 16)) {
        return false;
    }
    ChannelCount = Count;
    SampleRate = static_cast<int>(Frequency);
    Bits = Depth;
    return true;
}

bool TWavReader::Open(std::string_view Bytes) {
    *this = TWavReader();
    if (Bytes.size() < 12 || Bytes.substr(0, 4) != "RIFF" || Bytes.substr(8, 4) != "WAVE") {
        return false;
    }
    // The RIFF size may claim more than there is; only the bytes present are read.
    const size_t End = std::min<size_t>(Bytes.size(), size_t{Get32(Bytes, 4)} + 8);
    bool HaveFormat = false;
    bool HaveData = false;
    std::string_view Data;
    size_t At = 12;
    // Room for the 8-byte chunk header keeps both reads below in range and Left from wrapping
    // below zero.
    while (At + 8 <= End && !(HaveFormat && HaveData)) {
        const std::string_view Id = Bytes.substr(At, 4);
        const size_t Size = Get32(Bytes, At + 4);
        const size_t Body = At + 8;
        const size_t Left = End - Body;
        if (Id == "data" && !HaveData) {
            Data = Bytes.substr(Body, std::min(Size, Left));
            HaveData = true;
        } else if (Id == "fmt " && !HaveFormat) {
            if (Size > Left || !ReadFormat(Bytes.substr(Body, Size))) {
                *this = TWavReader();
                return false;
            }
            HaveFormat = true;
        }
        if (Size > Left) {
            break; // a chunk cut off by the end of the file ends the walk
        }
        // A 5-byte body at offset 20 puts the next header at 26, not 25.
        At = Body + Size + (Size & 1); // chunks are padded to an even length
    }
    if (!HaveFormat || !HaveData) {
        *this = TWavReader();
        return false;
    }
    // Never zero, as ReadFormat lets through only 1 or 2 channels of 8 or 16 bits.
    const size_t FrameBytes = static_cast<size_t>(ChannelCount) * static_cast<size_t>(Bits / 8);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, and 8
    // bytes are kept.
    FrameCount = static_cast<int64_t>(Data.size() / FrameBytes);
    Samples = Data.substr(0, static_cast<size_t>(FrameCount) * FrameBytes);
    return true;
}

int64_t TWavReader::Read(float* Out, int64_t Count) {
    // A negative Count or a reader at its end gives 0 frames and leaves Out untouched.
    const int64_t Taken = std::clamp<int64_t>(FrameCount - Current, 0, std::max<int64_t>(Count, 0));
    const size_t First = static_cast<size_t>(Current) * static_cast<size_t>(ChannelCount);
    const size_t Values = static_cast<size_t>(Taken) * static_cast<size_t>(ChannelCount);
    const auto* P = reinterpret_cast<const unsigned char*>(Samples.data());
    for (size_t i = 0; i < Values; ++i) {
        if (Bits == 8) {
            // Silence is 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
            Out[i] = (static_cast<float>(P[First + i]) - 128.0f) / 128.0f;
        } else {
            const size_t At = 2 * (First + i);
            // The cast to int16_t restores the sign: FF FF is 65535, then -1.
            const auto Value = static_cast<int16_t>(static_cast<uint16_t>(P[At] | P[At + 1] << 8));
            Out[i] = static_cast<float>(Value) / 32768.0f;
        }
    }
    Current += Taken;
    return Taken;
}

void TWavReader::Seek(int64_t Frame) {
    Current = std::clamp<int64_t>(Frame, 0, FrameCount);
}
