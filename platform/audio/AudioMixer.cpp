#include "platform/audio/AudioMixer.h"

#include "platform/audio/SoundSource.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int kBlockFrames = 1024; // frames decoded from a source at a time
} // namespace

// One channel: its source, its settings, and the state of the linear interpolation that
// takes the source's frames to the mixer's rate. Output falls between the source frames
// Prev and Cur, at the fraction Phase of the way.
struct TAudioMixer::TChannel {
    std::unique_ptr<ISoundSource> Source;
    double Step = 1;  // source frames per mixer frame
    int Volume = 100; // 0 to 100
    bool Loop = false;
    bool Playing = false;
    bool Ended = false; // a stream that played to its end
    int64_t Frame = 0;  // source frames heard since the start or the last loop back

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
        Playing = false;
        Ended = true;
        Primed = false;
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

    // Adds Frames mixer frames of this channel, scaled by Gain, to Out.
    void MixInto(float* Out, int Frames, float Gain) {
        if (!Primed && !Prime()) {
            Finish();
            return;
        }
        for (int i = 0; i < Frames; ++i) {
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
    : MixRate(std::max(Rate, 1)), FollowsClock(FollowsClock), ClockMs(Clock().NowMs()) {}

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
        if (Channel->Playing) {
            Channel->MixInto(Out, Frames, static_cast<float>(Channel->Volume) / 100.0f);
        }
    }
    for (size_t i = 0; i < 2 * static_cast<size_t>(Frames); ++i) {
        Out[i] = std::clamp(Out[i], -1.0f, 1.0f);
    }
}

void TAudioMixer::Pause() {
    std::lock_guard Guard(Lock);
    FollowClock();
    Paused = true;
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
    Channel->Source = OpenModuleSource(std::move(Bytes), MixRate, Loop, Ramp);
    Channel->Loop = Loop;
    return Channel->Source ? Add(std::move(Channel)) : 0;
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
    if (Found != Channels.end()) {
        Gone = std::move(Found->second);
        Channels.erase(Found);
    }
}

bool TAudioMixer::Play(TAudioHandle Handle, bool Restart) {
    std::lock_guard Guard(Lock);
    FollowClock();
    TChannel* Channel = Find(Handle);
    if (Channel == nullptr) {
        return false;
    }
    if (Restart || Channel->Ended) {
        Channel->Rewind();
    }
    Channel->Playing = true;
    return true;
}

void TAudioMixer::Stop(TAudioHandle Handle) {
    std::lock_guard Guard(Lock);
    FollowClock();
    if (TChannel* Channel = Find(Handle)) {
        Channel->Playing = false;
    }
}

void TAudioMixer::SetVolume(TAudioHandle Handle, int Volume) {
    std::lock_guard Guard(Lock);
    FollowClock();
    if (TChannel* Channel = Find(Handle)) {
        Channel->Volume = std::clamp(Volume, 0, 100);
    }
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
    return static_cast<uint64_t>(Channel->Frame) * static_cast<uint64_t>(Channel->Source->Channels()) * 2;
}

bool TAudioMixer::IsPlaying(TAudioHandle Handle) {
    std::lock_guard Guard(Lock);
    FollowClock();
    const TChannel* Channel = Find(Handle);
    return Channel != nullptr && Channel->Playing;
}
