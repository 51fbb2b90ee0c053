#pragma once
#include "GameSandbox.h"
#include "InputScript.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "platform/display/MemoryDisplay.h"
#include "platform/os/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAudioMixer;
class TGame;
class TZorInterfaceEngine;

// The real game, headless: the application and its form on the real program folder
// (build/bin) and data folder (build/GameFolder), with a fresh save folder through a
// registry store of its own, the memory display, silent audio, a manual clock moved on
// by one frame step per turn of the program's loop, a seed, and input given at times.
class TGameHarness {
public:
    struct TSettings {
        int32_t FrameStepMs = 20;
        uint32_t Seed = 1;
        bool FromArchive = false; // FromFileFolder 1: data from game.zxc
        std::string OptionsCfg;   // seeded into the save folder when not empty
        std::string PlayersDat;
    };

    // Where the program folder and the data folder are, and whether they hold the data.
    static std::string ProgramFolder();
    static bool DataReady(std::string& Why);

    explicit TGameHarness(const TSettings& Settings);
    TGameHarness() : TGameHarness(TSettings{}) {}
    ~TGameHarness();
    TGameHarness(const TGameHarness&) = delete;
    TGameHarness& operator=(const TGameHarness&) = delete;

    // Makes the form (first stage) and runs its first activation (second stage).
    void Start();

    // Input at a time in ms from the start of the run (-1: the next frame).
    void At(int64_t Ms, const TInputEvent& Event);
    void Click(int32_t X, int32_t Y, int64_t Ms = -1);
    // A click in the middle of the control; false when it is not there.
    bool ClickControl(const std::string& Name, int64_t Ms = -1);
    void Key(uint16_t Key, TShiftState Shift = {}, int64_t Ms = -1);
    void Type(const std::string& Text, int64_t Ms = -1);
    // A recorded list of input (see InputScript.h), each event at FromMs + its time; the
    // recorder counts its times from the start of the run, as At does.
    void Replay(const std::vector<TTimedInput>& Inputs, int64_t FromMs = 0);
    // The list read from the file and replayed; false, with the reason, when it cannot be
    // read, and then nothing is queued.
    bool LoadInput(const std::string& File, std::string& Error, int64_t FromMs = 0);

    void RunFrames(int32_t Count);
    // Runs frames until Predicate holds (true) or Limit frames have run (false).
    bool RunUntil(const std::function<bool()>& Predicate, int32_t Limit);

    // The frame last presented as R, G, B rows, and that frame saved as
    // build/golden/<Name>.png (beside the program folder).
    std::vector<uint8_t> FrameRGB() const;
    bool SaveFrame(const std::string& Name) const;
    static bool SavePicture(const std::string& Name, const std::vector<uint8_t>& RGB);

    int64_t Elapsed() const { return Clock.NowMs() - StartTime; }
    TZorGameEngine& Form() const;
    TGame& GameObject() const;
    TZorInterfaceEngine& Windows() const;
    TMemoryDisplay* Display() const;
    // The silent mixer the game's sound plays through; null before the sound is set up.
    TAudioMixer* Mixer() const { return SilentMixer; }
    const std::string& SaveFolder() const { return Sandbox.SaveFolder(); }
    // The game log's text so far.
    std::string Log() const;
    bool LogContains(const std::string& Text) const;

    // Called after each frame the display presents, also inside the blocking loops.
    std::function<void(const TGameHarness&)> OnPresent;

    TZorApplication App;
    TManualClock Clock;

private:
    struct TTimed {
        int64_t Time;
        TInputEvent Event;
    };
    void Deliver();
    void SortPending(); // by time, events of one time in the order given
    int64_t When(int64_t Ms) const { return Ms < 0 ? Clock.NowMs() : StartTime + Ms; }

    TSettings Settings;
    TGameSandbox Sandbox; // registry store, AppData and the save folder
    int64_t StartTime = 0;
    std::vector<TTimed> Pending;
    TAudioMixer* SilentMixer = nullptr; // owned by the game's sound engine
};

// The folder build/golden/ beside the program folder.
std::string GoldenFolder();

// Skips the running test when the sample data is not built.
#define SKIP_WITHOUT_DATA()                                                                                  \
    do {                                                                                                     \
        std::string Why;                                                                                     \
        if (!TGameHarness::DataReady(Why)) {                                                                 \
            GTEST_SKIP() << "The sample data is not built (" << Why << "); build the target game_data.";     \
        }                                                                                                    \
    } while (false)
