#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorPropertyHolder.h"
#include "engine/core/ZorSound.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"

#include <cstdio>
#include <stdexcept>

// The options file options.cfg in the save folder, and the switch between full screen
// and a window.

namespace {

// Makes the holder's one state "Options" hold the defaults.
void DefaultOptions() {
    OptionsHolder->SetDefault();
    OptionsHolder->AddState("Options");
}

} // namespace

void TZorGameEngine::LoadOptions(const std::string& Folder) {
    try {
        if (!OptionsHolder) {
            throw std::runtime_error("no options holder");
        }
        const std::string Path = (Folder.empty() ? SaveFolder : Folder) + "options.cfg";
        // A first start has no file yet: that is no fault to log.
        const TZorPropertyHolder::TLoadResult Read =
            PathExists(Path) ? OptionsHolder->LoadFromFile(Path) : TZorPropertyHolder::TLoadResult::Missing;
        if (Read == TZorPropertyHolder::TLoadResult::Damaged) {
            // A damaged file goes aside and a whole one is written from the defaults.
            FileLocked[static_cast<size_t>(TSavedFile::Options)] =
                !SetDamagedFileAside(TSavedFile::Options, Path);
        }
        if (Read != TZorPropertyHolder::TLoadResult::Loaded) {
            DefaultOptions();
            SaveHolderFile(TSavedFile::Options);
        }
        const int32_t Version = OptionsHolder->GetInteger("Version", -1);
        OptionsHolder->SetDefault();
        if (Version == OptionsHolder->GetInteger("Version", -1)) {
            OptionsHolder->LoadFromFile(Path);
        } else {
            // Another layout: the whole file goes back to the defaults.
            OptionsHolder->SetDefault();
            SaveHolderFile(TSavedFile::Options);
        }
        FromFileFolder = OptionsHolder->GetInteger("FromFileFolder", -1) == 1 ? 1 : 0;
        DebugMode = OptionsHolder->GetInteger("DebugMode", -1);
        TestingMode = OptionsHolder->GetInteger("TestingMode", -1);
        MusicVolume = OptionsHolder->GetInteger("MusicVolume", -1);
        SoundVolume = OptionsHolder->GetInteger("SoundVolume", -1);
        FullScreenMode = OptionsHolder->GetInteger("FullScreenMode", -1) == 1;
        BitsPerPixel = OptionsHolder->GetInteger("BitsPerPixel", -1);
        if (!FullScreenMode) {
            BitsPerPixel = 32;
        }
        LogHint("TZorGameEngine.LoadOptions (" + Folder + ") - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.LoadOptions (" + Folder + ")");
    }
}

void TZorGameEngine::SaveOptions() {
    try {
        if (!OptionsHolder) {
            throw std::runtime_error("no options holder");
        }
        const std::string Path = SaveFolder + "options.cfg";
        // A file that went away is written again from the values held; only a holder
        // that never had the state starts from the defaults, so counters kept in it
        // (the next player's id) carry on.
        if (!FileExists(Path) && OptionsHolder->FindStateByName("Options") < 0) {
            DefaultOptions();
        }
        OptionsHolder->SetInteger("DebugMode", DebugMode, -1);
        OptionsHolder->SetInteger("TestingMode", TestingMode, -1);
        OptionsHolder->SetInteger("FromFileFolder", FromFileFolder == 1 ? 1 : 0, -1);
        OptionsHolder->SetInteger("MusicVolume", MusicVolume, -1);
        OptionsHolder->SetInteger("SoundVolume", SoundVolume, -1);
        OptionsHolder->SetInteger("FullScreenMode", FullScreenMode ? 1 : 0, -1);
        OptionsHolder->SetInteger("BitsPerPixel", BitsPerPixel, -1);
        SaveHolderFile(TSavedFile::Options);
        LogHint("TZorGameEngine.SaveOptions - Done");
    } catch (const std::exception&) {
        LogError("TZorGameEngine.SaveOptions )");
    }
}

void TZorGameEngine::ToggleFullScreen() {
    FullScreenMode = !FullScreenMode;
    SurfaceEngine->DDrawRelease();
    ChangeWindowAccordingDirectDrawMode();
    std::string Reason;
    const int32_t Full = FullScreenMode ? 1 : 0;
    bool Ready = SurfaceEngine->InitDirectDraw(GameName, 800, 600, BitsPerPixel, Full, Reason);
    if (!Ready) {
        Ready = SurfaceEngine->InitDirectDraw(GameName, 800, 600, 16, Full, Reason);
    }
    if (!Ready) {
        SurfaceEngine->DDrawRelease();
        std::fprintf(stderr, "Zelmora: cannot open the display: %s\n", Reason.c_str());
        if (Application) {
            Application->Terminate(1);
        }
        return;
    }
    SurfaceEngine->AnalyzePixelFormat();
    if (DisplayReady()) {
        PostChangeWindowMode();
        SaveOptions();
        PostToApplication(WM_DIRECTXACTIVATE);
    }
}

void TZorGameEngine::PostChangeWindowMode() {
    ExecMethod(static_cast<uint8_t>(TGameAction::DoPostChangeWindowMode));
    PauseGamePlay();
    TimeChangeMode = Clock().NowMs();
}

void TZorGameEngine::PauseGamePlay() {
    if (Game && Game->State == TGameState::GamePlay) {
        WGame_BMenu_MouseUp();
    }
}
