#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A drives folder of its own for the whole fuzzing run; returns the drive C folder.
inline const std::string& FuzzDriveC() {
    static const std::string Folder = [] {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_fuzz_XXXXXX").string();
        if (!::mkdtemp(Pattern.data())) {
            std::abort();
        }
        ::setenv("ZOR_DRIVES_DIR", (Pattern + "/drives/").c_str(), 1);
        ::setenv("ZOR_REGISTRY_DIR", (Pattern + "/registry/").c_str(), 1);
        std::filesystem::create_directories(Pattern + "/drives/c");
        return Pattern + "/drives/c/";
    }();
    return Folder;
}
