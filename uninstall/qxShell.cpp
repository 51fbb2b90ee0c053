/*
 * Starts programs and opens documents, and shows the folder browser of the UI host. RunAndWait and
 * ShellOpen choose in the same order: quotes and outer blanks come off the name, a program file is
 * spawned, another existing file goes to the desktop's program, and a bare name is spawned by
 * name. They part after the start: RunAndWait polls for the exit code while it serves messages,
 * ShellOpen leaves the process to a detached thread and returns.
 */
#include "uninstall/qxShell.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// The regular-file test comes first because a folder can carry the execute permission too. One of
// the listed extensions, in either case, is enough without that permission: "Setup.exe" counts as
// a program, while "readme.txt" counts only when it is executable.
bool IsProgramFile(const std::string& Path) {
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) {
        return false;
    }
    const std::string Name = ExtractFileName(Path);
    const size_t Dot = Name.rfind('.');
    const std::string Ext = Dot == std::string::npos ? std::string() : UpperCase(Name.substr(Dot));
    return Ext == ".EXE" || Ext == ".COM" || Ext == ".BAT" || Ext == ".PIF" || Ext == ".LNK" ||
           ::access(Path.c_str(), X_OK) == 0;
}

// The program goes in whole as the first argument, so blanks in its path do not split it; only
// Params is taken apart.
std::vector<std::string> WithParams(const std::string& Program, const std::string& Params) {
    std::vector<std::string> Argv{Program};
    for (std::string& Arg : SplitCommandLine(Params)) {
        Argv.push_back(std::move(Arg));
    }
    return Argv;
}

// The started process is not waited for; a thread collects its end so it leaves no trace.
void ReapLater(pid_t Child) {
    // Child is captured by value because the detached thread outlives this call.
    std::thread([Child] {
        int Status = 0;
        ::waitpid(Child, &Status, 0);
    }).detach();
}

} // namespace

bool BrowseForFolder(TWindow Owner, const std::string& Caption, const std::string& Prompt,
                     std::string& Folder) {
    std::string Chosen = Folder;
    if (!UiHost().BrowseForFolder(Owner, Caption, Prompt, Chosen)) {
        return false;
    }
    // Stopping at one character keeps the root "/" from becoming an empty path.
    while (Chosen.size() > 1 && (Chosen.back() == '\\' || Chosen.back() == '/')) {
        Chosen.pop_back();
    }
    Folder = Chosen;
    return true;
}

int RunAndWait(TWindow Owner, const std::string& FileName, const std::string& Params, int Show,
               const std::string& Dir) {
    const std::string File = Trim(DequoteStr(FileName, '"'));
    const std::string Folder = Trim(DequoteStr(Dir, '"'));
    const std::string WorkFolder = Folder.empty() ? std::string() : LocalPath(Folder);
    const std::string Local = File.empty() ? std::string() : LocalPath(File);
    std::optional<pid_t> Started;
    if (!Local.empty() && IsProgramFile(Local)) {
        Started = SpawnProcess(WithParams(Local, Params), WorkFolder);
    } else if (!Local.empty() && FileExists(Local)) {
        Started = OpenWithDesktop(Local, WorkFolder);
    } else if (IsBareFileName(File)) {
        // A bare program name is looked up on the search path, as the shell would.
        Started = SpawnProcess(WithParams(File, Params), WorkFolder);
    }
    if (!Started) {
        return -1;
    }
    // The exit code is asked for about every 100 ms instead of in one blocking wait, which would
    // leave the calling thread's messages unserved until the program ends.
    for (;;) {
        if (const std::optional<int> Code = ProcessExitCode(*Started)) {
            return *Code;
        }
        ::usleep(100 * 1000);
        PumpMessages();
    }
}

bool ShellOpen(const std::string& FileName, const std::vector<std::string>& Args, const std::string& Dir) {
    const std::string File = Trim(DequoteStr(FileName, '"'));
    const std::string Folder = Trim(DequoteStr(Dir, '"'));
    const std::string WorkFolder = Folder.empty() ? std::string() : LocalPath(Folder);
    const std::string Local = File.empty() ? std::string() : LocalPath(File);
    std::vector<std::string> Argv{Local};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::optional<pid_t> Started;
    if (!Local.empty() && IsProgramFile(Local)) {
        Started = SpawnProcess(Argv, WorkFolder);
    } else if (!Local.empty() && FileExists(Local)) {
        Started = OpenWithDesktop(Local, WorkFolder);
    } else if (IsBareFileName(File)) {
        // The lookup needs the bare name as given, not the local path put into Argv[0] above.
        Argv[0] = File;
        Started = SpawnProcess(Argv, WorkFolder);
    }
    if (!Started) {
        return false;
    }
    ReapLater(*Started);
    return true;
}
