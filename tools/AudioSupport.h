#pragma once
// What the sound and music generators share: simple waveforms, a noise source that gives
// the same samples on every run, and the WAV and OGG encoders.
#include "ToolSupport.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ZorTools {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Noise from the program's linear congruential generator, so every run gives the same.
class TNoise {
public:
    double Next() {
        State = State * 134775813u + 1u;
        return (State >> 8) / double(1u << 24) * 2 - 1;
    }

private:
    uint32_t State = 1;
};

// One period of a waveform at phase P (0..1), from -1 to 1.
inline double Wave(const std::string& Kind, double P, TNoise& Noise) {
    P -= std::floor(P);
    if (Kind == "Sine")
        return std::sin(2 * kPi * P);
    if (Kind == "Square")
        return P < 0.5 ? 0.8 : -0.8;
    if (Kind == "Triangle")
        return P < 0.5 ? 4 * P - 1 : 3 - 4 * P;
    if (Kind == "Saw")
        return 2 * P - 1;
    if (Kind == "Noise")
        return Noise.Next();
    throw ERecipe("Wave=\"" + Kind + "\" is not Sine, Square, Triangle, Saw or Noise");
}

// A tone: its pitch glides from Freq to ToFreq, its loudness rises over Attack ms, then
// falls with the time constant Decay ms (none when 0) and fades out over Release ms.
struct TTone {
    std::string Kind = "Sine";
    double Freq = 440, ToFreq = 440, StartMs = 0, LengthMs = 100;
    double AttackMs = 2, DecayMs = 0, ReleaseMs = 10, Volume = 0.5;
};

inline TTone ReadTone(const TZorXMLTag& Tag) {
    TTone T;
    T.Kind = Text(Tag, "Wave", "Sine");
    T.Freq = Number(Tag, "Freq", 440);
    T.ToFreq = Number(Tag, "ToFreq", T.Freq);
    T.StartMs = Number(Tag, "Start", 0);
    T.LengthMs = RequiredNumber(Tag, "Length");
    T.AttackMs = Number(Tag, "Attack", 2);
    T.DecayMs = Number(Tag, "Decay", 0);
    T.ReleaseMs = Number(Tag, "Release", 10);
    T.Volume = Number(Tag, "Volume", 0.5);
    if (T.LengthMs <= 0 || T.LengthMs > 600000 || T.StartMs < 0 || T.Freq <= 0 || T.ToFreq <= 0)
        throw ERecipe("<" + Tag.Name +
                      "> needs a Length of 0..600000 ms, a Start of 0 or more and positive frequencies");
    return T;
}

// Adds the tone into Samples (mono, kSampleRate), growing it as needed.
inline void AddTone(std::vector<float>& Samples, const TTone& T, TNoise& Noise) {
    const size_t First = static_cast<size_t>(T.StartMs * kSampleRate / 1000);
    const size_t Count = static_cast<size_t>(T.LengthMs * kSampleRate / 1000);
    if (Samples.size() < First + Count)
        Samples.resize(First + Count, 0.0f);
    double Phase = 0;
    for (size_t I = 0; I < Count; ++I) {
        const double Ms = I * 1000.0 / kSampleRate;
        const double F = T.Freq + (T.ToFreq - T.Freq) * (I / double(Count));
        double Env = T.AttackMs > 0 ? std::min(1.0, Ms / T.AttackMs) : 1.0;
        if (T.DecayMs > 0)
            Env *= std::exp(-Ms / T.DecayMs);
        if (T.ReleaseMs > 0)
            Env *= std::min(1.0, (T.LengthMs - Ms) / T.ReleaseMs);
        Samples[First + I] += static_cast<float>(Wave(T.Kind, Phase, Noise) * Env * T.Volume);
        Phase += F / kSampleRate;
    }
}

inline void PutLE(std::string& Out, uint32_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I)
        Out += static_cast<char>((V >> (8 * I)) & 0xFF);
}

