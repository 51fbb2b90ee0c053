#include "platform/audio/AudioMixer.h"

#include "platform/audio/SoundSource.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <vector>

namespace {
constexpr int kBlockFrames = 1024;     // frames decoded from a source at a time
constexpr int kRampMs = 5;             // a change of gain from 0 to 1, or back, takes this long
constexpr double kReleaseMs = 60;      // the limiter gives back its reduction over about this long
constexpr int kHoldMs = 20;            // after it, when the sound stays below full scale
constexpr float kLimitCeiling = 0.95f; // where the limiter puts a frame that passed full scale
} // namespace

// One channel: its source, its settings, and the state of the linear interpolation that
// takes the source's frames to the mixer's rate. Output falls between the source frames
// Prev and Cur, at the fraction Phase of the way. The gain heard moves towards the volume
// by a small step a frame, so that no change of volume jumps; a stopped channel is heard
// on until its gain has come down to 0 and then goes back to where it was stopped.
struct TAudioMixer::TChannel {
    std::unique_ptr<ISoundSource> Source;
    double Step = 1;  // source frames per mixer frame
    int Volume = 100; // 0 to 100
    bool Loop = false;
    bool Playing = false;
    bool Ended = false; // a stream that played to its end
    int64_t Frame = 0;  // source frames heard since the start or the last loop back

    float Gain = 1;        // the gain heard now
    bool Fading = false;   // stopped, and heard on until Gain reaches 0
    int64_t StopFrame = 0; // Frame when it was stopped, while Fading

    bool Primed = false;      // Prev and Cur hold frames
    bool SeekPending = false; // the source must be moved to Frame before decoding
    bool Draining = false;    // the source is spent; Cur is silence
    float Prev[2] = {0, 0};
    float Cur[2] = {0, 0};
    double Phase = 0;
    std::vector<float> Block; // decoded frames in the source's own layout
    int BlockAt = 0;
    int BlockLength = 0;

    // Back to the start; the source is moved there when decoding resumes.
    void Rewind() {
        Frame = 0;
        Ended = false;
        Forget();
    }

    // Drops what was decoded ahead, so decoding resumes at Frame.
    void Forget() {
        Primed = false;
        Draining = false;
        SeekPending = true;
        BlockAt = BlockLength = 0;
        Phase = 0;
    }

    void Finish() {
        if (Fading) {
            EndFade();
            return;
        }
        Playing = false;
        Ended = true;
        Primed = false;
    }

    bool Audible() const { return Playing || Fading; }
    float TargetGain() const { return Fading ? 0.0f : static_cast<float>(Volume) / 100.0f; }

    // Stops the channel; it fades out from the next frame mixed when Heard.
    void StartFade(bool Heard) {
        Playing = false;
        if (Heard && Primed && Gain > 0) {
            Fading = true;
            StopFrame = Frame;
        }
    }

    // The fade is over, or cut short: the channel stands where it was stopped.
    void EndFade() {
        Fading = false;
        Frame = StopFrame;
        Ended = false;
        Forget();
    }

    // Moves Gain one step of at most RampStep towards the target.
    void StepGain(float RampStep) {
        const float Target = TargetGain();
        if (Gain < Target) {
            Gain = std::min(Target, Gain + RampStep);
        } else if (Gain > Target) {
            Gain = std::max(Target, Gain - RampStep);
        }
    }

    // Counts frames heard; a looping channel's count goes back to 0 at its length.
    void Moved(int64_t Frames) {
        Frame += Frames;
        const int64_t Length = Source->Frames();
        if (Loop && Length > 0 && Frame >= Length) {
            Frame %= Length;
        }
    }

    bool Refill() {
        const int Channels = Source->Channels();
        Block.resize(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(Channels));
        int Got = Source->Read(Block.data(), kBlockFrames);
        if (Got <= 0 && Loop) {
            Source->Seek(0);
            Got = Source->Read(Block.data(), kBlockFrames);
        }
        BlockAt = 0;
        BlockLength = std::clamp(Got, 0, kBlockFrames);
        return BlockLength > 0;
    }

