/*
 * Opens a module from memory with libopenmpt and wraps it in a sound source that owns the library
 * handle and renders on demand, or gives a null pointer when the bytes cannot be opened.
 */
#include "platform/audio/SoundSource.h"

#include <libopenmpt/libopenmpt.h>

namespace {

// A music module rendered by libopenmpt in stereo at the mixer's rate.
class TModuleSource : public ISoundSource {
public:
    TModuleSource(openmpt_module* Opened, int MixRate) : Module(Opened), SampleRate(MixRate) {
        const double Seconds = openmpt_module_get_duration_seconds(Module);
        // With -1 the mixer neither wraps nor ends the channel by its frame count; 2.5 seconds at
        // 48000 give 120000 frames.
        Length = Seconds > 0 ? static_cast<int64_t>(Seconds * SampleRate) : -1;
    }
    // A copy would destroy the same module handle twice.
    TModuleSource(const TModuleSource&) = delete;
    TModuleSource& operator=(const TModuleSource&) = delete;
    ~TModuleSource() override { openmpt_module_destroy(Module); }

    int Rate() const override { return SampleRate; }
    int Channels() const override { return 2; }
    int64_t Frames() const override { return Length; }
    int Read(float* Out, int Count) override {
        // Count is in frames, so Out must hold 2 x Count floats.
        return static_cast<int>(openmpt_module_read_interleaved_float_stereo(
            Module, SampleRate, static_cast<size_t>(Count), Out));
    }
    void Seek(int64_t Frame) override {
        // The cast keeps the fraction: frame 24000 at 48000 is 0.5 seconds, where integer division
        // would give 0.
        openmpt_module_set_position_seconds(Module, static_cast<double>(Frame) / SampleRate);
    }
    // A repeat count of -1 plays the song for ever.
    void SetLoop(bool Loop) override { openmpt_module_set_repeat_count(Module, Loop ? -1 : 0); }

private:
    openmpt_module* Module;
    int SampleRate;
    int64_t Length = -1;
};

} // namespace

std::unique_ptr<ISoundSource> OpenModuleSource(TAudioBytes Bytes, int Rate, bool Loop, bool Ramp) {
    if (!Bytes || Bytes->empty()) {
        return nullptr;
    }
    int Error = 0;
    const char* Message = nullptr;
    openmpt_module* Module =
        openmpt_module_create_from_memory2(Bytes->data(), Bytes->size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, &Error, &Message, nullptr);
    // The library allocates this text, so it is freed before the failure return below.
    if (Message != nullptr) {
        openmpt_free_string(Message);
    }
    if (Module == nullptr) {
        return nullptr;
    }
    // Without ramping, volume steps are taken at once; with it, libopenmpt's own default.
    openmpt_module_set_render_param(Module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, Ramp ? -1 : 0);
    auto Source = std::make_unique<TModuleSource>(Module, Rate);
    Source->SetLoop(Loop);
    return Source;
}
