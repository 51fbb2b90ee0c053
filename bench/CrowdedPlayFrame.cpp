// One play frame of a crowded day of the first shop as the game draws it (the scene with
// 40 persons, every zone, hearts, pictograms, flying money and tokens, a customer's choice
// window open over it, the clock and the cursor) beside a plain copy of the 800 x 600
// frame's bytes. The game runs headless on its sample data, as in play; without the data
// the benchmark says so and measures nothing.
#include "BenchGame.h"
#include "BenchSummary.h"
#include "CrowdOfForty.h"
#include "FirstShopDay.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/simulation/GameLevelServices.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Thursday of the first shop with the charlady, started and confirmed as a player starts
// it, the lights on, the crowd about, a few zones dirty, discount tokens and money flying,
// and the choice of a customer in a fitting room open.
bool OpenCrowdedChoice(TBenchGame& G) {
    if (!StartFirstShopDay(G, 3, {201})) {
        return false;
    }
    TGame& Game = *::Game;
    if (!RunGameFrames(
            G, [&] { return Game.SofitTour; }, 3000)) {
        return false;
    }
    Game.Persons = CrowdOfForty(Game, G.Clock.NowMs());
    for (size_t I = 0; I < Game.Zones.size(); ++I) {
        Game.Zones[I].Installed = true;
        Game.Zones[I].Dirty = I % 3 == 0 && !Game.Zones[I].Busy;
    }
    Game.Player.Discount = 5;
    for (int32_t K = 0; K < 6; ++K) {
        Game.CreateMoneyEffect(25 + K, K, 0, {200 + 60 * K, 300});
    }
    // The first fitting room's customer waits for her choice.
    const int32_t Zone = LevelServices::FirstZone(Game.Zones, ztKabinka);
    if (Zone < 0) {
        return false;
    }
    tPerson& Customer = Game.Persons[28];
    Customer.ZoneID = Game.Zones[static_cast<size_t>(Zone)].ID;
    Customer.WantZone = ztKabinka;
    Customer.InZone = false;
    Customer.WaitJen = true;
    Game.SelectPers = 28;
    Game.SelectZone = Zone;
    Game.ShowSelect(28, Zone);
    MousePos = {440, 350};
    // The window's opening runs out.
    RunGameFrames(
        G, [] { return false; }, 50);
    return Game.State == TGameState::Select;
}

void CrowdedPlayFrame(benchmark::State& State) {
    static TBenchGame& G = BenchGame();
    static const bool Open = OpenCrowdedChoice(G);
    if (!Open) {
        State.SkipWithError("the sample data is not built (target game_data), or the level did not open");
        return;
    }
    const TKeptWindows& Kept = ZorGameEngine->SurfaceEngine->InterfaceMethods->Kept;
    const uint64_t KeptBefore = Kept.Reused;
    const uint64_t MendedBefore = Kept.Mended;
    for (auto _ : State) {
        G.Clock.Advance(20);
        ZorGameEngine->CurrentTime = G.Clock.NowMs();
        ZorGameEngine->DrawToMemorySurface(true);
        benchmark::ClobberMemory();
    }
    State.counters["persons"] = static_cast<double>(Game->Persons.size());
    // Windows whose finished picture was taken from the frame before, per frame.
    State.counters["kept"] =
        static_cast<double>(Kept.Reused - KeptBefore) / static_cast<double>(State.iterations());
    // Of those, boxes of which only the parts written over since the last frame were copied.
    State.counters["mended"] =
        static_cast<double>(Kept.Mended - MendedBefore) / static_cast<double>(State.iterations());
}

void PlainCopyOfTheFrame(benchmark::State& State) {
    BM_PlainCopyOfTheFrame(State);
}

} // namespace

BENCHMARK(CrowdedPlayFrame)->Apply(Repeated);
BENCHMARK(PlainCopyOfTheFrame)->Apply(Repeated);

int main(int argc, char** argv) {
    TSummaryReporter Reporter;
    if (!RunWithSummary(argc, argv, Reporter)) {
        return 1;
    }
    std::printf("\nSummary (least time of ours / least time of the peer):\n");
    PrintSummaryLine("Crowded play frame (40 persons, choice, effects) / copy",
                     Reporter.Ratio("CrowdedPlayFrame", "PlainCopyOfTheFrame"), "4");
    return 0;
}
