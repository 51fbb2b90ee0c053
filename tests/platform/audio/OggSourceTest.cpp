#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/SoundSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kTone = 441;      // every link holds this tone
constexpr double kSeconds = 0.2;   // each link's length
constexpr double kAmplitude = 0.5; // and its loudness

TAudioBytes Shared(std::string Bytes) {
    return std::make_shared<const std::string>(std::move(Bytes));
}

// A chained mono stream: one link of the tone for each rate, each link kSeconds long.
std::string ChainedOgg(const std::vector<int>& Rates) {
    std::string Chain;
    int Serial = 1;
    for (const int Rate : Rates) {
        const int Frames = static_cast<int>(std::lround(Rate * kSeconds));
        Chain += EncodeOgg(Sine(kTone, kAmplitude, Rate, Frames), 1, Rate, Serial++);
    }
    return Chain;
}

// Upward crossings of the wave through zero, with a margin against noise near zero.
int RisingCrossings(const std::vector<float>& Samples) {
    int Count = 0;
    bool Low = false;
    for (const float S : Samples) {
        if (S < -0.1f) {
            Low = true;
        } else if (S > 0.1f && Low) {
            Low = false;
            ++Count;
        }
    }
    return Count;
}

// Up to Frames frames of a mono source from where it stands, read in blocks as the mixer
// reads them (a read may give fewer frames than asked for).
std::vector<float> ReadFrames(ISoundSource& Source, size_t Frames) {
    std::vector<float> All;
    std::vector<float> Block(1024);
    while (All.size() < Frames) {
        const int Got =
            Source.Read(Block.data(), static_cast<int>(std::min<size_t>(1024, Frames - All.size())));
        if (Got <= 0) {
            break;
        }
        All.insert(All.end(), Block.begin(), Block.begin() + Got);
    }
    return All;
}

// Each link, cut from the output at the first link's rate, lasts kSeconds and holds the
// tone at its own pitch.
void ExpectEachLinkAtItsPitch(const std::vector<float>& Out, size_t Links, int Rate) {
    const auto LinkFrames = static_cast<size_t>(std::lround(Rate * kSeconds));
    for (size_t L = 0; L < Links; ++L) {
        SCOPED_TRACE("link " + std::to_string(L));
        ASSERT_GE(Out.size(), (L + 1) * LinkFrames);
        const std::vector<float> Link(Out.begin() + static_cast<ptrdiff_t>(L * LinkFrames),
                                      Out.begin() + static_cast<ptrdiff_t>((L + 1) * LinkFrames));
        EXPECT_NEAR(RisingCrossings(Link), kTone * kSeconds, 2.0);
        EXPECT_NEAR(Amplitude(Link, kTone, Rate), kAmplitude, 0.05);
    }
}

TEST(OggSource, ResamplesEachLinkOfAChainFromItsOwnRate) {
    const std::vector<std::vector<int>> Cases = {
        {44100, 22050},
        {44100, 22050, 48000},
        {22050, 44100},
        {44100, 44100},
    };
    for (const std::vector<int>& Rates : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Rates));
        const auto Source = OpenOggSource(Shared(ChainedOgg(Rates)));
        ASSERT_NE(Source, nullptr);
        // The whole chain plays at the first link's rate.
        const int Rate = Rates[0];
        EXPECT_EQ(Source->Rate(), Rate);
        EXPECT_EQ(Source->Channels(), 1);
        const int64_t Length = static_cast<int64_t>(Rates.size()) * std::lround(Rate * kSeconds);
        EXPECT_EQ(Source->Frames(), Length);
        const std::vector<float> Out = ReadFrames(*Source, SIZE_MAX);
        EXPECT_EQ(static_cast<int64_t>(Out.size()), Length);
        ExpectEachLinkAtItsPitch(Out, Rates.size(), Rate);

        // A seek lands where reading from the start would be, in any link.
        for (const int64_t Frame : {int64_t{0}, int64_t{3000}, Length / 2, Length / 2 + 1, Length - 700}) {
            SCOPED_TRACE(Frame);
            Source->Seek(Frame);
            const std::vector<float> After = ReadFrames(*Source, 500);
            ASSERT_EQ(After.size(), 500u);
            for (size_t i = 0; i < After.size(); ++i) {
                ASSERT_NEAR(After[i], Out[static_cast<size_t>(Frame) + i], 1e-3) << "frame " << i;
            }
        }
        Source->Seek(Length);
        float Rest[16];
        EXPECT_EQ(Source->Read(Rest, 16), 0);
    }
}

TEST(OggSource, AChainWithARateChangePlaysEachLinkAtItsOwnSpeedInTheMix) {
    // A 44.1 kHz link then a 22.05 kHz link, heard through the mixer at 44.1 kHz.
    constexpr int kRate = 44100;
    TAudioMixer Mixer(kRate);
    const TAudioHandle Chain = Mixer.CreateStream(Shared(ChainedOgg({44100, 22050})));
    ASSERT_NE(Chain, 0u);
    Mixer.Play(Chain, false); // read from where the newly opened stream stands
    std::vector<float> Mix(2 * 20000);
    Mixer.Render(Mix.data(), 20000);
    const std::vector<float> Left = Channel(Mix, 0, 0, 20000);
    ExpectEachLinkAtItsPitch(Left, 2, kRate);
    size_t LastHeard = 0;
    for (size_t i = 0; i < Left.size(); ++i) {
        if (std::fabs(Left[i]) > 0.01f) {
            LastHeard = i;
        }
    }
    EXPECT_NEAR(static_cast<double>(LastHeard), 2 * kRate * kSeconds, 10.0);
    EXPECT_FALSE(Mixer.IsPlaying(Chain));
    EXPECT_EQ(Mixer.Position(Chain), static_cast<uint64_t>(2 * kRate * kSeconds) * 2); // 16-bit mono bytes
}

TEST(OggSource, AMonoLinkAfterAStereoLinkSoundsOnBothSides) {
    // A stereo link with the tone on the left only, then a mono link of the tone.
    constexpr int kRate = 44100;
    const int Frames = static_cast<int>(kRate * kSeconds);
    const std::string Chain = EncodeOgg(Sine(kTone, kAmplitude, kRate, Frames, 2), 2, kRate, 1) +
                              EncodeOgg(Sine(kTone, kAmplitude, kRate, Frames, 1), 1, kRate, 2);
    TAudioMixer Mixer(kRate);
    const TAudioHandle Stream = Mixer.CreateStream(Shared(Chain));
    ASSERT_NE(Stream, 0u);
    Mixer.Play(Stream, false);
    std::vector<float> Mix(2 * static_cast<size_t>(2 * Frames));
    Mixer.Render(Mix.data(), 2 * Frames);
    const auto Link = static_cast<size_t>(Frames);
    // Whole periods of the tone, away from the links' edges.
    const size_t Skip = 400;
    const size_t Length = 4400;
    EXPECT_NEAR(Amplitude(Channel(Mix, 0, Skip, Length), kTone, kRate), kAmplitude, 0.05);
    EXPECT_NEAR(Amplitude(Channel(Mix, 1, Skip, Length), kTone, kRate), 0.0, 0.01);
    for (const int Side : {0, 1}) {
        SCOPED_TRACE(Side);
        EXPECT_NEAR(Amplitude(Channel(Mix, Side, Link + Skip, Length), kTone, kRate), kAmplitude, 0.05);
    }
}

} // namespace
