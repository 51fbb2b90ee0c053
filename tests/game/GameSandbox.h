#pragma once
#include <string>

// Where a run of the real game keeps its files when a test or the input recorder starts
// it: a registry store of its own in a temporary folder, whose AppData points into that
// folder, so the game's save folder lies there too. The save folder is fresh, seeded
// with the options and players files given, or a folder given (linked in, so the game
// writes into it). The environment is put back and the temporary folder removed when
// the object goes; a given folder stays.
class TGameSandbox {
public:
    struct TSeeds {
        std::string OptionsCfg; // written as options.cfg when not empty
        std::string PlayersDat; // written as Players.dat when not empty
    };

    explicit TGameSandbox(const TSeeds& Seeds, const std::string& GivenSaveFolder = "");
    ~TGameSandbox();
    TGameSandbox(const TGameSandbox&) = delete;
    TGameSandbox& operator=(const TGameSandbox&) = delete;

    // The game's save folder, with a separator at the end; empty when the temporary
    // folder could not be made.
    const std::string& SaveFolder() const { return Save; }

private:
    std::string Root;
    std::string Save;
    std::string OldRegistry;
    bool HadRegistry = false;
};

// Whether the build made the data folder (build/GameFolder/) and the archive beside the
// program; Why tells what is missing.
bool GameDataReady(std::string& Why);
