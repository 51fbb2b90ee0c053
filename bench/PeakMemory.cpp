// The memory the game holds while it plays: the headless game on its sample data goes from
// its start through the title into a day of the first shop and plays a minute of it, with
// customers coming in; then the process's peak resident memory is set beside the most
// bytes its surfaces held at once. Pictures held twice, frame buffers made anew and memory
// kept past its use all show as a larger ratio.
#include "BenchGame.h"
#include "BenchSummary.h"
#include "FirstShopDay.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

// The bytes of every plane of every surface in the table.
size_t SurfaceBytes(const TZorSurfaceEngine& Engine) {
    size_t Bytes = 0;
    for (const TZorSurface& Surface : Engine.Surfaces) {
        Bytes += Surface.Pixels.capacity() + Surface.Alpha.capacity() + Surface.Shader.capacity() +
                 Surface.ShaderPlane.capacity();
    }
    return Bytes;
}

// The process's peak resident memory in bytes.
size_t PeakResidentBytes() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<size_t>(Usage.ru_maxrss) * 1024;
}

} // namespace

int main() {
    TBenchGame& G = BenchGame();
    if (!G.Ready) {
        std::printf("PeakMemory: the sample data is not built (target game_data); nothing measured\n");
        return 0;
    }
    size_t MostSurfaceBytes = SurfaceBytes(*ZorGameEngine->SurfaceEngine);
    const auto Measure = [&MostSurfaceBytes] {
        MostSurfaceBytes = std::max(MostSurfaceBytes, SurfaceBytes(*ZorGameEngine->SurfaceEngine));
    };
    // Thursday of the first shop, and a minute of it played.
    if (!StartFirstShopDay(G, 3, {}, Measure)) {
        std::printf("PeakMemory: the day of the first shop did not start; nothing measured\n");
        return 1;
    }
    RunGameFrames(
        G, [] { return false; }, 3000, Measure);
    const size_t Peak = PeakResidentBytes();
    const double MiB = 1024.0 * 1024.0;
    std::printf(
        "Peak resident memory: %.1f MiB; most bytes of the surfaces at once: %.1f MiB in %zu surfaces\n",
        static_cast<double>(Peak) / MiB, static_cast<double>(MostSurfaceBytes) / MiB,
        ZorGameEngine->SurfaceEngine->Surfaces.size());
    std::printf("\nSummary:\n");
    PrintSummaryLine("Peak resident memory playing a day / bytes of the surfaces",
                     MostSurfaceBytes == 0 ? 0.0 : static_cast<double>(Peak) / MostSurfaceBytes, "1.5");
    return 0;
}