// 16-bit PCM WAV of one or more interleaved channels.
inline std::string EncodeWav(const std::vector<float>& Samples, int Channels) {
    std::string Out = "RIFF";
    const uint32_t DataBytes = static_cast<uint32_t>(Samples.size() * 2);
    PutLE(Out, 36 + DataBytes, 4);
    Out += "WAVEfmt ";
    PutLE(Out, 16, 4);
    PutLE(Out, 1, 2);
    PutLE(Out, Channels, 2);
    PutLE(Out, kSampleRate, 4);
    PutLE(Out, kSampleRate * Channels * 2, 4);
    PutLE(Out, Channels * 2, 2);
    PutLE(Out, 16, 2);
    Out += "data";
    PutLE(Out, DataBytes, 4);
    for (float S : Samples)
        PutLE(Out,
              static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(S, -1.0f, 1.0f) * 32767))),
              2);
    return Out;
}

// Ogg Vorbis of interleaved channels at a fixed quality and stream serial number, so the
// same samples always give the same bytes.
inline std::string EncodeOgg(const std::vector<float>& Samples, int Channels) {
    vorbis_info Info;
    vorbis_info_init(&Info);
    if (vorbis_encode_init_vbr(&Info, Channels, kSampleRate, 0.4f) != 0) {
        vorbis_info_clear(&Info);
        throw ERecipe("the OGG encoder cannot be set up");
    }
    vorbis_comment Comment;
    vorbis_comment_init(&Comment);
    vorbis_dsp_state Dsp;
    vorbis_block Block;
    vorbis_analysis_init(&Dsp, &Info);
    vorbis_block_init(&Dsp, &Block);
    ogg_stream_state Stream;
    ogg_stream_init(&Stream, 1);
    std::string Out;
    ogg_page Page;
    const auto Flush = [&](bool All) {
        while (All ? ogg_stream_flush(&Stream, &Page) : ogg_stream_pageout(&Stream, &Page)) {
            Out.append(reinterpret_cast<const char*>(Page.header), static_cast<size_t>(Page.header_len));
            Out.append(reinterpret_cast<const char*>(Page.body), static_cast<size_t>(Page.body_len));
        }
    };
    ogg_packet Header, CommentHeader, Codebook;
    vorbis_analysis_headerout(&Dsp, &Comment, &Header, &CommentHeader, &Codebook);
    ogg_stream_packetin(&Stream, &Header);
    ogg_stream_packetin(&Stream, &CommentHeader);
    ogg_stream_packetin(&Stream, &Codebook);
    Flush(true);

    const size_t Frames = Samples.size() / static_cast<size_t>(Channels);
    constexpr size_t kChunk = 4096;
    for (size_t Done = 0; Done <= Frames;) {
        const size_t N = std::min(kChunk, Frames - Done);
        if (N > 0) {
            float** Buffer = vorbis_analysis_buffer(&Dsp, static_cast<int>(N));
            for (size_t I = 0; I < N; ++I)
                for (int C = 0; C < Channels; ++C)
                    Buffer[C][I] = Samples[(Done + I) * Channels + C];
        }
        vorbis_analysis_wrote(&Dsp, static_cast<int>(N));
        while (vorbis_analysis_blockout(&Dsp, &Block) == 1) {
            vorbis_analysis(&Block, nullptr);
            vorbis_bitrate_addblock(&Block);
            ogg_packet Packet;
            while (vorbis_bitrate_flushpacket(&Dsp, &Packet)) {
                ogg_stream_packetin(&Stream, &Packet);
                Flush(false);
            }
        }
        if (N == 0)
            break;
        Done += N;
    }
    Flush(true);
    ogg_stream_clear(&Stream);
    vorbis_block_clear(&Block);
    vorbis_dsp_clear(&Dsp);
    vorbis_comment_clear(&Comment);
    vorbis_info_clear(&Info);
    return Out;
}

} // namespace ZorTools
