#pragma once
// Scratch files for the game's loader targets. Each input is written to a file that a
// loader then reads by name, and some targets save through the game's own writer (a flush
// to the disk, a rename): on a disk that costs more than the input's run, so the scratch
// folder lies in memory where the system has a memory file system.
#include "FuzzFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

// One scratch folder per fuzz process, with a trailing "/", removed when the process ends.
inline const std::string& GameFuzzFolder() {
    struct TScratch {
        TScratch() {
            std::error_code Error;
            if (std::filesystem::is_directory("/dev/shm", Error)) {
                std::string Pattern = "/dev/shm/zor_fuzz_XXXXXX";
                if (::mkdtemp(Pattern.data())) {
                    Path = Pattern + "/";
                    Owned = true;
                    return;
                }
            }
            Path = FuzzFolder();
        }
        ~TScratch() {
            if (Owned) {
                std::error_code Ignored;
                std::filesystem::remove_all(Path, Ignored);
            }
        }
        std::string Path;
        bool Owned = false;
    };
    static const TScratch Scratch;
    return Scratch.Path;
}

// Writes an input where a loader reads it, plainly: one write, no stream buffer.
inline bool WriteScratchFile(const std::string& Path, std::string_view Bytes) {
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
