// The game idle on its title, as a player leaves it: the real frame loop for five seconds
// on the real clock, through the display layer with its pacing on (the memory display
// paced as a 60 Hz screen without vsync). Printed: the frames per second that reach the
// display and the process's processor seconds per second of wall time.
#include "BenchGame.h"
#include "BenchMain.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr double kIdleSeconds = 5.0;

double ProcessCpuSeconds() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    const auto Seconds = [](const timeval& T) { return static_cast<double>(T.tv_sec) + T.tv_usec / 1e6; };
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// The game's clock on real time, going on from where the start-up's stepped clock stood.
class TRealTimeFrom : public IClock {
public:
    explicit TRealTimeFrom(int64_t StartMs) : StartMs(StartMs), Origin(std::chrono::steady_clock::now()) {}
    int64_t NowMs() const override {
        return StartMs + std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - Origin)
                             .count();
    }
    void Wait(int64_t Ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

private:
    int64_t StartMs;
    std::chrono::steady_clock::time_point Origin;
};

struct TIdleResult {
    double FramesPerSecond = 0;
    double CpuPerWallSecond = 0;
};
TIdleResult Result;

void BM_IdleTitle(benchmark::State& State) {
    TBenchGame& Bench = BenchGame();
    auto* Display = Bench.Ready && ZorGameEngine->SurfaceEngine
                        ? dynamic_cast<TMemoryDisplay*>(ZorGameEngine->SurfaceEngine->Display.get())
                        : nullptr;
    if (Display == nullptr) {
        State.SkipWithError("the game did not reach its title (is the sample data built?)");
        return;
    }
    TRealTimeFrom Real(Bench.Clock.NowMs());
    ReplaceClockForTests(&Real);
    Display->PaceFrames(true);
    for (auto _ : State) {
        const int32_t Presents = Display->PresentCount();
        const double Cpu = ProcessCpuSeconds();
        const auto Start = std::chrono::steady_clock::now();
        double Wall = 0;
        while (Wall < kIdleSeconds && Bench.App->Step()) {
            Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        }
        Result.FramesPerSecond = (Display->PresentCount() - Presents) / Wall;
        Result.CpuPerWallSecond = (ProcessCpuSeconds() - Cpu) / Wall;
        State.SetIterationTime(Wall);
    }
    Display->PaceFrames(false);
    Bench.Clock.Set(Real.NowMs());
    ReplaceClockForTests(&Bench.Clock);
    State.counters["frames/s"] = Result.FramesPerSecond;
    State.counters["cpu s/s"] = Result.CpuPerWallSecond;
}
BENCHMARK(BM_IdleTitle)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!RunSelectedBenchmarks(argc, argv)) {
        return 1;
    }
    std::printf("\nSummary (the title left idle for %.0f s, paced as a 60 Hz screen):\n", kIdleSeconds);
    std::printf("  %-56s: %5.1f   (goal <= 62)\n", "IdleTitle frames per second", Result.FramesPerSecond);
    std::printf("  %-56s: %5.2f   (goal <= 0.10)\n", "IdleTitle CPU seconds per wall second",
                Result.CpuPerWallSecond);
    return 0;
}
