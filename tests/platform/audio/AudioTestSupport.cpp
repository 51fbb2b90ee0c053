/*
 * Builds small WAV, OGG and module files in memory and measures rendered samples, so the audio
 * tests need no sound files. The WAV helpers nest: samples become a data chunk, which joins a
 * format chunk inside the RIFF wrapper. EncodeOgg runs the libvorbis encoder and gathers its pages
 * into one string. The measures keep no state and give 0 for an empty input.
 */
#include "platform/audio/AudioTestSupport.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace {

// Writes the low byte first, as WAV needs on any host. Masking gives negative samples their two's
// complement form: -2 becomes FE FF.
void Put16(std::string& Out, int Value) {
    Out += static_cast<char>(Value & 0xFF);
    Out += static_cast<char>((Value >> 8) & 0xFF);
}

void Put32(std::string& Out, uint32_t Value) {
    for (int i = 0; i < 4; ++i) {
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
    }
}

// Copies the page at once, because its pointers lead into buffers of the ogg stream that later
// calls reuse.
void AppendPage(std::string& Out, const ogg_page& Page) {
    Out.append(reinterpret_cast<const char*>(Page.header), static_cast<size_t>(Page.header_len));
    Out.append(reinterpret_cast<const char*>(Page.body), static_cast<size_t>(Page.body_len));
}

} // namespace

// The size field leaves out the padding byte: the body "abc" gives size 3 but a chunk of 12 bytes.
std::string WavChunk(std::string_view Id, std::string_view Body) {
    std::string Out(Id);
    Put32(Out, static_cast<uint32_t>(Body.size()));
    Out += Body;
    if (Body.size() % 2 != 0) {
        Out += '\0';
    }
    return Out;
}

// The byte rate and frame size follow from the other values: 44100 Hz mono 16-bit gives 88200 and
// 2. Nothing is checked, so tests can also describe formats the mixer refuses.
std::string WavFormat(int Tag, int Channels, int Rate, int Bits) {
    std::string Out;
    Put16(Out, Tag);
    Put16(Out, Channels);
    Put32(Out, static_cast<uint32_t>(Rate));
    Put32(Out, static_cast<uint32_t>(Rate * Channels * Bits / 8));
    Put16(Out, Channels * Bits / 8);
    Put16(Out, Bits);
    return Out;
}

std::string WavFile(const std::string& Chunks) {
    std::string Out = "RIFF";
    // The 4 counts the "WAVE" tag; the first eight bytes of the file are not part of this size.
    Put32(Out, static_cast<uint32_t>(Chunks.size() + 4));
    return Out + "WAVE" + Chunks;
}

// Bits must be 8 or 16. 8-bit WAV samples are unsigned around 128, so 0.5 becomes 192; in 16 bits
// it becomes 16384. Format tag 1 means PCM.
std::string MakeWav(int Rate, int Channels, int Bits, const std::vector<float>& Samples) {
    std::string Data;
    for (const float Value : Samples) {
        const float Clamped = std::clamp(Value, -1.0f, 1.0f);
        if (Bits == 8) {
            Data +=
                static_cast<char>(std::clamp(static_cast<int>(std::lround(Clamped * 128.0f)) + 128, 0, 255));
        } else {
            Put16(Data, std::clamp(static_cast<int>(std::lround(Clamped * 32768.0f)), -32768, 32767));
        }
    }
    return WavFile(WavChunk("fmt ", WavFormat(1, Channels, Rate, Bits)) + WavChunk("data", Data));
}

// The wave starts at zero and rises. The buffer starts out silent and only the first channel is
// written.
std::vector<float> Sine(double Hz, double Amplitude, int Rate, int Frames, int Channels) {
    std::vector<float> Out(static_cast<size_t>(Frames) * static_cast<size_t>(Channels), 0.0f);
    for (int i = 0; i < Frames; ++i) {
        Out[static_cast<size_t>(i) * static_cast<size_t>(Channels)] =
            static_cast<float>(Amplitude * std::sin(2 * std::numbers::pi * Hz * i / Rate));
    }
    return Out;
}

