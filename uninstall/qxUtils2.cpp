/*
 * Unregisters server files and removes the uninstaller's own program after it has ended.
 * UnregisterServer first calls the file's own entry point in this process and, if that fails,
 * starts the file as a program with a switch. DeleteSelf goes through DeleteProgramFiles, which
 * writes a shell script beside the program's folder and starts it detached; the script waits for
 * the given process, deletes the program, perhaps its folder, and last itself.
 */
#include "uninstall/qxUtils2.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/qxFileUtils.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

namespace {

// The library's code runs inside this process and must stay loaded until the call returns. A
// missing library, a missing entry point and a negative result all give False, which sends
// UnregisterServer on to the switch.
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

// True says that the program was started, not that it unregistered anything, since its exit code
// is not looked at.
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

// The script waits for this very process, so the caller should end soon afterwards; once
// SelfRemovalWaitSeconds have passed the deletion goes ahead anyway.
void DeleteSelf(bool DeleteFolder) {
    DeleteProgramFiles(GetExeFileName(), DeleteFolder, ::getpid());
}

namespace {

// The text in single quotes for the shell; a single quote inside becomes '\''.
std::string ShellQuoted(const std::string& Text) {
    // The inner quote closes the quoted text, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    std::string Quoted = "'";
    for (char C : Text) {
        if (C == '\'') {
            Quoted += "'\\''";
        } else {
            Quoted += C;
        }
    }
    return Quoted + "'";
}

// The trailing slashes must go so that a second call climbs one level: "/opt/app/un" gives
// "/opt/app", then "/opt". A lone "/" is kept.
std::string FolderOf(const std::string& Path) {
    std::string Folder = ExtractFilePath(Path);
    while (Folder.size() > 1 && Folder.back() == '/') {
        Folder.pop_back();
    }
    return Folder;
}

// Starts the script in its own session, through an intermediate process that ends at
// once, so the script outlives us and leaves no process behind to be collected.
bool StartDetached(const std::string& Script, const std::string& Folder) {
    const pid_t Middle = ::fork();
    if (Middle < 0) {
        return false;
    }
    // Both child processes leave through _exit, so exit handlers and buffered output copied from
    // this process are not run or written a second time.
    if (Middle == 0) {
        ::setsid();
        if (::fork() == 0) {
            ::setpriority(PRIO_PROCESS, 0, 19);
            // The script gets no terminal or pipe of ours, so nobody reading our output is kept
            // waiting by it.
            const int Null = ::open("/dev/null", O_RDWR);
            if (Null >= 0) {
                ::dup2(Null, 0);
                ::dup2(Null, 1);
                ::dup2(Null, 2);
            }
            if (::chdir(Folder.c_str()) != 0) {
                ::_exit(127);
            }
            ::execl("/bin/sh", "sh", Script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::_exit(0);
    }
    // The intermediate process ends at once, so this wait is short. Success here speaks of that
    // process alone, not of the script's outcome.
    int Status = 0;
    ::waitpid(Middle, &Status, 0);
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

} // namespace

std::string SelfRemovalScript(const std::string& Program, bool DeleteFolder, const std::string& Script,
                              pid_t WaitFor) {
    std::string Text = "#!/bin/sh\n";
    Text += "n=0\n";
    // kill -0 sends no signal and merely tests whether the process exists; n counts the one-second
    // sleeps and bounds the wait.
    Text += "while kill -0 " + std::to_string(WaitFor) + " 2>/dev/null && [ \"$n\" -lt " +
            std::to_string(SelfRemovalWaitSeconds) + " ]; do\n";
    Text += "  sleep 1\n";
    Text += "  n=$((n + 1))\n";
    Text += "done\n";
    Text += "rm -f -- " + ShellQuoted(Program) + "\n";
    if (DeleteFolder) {
        // rmdir removes an empty folder only, so files left beside the program keep the folder in
        // place.
        Text += "rmdir -- " + ShellQuoted(FolderOf(Program)) + " 2>/dev/null\n";
    }
    Text += "rm -f -- " + ShellQuoted(Script) + "\n";
    return Text;
}

void DeleteProgramFiles(const std::string& Program, bool DeleteFolder, pid_t WaitFor) {
    // The script runs in another working folder, where a relative path would name a different
    // file.
    if (Program.empty() || Program[0] != '/') {
        return;
    }
    // The script lies one level above the program's folder; inside it, the script itself would
    // keep the folder from being empty when rmdir runs.
    const std::string Parent = FolderOf(FolderOf(Program));
    const std::string Script =
        Parent + (Parent == "/" ? "" : "/") + MakeUniqueFileName(Parent, "", ".sh", true);
    if (!WriteWholeFile(Script, SelfRemovalScript(Program, DeleteFolder, Script, WaitFor))) {
        return;
    }
    // A script that did not start cannot delete itself, so it is removed here.
    if (!StartDetached(Script, Parent)) {
        ::unlink(Script.c_str());
    }
}
