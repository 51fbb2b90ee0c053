// One frame of the upgrade shop and one of the skills room as the game makes them (the
// state's drawing with its plan, effects and windows, the copy into the back buffer and the
// presentation on the memory display) beside a plain copy of the frame's bytes. The game
// starts on its sample data with a save folder of its own; without the data the benchmark
// says so and measures nothing.
#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/audio/Audio.h"
#include "platform/display/MemoryDisplay.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// The game from its start to the title, headless; torn down at the end of the program.
struct TTitleGame {
    TTitleGame() {
        if (!DirectoryExists(ProgramFolder() + "../GameFolder/Data")) {
            return;
        }
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_bench_XXXXXX").string();
        Root = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
        setenv("ZOR_REGISTRY_DIR", (Root + "registry").c_str(), 1);
        RegistryWriteValue(TRegistryRoot::CurrentUser,
                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
                           TRegistryValue{RegSz, Root + "AppData" + '\0'});
        ReplaceClockForTests(&Clock);
        StartLogEngine();
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        App = std::make_unique<TZorApplication>();
        App->CreateForm([](TZorGameEngine& Form) {
            Form.DisplayFactory = [] { return std::make_unique<TMemoryDisplay>(); };
            Form.AudioFactory = [] { return OpenSilentAudio(44100); };
        });
        App->Activate();
        for (int Frame = 0; Frame < 2000 && !(ZorGameEngine->LoadingStarted && Game->FadeActive == 0);
             ++Frame) {
            App->Step();
            Clock.Advance(20);
        }
        Ready = Game && Game->State == TGameState::Title;
    }
    ~TTitleGame() {
        if (App) {
            App.reset();
            FinalizeZorBaseClasses();
            StopLogEngine();
            ReplaceClockForTests(nullptr);
            std::error_code Ignored;
            std::filesystem::remove_all(Root, Ignored);
        }
    }
    std::string Root;
    TManualClock Clock;
    std::unique_ptr<TZorApplication> App;
    bool Ready = false;
};

TTitleGame& TitleGame() {
    static TTitleGame Instance;
    return Instance;
}

// The first shop's upgrade shop, with money for every offer and the mouse over the plan.
bool OpenShop(TTitleGame& G) {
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
    TTitleGame& G = TitleGame();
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
    TTitleGame& G = TitleGame();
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

// The peer: the same frame's bytes copied once, as a program that only shows a finished
// picture would.
void BM_PlainCopyOfTheFrame(benchmark::State& State) {
    std::vector<uint8_t> From(800 * 600 * 4, 0x5A);
    std::vector<uint8_t> To(From.size());
    for (auto _ : State) {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopyOfTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
