#include "platform/audio/Audio.h"
#include "platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// Sets an environment variable for one scope and removes it afterwards.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, const char* Value) : Key(Name) { ::setenv(Name, Value, 1); }
    ~TScopedEnv() { ::unsetenv(Key); }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* Key;
};

// Waits for the device's thread to bring the condition about; gives up after a long while
// so that a broken device fails the test instead of hanging it.
bool Eventually(const std::function<bool()>& Condition) {
    for (int i = 0; i < 2000; ++i) {
        if (Condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Condition();
}

TEST(AudioDevice, PlaysThroughSdlsDummyDriver) {
    TScopedEnv Driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<IAudio> Audio = OpenAudio(44100);
    ASSERT_TRUE(Audio->HasDevice());
    const TAudioHandle Wav = Audio->CreateStream(
        std::make_shared<const std::string>(MakeWav(22050, 1, 16, Sine(441, 0.5, 22050, 4410))));
    ASSERT_NE(Wav, 0u);
    ASSERT_TRUE(Audio->Play(Wav, true));
    EXPECT_TRUE(Eventually([&] { return Audio->Position(Wav) > 0; }));
    Audio->Pause();
    Audio->Start();
    EXPECT_TRUE(Eventually([&] { return !Audio->IsPlaying(Wav); }));
    EXPECT_EQ(Audio->Position(Wav), 4410u * 2);
}

TEST(AudioDevice, FallsBackToSilenceWithoutADevice) {
    TScopedEnv Driver("SDL_AUDIODRIVER", "no-such-driver");
    std::unique_ptr<IAudio> Audio = OpenAudio(44100);
    EXPECT_FALSE(Audio->HasDevice());
    const TAudioHandle Wav = Audio->CreateStream(
        std::make_shared<const std::string>(MakeWav(44100, 1, 16, Sine(441, 0.5, 44100, 441))));
    ASSERT_NE(Wav, 0u);
    EXPECT_TRUE(Audio->Play(Wav, true));
    EXPECT_TRUE(Audio->IsPlaying(Wav));
}

} // namespace
