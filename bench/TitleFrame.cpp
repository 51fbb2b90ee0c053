// One frame of the title screen as the game makes it (the state's drawing, the windows,
// the cursor, the copy into the back buffer and the presentation on the memory display)
// beside a plain copy of the frame's bytes. The game starts on its sample data with a
// save folder of its own; without the data the benchmark says so and measures nothing.
#include "BenchGame.h"

namespace {

void BM_TitleFrameComposedAndPresented(benchmark::State& State) {
    TBenchGame& G = BenchGame();
    if (!G.Ready) {
        State.SkipWithError("the sample data is not built (target game_data)");
        return;
    }
    for (auto _ : State) {
        G.Clock.Advance(16);
        ZorGameEngine->AppIdle();
    }
}
BENCHMARK(BM_TitleFrameComposedAndPresented)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainCopyOfTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
