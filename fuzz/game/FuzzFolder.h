#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// One temporary folder per fuzz process, for the loaders that read their files by name.
inline const std::string& FuzzFolder() {
    static const std::string Folder = [] {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_fuzz_XXXXXX").string();
        return ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string("/tmp/");
    }();
    return Folder;
}
