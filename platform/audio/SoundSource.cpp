/*
 * Picks a decoder for a sound by its leading bytes and hands it back behind ISoundSource. Bytes in
 * memory and files go through the same two tests, OGG first and then WAV, and anything else gives
 * nullptr. Both WAV routes end in OpenWavSource, whose object keeps the bytes and the reader over
 * them together.
 */
#include "platform/audio/SoundSource.h"

#include "platform/audio/WavReader.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"

#include <cstdio>

namespace {

class TWavSource : public ISoundSource {
public:
    explicit TWavSource(TAudioBytes Held) : Bytes(std::move(Held)) {}
    // Bytes must not be null here; OpenWavSource checks that before it builds the object.
    bool Open() { return Reader.Open(*Bytes); }

    int Rate() const override { return Reader.Rate(); }
    int Channels() const override { return Reader.Channels(); }
    int64_t Frames() const override { return Reader.Frames(); }
    // The reader returns between 0 and Count frames, so the narrowing loses nothing.
    int Read(float* Out, int Count) override { return static_cast<int>(Reader.Read(Out, Count)); }
    void Seek(int64_t Frame) override { Reader.Seek(Frame); }

private:
    TAudioBytes Bytes; // the reader points into these
    TWavReader Reader;
};

bool LooksLikeOgg(std::string_view Head) {
    return Head.substr(0, 4) == "OggS";
}

bool LooksLikeWav(std::string_view Head) {
    // The size test must come first, since substr(8) throws on a view shorter than 8 bytes.
    return Head.size() >= 12 && Head.substr(0, 4) == "RIFF" && Head.substr(8, 4) == "WAVE";
}

// The first bytes of a file, enough to tell the stream kinds apart.
std::string ReadHead(const std::string& Path) {
    std::string Head(12, '\0');
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (File == nullptr) {
        return {};
    }
    // A file shorter than 12 bytes gives a shorter head, so the filler zeros are never tested.
    Head.resize(std::fread(Head.data(), 1, Head.size(), File));
    std::fclose(File);
    return Head;
}

} // namespace

std::unique_ptr<ISoundSource> OpenWavSource(TAudioBytes Bytes) {
    if (!Bytes) {
        return nullptr;
    }
    auto Source = std::make_unique<TWavSource>(std::move(Bytes));
    if (!Source->Open()) {
        return nullptr;
    }
    return Source;
}

std::unique_ptr<ISoundSource> OpenStreamSource(TAudioBytes Bytes) {
    if (!Bytes) {
        return nullptr;
    }
    if (LooksLikeOgg(*Bytes)) {
        return OpenOggSource(std::move(Bytes));
    }
    if (LooksLikeWav(*Bytes)) {
        return OpenWavSource(std::move(Bytes));
    }
    return nullptr;
}

// OGG files are decoded straight from the file; WAV files are small and read whole.
std::unique_ptr<ISoundSource> OpenStreamFileSource(const std::string& Path) {
    const std::string Native = NativePath(Path);
    const std::string Head = ReadHead(Native);
    if (LooksLikeOgg(Head)) {
        return OpenOggFileSource(Native);
    }
    if (LooksLikeWav(Head)) {
        std::optional<std::string> Whole = ReadWholeFile(Native);
        if (!Whole) {
            return nullptr;
        }
        return OpenWavSource(std::make_shared<const std::string>(std::move(*Whole)));
    }
    return nullptr;
}
