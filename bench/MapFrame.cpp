// One frame of the campaign map as the game makes it (the scrolled map picture, the level
// points, the map's effects, the heroine's figure, the windows, the copy into the back
// buffer and the presentation on the memory display) beside a plain copy of the frame's
// bytes. The game starts on its sample data with a save folder of its own and opens the
// map of the first shop; without the data the benchmark says so and measures nothing.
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
struct TMapGame {
    TMapGame() {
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
        if (Game && Game->State == TGameState::Title) {
            Game->Player.CurrentEpisod = 2;
            Game->Player.CurrentLevel = 3;
            Game->ShowJenInMap = true;
            Game->ShowMap(false, true);
        }
        Ready = Game && Game->State == TGameState::Map;
    }
    ~TMapGame() {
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

TMapGame& MapGame() {
    static TMapGame Instance;
    return Instance;
}

void BM_MapFrameComposedAndPresented(benchmark::State& State) {
    TMapGame& G = MapGame();
    if (!G.Ready) {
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
