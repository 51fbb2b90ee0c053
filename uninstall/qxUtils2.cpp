#include "uninstall/qxUtils2.h"

#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace {

bool CallUnregisterFunction(const std::string& FileName) {
    void* Library = LoadLibraryQuiet(FileName);
    if (!Library) {
        return false;
    }
    bool Done = false;
    if (void* Entry = ::dlsym(Library, "DllUnregisterServer")) {
        using TUnregister = int32_t (*)();
        Done = reinterpret_cast<TUnregister>(Entry)() >= 0;
    }
    FreeLibraryQuiet(Library);
    return Done;
}

bool StartWithUnregisterSwitch(const std::string& FileName) {
    const std::string Name = ExtractFileName(FileName);
    if (Name.size() < 4 || !SameText(Name.substr(Name.size() - 4), ".exe")) {
        return false;
    }
    const std::optional<pid_t> Pid = SpawnProcess({LocalPath(FileName), "/UNREGSERVER"});
    if (!Pid) {
        return false;
    }
    // The program is not waited for; a thread collects its end so it leaves no trace.
    std::thread([Child = *Pid] {
        int Status = 0;
        ::waitpid(Child, &Status, 0);
    }).detach();
    return true;
}

} // namespace

bool UnregisterServer(const std::string& FileName) {
    return CallUnregisterFunction(FileName) || StartWithUnregisterSwitch(FileName);
}

void DeleteSelf(bool DeleteFolder) {
    DeleteProgramFiles(GetExeFileName(), DeleteFolder);
}

void DeleteProgramFiles(const std::string& Program, bool DeleteFolder) {
    if (Program.empty()) {
        return;
    }
    ::unlink(Program.c_str());
    if (DeleteFolder) {
        std::string Folder = ExtractFilePath(Program);
        if (Folder.size() > 1) {
            Folder.pop_back();
        }
        ::rmdir(Folder.c_str());
    }
}
