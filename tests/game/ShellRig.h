/*
 * Sets up and tears down the surroundings in which the tests drive the game's form without running
 * the whole program. Constructing the rig fills global pointers and installs a clock of its own;
 * destroying it drops the form and puts the shared state back for the next test. Tests reach the
 * form through the rig, write files into its temporary folder and read presented pixels from a
 * display held in memory.
 */
#pragma once
#include "engine/core/ZorBaseClasses.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "game/shell/ZorApplication.h"
#include "game/shell/ZorGameEngine.h"
#include "game/simulation/Game.h"
#include "platform/display/MemoryDisplay.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "support/LogCapture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A temporary folder, removed with its contents when the object goes.
class TTempFolder {
public:
    TTempFolder() {
        // mkdtemp replaces the X characters in Pattern itself, so Pattern holds the real name
        // afterwards. The slash at the end lets callers append a file name directly.
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_shell_XXXXXX").string();
        Path = ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string();
    }
    ~TTempFolder() {
        // With an error code the removal reports a failure instead of throwing out of the
        // destructor.
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    // A copy would remove the same folder a second time, while the other object may still use it.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    std::string Path;
};

// The main form without its start-up: an application, a log, a manual clock and a game
// object; the surface engine with an open memory display and the two frame surfaces,
// and an empty interface engine, when asked for.
class TShellRig {
public:
    explicit TShellRig(bool WithSurfaces = false) {
        ReplaceClockForTests(&Clock);
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        InitializeZorInterfaceClasses();
        App.Form = std::make_unique<TZorGameEngine>();
        ZorGameEngine = App.Form.get();
        Form().GameName = "Zelmora";
        Form().ProgramFolder = Folder.Path;
        Form().SaveFolder = Folder.Path;
        Game = new TGame();
        Form().FillArrayOfAdressMetods();
        if (WithSurfaces) {
            Form().SurfaceEngine = std::make_unique<TZorSurfaceEngine>();
            // Set before InitDirectDraw so that the display it opens is the one in memory that
            // Display() expects.
            Form().SurfaceEngine->DisplayFactory = [] { return std::make_unique<TMemoryDisplay>(); };
            std::string Reason;
            Form().SurfaceEngine->InitDirectDraw("Zelmora", 800, 600, 32, 0, Reason);
            Form().SurfaceEngine->AnalyzePixelFormat();
            // These two come first and take the indexes 0 and 1; the surface dump test counts on
            // it.
            Form().SurfaceEngine->CreateSurface("BackGround", 800, 600, "", 0, true, 255);
            Form().SurfaceEngine->CreateSurface("MemorySurface", 800, 600, "", 0, true, 255);
            Form().InterfaceEngine = std::make_unique<TZorInterfaceEngine>();
            Form().InterfaceEngine->Graphic = Form().SurfaceEngine->InterfaceMethods;
        }
    }
    ~TShellRig() {
        // The form goes while the clock and the folder still exist, and the clock is uninstalled
        // before the member it points to is destroyed.
        App.Form.reset();
        FinalizeZorBaseClasses();
        ReplaceClockForTests(nullptr);
        InputBlockTime = 0;
        MousePos = {};
    }
    TShellRig(const TShellRig&) = delete;
    TShellRig& operator=(const TShellRig&) = delete;

    TZorGameEngine& Form() { return *App.Form; }
    // Needs a rig made with surfaces; otherwise there is no surface engine to ask.
    TMemoryDisplay& Display() { return *dynamic_cast<TMemoryDisplay*>(Form().SurfaceEngine->Display.get()); }
    // The presented pixel at (X, Y) as $RRGGBB.
    uint32_t Pixel(int32_t X, int32_t Y) {
        const TMemoryDisplay& D = Display();
        // Rows are Pitch() bytes apart and pixels four bytes, blue first: the bytes 1, 2, 3 give
        // 0x030201.
        const uint8_t* P =
            &D.PresentedFrame()[static_cast<size_t>(Y) * D.Pitch() + static_cast<size_t>(X) * 4];
        return (uint32_t(P[2]) << 16) | (uint32_t(P[1]) << 8) | P[0];
    }

    // Members are destroyed in reverse order, so the folder outlives the application, the clock
    // and the log.
    TTempFolder Folder;
    TLogCapture Log;
    TManualClock Clock;
    TZorApplication App;
};
