#include "platform/audio/SoundSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The bytes of an OGG stream in memory, read through vorbisfile's callbacks.
struct TMemoryFile {
    TAudioBytes Bytes;
    size_t At = 0;
};

size_t ReadMemory(void* Out, size_t Size, size_t Count, void* Source) {
    auto* File = static_cast<TMemoryFile*>(Source);
    if (Size == 0) {
        return 0;
    }
    const size_t Items = std::min(Count, (File->Bytes->size() - File->At) / Size);
    std::memcpy(Out, File->Bytes->data() + File->At, Items * Size);
    File->At += Items * Size;
    return Items;
}

int SeekMemory(void* Source, ogg_int64_t Offset, int Whence) {
    auto* File = static_cast<TMemoryFile*>(Source);
    const auto Size = static_cast<ogg_int64_t>(File->Bytes->size());
    ogg_int64_t Base = 0;
    if (Whence == SEEK_CUR) {
        Base = static_cast<ogg_int64_t>(File->At);
    } else if (Whence == SEEK_END) {
        Base = Size;
    } else if (Whence != SEEK_SET) {
        return -1;
    }
    if (Offset < -Base || Offset > Size - Base) {
        return -1;
    }
    File->At = static_cast<size_t>(Base + Offset);
    return 0;
}

int CloseMemory(void*) {
    return 0;
}

long TellMemory(void* Source) {
    return static_cast<long>(static_cast<TMemoryFile*>(Source)->At);
}

constexpr int kMaxRate = 1000000;
constexpr int kDecodeFrames = 1024; // frames decoded at a time while resampling
// The longest link a chained stream may claim (about 290 days at 44.1 kHz); a longer one is
// damaged data, and its frame counts could not be scaled between rates.
constexpr int64_t kMaxLinkFrames = int64_t{1} << 40;

// One link of a chained stream: its rate, and where it lies in the decoder's frames (each
// link counted at its own rate) and in the frames this source hands out.
struct TLink {
    int Rate = 0;
    int64_t Start = 0;     // first frame in the decoder's count
    int64_t Frames = 0;    // frames at its own rate
    int64_t OutStart = 0;  // first frame handed out
    int64_t OutFrames = 0; // frames handed out, at the first link's rate
};

class TOggSource : public ISoundSource {
public:
    TOggSource() = default;
    TOggSource(const TOggSource&) = delete;
    TOggSource& operator=(const TOggSource&) = delete;
    ~TOggSource() override {
        if (IsOpen) {
            ov_clear(&File);
        }
    }

    bool OpenMemory(TAudioBytes Bytes) {
        Memory.Bytes = std::move(Bytes);
        const ov_callbacks Callbacks = {ReadMemory, SeekMemory, CloseMemory, TellMemory};
        IsOpen = ov_open_callbacks(&Memory, &File, nullptr, 0, Callbacks) == 0;
        return IsOpen && ReadInfo();
    }

    bool OpenFile(const std::string& Path) {
        IsOpen = ov_fopen(Path.c_str(), &File) == 0;
        return IsOpen && ReadInfo();
    }

    int Rate() const override { return SampleRate; }
    int Channels() const override { return ChannelCount; }
    int64_t Frames() const override { return Length; }

    int Read(float* Out, int Count) override {
        if (!Resampling) {
            int Link = 0;
            return Decode(Out, Count, Link);
        }
        return ReadResampled(Out, Count);
    }

