/*
 * Feeds WAV images built in memory to TWavReader and checks what it reports and what it decodes.
 * The layout test runs a table of well-formed, damaged and unsupported files and compares the
 * verdict of Open with the format and the frame count. The decoding test then reads samples in
 * pieces and seeks, for both sample widths. Files are put together from nested helpers: a format
 * or raw bytes go into a chunk, and the chunks go into a file.
 */
#include "platform/audio/WavReader.h"
#include "platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes ints so that 128 or -1 can be listed without a narrowing error. The cast keeps the low
// eight bits, so -1 becomes the byte 0xFF, and zero bytes are kept because each char is appended
// on its own.
std::string Bytes(std::initializer_list<int> Values) {
    std::string Out;
    for (const int Value : Values) {
        Out += static_cast<char>(Value);
    }
    return Out;
}

// These constants must stay above LayoutCases, which uses them while it is initialised: globals of
// one source file are built in the order they are written. Both formats have frames of two bytes
// (one 16-bit sample, or two 8-bit ones), so FourBytes is two frames in either.
const std::string Fmt16Mono = WavChunk("fmt ", WavFormat(1, 1, 22050, 16));
const std::string Fmt8Stereo = WavChunk("fmt ", WavFormat(1, 2, 8000, 8));
const std::string FourBytes = WavChunk("data", Bytes({1, 2, 3, 4}));

struct TLayoutCase {
    const char* What;
    std::string File;
    int Channels;
    int Rate;
    int Bits;
    int64_t Frames; // -1: refused
};

// A refused row expects zeros, since the getters must report nothing after a failed Open. In "data
// cut short" the chunk claims 100 bytes but three follow, and 3 / 2 leaves one whole frame.
const std::vector<TLayoutCase> LayoutCases = {
    {"16-bit mono", WavFile(Fmt16Mono + FourBytes), 1, 22050, 16, 2},
    {"8-bit stereo", WavFile(Fmt8Stereo + FourBytes), 2, 8000, 8, 2},
    {"odd chunk before fmt is padded", WavFile(WavChunk("LIST", "abc") + Fmt16Mono + FourBytes), 1, 22050, 16,
     2},
    {"data before fmt", WavFile(FourBytes + Fmt8Stereo), 2, 8000, 8, 2},
    {"fmt with extra bytes",
     WavFile(WavChunk("fmt ", WavFormat(1, 1, 44100, 8) + std::string(2, '\0')) + FourBytes), 1, 44100, 8, 4},
    {"data cut short keeps whole frames", WavFile(Fmt16Mono + "data" + Bytes({100, 0, 0, 0, 1, 2, 3})), 1,
     22050, 16, 1},
    {"RIFF size beyond the file", "RIFF" + Bytes({-1, -1, -1, -1}) + "WAVE" + Fmt16Mono + FourBytes, 1, 22050,
     16, 2},
    {"empty data", WavFile(Fmt16Mono + WavChunk("data", "")), 1, 22050, 16, 0},
    {"empty input", "", 0, 0, 0, -1},
    {"not RIFF", "RIFX" + WavFile(Fmt16Mono + FourBytes).substr(4), 0, 0, 0, -1},
    {"not WAVE", "RIFF" + Bytes({20, 0, 0, 0}) + "AVI " + Fmt16Mono, 0, 0, 0, -1},
    {"no fmt", WavFile(FourBytes), 0, 0, 0, -1},
    {"no data", WavFile(Fmt16Mono), 0, 0, 0, -1},
    {"fmt too short", WavFile(WavChunk("fmt ", WavFormat(1, 1, 22050, 16).substr(0, 14)) + FourBytes), 0, 0,
     0, -1},
    {"fmt runs past the end", WavFile(FourBytes + Fmt16Mono.substr(0, 20)), 0, 0, 0, -1},
    {"float samples", WavFile(WavChunk("fmt ", WavFormat(3, 1, 22050, 32)) + FourBytes), 0, 0, 0, -1},
    {"24-bit samples", WavFile(WavChunk("fmt ", WavFormat(1, 1, 22050, 24)) + FourBytes), 0, 0, 0, -1},
    {"no channels", WavFile(WavChunk("fmt ", WavFormat(1, 0, 22050, 16)) + FourBytes), 0, 0, 0, -1},
    {"three channels", WavFile(WavChunk("fmt ", WavFormat(1, 3, 22050, 16)) + FourBytes), 0, 0, 0, -1},
    {"rate 0", WavFile(WavChunk("fmt ", WavFormat(1, 1, 0, 16)) + FourBytes), 0, 0, 0, -1},
};

TEST(WavReader, ReadsTheLayoutOrRefusesTheFile) {
    for (const TLayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.What);
        TWavReader Reader;
        const bool Opened = Reader.Open(c.File);
        EXPECT_EQ(Opened, c.Frames >= 0);
        EXPECT_EQ(Reader.Channels(), c.Channels);
        EXPECT_EQ(Reader.Rate(), c.Rate);
        EXPECT_EQ(Reader.BitsPerSample(), c.Bits);
        // A refused file reports 0 frames, so the table's -1 is raised to 0 before comparing.
        EXPECT_EQ(Reader.Frames(), std::max<int64_t>(c.Frames, 0));
    }
}

TEST(WavReader, DecodesSamplesInPiecesAndSeeksWithinTheData) {
    struct TCase {
        const char* What;
        int Bits;
        std::string Data;
        std::vector<float> Values;
    };
    // Four samples make two stereo frames. An 8-bit sample is (value - 128) / 128, so 64 gives
    // -0.5. A 16-bit one is little-endian and divided by 32768: bytes 0, 64 are 0x4000, which
    // gives 0.5.
    const TCase Cases[] = {
        {"8-bit unsigned", 8, Bytes({0, 128, 255, 64}), {-1.0f, 0.0f, 127 / 128.0f, -0.5f}},
        {"16-bit signed", 16, Bytes({0, -128, 0, 0, 0, 64, -1, 127}), {-1.0f, 0.0f, 0.5f, 32767 / 32768.0f}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.What);
        const std::string File =
            WavFile(WavChunk("fmt ", WavFormat(1, 2, 11025, c.Bits)) + WavChunk("data", c.Data));
        TWavReader Reader;
        ASSERT_TRUE(Reader.Open(File));
        ASSERT_EQ(Reader.Frames(), 2);
        // 9.0 lies outside the range of decoded samples, so a slot that still holds it was not
        // written.
        std::vector<float> Got(8, 9.0f);
        EXPECT_EQ(Reader.Read(Got.data(), 1), 1);
        // Read counts frames while the buffer counts floats, so one stereo frame moves the target
        // on by two.
        EXPECT_EQ(Reader.Read(Got.data() + 2, 5), 1); // only one frame is left
        EXPECT_EQ(Reader.Read(Got.data() + 4, 5), 0);
        EXPECT_EQ(std::vector<float>(Got.begin(), Got.begin() + 4), c.Values);
        EXPECT_EQ(Got[4], 9.0f); // nothing written past what was read

        // A seek before the start lands on the first frame, and one past the end leaves nothing to
        // read.
        Reader.Seek(-3);
        EXPECT_EQ(Reader.Read(Got.data(), 1), 1);
        EXPECT_EQ(Got[0], c.Values[0]);
        Reader.Seek(100);
        EXPECT_EQ(Reader.Read(Got.data(), 1), 0);
    }
}

} // namespace
