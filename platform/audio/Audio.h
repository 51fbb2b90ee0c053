#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Sound output for the engine: channels made from OGG or WAV streams and from music
// modules, each played, stopped, looped and set in volume through its handle.

using TAudioHandle = uint32_t; // 0 names no channel

// Bytes a channel plays from, shared with whoever else holds them (the archive's entry);
// they must not change while the channel exists.
using TAudioBytes = std::shared_ptr<const std::string>;

class IAudio {
public:
    virtual ~IAudio() = default;

    // False for the silent output used when there is no sound device.
    virtual bool HasDevice() const = 0;

    // All output stops; channels keep their places until Start.
    virtual void Pause() = 0;
    virtual void Start() = 0;

    // A stream over OGG or WAV bytes, told apart by their content; 0 when the bytes are
    // neither or cannot be decoded.
    virtual TAudioHandle CreateStream(TAudioBytes Bytes) = 0;
    // The same, played from a file; 0 when the file cannot be opened or decoded.
    virtual TAudioHandle CreateStreamFromFile(const std::string& Path) = 0;
    // A music module (MO3, XM, IT, S3M, MOD and the other forms libopenmpt reads).
    // Loop repeats the song for ever; Ramp smooths volume steps to avoid clicks.
    virtual TAudioHandle LoadModule(TAudioBytes Bytes, bool Loop, bool Ramp) = 0;
    // Starts reading the module on a worker thread for a later LoadModule of the same
    // bytes (the same object) and settings, which then takes what was read, waiting for
    // it if need be, and gives what it would have given. Nothing for an output that reads
    // modules only as it loads them.
    virtual void PrepareModule(TAudioBytes Bytes, bool Loop, bool Ramp) {}
    // The channel is gone; its handle names nothing afterwards.
    virtual void Free(TAudioHandle Handle) = 0;

    // Starts the channel: from its beginning when Restart or when it has reached its
    // end, otherwise from where it stopped. False for a handle that names nothing.
    virtual bool Play(TAudioHandle Handle, bool Restart) = 0;
    virtual void Stop(TAudioHandle Handle) = 0;
    virtual void SetVolume(TAudioHandle Handle, int Volume) = 0; // 0 to 100, linear
    virtual void SetLoop(TAudioHandle Handle, bool Loop) = 0;
    // Bytes of decoded 16-bit sound (frames x source channels x 2) played since the
    // channel started or last looped back; stays at its end once a stream has ended.
    virtual uint64_t Position(TAudioHandle Handle) = 0;
    virtual bool IsPlaying(TAudioHandle Handle) = 0;
};

// The default sound device at about Rate frames a second; the silent output when no
// device can be opened.
std::unique_ptr<IAudio> OpenAudio(int Rate);

// Output without a device: channels keep their state and move on with the program's
// clock (platform/os/Clock.h), so a stream stops playing once its length has passed.
std::unique_ptr<IAudio> OpenSilentAudio(int Rate);
