#pragma once
#include "platform/audio/Audio.h"
#include "platform/audio/SoundSource.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The channels of the audio layer and their mix: every playing channel is decoded,
// brought to the mixer's rate, scaled by its volume and summed into stereo floats.
// Volumes change over a few milliseconds, a stopped or freed channel fades out over as
// long, and a limiter keeps the sum of many channels within full scale.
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
    // The whole output fades to silence over a few milliseconds, for a device about to
    // close; FadedOut tells when it is silent (or paused, so that nothing is heard).
    void FadeOut();
    bool FadedOut();
    // The volume last set on the channel (0 to 100); -1 for a handle that names nothing.
    int Volume(TAudioHandle Handle);

    bool HasDevice() const override { return false; }
    void Pause() override;
    void Start() override;
    TAudioHandle CreateStream(TAudioBytes Bytes) override;
    TAudioHandle CreateStreamFromFile(const std::string& Path) override;
    TAudioHandle LoadModule(TAudioBytes Bytes, bool Loop, bool Ramp) override;
    void PrepareModule(TAudioBytes Bytes, bool Loop, bool Ramp) override;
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
    void Limit(float* Out, int Frames); // with Lock held
    void EndFades();                    // with Lock held
    // The source read ahead for these bytes and settings, if any; an empty pointer inside
    // when reading them failed.
    std::optional<std::unique_ptr<ISoundSource>> TakePrepared(const TAudioBytes& Bytes, bool Loop, bool Ramp);

    const int MixRate;
    const bool FollowsClock;
    const float RampStep; // the change of a gain in one frame
    const float Release;  // the part of its reduction the limiter gives back in one frame
    const int HoldFrames; // frames the limiter holds a reduction before giving it back
    std::mutex Lock;
    bool Paused = false;
    TAudioHandle NextHandle = 1;
    std::map<TAudioHandle, std::unique_ptr<TChannel>> Channels;
    std::vector<std::unique_ptr<TChannel>> Dying; // freed channels fading out
    float LimitGain = 1;
    int HoldLeft = 0;
    bool Closing = false;
    float CloseGain = 1;
    int64_t ClockMs = 0;    // the clock's time when the channels were last moved on
    int64_t ClockCarry = 0; // rate x milliseconds not yet turned into whole frames

    // Modules being read ahead on worker threads, under their own lock: a load waits for
    // its module without holding up the mix.
    struct TPreparedModule {
        TAudioBytes Bytes;
        bool Loop = false;
        bool Ramp = false;
        std::future<std::unique_ptr<ISoundSource>> Source;
    };
    std::mutex PreparedLock;
    std::vector<TPreparedModule> Prepared;
};