    // The next source frame as left and right; false at the end of the source.
    bool NextFrame(float* Out) {
        if (BlockAt == BlockLength && !Refill()) {
            return false;
        }
        const int Channels = Source->Channels();
        const float* Values = &Block[static_cast<size_t>(BlockAt) * static_cast<size_t>(Channels)];
        Out[0] = Values[0];
        Out[1] = Channels > 1 ? Values[1] : Values[0];
        ++BlockAt;
        return true;
    }

    bool Prime() {
        if (SeekPending) {
            Source->Seek(Frame);
            SeekPending = false;
        }
        if (!NextFrame(Prev)) {
            return false;
        }
        if (!NextFrame(Cur)) {
            Cur[0] = Cur[1] = 0;
            Draining = true;
        }
        Phase = 0;
        Primed = true;
        return true;
    }

    // Adds Frames mixer frames of this channel, scaled by its gain, to Out.
    void MixInto(float* Out, int Frames, float RampStep) {
        if (!Primed && !Prime()) {
            Finish();
            return;
        }
        for (int i = 0; i < Frames; ++i) {
            StepGain(RampStep);
            if (Fading && Gain <= 0) {
                EndFade();
                return;
            }
            const auto T = static_cast<float>(Phase);
            Out[2 * i] += (Prev[0] + (Cur[0] - Prev[0]) * T) * Gain;
            Out[2 * i + 1] += (Prev[1] + (Cur[1] - Prev[1]) * T) * Gain;
            Phase += Step;
            while (Phase >= 1) {
                Phase -= 1;
                Moved(1);
                if (Draining) {
                    Finish();
                    return;
                }
                Prev[0] = Cur[0];
                Prev[1] = Cur[1];
                if (!NextFrame(Cur)) {
                    Cur[0] = Cur[1] = 0;
                    Draining = true;
                }
            }
        }
    }

    // Moves on by Frames mixer frames without decoding: the silent output's time.
    void Skip(int64_t Frames) {
        const double Ahead = Phase + static_cast<double>(Frames) * Step;
        const double Whole = std::floor(Ahead);
        Forget();
        Phase = Ahead - Whole;
        Moved(static_cast<int64_t>(Whole));
        const int64_t Length = Source->Frames();
        if (Length == 0 || (Length > 0 && Frame >= Length && !Loop)) {
            Frame = Length;
            Finish();
        }
    }
};

TAudioMixer::TAudioMixer(int Rate, bool FollowsClock)
    : MixRate(std::max(Rate, 1)), FollowsClock(FollowsClock),
      RampStep(1000.0f / static_cast<float>(kRampMs * MixRate)),
      Release(static_cast<float>(1 - std::exp(-1000.0 / (kReleaseMs * MixRate)))),
      HoldFrames(kHoldMs * MixRate / 1000), ClockMs(Clock().NowMs()) {}

TAudioMixer::~TAudioMixer() = default;

void TAudioMixer::FollowClock() {
    if (!FollowsClock) {
        return;
    }
    const int64_t Now = Clock().NowMs();
    const int64_t Elapsed = Now - ClockMs;
    ClockMs = Now;
    if (Elapsed <= 0 || Paused) {
        return;
    }
    const int64_t Scaled = Elapsed * MixRate + ClockCarry;
    ClockCarry = Scaled % 1000;
    AdvanceLocked(Scaled / 1000);
}

void TAudioMixer::AdvanceLocked(int64_t Frames) {
    if (Frames <= 0) {
        return;
    }
    // Without a device nothing is heard: fades end at once.
    EndFades();
    for (auto& [Handle, Channel] : Channels) {
        if (Channel->Playing) {
            Channel->Skip(Frames);
        }
    }
}

void TAudioMixer::Advance(int64_t Frames) {
    std::lock_guard Guard(Lock);
    if (!Paused) {
        AdvanceLocked(Frames);
    }
}

void TAudioMixer::Render(float* Out, int Frames) {
    if (Frames <= 0) {
        return;
    }
    std::fill(Out, Out + 2 * static_cast<size_t>(Frames), 0.0f);
    std::lock_guard Guard(Lock);
    if (Paused) {
        return;
    }
    for (auto& [Handle, Channel] : Channels) {
        if (Channel->Audible()) {
            Channel->MixInto(Out, Frames, RampStep);
        }
    }
    for (const std::unique_ptr<TChannel>& Channel : Dying) {
        Channel->MixInto(Out, Frames, RampStep);
    }
    std::erase_if(Dying, [](const std::unique_ptr<TChannel>& Channel) { return !Channel->Fading; });
    Limit(Out, Frames);
}

