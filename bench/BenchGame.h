// What the game's frame benchmarks share: the game started headless on its sample data up
// to the title, with a save folder of its own, and the peer every frame is measured
// beside, a plain copy of a frame's bytes.
#pragma once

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

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The game from its start to the title, headless; torn down at the end of the program.
// Without the sample data it stays not Ready.
struct TBenchGame {
    TBenchGame() {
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
    ~TBenchGame() {
        if (App) {
            App.reset();
            FinalizeZorBaseClasses();
            StopLogEngine();
            ReplaceClockForTests(nullptr);
            std::error_code Ignored;
            std::filesystem::remove_all(Root, Ignored);
        }
    }
    TBenchGame(const TBenchGame&) = delete;
    TBenchGame& operator=(const TBenchGame&) = delete;

    std::string Root;
    TManualClock Clock;
    std::unique_ptr<TZorApplication> App;
    bool Ready = false;
};

// The one game of the benchmark program.
inline TBenchGame& BenchGame() {
    static TBenchGame Instance;
    return Instance;
}

// The peer: the frame's bytes copied once, as a program that only shows a finished picture
// would.
inline void BM_PlainCopyOfTheFrame(benchmark::State& State) {
    std::vector<uint8_t> From(800 * 600 * 4, 0x5A);
    std::vector<uint8_t> To(From.size());
    for (auto _ : State) {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::DoNotOptimize(To.data());
        benchmark::ClobberMemory();
    }
}
