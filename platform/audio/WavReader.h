#pragma once
#include <cstdint>
#include <string_view>

// PCM sound from a RIFF/WAVE file held in memory: 8-bit unsigned or 16-bit signed
// samples, one or two channels. Every size the file gives is checked against the bytes
// that are there; a data chunk that runs past the end is cut to what is present.
// The reader points into the bytes given to Open, which must outlive it.
class TWavReader {
public:
    // False when the bytes are not such a file; the reader then holds nothing.
    bool Open(std::string_view Bytes);

    int Channels() const { return ChannelCount; }
    int Rate() const { return SampleRate; }
    int BitsPerSample() const { return Bits; }
    int64_t Frames() const { return FrameCount; }

    // Up to Count frames from the current one on, as floats in [-1, 1), Channels() a
    // frame; the number of frames read.
    int64_t Read(float* Out, int64_t Count);
    void Seek(int64_t Frame); // held within 0 to Frames()

private:
    bool ReadFormat(std::string_view Chunk);

    std::string_view Samples;
    int ChannelCount = 0;
    int SampleRate = 0;
    int Bits = 0;
    int64_t FrameCount = 0;
    int64_t Current = 0;
};
