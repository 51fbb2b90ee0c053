/*
 * Turns command text into argument lists, starts child processes without a shell and reports how
 * they ended. A caller can pass the result of SplitCommandLine to SpawnProcess, keep the process
 * id it gets back and poll ProcessExitCode with it until a value comes. OpenWithDesktop takes the
 * same route after ProgramOnPath has found its tool. Nothing is remembered between calls, so the
 * id is the caller's only hold on a child.
 */
#include "platform/os/Spawn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::vector<std::string> SplitCommandLine(const std::string& CommandLine) {
    std::vector<std::string> Args;
    size_t I = 0;
    const size_t N = CommandLine.size();
    for (;;) {
        while (I < N && (CommandLine[I] == ' ' || CommandLine[I] == '\t')) {
            ++I;
        }
        if (I >= N) {
            break;
        }
        std::string Arg;
        // Blanks inside a group belong to the argument; a group that is never closed runs to the
        // end of the text.
        bool Quoted = false;
        while (I < N) {
            const char C = CommandLine[I];
            if (!Quoted && (C == ' ' || C == '\t')) {
                break;
            }
            if (C == '\\') {
                size_t Slashes = 0;
                while (I < N && CommandLine[I] == '\\') {
                    ++Slashes;
                    ++I;
                }
                // Backslashes count in pairs only before a quote. Three and a quote give one
                // backslash and a literal quote. Two and a quote give one backslash, and the quote
                // stays unread for the next pass, which treats it as a group mark.
                if (I < N && CommandLine[I] == '"') {
                    Arg.append(Slashes / 2, '\\');
                    if (Slashes % 2 == 1) {
                        Arg += '"';
                        ++I;
                    }
                } else {
                    Arg.append(Slashes, '\\');
                }
                continue;
            }
            if (C == '"') {
                if (Quoted && I + 1 < N && CommandLine[I + 1] == '"') {
                    Arg += '"';
                    I += 2;
                    continue;
                }
                Quoted = !Quoted;
                ++I;
                continue;
            }
            Arg += C;
            ++I;
        }
        // Pushed even when empty, so a bare "" yields an empty argument.
        Args.push_back(std::move(Arg));
    }
    return Args;
}

std::optional<pid_t> SpawnProcess(const std::vector<std::string>& Argv, const std::string& Folder) {
    if (Argv.empty() || Argv[0].empty()) {
        return std::nullopt;
    }
    // These point into Argv's strings, which outlive the call. The list is built before the fork,
    // so the child has nothing to allocate, and execvp needs the null at its end.
    std::vector<char*> Pointers;
    for (const std::string& Arg : Argv) {
        Pointers.push_back(const_cast<char*>(Arg.c_str()));
    }
    Pointers.push_back(nullptr);
    // A pipe closed on exec tells the parent whether the program started.
    int Report[2];
    if (::pipe2(Report, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const pid_t Pid = ::fork();
    if (Pid < 0) {
        ::close(Report[0]);
        ::close(Report[1]);
        return std::nullopt;
    }
    if (Pid == 0) {
        int Error = 0;
        if (!Folder.empty() && ::chdir(Folder.c_str()) != 0) {
            Error = errno;
        } else {
            ::execvp(Pointers[0], Pointers.data());
            Error = errno;
        }
        // Reached only when chdir or execvp failed. The error number in the pipe is the parent's
        // sign of failure.
        [[maybe_unused]] const ssize_t Written = ::write(Report[1], &Error, sizeof Error);
        ::_exit(127);
    }
    ::close(Report[1]);
    // The parent has closed its own write end, since otherwise the read would never see the end of
    // the pipe. A successful exec closes the child's end and the read gives 0 bytes.
    int Error = 0;
    ssize_t Got;
    do {
        Got = ::read(Report[0], &Error, sizeof Error);
    } while (Got < 0 && errno == EINTR);
    ::close(Report[0]);
    if (Got > 0) {
        // The failed child is reaped here, as the caller gets no id to do it with.
        int Status = 0;
        ::waitpid(Pid, &Status, 0);
        return std::nullopt;
    }
    return Pid;
}

std::optional<int> ProcessExitCode(pid_t Pid) {
    int Status = 0;
    pid_t Done;
    do {
        // WNOHANG makes this a poll: 0 means the child is still running.
        Done = ::waitpid(Pid, &Status, WNOHANG);
    } while (Done < 0 && errno == EINTR);
    if (Done == 0) {
        return std::nullopt;
    }
    if (Done < 0) {
        return 0; // already reaped or not ours: the code cannot be read
    }
    if (WIFEXITED(Status)) {
        return WEXITSTATUS(Status);
    }
    // Signal 9 gives 137.
    return WIFSIGNALED(Status) ? 128 + WTERMSIG(Status) : 0;
}

bool ProgramOnPath(const std::string& Name) {
    const char* Path = std::getenv("PATH");
    if (!Path || Name.empty() || Name.find('/') != std::string::npos) {
        return false;
    }
    const std::string List = Path;
    size_t From = 0;
    for (;;) {
        const size_t End = List.find(':', From);
        const std::string Folder =
            List.substr(From, End == std::string::npos ? std::string::npos : End - From);
        // An empty PATH entry means the current folder: "/bin::/usr/bin" tries "/bin", "." and
        // "/usr/bin".
        const std::string Candidate = (Folder.empty() ? "." : Folder) + "/" + Name;
        struct stat Info {};
        // Folders can carry the execute bit too, so only regular files count.
        if (::stat(Candidate.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) &&
            ::access(Candidate.c_str(), X_OK) == 0) {
            return true;
        }
        if (End == std::string::npos) {
            return false;
        }
        From = End + 1;
    }
}

std::optional<pid_t> OpenWithDesktop(const std::string& Path, const std::string& Folder) {
    if (!ProgramOnPath("xdg-open")) {
        return std::nullopt;
    }
    return SpawnProcess({"xdg-open", Path}, Folder);
}
