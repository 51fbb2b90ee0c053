#pragma once
#include "platform/audio/Audio.h"

#include <cstdint>
#include <memory>
#include <string>

// Decoded sound that a mixer channel reads from: a WAV or OGG stream or a music module.
class ISoundSource {
public:
    virtual ~ISoundSource() = default;
    virtual int Rate() const = 0;       // frames a second
    virtual int Channels() const = 0;   // samples a frame, at least 1
    virtual int64_t Frames() const = 0; // the length, or -1 when not known
    // Up to Count frames from the current place on, interleaved floats; 0 at the end.
    virtual int Read(float* Out, int Count) = 0;
    virtual void Seek(int64_t Frame) = 0;
    // For sources that repeat by themselves (modules); streams are looped by the mixer.
    virtual void SetLoop(bool Loop) {}
};

// OGG or WAV bytes, told apart by their first bytes; nullptr when neither or damaged.
std::unique_ptr<ISoundSource> OpenStreamSource(TAudioBytes Bytes);
std::unique_ptr<ISoundSource> OpenStreamFileSource(const std::string& Path);

std::unique_ptr<ISoundSource> OpenWavSource(TAudioBytes Bytes);
std::unique_ptr<ISoundSource> OpenOggSource(TAudioBytes Bytes);
std::unique_ptr<ISoundSource> OpenOggFileSource(const std::string& Path);
// A module rendered in stereo at Rate.
std::unique_ptr<ISoundSource> OpenModuleSource(TAudioBytes Bytes, int Rate, bool Loop, bool Ramp);
