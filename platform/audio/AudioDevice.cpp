#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"

#include <SDL.h>

namespace {

// The mixer played through SDL's default audio device in stereo floats. SDL pulls the
// mix on its own thread; the mixer guards its channels against the game's calls.
class TSdlAudio final : public IAudio {
public:
    TSdlAudio() = default;
    TSdlAudio(const TSdlAudio&) = delete;
    TSdlAudio& operator=(const TSdlAudio&) = delete;
    ~TSdlAudio() override {
        if (Device != 0) {
            FadeOutBeforeClosing();
            SDL_CloseAudioDevice(Device); // waits for the callback to return
        }
        if (SubsystemUp) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Open(int Rate) {
        SubsystemUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!SubsystemUp) {
            return false;
        }
        SDL_AudioSpec Wanted{};
        Wanted.freq = Rate;
        Wanted.format = AUDIO_F32SYS;
        Wanted.channels = 2;
        Wanted.samples = BufferFrames;
        Wanted.callback = &TSdlAudio::Fill;
        Wanted.userdata = this;
        SDL_AudioSpec Obtained{};
        // The device opens paused, so the callback cannot run before the mixer exists.
        Device = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (Device == 0 || Obtained.freq <= 0) {
            return false;
        }
        DeviceFrames = Obtained.samples > 0 ? Obtained.samples : BufferFrames;
        Mixer = std::make_unique<TAudioMixer>(Obtained.freq);
        SDL_PauseAudioDevice(Device, 0);
        return true;
    }

    bool HasDevice() const override { return true; }
    void Pause() override {
        Mixer->Pause();
        SDL_PauseAudioDevice(Device, 1);
    }
    void Start() override {
        Mixer->Start();
        SDL_PauseAudioDevice(Device, 0);
    }
    TAudioHandle CreateStream(TAudioBytes Bytes) override { return Mixer->CreateStream(std::move(Bytes)); }
    TAudioHandle CreateStreamFromFile(const std::string& Path) override {
        return Mixer->CreateStreamFromFile(Path);
    }
    TAudioHandle LoadModule(TAudioBytes Bytes, bool Loop, bool Ramp) override {
        return Mixer->LoadModule(std::move(Bytes), Loop, Ramp);
    }
    void PrepareModule(TAudioBytes Bytes, bool Loop, bool Ramp) override {
        Mixer->PrepareModule(std::move(Bytes), Loop, Ramp);
    }
    void Free(TAudioHandle Handle) override { Mixer->Free(Handle); }
    bool Play(TAudioHandle Handle, bool Restart) override { return Mixer->Play(Handle, Restart); }
    void Stop(TAudioHandle Handle) override { Mixer->Stop(Handle); }
    void SetVolume(TAudioHandle Handle, int Volume) override { Mixer->SetVolume(Handle, Volume); }
    void SetLoop(TAudioHandle Handle, bool Loop) override { Mixer->SetLoop(Handle, Loop); }
    uint64_t Position(TAudioHandle Handle) override { return Mixer->Position(Handle); }
    bool IsPlaying(TAudioHandle Handle) override { return Mixer->IsPlaying(Handle); }

private:
    // The mix fades to silence and the device plays what it holds, so that closing does
    // not cut the sound mid-wave; a device that does not play is closed at once.
    void FadeOutBeforeClosing() {
        if (!Mixer || SDL_GetAudioDeviceStatus(Device) != SDL_AUDIO_PLAYING) {
            return;
        }
        Mixer->FadeOut();
        const Uint32 Start = SDL_GetTicks();
        while (!Mixer->FadedOut() && SDL_GetTicks() - Start < kCloseWaitMs) {
            SDL_Delay(2);
        }
        // The last buffer filled holds the end of the fade.
        SDL_Delay(static_cast<Uint32>(DeviceFrames * 1000 / Mixer->Rate() + 5));
    }

    static constexpr Uint32 kCloseWaitMs = 200;
    static constexpr int BufferFrames = 1024;

    static void SDLCALL Fill(void* User, Uint8* Stream, int Bytes) {
        auto* Self = static_cast<TSdlAudio*>(User);
        const int Frames = Bytes / static_cast<int>(2 * sizeof(float));
        Self->Mixer->Render(reinterpret_cast<float*>(Stream), Frames);
    }

    int DeviceFrames = BufferFrames; // frames of one buffer the device asks for
    bool SubsystemUp = false;
    SDL_AudioDeviceID Device = 0;
    std::unique_ptr<TAudioMixer> Mixer;
};

} // namespace

std::unique_ptr<IAudio> OpenAudio(int Rate) {
    auto Device = std::make_unique<TSdlAudio>();
    if (Device->Open(Rate)) {
        return Device;
    }
    return OpenSilentAudio(Rate);
}

std::unique_ptr<IAudio> OpenSilentAudio(int Rate) {
    return std::make_unique<TAudioMixer>(Rate, true);
}
