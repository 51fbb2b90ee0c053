// The input recorder: plays the real game in its window, as the harness runs it (the
// same application and form, the program folder and data folder of the build, a save
// folder of its own and the harness's seed), and writes every event of the player's
// input, timed from the start, to a list the harness replays (see InputScript.h).
//
//   ZorInputRecorder <list file> [--save-folder <folder>]
//
// Without --save-folder the game starts on a fresh save folder that goes at the end;
// with it the game keeps its files (options, players, log) in that folder.
#include "../GameSandbox.h"
#include "../InputScript.h"
#include "RecordingDisplay.h"

#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/os/Clock.h"
#include "platform/os/Random.h"

#include <cstdio>
#include <string>

namespace {

// The harness's default seed, so that a replay meets the same chances.
constexpr uint32_t kSeed = 1;

int Usage() {
    std::fprintf(stderr, "usage: ZorInputRecorder <list file> [--save-folder <folder>]\n");
    return 2;
}

} // namespace

int main(int Count, char** Args) {
    std::string ListFile;
    std::string SaveFolder;
    for (int I = 1; I < Count; ++I) {
        const std::string Arg = Args[I];
        if (Arg == "--save-folder" && I + 1 < Count) {
            SaveFolder = Args[++I];
        } else if (!Arg.empty() && Arg[0] != '-' && ListFile.empty()) {
            ListFile = Arg;
        } else {
            return Usage();
        }
    }
    if (ListFile.empty()) {
        return Usage();
    }
    std::string Why;
    if (!GameDataReady(Why)) {
        std::fprintf(stderr, "ZorInputRecorder: %s; build the target game_data\n", Why.c_str());
        return 1;
    }
    TInputScriptWriter Writer;
    if (!Writer.Open(ListFile, Why)) {
        std::fprintf(stderr, "ZorInputRecorder: %s\n", Why.c_str());
        return 1;
    }

    TGameSandbox Sandbox({}, SaveFolder);
    if (Sandbox.SaveFolder().empty()) {
        std::fprintf(stderr, "ZorInputRecorder: no temporary folder for the registry store\n");
        return 1;
    }
    std::printf("ZorInputRecorder: recording to %s, save folder %s\n", ListFile.c_str(),
                Sandbox.SaveFolder().c_str());
    std::fflush(stdout);

    const int64_t StartMs = Clock().NowMs();
    StartLogEngine();
    InitializeZorBaseClasses();
    RegisterZorFontClasses();
    InitializeZorInterfaceClasses();
    int Code = 0;
    {
        TZorApplication App;
        App.CreateForm([&](TZorGameEngine& Form) {
            Form.DisplayFactory = [&Writer, StartMs]() -> std::unique_ptr<IDisplay> {
                return std::make_unique<TRecordingDisplay>(CreateSdlDisplay(), Writer, StartMs);
            };
        });
        SetRandSeed(kSeed);
        Code = App.Run();
    }
    FinalizeZorBaseClasses();
    StopLogEngine();
    Writer.Close();
    std::printf("ZorInputRecorder: %d events written to %s\n", Writer.Count(), ListFile.c_str());
    return Code;
}
