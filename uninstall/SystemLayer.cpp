/*
 * Turns paths written for Windows drives into paths under one native folder, and holds the base
 * folder, platform number and clock that the rest of the program asks for. LocalPath sorts a path
 * by its start; drive paths, and relative ones whose base lies on a drive, go through OnDrive,
 * which collapses "." and ".." before NativePath sees the result. The settings live in one shared
 * state without a lock.
 */
#include "uninstall/SystemLayer.h"

#include "platform/os/Paths.h"

#include <cstdlib>
#include <ctime>
#include <sys/time.h>

#include <vector>

namespace {

struct TLayerState {
    std::string Base;
    int Platform = 2;
    std::function<TLocalDateTime()> Clock;
};

TLayerState& State() {
    // Built on the first call, so it is ready even when another file's static initialiser asks for
    // it.
    static TLayerState Layer;
    return Layer;
}

std::string WithSlash(std::string Folder) {
    if (!Folder.empty() && Folder.back() != '/') {
        Folder += '/';
    }
    return Folder;
}

bool IsLetter(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

} // namespace

std::string DrivesRoot() {
    // A variable that is set but empty counts as not set, here and for XDG_DATA_HOME.
    if (const char* Dir = std::getenv("ZOR_DRIVES_DIR"); Dir && *Dir) {
        return WithSlash(Dir);
    }
    std::string Data;
    if (const char* Xdg = std::getenv("XDG_DATA_HOME"); Xdg && *Xdg) {
        Data = Xdg;
    } else {
        const char* Home = std::getenv("HOME");
        Data = std::string(Home ? Home : "") + "/.local/share";
    }
    return WithSlash(Data) + "Vellicor/drives/";
}

namespace {

bool IsSeparator(char C) {
    return C == '\\' || C == '/';
}

// The parts of a path below its root, joined by "/": empty parts and "." go, ".." takes
// the part before it away and stops at the root, as on Windows. A trailing separator
// stays.
std::string CollapseBelowRoot(const std::string& Rest) {
    // Example: "\App\.\Data\..\x\" keeps App, drops Data again, adds x and gives "App/x/".
    std::vector<std::string> Parts;
    size_t From = 0;
    while (From <= Rest.size()) {
        size_t End = From;
        while (End < Rest.size() && !IsSeparator(Rest[End])) {
            ++End;
        }
        const std::string Part = Rest.substr(From, End - From);
        if (Part == "..") {
            if (!Parts.empty()) {
                Parts.pop_back();
            }
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        From = End + 1;
    }
    std::string Result;
    for (const std::string& Part : Parts) {
        Result += Result.empty() ? Part : "/" + Part;
    }
    // At the root the result stays empty, since OnDrive has already written the "/" after the
    // drive letter.
    if (!Result.empty() && !Rest.empty() && IsSeparator(Rest.back())) {
        Result += '/';
    }
    return Result;
}

std::string OnDrive(char Drive, const std::string& Rest) {
    // Setting bit 0x20 lowers an ASCII letter, "C" (0x43) to "c" (0x63); the callers pass letters
    // only.
    const char Letter = static_cast<char>(Drive | 0x20);
    return NativePath(DrivesRoot() + std::string(1, Letter) + "/" + CollapseBelowRoot(Rest));
}

} // namespace

std::string LocalPath(const std::string& Path) {
    if (Path.size() >= 2 && IsLetter(Path[0]) && Path[1] == ':') {
        return OnDrive(Path[0], Path.substr(2));
    }
    // Rooted without a drive: the root of drive C.
    if (!Path.empty() && Path[0] == '\\') {
        return OnDrive('c', Path);
    }
    if (!Path.empty() && Path[0] == '/') {
        return NativePath(Path);
    }
    // A relative path from a base folder on one of the drives stays on that drive.
    const std::string Base = BaseFolder();
    const std::string Root = DrivesRoot();
    // The size test comes first because the two characters after Root are read. With root "/r/"
    // and base "/r/c/App/", the path "..\..\x" becomes "/r/c/x": the ".." parts stop at the
    // drive's root.
    if (Base.size() > Root.size() + 1 && Base.compare(0, Root.size(), Root) == 0 &&
        IsLetter(Base[Root.size()]) && Base[Root.size() + 1] == '/') {
        return OnDrive(Base[Root.size()], Base.substr(Root.size() + 1) + Path);
    }
    return NativePath(Base + Path);
}

std::string BaseFolder() {
    // The program's folder is looked up on first use. Setting an empty base brings it back, since
    // WithSlash leaves an empty text empty.
    if (State().Base.empty()) {
        State().Base = ProgramFolder();
    }
    return State().Base;
}

void SetBaseFolder(const std::string& Folder) {
    State().Base = WithSlash(Folder);
}

int PlatformId() {
    return State().Platform;
}

void SetPlatformId(int Id) {
    State().Platform = Id;
}

TLocalDateTime LocalNow() {
    // A replaced clock answers alone, and the system time is not read.
    if (State().Clock) {
        return State().Clock();
    }
    timeval Now{};
    ::gettimeofday(&Now, nullptr);
    std::tm Parts{};
    const time_t Seconds = Now.tv_sec;
    ::localtime_r(&Seconds, &Parts);
    TLocalDateTime Result;
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 mean January 2000.
    Result.Year = Parts.tm_year + 1900;
    Result.Month = Parts.tm_mon + 1;
    Result.Day = Parts.tm_mday;
    Result.Hour = Parts.tm_hour;
    Result.Minute = Parts.tm_min;
    Result.Second = Parts.tm_sec;
    Result.Millisecond = static_cast<int>(Now.tv_usec / 1000);
    return Result;
}

void ReplaceLocalTimeForTests(std::function<TLocalDateTime()> Source) {
    State().Clock = std::move(Source);
}
