#pragma once
#include "platform/audio/Audio.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// The channels of the audio layer and their mix: every playing channel is decoded,
// brought to the mixer's rate, scaled by its volume and summed into stereo floats.
// A sound device pulls the mix with Render; the silent output moves the channels on
// with Advance instead, or with the program's clock when FollowsClock.
// Every member may be called from any thread.
class TAudioMixer : public IAudio {
public:
    explicit TAudioMixer(int Rate, bool FollowsClock = false);
    ~TAudioMixer() override;
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    int Rate() const { return MixRate; }

    // Mixes the next Frames frames into Out (2 x Frames floats, left and right, each
    // in [-1, 1]); silence while paused.
    void Render(float* Out, int Frames);
    // Moves every playing channel on by Frames frames without decoding anything.
    void Advance(int64_t Frames);

    bool HasDevice() const override { return false; }
    void Pause() override;
    void Start() override;
    TAudioHandle CreateStream(TAudioBytes Bytes) override;
    TAudioHandle CreateStreamFromFile(const std::string& Path) override;
    TAudioHandle LoadModule(TAudioBytes Bytes, bool Loop, bool Ramp) override;
    void Free(TAudioHandle Handle) override;
    bool Play(TAudioHandle Handle, bool Restart) override;
    void Stop(TAudioHandle Handle) override;
    void SetVolume(TAudioHandle Handle, int Volume) override;
    void SetLoop(TAudioHandle Handle, bool Loop) override;
    uint64_t Position(TAudioHandle Handle) override;
    bool IsPlaying(TAudioHandle Handle) override;

    struct TChannel;

private:
    TAudioHandle Add(std::unique_ptr<TChannel> Channel);
    TChannel* Find(TAudioHandle Handle); // with Lock held
    void FollowClock();                  // with Lock held
    void AdvanceLocked(int64_t Frames);

    const int MixRate;
    const bool FollowsClock;
    std::mutex Lock;
    bool Paused = false;
    TAudioHandle NextHandle = 1;
    std::map<TAudioHandle, std::unique_ptr<TChannel>> Channels;
    int64_t ClockMs = 0;    // the clock's time when the channels were last moved on
    int64_t ClockCarry = 0; // rate x milliseconds not yet turned into whole frames
};