// A peak limiter without delay: a frame that would pass full scale lowers the gain at
// once to bring it a little below, the gain holds for kHoldMs, so that the next crests of
// the same sound are not cut again, and comes back over kReleaseMs. Sound that stays
// within full scale passes unchanged.
void TAudioMixer::Limit(float* Out, int Frames) {
    for (size_t i = 0; i < static_cast<size_t>(Frames); ++i) {
        float* Frame = Out + 2 * i;
        const float Peak = std::max(std::fabs(Frame[0]), std::fabs(Frame[1]));
        if (HoldLeft > 0) {
            --HoldLeft;
        } else if (LimitGain < 1) {
            LimitGain += (1 - LimitGain) * Release;
            if (LimitGain > 0.9999f) {
                LimitGain = 1;
            }
        }
        if (Peak * LimitGain > 1) {
            LimitGain = kLimitCeiling / Peak;
            HoldLeft = HoldFrames;
        }
        if (Closing) {
            CloseGain = std::max(0.0f, CloseGain - RampStep);
        }
        const float Gain = LimitGain * CloseGain;
        for (int Side = 0; Side < 2; ++Side) {
            Frame[Side] = std::clamp(Frame[Side] * Gain, -1.0f, 1.0f);
        }
    }
}

void TAudioMixer::FadeOut() {
    std::lock_guard Guard(Lock);
    Closing = true;
}

bool TAudioMixer::FadedOut() {
    std::lock_guard Guard(Lock);
    return Closing && (CloseGain <= 0 || Paused);
}

void TAudioMixer::Pause() {
    std::lock_guard Guard(Lock);
    FollowClock();
    Paused = true;
    // Nothing is heard while paused: fades end here rather than after the pause.
    EndFades();
}

void TAudioMixer::EndFades() {
    Dying.clear();
    for (auto& [Handle, Channel] : Channels) {
        if (Channel->Fading) {
            Channel->EndFade();
        }
    }
}

void TAudioMixer::Start() {
    std::lock_guard Guard(Lock);
    FollowClock();
    Paused = false;
}

TAudioHandle TAudioMixer::Add(std::unique_ptr<TChannel> Channel) {
    std::lock_guard Guard(Lock);
    FollowClock();
    const TAudioHandle Handle = NextHandle;
    NextHandle = NextHandle == UINT32_MAX ? 1 : NextHandle + 1;
    Channel->Step = static_cast<double>(Channel->Source->Rate()) / MixRate;
    Channel->SeekPending = false; // a new source stands at its start
    Channels[Handle] = std::move(Channel);
    return Handle;
}

TAudioHandle TAudioMixer::CreateStream(TAudioBytes Bytes) {
    auto Channel = std::make_unique<TChannel>();
    Channel->Source = OpenStreamSource(std::move(Bytes));
    return Channel->Source ? Add(std::move(Channel)) : 0;
}

TAudioHandle TAudioMixer::CreateStreamFromFile(const std::string& Path) {
    auto Channel = std::make_unique<TChannel>();
    Channel->Source = OpenStreamFileSource(Path);
    return Channel->Source ? Add(std::move(Channel)) : 0;
}

TAudioHandle TAudioMixer::LoadModule(TAudioBytes Bytes, bool Loop, bool Ramp) {
    auto Channel = std::make_unique<TChannel>();
    if (std::optional<std::unique_ptr<ISoundSource>> Read = TakePrepared(Bytes, Loop, Ramp)) {
        Channel->Source = std::move(*Read);
    } else {
        Channel->Source = OpenModuleSource(std::move(Bytes), MixRate, Loop, Ramp);
    }
    Channel->Loop = Loop;
    return Channel->Source ? Add(std::move(Channel)) : 0;
}

void TAudioMixer::PrepareModule(TAudioBytes Bytes, bool Loop, bool Ramp) {
    if (!Bytes) {
        return;
    }
    TPreparedModule Module{Bytes, Loop, Ramp, {}};
    try {
        Module.Source = std::async(std::launch::async, [Bytes, Rate = MixRate, Loop, Ramp] {
            return OpenModuleSource(Bytes, Rate, Loop, Ramp);
        });
    } catch (const std::system_error&) {
        return; // no thread to spare: the module is read when it is loaded
    }
    std::lock_guard Guard(PreparedLock);
    Prepared.push_back(std::move(Module));
}

