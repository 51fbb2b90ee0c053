/*
 * Feeds sounds built in memory to a TAudioMixer and checks the interleaved stereo samples it
 * renders. A typical test gets a handle for a WAV, OGG or module, plays it, renders a number of
 * frames, then measures amplitude, peak or exact values. Rendering is what moves playback on, so
 * each call carries on where the last one on that mixer stopped, and adding or removing a render
 * shifts every later expectation. Renders of 441 frames after a stop or free let the fade run out
 * before the next measurement.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// At this rate a 441 Hz tone has a period of exactly 100 frames, and 441 frames last 10 ms. The
// window lengths below rely on both.
constexpr int kRate = 44100;

// Each call makes a new shared object, even for equal text. The read-ahead test uses this to tell
// the same bytes from a copy of them.
TAudioBytes Shared(std::string Bytes) {
    return std::make_shared<const std::string>(std::move(Bytes));
}

// Frames counts stereo pairs, so the buffer holds twice as many floats: left at 2 * i, right at 2
// * i + 1.
std::vector<float> Render(TAudioMixer& Mixer, int Frames) {
    std::vector<float> Out(2 * static_cast<size_t>(Frames));
    Mixer.Render(Out.data(), Frames);
    return Out;
}

// What a 16-bit file holds for each sample.
std::vector<float> As16Bit(const std::vector<float>& Samples) {
    // Rounds to the nearest 1/32768, as MakeWav does: 0.1 becomes 3277 / 32768. There is no clamp
    // here, so samples must stay below full scale; MakeWav would store 1.0 as 32767.
    std::vector<float> Out;
    for (const float Value : Samples) {
        Out.push_back(static_cast<float>(std::lround(Value * 32768.0f)) / 32768.0f);
    }
    return Out;
}

// A saw-tooth whose samples all differ within each period, so a frame shows where it came from.
std::vector<float> Saw(int Frames) {
    // Values run from -0.5 to 0.4975 in steps of 0.0025, far coarser than a 16-bit step, so they
    // stay distinct after rounding. Frames 400 apart are equal: 100 and 500 both hold -0.25.
    std::vector<float> Out;
    for (int i = 0; i < Frames; ++i) {
        Out.push_back(static_cast<float>(i % 400 - 200) / 400.0f);
    }
    return Out;
}

// Neither stream loops, so the test must stay within their one second: three phases of 441 + 8800
// frames use 27723 of 44100. A longer phase could end a stream by itself and pass for a stop.
TEST(AudioMixer, MixesStreamsAtTheirVolumesAndStoppedChannelsFallSilent) {
    TAudioMixer Mixer(kRate);
    const TAudioHandle Wav = Mixer.CreateStream(Shared(MakeWav(kRate, 1, 16, Sine(441, 0.5, kRate, kRate))));
    const TAudioHandle Ogg = Mixer.CreateStream(Shared(EncodeOgg(Sine(1102.5, 0.4, kRate, kRate), 1, kRate)));
    ASSERT_NE(Wav, 0u);
    ASSERT_NE(Ogg, 0u);
    ASSERT_NE(Wav, Ogg);
    Mixer.SetVolume(Wav, 50);
    Mixer.SetVolume(Ogg, 100);
    ASSERT_TRUE(Mixer.Play(Wav, true));
    ASSERT_TRUE(Mixer.Play(Ogg, true));

    // 4400 frames hold whole periods of both tones, so each is measured apart from the other.
    struct TPhase {
        const char* What;
        TAudioHandle Stopped;
        double Wav441;
        double Ogg1102;
    };
    // Stops add up from row to row, so the order matters. The first row stops handle 0, which
    // names no channel and leaves both playing. Volume 50 turns the WAV's 0.5 into 0.25, while the
    // OGG keeps its 0.4.
    const TPhase Phases[] = {
        {"both playing", 0, 0.25, 0.4},
        {"ogg stopped", Ogg, 0.25, 0.0},
        {"both stopped", Wav, 0.0, 0.0},
    };
    for (const TPhase& p : Phases) {
        SCOPED_TRACE(p.What);
        Mixer.Stop(p.Stopped);
        Render(Mixer, 441); // a stopped channel fades out within a few milliseconds
        const std::vector<float> Mix = Render(Mixer, 8800);
        for (const int Side : {0, 1}) {
            // Measures the second half of the render: 4400 frames are 44 periods of 441 Hz and 110
            // periods of 1102.5 Hz.
            const std::vector<float> Heard = Channel(Mix, Side, 4400, 4400);
            EXPECT_NEAR(Amplitude(Heard, 441, kRate), p.Wav441, 0.01);
            EXPECT_NEAR(Amplitude(Heard, 1102.5, kRate), p.Ogg1102, 0.02);
        }
        if (p.Wav441 == 0 && p.Ogg1102 == 0) {
            EXPECT_EQ(Peak(Mix), 0.0);
        }
    }
    EXPECT_FALSE(Mixer.IsPlaying(Ogg));
    EXPECT_FALSE(Mixer.IsPlaying(Wav));
}

// Two mixers play the same song, one after PrepareModule and one without it, and must agree sample
// for sample. Bytes that failed to parse when read ahead must still give handle 0 when loaded,
// both through the same pointer and through a copy.
TEST(AudioMixer, AModuleReadAheadPlaysAsOneReadWhenLoaded) {
    const TAudioBytes Song = Shared(MakeModule());
    const TAudioBytes Damaged = Shared("neither a sound nor a module");
    TAudioMixer Direct(kRate);
    TAudioMixer Ahead(kRate);
    // Read ahead: the same bytes and settings; other settings or other bytes holding the
    // same text are read when loaded.
    Ahead.PrepareModule(Song, false, true);
    Ahead.PrepareModule(Damaged, true, true);
    Ahead.PrepareModule(Song, true, true);
    Ahead.PrepareModule(Shared(MakeModule()), false, false);
    EXPECT_EQ(Ahead.LoadModule(Damaged, true, true), 0u);
    EXPECT_EQ(Ahead.LoadModule(Shared(*Damaged), true, true), 0u);
    for (const bool Loop : {false, true}) {
        SCOPED_TRACE(Loop);
        const TAudioHandle Mine = Ahead.LoadModule(Song, Loop, true);
        const TAudioHandle Theirs = Direct.LoadModule(Song, Loop, true);
        ASSERT_NE(Mine, 0u);
        ASSERT_NE(Theirs, 0u);
        Ahead.Play(Mine, true);
        Direct.Play(Theirs, true);
        EXPECT_EQ(Render(Ahead, 4410), Render(Direct, 4410));
        EXPECT_EQ(Ahead.Position(Mine), Direct.Position(Theirs));
        Ahead.Free(Mine);
        Direct.Free(Theirs);
        // Lets the freed channels fade out in both mixers, so that no tail of this round mixes
        // into the next.
        Render(Ahead, 441);
        Render(Direct, 441);
    }
}

// Volume is checked as a ratio of two loudness readings, because the module's absolute level
// depends on how it is rendered. Volume 25 should give a quarter of the full reading.
TEST(AudioMixer, PlaysAModuleLoopedAtItsVolume) {
    TAudioMixer Mixer(kRate);
    const TAudioHandle Module = Mixer.LoadModule(Shared(MakeModule()), true, true);
    ASSERT_NE(Module, 0u);
    Mixer.Play(Module, true);
    const double Full = Rms(Render(Mixer, 8820));
    EXPECT_GT(Full, 0.02);

    Mixer.SetVolume(Module, 25);
    // Restarts the song so that both readings cover the same opening 0.2 seconds; a later passage
    // could differ in loudness by itself.
    Mixer.Play(Module, true);
    EXPECT_NEAR(Rms(Render(Mixer, 8820)) / Full, 0.25, 0.03);

    // The song lasts under eight seconds; looped, it still plays after ten.
    for (int i = 0; i < 50; ++i) {
        Render(Mixer, 8820);
    }
    EXPECT_TRUE(Mixer.IsPlaying(Module));
    EXPECT_GT(Rms(Render(Mixer, 8820)), 0.0);

    Mixer.Stop(Module);
    EXPECT_FALSE(Mixer.IsPlaying(Module));
    Render(Mixer, 441);
    EXPECT_EQ(Peak(Render(Mixer, 4410)), 0.0);
}

// With equal rates there is nothing to resample, so each output frame must be the stored sample
// times the volume. The volume is set before Play and must hold from the very first frame, with no
// ramp up to it.
TEST(AudioMixer, AStreamAtTheMixRatePlaysItsSamplesExactlyAndEnds) {
    TAudioMixer Mixer(kRate);
    const std::vector<float> Samples = Saw(1000);
    const TAudioHandle Wav = Mixer.CreateStream(Shared(MakeWav(kRate, 1, 16, Samples)));
    Mixer.SetVolume(Wav, 50);
    Mixer.Play(Wav, false);
    const std::vector<float> Mix = Render(Mixer, 1200);
    const std::vector<float> Expected = As16Bit(Samples);
    for (size_t i = 0; i < 1200; ++i) {
        const float Want = i < 1000 ? Expected[i] * 0.5f : 0.0f;
        ASSERT_FLOAT_EQ(Mix[2 * i], Want) << "frame " << i;
        ASSERT_FLOAT_EQ(Mix[2 * i + 1], Want) << "frame " << i;
    }
    EXPECT_FALSE(Mixer.IsPlaying(Wav));
    EXPECT_EQ(Mixer.Position(Wav), 2000u); // its end, in 16-bit mono bytes
}

// Each sound lasts a tenth of a second in its own rate, so it should fill about 4410 frames of the
// mix whatever its format. For 11025 Hz the division gives 1102 frames, which become 4408, hence
// the tolerance of 6.
TEST(AudioMixer, BringsOtherRatesAndLayoutsToTheMixRate) {
    struct TCase {
        const char* What;
        int Rate;
        int Channels;
        int Bits;
    };
    const TCase Cases[] = {
        {"22050 Hz mono 16-bit", 22050, 1, 16},
        {"11025 Hz stereo 8-bit", 11025, 2, 8},
        {"48000 Hz stereo 16-bit", 48000, 2, 16},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.What);
        const int Frames = c.Rate / 10;
        TAudioMixer Mixer(kRate);
        const TAudioHandle Wav = Mixer.CreateStream(
            Shared(MakeWav(c.Rate, c.Channels, c.Bits, Sine(441, 0.5, c.Rate, Frames, c.Channels))));
        ASSERT_NE(Wav, 0u);
        Mixer.Play(Wav, true);
        const std::vector<float> Mix = Render(Mixer, 6000);
        EXPECT_NEAR(Amplitude(Channel(Mix, 0, 0, 4400), 441, kRate), 0.5, 0.02);
        // A mono stream sounds on both sides; a stereo one keeps its silent right channel.
        EXPECT_NEAR(Amplitude(Channel(Mix, 1, 0, 4400), 441, kRate), c.Channels == 1 ? 0.5 : 0.0, 0.02);
        // Looks at the left side only, since the stereo cases are silent on the right.
        size_t LastHeard = 0;
        for (size_t i = 0; i < 6000; ++i) {
            if (Mix[2 * i] != 0.0f) {
                LastHeard = i;
            }
        }
        EXPECT_NEAR(static_cast<double>(LastHeard), 4410.0, 6.0); // a tenth of a second at the mix rate
        EXPECT_FALSE(Mixer.IsPlaying(Wav));
        // Positions count two bytes for each sample even when the file holds 8-bit ones: 1102
        // stereo frames end at 4408.
        EXPECT_EQ(Mixer.Position(Wav), static_cast<uint64_t>(Frames) * c.Channels * 2);
    }
}

// One channel goes through the whole sequence, and each step starts from the frame the previous
// one left. The saw-tooth shows which frame is heard, so a resume that is off by one frame fails.
TEST(AudioMixer, LoopsStopsResumesRestartsAndPauses) {
    TAudioMixer Mixer(kRate);
    const std::vector<float> Expected = As16Bit(Saw(1000));
    const TAudioHandle Wav = Mixer.CreateStream(Shared(MakeWav(kRate, 1, 16, Saw(1000))));
    // Hearing a frame also consumes it: the position goes from 1000 to 1002 bytes after the first
    // call.
    const auto FirstHeard = [&] { return Render(Mixer, 1)[0]; };

    Mixer.SetLoop(Wav, true);
    Mixer.Play(Wav, true);
    Render(Mixer, 2500);
    EXPECT_TRUE(Mixer.IsPlaying(Wav));
    EXPECT_EQ(Mixer.Position(Wav), 1000u); // frame 500 of the third round

    Mixer.Stop(Wav);
    EXPECT_FALSE(Mixer.IsPlaying(Wav));
    // A stopped channel fades out within a few milliseconds, then is silent.
    EXPECT_GT(Peak(Render(Mixer, 441)), 0.0);
    EXPECT_EQ(Peak(Render(Mixer, 100)), 0.0);
    // The fade-out does not count as progress. If it moved the position, the resume below would
    // skip part of the sound.
    EXPECT_EQ(Mixer.Position(Wav), 1000u);
    Mixer.Play(Wav, false); // resumes where it stopped
    EXPECT_FLOAT_EQ(FirstHeard(), Expected[500]);

    Mixer.Pause();
    EXPECT_EQ(Peak(Render(Mixer, 100)), 0.0);
    EXPECT_EQ(Mixer.Position(Wav), 1002u);
    Mixer.Start();
    EXPECT_FLOAT_EQ(FirstHeard(), Expected[501]);

    Mixer.Play(Wav, true); // from the start
    EXPECT_FLOAT_EQ(FirstHeard(), Expected[0]);

    Mixer.SetLoop(Wav, false);
    // The restart has already played frame 0, so the remaining 999 frames end within this render
    // and the rest is silence.
    Render(Mixer, 1200);
    EXPECT_FALSE(Mixer.IsPlaying(Wav));
    Mixer.Play(Wav, false); // a stream at its end starts over
    EXPECT_FLOAT_EQ(FirstHeard(), Expected[0]);
    EXPECT_TRUE(Mixer.IsPlaying(Wav));
}

// Handles from files must behave like those from memory. Both sounds last 4410 frames at the mix
// rate, so rendering 4400 and then 200 frames runs past their ends. The end positions count 16-bit
// samples: 4 bytes for each stereo frame of the OGG, 2 for each mono frame of the 8-bit WAV.
TEST(AudioMixer, PlaysStreamsFromFiles) {
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("zor_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    struct TCase {
        const char* Name;
        std::string Bytes;
        uint64_t EndPosition;
    };
    const TCase Cases[] = {
        {"tone.ogg", EncodeOgg(Sine(441, 0.5, kRate, 4410, 2), 2, kRate), 4410 * 4},
        {"tone.wav", MakeWav(22050, 1, 8, Sine(441, 0.5, 22050, 2205)), 2205 * 2},
    };
    TAudioMixer Mixer(kRate);
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the mixer opens the file.
        std::ofstream(Folder / c.Name, std::ios::binary) << c.Bytes;
        // The engine joins folders and names with a backslash.
        const TAudioHandle Stream = Mixer.CreateStreamFromFile(Folder.string() + "\\" + c.Name);
        ASSERT_NE(Stream, 0u);
        Mixer.Play(Stream, true);
        EXPECT_NEAR(Amplitude(Channel(Render(Mixer, 4400), 0, 0, 4400), 441, kRate), 0.5, 0.03);
        Render(Mixer, 200);
        EXPECT_FALSE(Mixer.IsPlaying(Stream));
        EXPECT_EQ(Mixer.Position(Stream), c.EndPosition);
    }
    std::filesystem::remove_all(Folder);
    // The folder is gone by now, so this checks that a missing file gives handle 0.
    EXPECT_EQ(Mixer.CreateStreamFromFile(Folder.string() + "/tone.ogg"), 0u);
}

// Creation reports failure as handle 0, and calls on a handle that names no channel must do
// nothing: Play returns false, Position returns 0 and the mix stays silent.
TEST(AudioMixer, RefusesWhatItCannotPlayAndIgnoresHandlesThatNameNothing) {
    const std::string Ogg = EncodeOgg(Sine(441, 0.5, kRate, 4410), 1, kRate);
    // The 24-bit case carries three bytes, one whole mono frame, so it is the sample size that is
    // refused and not a broken frame. The cut OGG is too short to hold the three Vorbis headers.
    const struct {
        const char* What;
        TAudioBytes Bytes;
    } Refused[] = {
        {"nothing", nullptr},
        {"empty", Shared("")},
        {"text", Shared("neither a sound nor a module, only text")},
        {"a WAV of 24-bit samples",
         Shared(WavFile(WavChunk("fmt ", WavFormat(1, 1, kRate, 24)) + WavChunk("data", "abc")))},
        {"OGG pages without a Vorbis stream", Shared("OggS" + std::string(200, 'x'))},
        {"the first pages of an OGG", Shared(Ogg.substr(0, 60))},
    };
    TAudioMixer Mixer(kRate);
    for (const auto& c : Refused) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Mixer.CreateStream(c.Bytes), 0u);
    }
    EXPECT_EQ(Mixer.LoadModule(nullptr, true, true), 0u);
    EXPECT_EQ(Mixer.LoadModule(Shared(""), true, true), 0u);
    EXPECT_EQ(Mixer.LoadModule(Shared("neither a sound nor a module"), true, true), 0u);

    const TAudioHandle Freed = Mixer.CreateStream(Shared(Ogg));
    ASSERT_NE(Freed, 0u);
    Mixer.Play(Freed, true);
    // Freed before anything was rendered, so there is no sound to fade and the last check can
    // expect exact silence.
    Mixer.Free(Freed);
    for (const TAudioHandle Handle : {TAudioHandle{0}, Freed, TAudioHandle{12345}}) {
        SCOPED_TRACE(Handle);
        EXPECT_FALSE(Mixer.Play(Handle, true));
        Mixer.Stop(Handle);
        Mixer.SetVolume(Handle, 50);
        Mixer.SetLoop(Handle, true);
        Mixer.Free(Handle);
        EXPECT_FALSE(Mixer.IsPlaying(Handle));
        EXPECT_EQ(Mixer.Position(Handle), 0u);
    }
    EXPECT_EQ(Peak(Render(Mixer, 1000)), 0.0);
}

// The largest change from one sample to the next in one side of a stereo mix.
float LargestStep(const std::vector<float>& Mix, int Side) {
    float Largest = 0;
    for (size_t i = 2 + static_cast<size_t>(Side); i < Mix.size(); i += 2) {
        Largest = std::max(Largest, std::fabs(Mix[i] - Mix[i - 2]));
    }
    return Largest;
}

// A looping 441 Hz sine at Amplitude: whole periods, so the loop has no seam.
TAudioHandle LoopedSine(TAudioMixer& Mixer, double Amplitude, double Hz = 441) {
    const TAudioHandle Sine441 =
        Mixer.CreateStream(Shared(MakeWav(kRate, 1, 16, Sine(Hz, Amplitude, kRate, kRate))));
    Mixer.SetLoop(Sine441, true);
    return Sine441;
}

// A sudden change of level is heard as a click, which shows as a large step between neighbouring
// samples. The tone's own largest step is about 0.0314, so no step may pass about 0.0414.
TEST(AudioMixer, VolumeStepsStopsAndClosingMoveNoFasterThanTheSoundItself) {
    constexpr double kAmplitude = 0.5;
    // The sine's own largest step, and what a few milliseconds of ramp may add to it.
    const double Own = kAmplitude * 2 * 3.14159265358979 * 441 / kRate;
    const float Allowed = static_cast<float>(Own + 0.01);
    struct TCase {
        const char* What;
        // A plain function pointer, so the lambdas in the table can't capture and get the mixer
        // and handle as arguments.
        void (*Change)(TAudioMixer&, TAudioHandle);
        bool SilentAfter;
    };
    const TCase Cases[] = {
        {"volume 0 to 100", [](TAudioMixer& M, TAudioHandle H) { M.SetVolume(H, 100); }, false},
        {"volume 100 to 0", [](TAudioMixer& M, TAudioHandle H) { M.SetVolume(H, 0); }, true},
        {"stop", [](TAudioMixer& M, TAudioHandle H) { M.Stop(H); }, true},
        {"free", [](TAudioMixer& M, TAudioHandle H) { M.Free(H); }, true},
        {"the device closes", [](TAudioMixer& M, TAudioHandle) { M.FadeOut(); }, true},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.What);
        TAudioMixer Mixer(kRate);
        const TAudioHandle Tone = LoopedSine(Mixer, kAmplitude);
        // The starting volume is chosen by the case's text, so that text must match the first row
        // of the table exactly.
        const bool FromSilence = std::string(c.What) == "volume 0 to 100";
        Mixer.SetVolume(Tone, FromSilence ? 0 : 100);
        Mixer.Play(Tone, true);
        // The change falls between two samples of a steep part of the wave.
        std::vector<float> Mix = Render(Mixer, 1000);
        c.Change(Mixer, Tone);
        const std::vector<float> After = Render(Mixer, 2000);
        // Joins both renders so that the step across the moment of change is measured too.
        Mix.insert(Mix.end(), After.begin(), After.end());
        for (const int Side : {0, 1}) {
            EXPECT_LE(LargestStep(Mix, Side), Allowed) << "side " << Side;
        }
        // Within a few milliseconds the change is complete.
        const std::vector<float> Settled = Channel(Mix, 0, 1000 + 441, 1000);
        EXPECT_NEAR(Peak(Settled), c.SilentAfter ? 0.0 : kAmplitude, 0.01);
    }
}

// Checks both sides of the limiting: a loud sum is held within full scale, while a single voice
// comes through unaltered.
TEST(AudioMixer, ManyLoudVoicesStayWithinFullScaleAndOneVoiceIsUntouched) {
    // Eight loud tones at full volume: the sum would pass full scale many times over.
    TAudioMixer Many(kRate);
    for (int i = 0; i < 8; ++i) {
        const TAudioHandle Tone = LoopedSine(Many, 0.9, 441.0 * (i + 1));
        Many.Play(Tone, true);
    }
    const std::vector<float> Loud = Render(Many, kRate);
    EXPECT_LE(Peak(Loud), 1.0);
    // Keeps a mixer that meets the limit by rendering near silence from passing.
    EXPECT_GT(Rms(Loud), 0.2);
    // No flat tops: hardly a sample sits at full scale, where clipping would hold many.
    size_t AtFullScale = 0;
    for (const float Value : Loud) {
        AtFullScale += std::fabs(Value) >= 0.999f ? 1 : 0;
    }
    // The bound is half a percent: 441 of the 88200 samples.
    EXPECT_LT(AtFullScale, Loud.size() / 200) << AtFullScale << " samples at full scale";

    // One voice up to full scale passes sample for sample.
    TAudioMixer One(kRate);
    // 0.999 stays below the largest 16-bit value, so MakeWav does not clamp and As16Bit predicts
    // each sample exactly.
    const std::vector<float> Samples = Sine(441, 0.999, kRate, kRate);
    const TAudioHandle Tone = One.CreateStream(Shared(MakeWav(kRate, 1, 16, Samples)));
    One.Play(Tone, true);
    const std::vector<float> Mix = Render(One, kRate);
    const std::vector<float> Expected = As16Bit(Samples);
    for (size_t i = 0; i < Expected.size(); ++i) {
        ASSERT_EQ(Mix[2 * i], Expected[i]) << "frame " << i;
        ASSERT_EQ(Mix[2 * i + 1], Expected[i]) << "frame " << i;
    }
}

} // namespace