// Follows the order libvorbis needs: set up, write three headers, feed samples, signal the end,
// flush, clear. Throws if the encoder rejects the channels and rate.
std::string EncodeOgg(const std::vector<float>& Samples, int Channels, int Rate, int Serial) {
    vorbis_info Info;
    vorbis_info_init(&Info);
    if (vorbis_encode_init_vbr(&Info, Channels, Rate, 0.6f) != 0) {
        vorbis_info_clear(&Info);
        throw std::runtime_error("vorbis encoder refused the format");
    }
    vorbis_comment Comment;
    vorbis_comment_init(&Comment);
    vorbis_dsp_state Dsp;
    vorbis_analysis_init(&Dsp, &Info);
    vorbis_block Block;
    vorbis_block_init(&Dsp, &Block);
    ogg_stream_state Stream;
    ogg_stream_init(&Stream, Serial);

    std::string Out;
    ogg_page Page;
    ogg_packet Header, CommentHeader, Books;
    vorbis_analysis_headerout(&Dsp, &Comment, &Header, &CommentHeader, &Books);
    ogg_stream_packetin(&Stream, &Header);
    ogg_stream_packetin(&Stream, &CommentHeader);
    ogg_stream_packetin(&Stream, &Books);
    // Flushing ends the header pages here, since Vorbis audio must begin on a fresh page.
    while (ogg_stream_flush(&Stream, &Page) != 0) {
        AppendPage(Out, Page);
    }

    // Moves everything the encoder has ready into Out. Packets come from the bitrate manager,
    // which is why vorbis_analysis gets no packet of its own. Only full pages leave here; the rest
    // waits in the stream.
    const auto Drain = [&] {
        while (vorbis_analysis_blockout(&Dsp, &Block) == 1) {
            vorbis_analysis(&Block, nullptr);
            vorbis_bitrate_addblock(&Block);
            ogg_packet Packet;
            while (vorbis_bitrate_flushpacket(&Dsp, &Packet) != 0) {
                ogg_stream_packetin(&Stream, &Packet);
                while (ogg_stream_pageout(&Stream, &Page) != 0) {
                    AppendPage(Out, Page);
                }
            }
        }
    };
    const size_t Frames = Samples.size() / static_cast<size_t>(Channels);
    // Feeds blocks of up to 1024 frames: 4410 frames go in as four full blocks and one of 314. The
    // encoder wants one array per channel, so the samples are separated on the way.
    for (size_t First = 0; First < Frames; First += 1024) {
        const size_t Count = std::min<size_t>(1024, Frames - First);
        float** Buffer = vorbis_analysis_buffer(&Dsp, static_cast<int>(Count));
        for (size_t i = 0; i < Count; ++i) {
            for (int c = 0; c < Channels; ++c) {
                Buffer[c][i] = Samples[(First + i) * static_cast<size_t>(Channels) + static_cast<size_t>(c)];
            }
        }
        vorbis_analysis_wrote(&Dsp, static_cast<int>(Count));
        Drain();
    }
    // Writing zero frames marks the end, so the encoder can finish its last blocks and record the
    // exact length. The tests that check end positions depend on that.
    vorbis_analysis_wrote(&Dsp, 0);
    Drain();
    while (ogg_stream_flush(&Stream, &Page) != 0) {
        AppendPage(Out, Page);
    }

    // The info goes last because the encoder state refers to it.
    ogg_stream_clear(&Stream);
    vorbis_block_clear(&Block);
    vorbis_dsp_clear(&Dsp);
    vorbis_comment_clear(&Comment);
    vorbis_info_clear(&Info);
    return Out;
}

// The 1084-byte header is followed by one 1024-byte pattern and 64 bytes of sample data, 2172
// bytes in all. Bytes left at zero are valid defaults, such as empty samples.
std::string MakeModule() {
    std::string Mod(1084, '\0');
    std::memcpy(Mod.data(), "test tune", 9);
    // Sample 1: 64 bytes, full volume, looped over its whole length (sizes in 16-bit words, big-endian).
    const size_t Sample = 20;
    std::memcpy(Mod.data() + Sample, "square", 6);
    Mod[Sample + 23] = 32; // length
    Mod[Sample + 25] = 64; // volume
    Mod[Sample + 29] = 32; // loop length
    Mod[950] = 1;          // one position in the order list, playing pattern 0
    Mod[951] = 127;
    std::memcpy(Mod.data() + 1080, "M.K.", 4);
    // Pattern 0: row 0, channel 1 plays sample 1 at period 428; the other rows are empty.
    std::string Pattern(64 * 4 * 4, '\0');
    // The first two bytes hold the period, 0x1AC = 428, and the high half of the third holds the
    // low digit of the sample number.
    Pattern[0] = 0x01;
    Pattern[1] = static_cast<char>(0xAC);
    Pattern[2] = 0x10;
    Mod += Pattern;
    // Samples are signed bytes: 32 at +64, then 32 at -64, one period of the square wave.
    Mod += std::string(32, static_cast<char>(0x40));
    Mod += std::string(32, static_cast<char>(0xC0));
    return Mod;
}

// Which must be 0 or 1. Returns fewer than Frames samples if the mix ends first.
std::vector<float> Channel(const std::vector<float>& Interleaved, int Which, size_t FirstFrame,
                           size_t Frames) {
    std::vector<float> Out;
    for (size_t i = FirstFrame; i < FirstFrame + Frames && 2 * i + 1 < Interleaved.size(); ++i) {
        Out.push_back(Interleaved[2 * i + static_cast<size_t>(Which)]);
    }
    return Out;
}

// Correlates the samples with a cosine and a sine, so the phase of the tone does not matter. For
// 4400 samples of a 0.5 sine the sine sum is 1100, and 2 * 1100 / 4400 gives 0.5. The window
// should hold whole periods, or other tones leak into the result.
double Amplitude(const std::vector<float>& Samples, double Hz, int Rate) {
    double Re = 0;
    double Im = 0;
    for (size_t i = 0; i < Samples.size(); ++i) {
        const double Angle = 2 * std::numbers::pi * Hz * static_cast<double>(i) / Rate;
        Re += Samples[i] * std::cos(Angle);
        Im += Samples[i] * std::sin(Angle);
    }
    return Samples.empty() ? 0 : 2 * std::hypot(Re, Im) / static_cast<double>(Samples.size());
}

double Rms(const std::vector<float>& Samples) {
    double Sum = 0;
    for (const float Value : Samples) {
        Sum += static_cast<double>(Value) * Value;
    }
    return Samples.empty() ? 0 : std::sqrt(Sum / static_cast<double>(Samples.size()));
}

double Peak(const std::vector<float>& Samples) {
    double Most = 0;
    for (const float Value : Samples) {
        Most = std::max(Most, static_cast<double>(std::fabs(Value)));
    }
    return Most;
}
