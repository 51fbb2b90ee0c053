/*
 * Turns paths into ones this system can open and cuts them at their last separator. NativePath
 * works from left to right: SplitParts cuts the path at "/", Exists tests each part in the folder
 * resolved so far, and MatchEntry lists that folder only when the exact name is absent. The
 * lookups go to the disk on each call and keep no state.
 */
#include "platform/os/Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// lstat does not follow a final link, so a link whose target is gone still counts as existing.
bool Exists(const std::string& Path) {
    struct stat Info {};
    return ::lstat(Path.c_str(), &Info) == 0;
}

// The entry of Folder whose name equals Part without regard to case, or Part itself.
std::string MatchEntry(const std::string& Folder, const std::string& Part) {
    DIR* Dir = ::opendir(Folder.empty() ? "." : Folder.c_str());
    if (!Dir) {
        return Part;
    }
    std::string Found = Part;
    while (const dirent* Entry = ::readdir(Dir)) {
        if (::strcasecmp(Entry->d_name, Part.c_str()) == 0) {
            Found = Entry->d_name;
            break;
        }
    }
    ::closedir(Dir);
    return Found;
}

// Empty parts are kept so that the caller can join the path again: "/a//b" gives "", "a", "", "b",
// and "a/" ends with an empty part.
std::vector<std::string> SplitParts(const std::string& Path) {
    std::vector<std::string> Parts;
    std::string Part;
    for (char C : Path) {
        if (C == '/') {
            Parts.push_back(Part);
            Part.clear();
        } else {
            Part += C;
        }
    }
    Parts.push_back(Part);
    return Parts;
}

} // namespace

std::string ProgramFolder() {
    std::string Buffer(4096, '\0');
    // readlink writes no terminator and returns the count, so Length sets the size.
    const ssize_t Length = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size() - 1);
    if (Length <= 0) {
        return "./";
    }
    Buffer.resize(static_cast<size_t>(Length));
    return ExtractFilePath(Buffer);
}

std::string NativePath(const std::string& Path) {
    std::string Slashed = Path;
    for (char& C : Slashed) {
        if (C == '\\') {
            C = '/';
        }
    }
    if (Slashed.empty() || Exists(Slashed)) {
        return Slashed;
    }
    const std::vector<std::string> Parts = SplitParts(Slashed);
    std::string Result;
    bool Resolving = true;
    for (size_t I = 0; I < Parts.size(); ++I) {
        const std::string& Part = Parts[I];
        std::string Chosen = Part;
        if (Resolving && !Part.empty() && Part != "." && Part != "..") {
            const std::string Folder = Result.empty() ? (I == 0 ? "." : "/") : Result;
            const std::string Direct = Result + Part;
            if (!Exists(Direct)) {
                Chosen = MatchEntry(Folder, Part);
                // After the first part that matches nothing, the remaining parts are copied as
                // written, with no lookup.
                Resolving = Exists(Result + Chosen);
            }
        }
        Result += Chosen;
        if (I + 1 < Parts.size()) {
            Result += '/';
        }
    }
    return Result;
}

bool IsBareFileName(const std::string& Name) {
    if (Name.empty() || Name == "." || Name == "..") {
        return false;
    }
    if (Name.find_first_of("/\\") != std::string::npos) {
        return false;
    }
    // A drive letter ("C:") makes a name absolute on the original system.
    return Name.find(':') == std::string::npos;
}

// Pos + 1 keeps the separator: "a\b.txt" gives "a\", and a path without a separator gives an empty
// text.
std::string ExtractFilePath(const std::string& Path) {
    const size_t Pos = Path.find_last_of("/\\");
    return Pos == std::string::npos ? std::string() : Path.substr(0, Pos + 1);
}

std::string ExtractFileName(const std::string& Path) {
    const size_t Pos = Path.find_last_of("/\\");
    return Pos == std::string::npos ? Path : Path.substr(Pos + 1);
}
