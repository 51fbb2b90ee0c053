#include "platform/audio/SoundSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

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
        // A hole in the data is skipped; any other decoding failure ends the stream.
        for (int Attempt = 0; Attempt < 64; ++Attempt) {
            float** Pcm = nullptr;
            int Link = 0;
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

    void Seek(int64_t Frame) override {
        ov_pcm_seek(&File, std::clamp<int64_t>(Frame, 0, std::max<int64_t>(Length, 0)));
    }

private:
    bool ReadInfo() {
        const vorbis_info* Info = ov_info(&File, -1);
        if (Info == nullptr || Info->channels < 1 || Info->rate < 1 || Info->rate > 1000000) {
            return false;
        }
        ChannelCount = Info->channels;
        SampleRate = static_cast<int>(Info->rate);
        const ogg_int64_t Total = ov_pcm_total(&File, -1);
        Length = Total >= 0 ? Total : -1;
        return true;
    }

    // A chained stream may change its channel count from one link to the next; the
    // frames keep the first link's layout, with missing channels silent.
    void CopyFrames(float** Pcm, int Count, int Link, float* Out) const {
        const vorbis_info* Info = ov_info(const_cast<OggVorbis_File*>(&File), Link);
        const int Present = Info != nullptr ? std::min(Info->channels, ChannelCount) : 0;
        for (int i = 0; i < Count; ++i) {
            for (int c = 0; c < ChannelCount; ++c) {
                Out[i * ChannelCount + c] = c < Present ? Pcm[c][i] : 0.0f;
            }
        }
    }

    TMemoryFile Memory;
    OggVorbis_File File{};
    bool IsOpen = false;
    int ChannelCount = 0;
    int SampleRate = 0;
    int64_t Length = -1;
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
