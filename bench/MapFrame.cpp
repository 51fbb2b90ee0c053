// One frame of the campaign map as the game makes it (the scrolled map picture, the level
// points, the map's effects, the heroine's figure, the windows, the copy into the back
// buffer and the presentation on the memory display) beside a plain copy of the frame's
// bytes. The game starts on its sample data with a save folder of its own and opens the
// map of the first shop; without the data the benchmark says so and measures nothing.
#include "BenchGame.h"

namespace {

// The map of the second shop, opened as the invoice's hand-over opens it.
bool OpenMap(TBenchGame& G) {
    if (G.Ready && Game->State == TGameState::Title) {
        Game->Player.CurrentEpisod = 2;
        Game->Player.CurrentLevel = 3;
        Game->ShowJenInMap = true;
        Game->ShowMap(false, true);
    }
    return G.Ready && Game->State == TGameState::Map;
}

void BM_MapFrameComposedAndPresented(benchmark::State& State) {
    TBenchGame& G = BenchGame();
    if (!OpenMap(G)) {
        State.SkipWithError("the sample data is not built (target game_data)");
        return;
    }
    // The map scrolls back and forth under the pointer at its right edge and its left.
    int64_t Step = 0;
    for (auto _ : State) {
        G.Clock.Advance(16);
        MousePos = {(Step++ / 200) % 2 == 0 ? 799 : 0, 300};
        ZorGameEngine->AppIdle();
    }
}
BENCHMARK(BM_MapFrameComposedAndPresented)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainCopyOfTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
