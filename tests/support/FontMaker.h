#pragma once
#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

// The DejaVu fonts that tests rasterise.
inline const std::string kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// Runs the font maker beside the test program: the font Name at Size pixels from Ttf,
// written into Folder. False, with the reason in Why, when it cannot run or fails.
inline bool RunFontMaker(const std::string& Ttf, const std::string& Size, const std::string& Name,
                         const std::string& Folder, std::string& Why) {
    const std::string Maker = ProgramFolder() + "ZorFontMaker";
    if (!FileExists(Maker) || !FileExists(Ttf)) {
        Why = "needs " + Maker + " and " + Ttf;
        return false;
    }
    const auto Pid = SpawnProcess({Maker, Ttf, Size, Name, Folder});
    if (!Pid) {
        Why = "the font maker did not start";
        return false;
    }
    std::optional<int> Code;
    while (!(Code = ProcessExitCode(*Pid)))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Why = "the font maker ended with " + std::to_string(*Code);
    return *Code == 0;
}
