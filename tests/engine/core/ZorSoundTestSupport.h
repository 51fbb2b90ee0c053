#pragma once

#include "engine/core/ZorSound.h"
#include "platform/audio/Audio.h"
#include "platform/os/Clock.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Sound fixtures for the engine's tests, made by the tests themselves, and an output
// that records what the engine asks of it.

// A 16-bit mono PCM WAV file of a quiet tone, Ms milliseconds at 8000 Hz.
std::string MakeToneWav(int Ms);
// A small four-channel module holding one looped note.
std::string MakeTinyModule();

// The silent output, with a record of the calls made on it.
class TRecordingAudio : public IAudio {
public:
    TRecordingAudio();

    bool HasDevice() const override { return false; }
    void Pause() override { Inner->Pause(); }
    void Start() override { Inner->Start(); }
    TAudioHandle CreateStream(TAudioBytes Bytes) override { return Inner->CreateStream(std::move(Bytes)); }
    TAudioHandle CreateStreamFromFile(const std::string& Path) override {
        return Inner->CreateStreamFromFile(Path);
    }
    TAudioHandle LoadModule(TAudioBytes Bytes, bool Loop, bool Ramp) override;
    void Free(TAudioHandle Handle) override;
    bool Play(TAudioHandle Handle, bool Restart) override;
    void Stop(TAudioHandle Handle) override { Inner->Stop(Handle); }
    void SetVolume(TAudioHandle Handle, int Volume) override;
    void SetLoop(TAudioHandle Handle, bool Loop) override;
    uint64_t Position(TAudioHandle Handle) override { return Inner->Position(Handle); }
    bool IsPlaying(TAudioHandle Handle) override { return Inner->IsPlaying(Handle); }

    struct TPlay {
        TAudioHandle Handle;
        bool Restart;
        int Volume; // the channel's volume when it started; -1 when never set
    };
    std::vector<TPlay> Plays;
    std::map<TAudioHandle, int> Volumes; // the last volume set
    std::set<TAudioHandle> Looped;       // set to loop, or modules loaded looping
    std::set<TAudioHandle> Freed;

private:
    std::unique_ptr<IAudio> Inner;
};

// The sound-events file the tests load, with CR LF line ends.
std::string SoundsXml();

// A sound engine on the recording output, with a manual clock, a fresh log and a
// folder "sounds/" holding SoundsXml() and the files its events name (WAV bytes under
// ".ogg" names), two modules "Old.mo3" and "New.mo3", and "Escape.ogg" one level up.
class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the engine by a fresh one on a fresh recording output.
    void NewEngine();
    // The handle of the first channel of that name; 0 when none.
    TAudioHandle HandleOf(const std::string& Name) { return Sound->GetMusicByName(Name); }
    std::vector<std::string> Names() const;
    // The volume last set on the channel, -1 when none was set.
    int VolumeOf(TAudioHandle Handle) const;
    // Advances the clock to Start + Ms and ticks the engine there.
    void TickAt(int64_t Ms);

    static constexpr int64_t Start = 1000000000;
    TLogCapture Log;
    TManualClock Time{Start};
    std::string Folder; // ends in "/"
    std::unique_ptr<TZorSound> Sound;
    TRecordingAudio* Audio = nullptr; // owned by the engine
};