    void Seek(int64_t Frame) override {
        Frame = std::clamp<int64_t>(Frame, 0, std::max<int64_t>(Length, 0));
        if (!Resampling) {
            ov_pcm_seek(&File, Frame);
            return;
        }
        // The link that holds the frame, and the place in it at the link's own rate.
        size_t L = 0;
        while (L + 1 < Links.size() && Frame >= Links[L].OutStart + Links[L].OutFrames) {
            ++L;
        }
        const TLink& Link = Links[L];
        const int64_t Along = std::min(Frame - Link.OutStart, Link.OutFrames) * Link.Rate;
        ov_pcm_seek(&File, Link.Start + std::min(Along / SampleRate, Link.Frames));
        Pending.Clear();
        Primed = false;
        StartPhase = Along % SampleRate;
    }

private:
    bool ReadInfo() {
        const vorbis_info* Info = ov_info(&File, -1);
        if (Info == nullptr || Info->channels < 1 || Info->rate < 1 || Info->rate > kMaxRate) {
            return false;
        }
        ChannelCount = Info->channels;
        SampleRate = static_cast<int>(Info->rate);
        const ogg_int64_t Total = ov_pcm_total(&File, -1);
        Length = Total >= 0 ? Total : -1;
        return ReadLinks();
    }

    // A chained stream whose links differ in rate is resampled, link by link, to the first
    // link's rate, so that every link plays at its own pitch and speed.
    bool ReadLinks() {
        const long Count = ov_streams(&File);
        if (Count <= 1) {
            return true;
        }
        int64_t Start = 0;
        int64_t OutStart = 0;
        for (long i = 0; i < Count; ++i) {
            const vorbis_info* Info = ov_info(&File, static_cast<int>(i));
            const ogg_int64_t Frames = ov_pcm_total(&File, static_cast<int>(i));
            if (Info == nullptr || Info->rate < 1 || Info->rate > kMaxRate || Frames < 0 ||
                Frames > kMaxLinkFrames) {
                return false;
            }
            TLink Link;
            Link.Rate = static_cast<int>(Info->rate);
            Link.Start = Start;
            Link.Frames = Frames;
            Link.OutStart = OutStart;
            // Output frame k of the link lies at k x Rate / SampleRate of its own frames.
            Link.OutFrames = (Frames * SampleRate + Link.Rate - 1) / Link.Rate;
            if (Link.OutFrames > kMaxLinkFrames) {
                return false;
            }
            Resampling = Resampling || Link.Rate != SampleRate;
            Start += Frames;
            OutStart += Link.OutFrames;
            Links.push_back(Link);
        }
        // Having read the links' headers, the decoder may stand at the second link rather
        // than at the start: the stream is put back at its first frame.
        if (ov_pcm_seek(&File, 0) != 0) {
            return false;
        }
        if (Resampling) {
            Length = OutStart;
            Prev.assign(static_cast<size_t>(ChannelCount), 0.0f);
            Cur.assign(static_cast<size_t>(ChannelCount), 0.0f);
        }
        return true;
    }

    // Up to Count frames as the decoder gives them, all from one link (its number in Link).
    // A hole in the data is skipped; any other decoding failure ends the stream.
    int Decode(float* Out, int Count, int& Link) {
        for (int Attempt = 0; Attempt < 64; ++Attempt) {
            float** Pcm = nullptr;
            const long Got = ov_read_float(&File, &Pcm, Count, &Link);
            if (Got == OV_HOLE) {
                continue;
            }
            if (Got <= 0) {
                return 0;
            }
            CopyFrames(Pcm, static_cast<int>(Got), Link, Out);
            return static_cast<int>(Got);
        }
        return 0;
    }

    // A chained stream may change its channel count from one link to the next; the
    // frames keep the first link's layout. A mono link sounds in every channel; in other
    // layouts the missing channels are silent.
    void CopyFrames(float** Pcm, int Count, int Link, float* Out) const {
        const vorbis_info* Info = ov_info(const_cast<OggVorbis_File*>(&File), Link);
        const int Present = Info != nullptr ? std::min(Info->channels, ChannelCount) : 0;
        const bool Mono = Info != nullptr && Info->channels == 1;
        for (int i = 0; i < Count; ++i) {
            for (int c = 0; c < ChannelCount; ++c) {
                const int From = Mono ? 0 : c;
                Out[i * ChannelCount + c] = Mono || c < Present ? Pcm[From][i] : 0.0f;
            }
        }
    }