std::optional<std::unique_ptr<ISoundSource>> TAudioMixer::TakePrepared(const TAudioBytes& Bytes, bool Loop,
                                                                       bool Ramp) {
    std::future<std::unique_ptr<ISoundSource>> Source;
    {
        std::lock_guard Guard(PreparedLock);
        const auto Found = std::find_if(Prepared.begin(), Prepared.end(), [&](const TPreparedModule& Module) {
            return Module.Bytes == Bytes && Module.Loop == Loop && Module.Ramp == Ramp;
        });
        if (Found == Prepared.end()) {
            return std::nullopt;
        }
        Source = std::move(Found->Source);
        Prepared.erase(Found);
    }
    return Source.get();
}

TAudioMixer::TChannel* TAudioMixer::Find(TAudioHandle Handle) {
    const auto Found = Channels.find(Handle);
    return Found == Channels.end() ? nullptr : Found->second.get();
}

void TAudioMixer::Free(TAudioHandle Handle) {
    std::unique_ptr<TChannel> Gone;
    std::lock_guard Guard(Lock);
    FollowClock();
    const auto Found = Channels.find(Handle);
    if (Found == Channels.end()) {
        return;
    }
    Gone = std::move(Found->second);
    Channels.erase(Found);
    // A channel still heard fades out before it goes.
    Gone->StartFade(!FollowsClock && !Paused);
    if (Gone->Fading) {
        Dying.push_back(std::move(Gone));
    }
}

bool TAudioMixer::Play(TAudioHandle Handle, bool Restart) {
    std::lock_guard Guard(Lock);
    FollowClock();
    TChannel* Channel = Find(Handle);
    if (Channel == nullptr) {
        return false;
    }
    const bool WasAudible = Channel->Audible();
    if (Channel->Fading) {
        Channel->EndFade();
    }
    if (Restart || Channel->Ended) {
        Channel->Rewind();
    }
    if (!WasAudible) {
        Channel->Gain = Channel->TargetGain();
    }
    Channel->Playing = true;
    return true;
}

void TAudioMixer::Stop(TAudioHandle Handle) {
    std::lock_guard Guard(Lock);
    FollowClock();
    if (TChannel* Channel = Find(Handle)) {
        if (Channel->Playing) {
            Channel->StartFade(!FollowsClock && !Paused);
        }
    }
}

void TAudioMixer::SetVolume(TAudioHandle Handle, int Volume) {
    std::lock_guard Guard(Lock);
    FollowClock();
    if (TChannel* Channel = Find(Handle)) {
        Channel->Volume = std::clamp(Volume, 0, 100);
        if (!Channel->Audible()) {
            Channel->Gain = Channel->TargetGain();
        }
    }
}

int TAudioMixer::Volume(TAudioHandle Handle) {
    std::lock_guard Guard(Lock);
    const TChannel* Channel = Find(Handle);
    return Channel == nullptr ? -1 : Channel->Volume;
}

void TAudioMixer::SetLoop(TAudioHandle Handle, bool Loop) {
    std::lock_guard Guard(Lock);
    FollowClock();
    if (TChannel* Channel = Find(Handle)) {
        Channel->Loop = Loop;
        Channel->Source->SetLoop(Loop);
    }
}

uint64_t TAudioMixer::Position(TAudioHandle Handle) {
    std::lock_guard Guard(Lock);
    FollowClock();
    const TChannel* Channel = Find(Handle);
    if (Channel == nullptr) {
        return 0;
    }
    const int64_t Frame = Channel->Fading ? Channel->StopFrame : Channel->Frame;
    return static_cast<uint64_t>(Frame) * static_cast<uint64_t>(Channel->Source->Channels()) * 2;
}

bool TAudioMixer::IsPlaying(TAudioHandle Handle) {
    std::lock_guard Guard(Lock);
    FollowClock();
    const TChannel* Channel = Find(Handle);
    return Channel != nullptr && Channel->Playing;
}
