// Any bytes read as an effect file, then copied, started and played for a few frames.
#include "engine/graphics/ZorFXParticles.h"
#include "platform/os/Random.h"
#include "platform/vcl/Streams.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// The parsed effect serves as a template and is not played itself: a second effect is assigned
// from it and run, and a third is assigned from that one after it has advanced. A failed parse
// ends the input, while a failure during play is swallowed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TZorParticleEffect Template;
    try {
        TMemoryStream Stream(std::string(reinterpret_cast<const char*>(Data), Size));
        Template.LoadFromStream(&Stream);
    } catch (const std::exception&) {
        return 0;
    }
    // A fixed seed restarts the random sequence, so the same bytes give the same run.
    SetRandSeed(1);
    try {
        TZorParticleEffect Effect;
        Effect.Assign(&Template);
        Effect.SetStartTime(1000);
        Effect.Init();
        // Thirteen updates, 1000, 1250 and so on up to 4000, the first exactly at the start time.
        for (uint32_t Time = 1000; Time <= 4000; Time += 250) {
            Effect.Update(Time);
        }
        TZorParticleEffect Copy;
        Copy.Assign(&Effect);
        Copy.Update(5000);
    } catch (const std::exception&) {
    }
    return 0;
}
