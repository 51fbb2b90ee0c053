#include "uninstall/SystemLayer.h"

#include "platform/os/Paths.h"

#include <cstdlib>
#include <ctime>
#include <sys/time.h>

namespace {

struct TLayerState {
    std::string Base;
    int Platform = 2;
    std::function<TLocalDateTime()> Clock;
};

TLayerState& State() {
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

std::string LocalPath(const std::string& Path) {
    if (Path.size() >= 2 && IsLetter(Path[0]) && Path[1] == ':') {
        const char Drive = static_cast<char>(Path[0] | 0x20);
        std::string Rest = Path.substr(2);
        while (!Rest.empty() && (Rest[0] == '\\' || Rest[0] == '/')) {
            Rest.erase(0, 1);
        }
        return NativePath(DrivesRoot() + std::string(1, Drive) + "/" + Rest);
    }
    if (!Path.empty() && (Path[0] == '/' || Path[0] == '\\')) {
        return NativePath(Path);
    }
    return NativePath(BaseFolder() + Path);
}

std::string BaseFolder() {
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
    if (State().Clock) {
        return State().Clock();
    }
    timeval Now{};
    ::gettimeofday(&Now, nullptr);
    std::tm Parts{};
    const time_t Seconds = Now.tv_sec;
    ::localtime_r(&Seconds, &Parts);
    TLocalDateTime Result;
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
