// One frame of the upgrade shop and one of the skills room as the game makes them (the
// state's drawing with its plan, effects and windows, the copy into the back buffer and the
// presentation on the memory display) beside a plain copy of the frame's bytes. The game
// starts on its sample data with a save folder of its own; without the data the benchmark
// says so and measures nothing.
#include "BenchGame.h"

namespace {

// The first shop's upgrade shop, with money for every offer and the mouse over the plan.
bool OpenShop(TBenchGame& G) {
    if (!G.Ready) {
        return false;
    }
    Game->Player.CurrentEpisod = 1;
    Game->Player.CurrentLevel = 3;
    Game->LoadEpisod("Scene1.xml", ZorGameEngine->ProgramFolder + "..\\GameFolder\\Data\\XMLS\\");
    Game->Player.Upgrades = Game->StartZones;
    Game->Player.CurrentCoins = 5000;
    Game->ShowShop();
    MousePos = TPoint{500, 300};
    return Game->State == TGameState::Shop;
}

void BM_ShopFrameComposedAndPresented(benchmark::State& State) {
    TBenchGame& G = BenchGame();
    if (!OpenShop(G)) {
        State.SkipWithError("the sample data is not built (target game_data)");
        return;
    }
    for (auto _ : State) {
        G.Clock.Advance(16);
        ZorGameEngine->AppIdle();
    }
}
BENCHMARK(BM_ShopFrameComposedAndPresented)->Unit(benchmark::kMicrosecond);

void BM_SkillsRoomFrameComposedAndPresented(benchmark::State& State) {
    TBenchGame& G = BenchGame();
    if (!G.Ready) {
        State.SkipWithError("the sample data is not built (target game_data)");
        return;
    }
    ZorGameEngine->WTitle_BSkills_MouseUp();
    for (auto _ : State) {
        G.Clock.Advance(16);
        ZorGameEngine->AppIdle();
    }
}
BENCHMARK(BM_SkillsRoomFrameComposedAndPresented)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainCopyOfTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
