#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// One temporary folder per fuzz process, for the loaders that read their files by name.
inline const std::string& FuzzFolder() {
    static const std::string Folder = [] {
        std::string Pattern = (std::filesystem::temp_directory_path() / "zor_fuzz_XXXXXX").string();
        return ::mkdtemp(Pattern.data()) ? Pattern + "/" : std::string("/tmp/");
    }();
    return Folder;
}

// Writes an input where a loader reads it. The file is scratch, so it is written plainly:
// the care of the game's own saves (a flush to the disk, a rename) would cost more than
// the run of the input itself.
inline bool WriteFuzzInput(const std::string& Path, std::string_view Bytes) {
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return static_cast<bool>(File);
}
