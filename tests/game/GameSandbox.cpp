/*
 * Builds a temporary folder that stands in for the user's registry and AppData, and takes it down
 * again. The constructor points the registry variable there first and then writes the AppData
 * value, so the game's own lookup leads into the folder; the destructor undoes both. A separate
 * check tells whether the built game data is in place.
 */
#include "GameSandbox.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

TGameSandbox::TGameSandbox(const TSeeds& Seeds, const std::string& GivenSaveFolder) {
    std::string Pattern = (std::filesystem::temp_directory_path() / "zor_game_XXXXXX").string();
    // mkdtemp replaces the six X in Pattern itself with the name it made, so Pattern is the real
    // path afterwards.
    Root = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
    if (const char* Old = std::getenv("ZOR_REGISTRY_DIR")) {
        // Remembers that the variable was set at all, because one set to an empty text must come
        // back as such and not be removed.
        HadRegistry = true;
        OldRegistry = Old;
    }
    ForceFolders(Root + "registry");
    // Must come before the write below, which would otherwise go to the registry store in use
    // before.
    setenv("ZOR_REGISTRY_DIR", (Root + "registry").c_str(), 1);
    const std::string AppData = Root + "AppData";
    RegistryWriteValue(TRegistryRoot::CurrentUser,
                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
                       TRegistryValue{RegSz, AppData + '\0'});
    const std::string Games = AppData + "/My Games/Vellicor/";
    Save = Games + "Zelmora/";
    ForceFolders(Games);
    if (GivenSaveFolder.empty()) {
        ForceFolders(Save);
    } else {
        // The game finds its save folder below AppData; a link there leads it to the
        // given one.
        std::error_code Fault;
        std::filesystem::create_directories(GivenSaveFolder, Fault);
        // The target is made absolute because a relative link is resolved from the folder that
        // holds the link, not from the current one. Seeds written to Save below then pass through
        // the link into the given folder.
        std::filesystem::create_directory_symlink(std::filesystem::absolute(GivenSaveFolder, Fault),
                                                  Games + "Zelmora", Fault);
    }
    if (!Seeds.OptionsCfg.empty()) {
        WriteWholeFile(Save + "options.cfg", Seeds.OptionsCfg);
    }
    if (!Seeds.PlayersDat.empty()) {
        WriteWholeFile(Save + "Players.dat", Seeds.PlayersDat);
    }
    if (Root.empty()) {
        Save.clear();
    }
}

TGameSandbox::~TGameSandbox() {
    if (HadRegistry) {
        setenv("ZOR_REGISTRY_DIR", OldRegistry.c_str(), 1);
    } else {
        unsetenv("ZOR_REGISTRY_DIR");
    }
    // The link to a given save folder goes, not what it leads to.
    std::error_code Ignored;
    if (!Root.empty()) {
        std::filesystem::remove_all(Root, Ignored);
    }
}

bool GameDataReady(std::string& Why) {
    const std::string Program = ProgramFolder();
    // The folder is looked for first, so Why names only that when both are missing; on success Why
    // is left as it was.
    if (!DirectoryExists(Program + "../GameFolder/Data")) {
        Why = "the data folder " + Program + "../GameFolder/ is not built";
        return false;
    }
    if (!FileExists(Program + "game.zxc")) {
        Why = "the archive " + Program + "game.zxc is not built";
        return false;
    }
    return true;
}
