/*
 * Checks the audio object that runs without a device, where channels advance by the clock and not
 * by rendering. A manual clock stands in for the program's clock, so minutes of playback pass at
 * once and positions are exact. The main test runs tables of steps, each an act, a wait and the
 * state expected after it; a second test covers a module that ends.
 */
#include "platform/audio/Audio.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

namespace {

TAudioBytes Shared(std::string Bytes) {
    return std::make_shared<const std::string>(std::move(Bytes));
}

// Replaces the program's clock for one test and puts the real one back after it.
class SilentAudio : public ::testing::Test {
protected:
    // Runs before the test body, so the manual clock is already in place when the audio is opened.
    void SetUp() override { ReplaceClockForTests(&Time); }
    // Must come before Time is destroyed, since the program holds its address until then.
    void TearDown() override { ReplaceClockForTests(nullptr); }
    TManualClock Time;
};

// Play continues from the current place and Restart goes to the beginning; Wait does nothing but
// let time pass.
enum class TAct { Wait, Play, Restart, Stop, Pause, Start, Loop };

// The checks come after the wait, so a step with Ms 0 shows the effect of the act alone.
struct TStep {
    TAct Act;
    int Ms;         // time that passes after the act
    bool Playing;   // then
    uint64_t Bytes; // the position then
};

// Positions are whole frames times channels times two bytes. After 999 ms, 44055.9 frames have
// passed, which counts as 44055 and gives 88110. In the half-rate case 500 ms are 11025 stereo
// frames, or 44100 bytes, although the file is 8-bit. A paused channel still counts as playing,
// and Play on an ended stream starts it over.
TEST_F(SilentAudio, ChannelsMoveOnWithTheClock) {
    struct TCase {
        const char* What;
        std::string Sound; // a WAV stream, or a module when empty
        std::vector<TStep> Steps;
    };
    // One second of 16-bit mono at 44100 Hz is 88200 bytes.
    const std::string Second = MakeWav(44100, 1, 16, Sine(441, 0.5, 44100, 44100));
    const TCase Cases[] = {
        {"a stream ends once its length has passed",
         Second,
         {{TAct::Wait, 1000, false, 0},
          {TAct::Play, 500, true, 44100},
          {TAct::Wait, 499, true, 88110},
          {TAct::Wait, 1, false, 88200},
          {TAct::Wait, 5000, false, 88200},
          {TAct::Play, 250, true, 22050}}},
        {"a stream at half the rate moves half as many frames",
         MakeWav(22050, 2, 8, Sine(441, 0.5, 22050, 22050, 2)),
         {{TAct::Play, 500, true, 44100}, {TAct::Wait, 500, false, 88200}}},
        {"a looped stream wraps",
         Second,
         {{TAct::Loop, 0, false, 0}, {TAct::Play, 2500, true, 44100}, {TAct::Wait, 60000, true, 44100}}},
        {"stop keeps the place, play resumes, restart goes back",
         Second,
         {{TAct::Play, 300, true, 26460},
          {TAct::Stop, 5000, false, 26460},
          {TAct::Play, 100, true, 35280},
          {TAct::Restart, 100, true, 8820}}},
        {"pause holds every channel until start",
         Second,
         {{TAct::Play, 200, true, 17640}, {TAct::Pause, 9000, true, 17640}, {TAct::Start, 200, true, 35280}}},
        {"a module loaded looping plays on", "", {{TAct::Play, 600000, true, 0}}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.What);
        // Each case opens its own audio, but the clock runs on from the case before, so positions
        // must be measured from the moment of Play and not from clock zero.
        std::unique_ptr<IAudio> Audio = OpenSilentAudio(44100);
        EXPECT_FALSE(Audio->HasDevice());
        const TAudioHandle Channel = c.Sound.empty() ? Audio->LoadModule(Shared(MakeModule()), true, true)
                                                     : Audio->CreateStream(Shared(c.Sound));
        ASSERT_NE(Channel, 0u);
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const TStep& s = c.Steps[i];
            switch (s.Act) {
            case TAct::Wait:
                break;
            case TAct::Play:
                Audio->Play(Channel, false);
                break;
            case TAct::Restart:
                Audio->Play(Channel, true);
                break;
            case TAct::Stop:
                Audio->Stop(Channel);
                break;
            case TAct::Pause:
                Audio->Pause();
                break;
            case TAct::Start:
                Audio->Start();
                break;
            case TAct::Loop:
                Audio->SetLoop(Channel, true);
                break;
            }
            Time.Advance(s.Ms);
            EXPECT_EQ(Audio->IsPlaying(Channel), s.Playing);
            // For the module only the playing state is compared; the 0 in its step is a filler.
            if (!c.Sound.empty()) {
                EXPECT_EQ(Audio->Position(Channel), s.Bytes);
            }
        }
    }
}

// The first check falls at 5 seconds, inside the song, and the second at 8 seconds, just past its
// end at 7.68.
TEST_F(SilentAudio, AModuleWithoutLoopingEndsWithItsSong) {
    std::unique_ptr<IAudio> Audio = OpenSilentAudio(44100);
    const TAudioHandle Module = Audio->LoadModule(Shared(MakeModule()), false, false);
    ASSERT_NE(Module, 0u);
    Audio->Play(Module, true);
    Time.Advance(5000); // the song is 64 rows of 6 ticks at 50 ticks a second: 7.68 s
    EXPECT_TRUE(Audio->IsPlaying(Module));
    EXPECT_GT(Audio->Position(Module), 0u);
    Time.Advance(3000);
    EXPECT_FALSE(Audio->IsPlaying(Module));
}

} // namespace