    // Decodes the next frames into Pending; false at the end of the stream.
    bool Refill() {
        Pending.Frames.resize(static_cast<size_t>(kDecodeFrames) * static_cast<size_t>(ChannelCount));
        Pending.At = 0;
        Pending.Length = Decode(Pending.Frames.data(), kDecodeFrames, Pending.Link);
        return Pending.Length > 0;
    }

    // The next decoded frame of link Link into Frame; false at the link's end (the next
    // link's frames stay pending) or the stream's.
    bool NextFrame(int Link, std::vector<float>& Frame) {
        if ((Pending.At == Pending.Length && !Refill()) || Pending.Link != Link) {
            return false;
        }
        const auto First = Pending.Frames.begin() + static_cast<ptrdiff_t>(Pending.At) * ChannelCount;
        std::copy(First, First + ChannelCount, Frame.begin());
        ++Pending.At;
        return true;
    }

    // Starts the link whose frames come next: Prev is its first frame, Cur the one after.
    bool Prime() {
        if (Pending.At == Pending.Length && !Refill()) {
            return false;
        }
        CurrentLink = Pending.Link;
        if (CurrentLink < 0 || static_cast<size_t>(CurrentLink) >= Links.size()) {
            return false; // a link the stream did not announce
        }
        NextFrame(CurrentLink, Prev);
        HasCur = NextFrame(CurrentLink, Cur);
        if (!HasCur) {
            Cur = Prev;
        }
        Phase = StartPhase;
        StartPhase = 0;
        Primed = true;
        return true;
    }

    // Linear interpolation between the link's frames Prev and Cur, at Phase / SampleRate of
    // the way; after a link's last frame the next link starts afresh.
    int ReadResampled(float* Out, int Count) {
        int Done = 0;
        while (Done < Count) {
            if (!Primed && !Prime()) {
                break;
            }
            const int LinkRate = Links[static_cast<size_t>(CurrentLink)].Rate;
            const float T = static_cast<float>(Phase) / static_cast<float>(SampleRate);
            float* Frame = Out + static_cast<ptrdiff_t>(Done) * ChannelCount;
            for (size_t c = 0; c < Prev.size(); ++c) {
                Frame[c] = Prev[c] + (Cur[c] - Prev[c]) * T;
            }
            ++Done;
            Phase += LinkRate;
            while (Phase >= SampleRate) {
                Phase -= SampleRate;
                if (!HasCur) {
                    Primed = false;
                    break;
                }
                Prev = Cur;
                HasCur = NextFrame(CurrentLink, Cur);
                if (!HasCur) {
                    Cur = Prev;
                }
            }
        }
        return Done;
    }

    // Frames decoded but not yet used while resampling, all from one link.
    struct TPending {
        std::vector<float> Frames;
        int At = 0;
        int Length = 0;
        int Link = 0;
        void Clear() { At = Length = 0; }
    };

    TMemoryFile Memory;
    OggVorbis_File File{};
    bool IsOpen = false;
    int ChannelCount = 0;
    int SampleRate = 0;
    int64_t Length = -1;

    std::vector<TLink> Links;
    bool Resampling = false;
    TPending Pending;
    bool Primed = false;    // Prev and Cur hold the current link's frames
    int CurrentLink = 0;    // the link being resampled
    bool HasCur = false;    // Cur is a frame of that link, not Prev held past its end
    int64_t Phase = 0;      // where between Prev and Cur, in 1 / SampleRate of a frame
    int64_t StartPhase = 0; // Phase at the next Prime, after a seek into a link
    std::vector<float> Prev;
    std::vector<float> Cur;
};

} // namespace

std::unique_ptr<ISoundSource> OpenOggSource(TAudioBytes Bytes) {
    if (!Bytes) {
        return nullptr;
    }
    auto Source = std::make_unique<TOggSource>();
    if (!Source->OpenMemory(std::move(Bytes))) {
        return nullptr;
    }
    return Source;
}

std::unique_ptr<ISoundSource> OpenOggFileSource(const std::string& Path) {
    auto Source = std::make_unique<TOggSource>();
    if (!Source->OpenFile(Path)) {
        return nullptr;
    }
    return Source;
}
