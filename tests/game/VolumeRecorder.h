#pragma once
#include "platform/audio/Audio.h"

#include <map>
#include <set>
#include <string>

// Silent output that keeps the last volume set on each channel and which channels play;
// it takes any bytes.
class TVolumeRecorder : public IAudio {
public:
    bool HasDevice() const override { return false; }
    void Pause() override {}
    void Start() override {}
    TAudioHandle CreateStream(TAudioBytes) override { return ++Last; }
    TAudioHandle CreateStreamFromFile(const std::string&) override { return ++Last; }
    TAudioHandle LoadModule(TAudioBytes, bool, bool) override { return ++Last; }
    void Free(TAudioHandle Handle) override { Playing.erase(Handle); }
    bool Play(TAudioHandle Handle, bool) override {
        Playing.insert(Handle);
        return true;
    }
    void Stop(TAudioHandle Handle) override { Playing.erase(Handle); }
    void SetVolume(TAudioHandle Handle, int Volume) override { Volumes[Handle] = Volume; }
    void SetLoop(TAudioHandle, bool) override {}
    uint64_t Position(TAudioHandle) override { return 0; }
    bool IsPlaying(TAudioHandle Handle) override { return Playing.count(Handle) > 0; }
    std::map<TAudioHandle, int> Volumes;
    std::set<TAudioHandle> Playing;
    // Raised before it is returned, so the first handle is 1.
    TAudioHandle Last = 0;
};
