// The time from the start of the game object to the title's first frame, headless on the
// sample data: the stepped clock moves one frame per turn of the loop, so the splash and
// the fades add no waiting and what is measured is the work of starting up. Beside it, in
// the same run: a plain process start (fork and exec of a trivial program) and one read of
// every byte of the data folder, the floor under any start-up that reads its data. The
// summary sets the least start-up time beside the least time of that read.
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

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The least seconds each measure took in this run; 0 until measured.
double LeastStartSeconds = 0;
double LeastReadSeconds = 0;

void KeepLeast(double& Least, double Seconds) {
    Least = Least == 0 ? Seconds : std::min(Least, Seconds);
}

std::string DataFolder() {
    return ProgramFolder() + "../GameFolder/";
}

// One start of the game object up to the first frame of the title, in a save folder of its
// own; the seconds it took, or a negative value when the title never came.
double StartToTitle() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "zor_start_XXXXXX").string();
    const std::string Root = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
    setenv("ZOR_REGISTRY_DIR", (Root + "registry").c_str(), 1);
    RegistryWriteValue(TRegistryRoot::CurrentUser,
                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
                       TRegistryValue{RegSz, Root + "AppData" + '\0'});
    TManualClock Clock;
    ReplaceClockForTests(&Clock);
    StartLogEngine();
    InitializeZorBaseClasses();
    RegisterZorFontClasses();
    InitializeZorInterfaceClasses();

    const auto Start = std::chrono::steady_clock::now();
    auto App = std::make_unique<TZorApplication>();
    App->CreateForm([](TZorGameEngine& Form) {
        Form.DisplayFactory = [] { return std::make_unique<TMemoryDisplay>(); };
        Form.AudioFactory = [] { return OpenSilentAudio(44100); };
    });
    App->Activate();
    bool Title = false;
    for (int Frame = 0; Frame < 5000 && !Title; ++Frame) {
        App->Step();
        Clock.Advance(20);
        Title = Game && Game->State == TGameState::Title;
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();

    App.reset();
    FinalizeZorBaseClasses();
    StopLogEngine();
    ReplaceClockForTests(nullptr);
    std::error_code Ignored;
    std::filesystem::remove_all(Root, Ignored);
    return Title ? Seconds : -1;
}

void BM_GameStartToTitleFrame(benchmark::State& State) {
    if (!DirectoryExists(DataFolder() + "Data")) {
        State.SkipWithError("the sample data is not built (target game_data)");
        return;
    }
    for (auto _ : State) {
        const double Seconds = StartToTitle();
        if (Seconds < 0) {
            State.SkipWithError("the title did not come");
            return;
        }
        KeepLeast(LeastStartSeconds, Seconds);
        State.SetIterationTime(Seconds);
    }
}
BENCHMARK(BM_GameStartToTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: a trivial program started and waited for.
void BM_PlainProcessStart(benchmark::State& State) {
    for (auto _ : State) {
        const pid_t Child = ::fork();
        if (Child == 0) {
            ::execl("/bin/true", "true", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int Status = 0;
        if (Child < 0 || ::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) {
            State.SkipWithError("the trivial program could not be started");
            return;
        }
    }
}
BENCHMARK(BM_PlainProcessStart)->Unit(benchmark::kMillisecond);

// The peer: every byte of the data folder read once.
void BM_ReadEveryByteOfTheData(benchmark::State& State) {
    if (!DirectoryExists(DataFolder() + "Data")) {
        State.SkipWithError("the sample data is not built (target game_data)");
        return;
    }
    std::vector<char> Buffer(1 << 16);
    for (auto _ : State) {
        const auto Start = std::chrono::steady_clock::now();
        size_t Bytes = 0;
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(DataFolder())) {
            if (!Entry.is_regular_file()) {
                continue;
            }
            std::ifstream In(Entry.path(), std::ios::binary);
            while (In.read(Buffer.data(), static_cast<std::streamsize>(Buffer.size())) || In.gcount() > 0) {
                Bytes += static_cast<size_t>(In.gcount());
            }
        }
        benchmark::DoNotOptimize(Bytes);
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        KeepLeast(LeastReadSeconds, Seconds);
        State.SetIterationTime(Seconds);
        State.counters["bytes"] = static_cast<double>(Bytes);
    }
}
BENCHMARK(BM_ReadEveryByteOfTheData)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!RunSelectedBenchmarks(argc, argv)) {
        return 1;
    }
    std::printf("\nSummary (least time of ours / least time of the peer):\n");
    std::printf("  %-56s: %5.2f   (goal <= 10)\n", "StartupToTitle / one read of every byte of the data",
                LeastReadSeconds > 0 ? LeastStartSeconds / LeastReadSeconds : 0.0);
    return 0;
}
