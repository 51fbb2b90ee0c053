#pragma once
#include "fuzz/game/FuzzFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// A drives folder of its own for the whole fuzzing run, in the scratch folder; returns the
// drive C folder.
inline const std::string& FuzzDriveC() {
    static const std::string Folder = [] {
        const std::string Root = MakeFuzzScratchFolder("zor_fuzz_");
        ::setenv("ZOR_DRIVES_DIR", (Root + "drives/").c_str(), 1);
        ::setenv("ZOR_REGISTRY_DIR", (Root + "registry/").c_str(), 1);
        std::filesystem::create_directories(Root + "drives/c");
        return Root + "drives/c/";
    }();
    return Folder;
}
