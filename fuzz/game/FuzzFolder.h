#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Where the fuzz targets keep their scratch files: the memory file system when the machine
// has one, else the temporary folder. The inputs written there are thrown away at once, and
// a flush to the disk (which the game's saves make on every write) costs nothing in memory.
inline std::filesystem::path FuzzScratchRoot() {
    static const std::filesystem::path Root = [] {
        const std::filesystem::path Memory = "/dev/shm";
        std::error_code Error;
        if (std::filesystem::is_directory(Memory, Error) && ::access(Memory.c_str(), W_OK | X_OK) == 0) {
            return Memory;
        }
        return std::filesystem::temp_directory_path();
    }();
    return Root;
}

// A new folder of the scratch root named Prefix plus six random characters, with a
// trailing separator; it and all it holds go when the process ends.
inline std::string MakeFuzzScratchFolder(const std::string& Prefix) {
    std::string Pattern = (FuzzScratchRoot() / (Prefix + "XXXXXX")).string();
    if (!::mkdtemp(Pattern.data())) {
        std::abort();
    }
    static std::vector<std::string>* Made = [] {
        static std::vector<std::string> Folders;
        std::atexit([] {
            for (const std::string& Folder : Folders) {
                std::error_code Ignored;
                std::filesystem::remove_all(Folder, Ignored);
            }
        });
        return &Folders;
    }();
    Made->push_back(Pattern);
    return Pattern + "/";
}

// One scratch folder per fuzz process, for the loaders that read their files by name.
inline const std::string& FuzzFolder() {
    static const std::string Folder = MakeFuzzScratchFolder("zor_fuzz_");
    return Folder;
}

// Removes every file and folder inside Folder, leaving Folder itself.
inline void EmptyFuzzFolder(const std::string& Folder) {
    std::error_code Error;
    for (std::filesystem::directory_iterator Entry(Folder, Error), End; !Error && Entry != End;
         Entry.increment(Error)) {
        std::error_code Ignored;
        std::filesystem::remove_all(Entry->path(), Ignored);
    }
}

// Writes an input where a loader reads it. The file is scratch, so it is written plainly, in
// one write: the care of the game's own saves (a flush to the disk, a rename) would cost
// more than the run of the input itself.
inline bool WriteFuzzInput(const std::string& Path, std::string_view Bytes) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0) {
        return false;
    }
    size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t Written = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (Written <= 0) {
            break;
        }
        Done += static_cast<size_t>(Written);
    }
    return ::close(Fd) == 0 && Done == Bytes.size();
}
