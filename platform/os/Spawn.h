#pragma once
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Starting other programs. A program is always started from an argument vector,
// never through a shell, so no text can change what is run.

// Splits a command line into arguments by the Windows rules: blanks and tabs separate;
// double quotes group; 2n backslashes before a quote give n backslashes and the quote
// opens or closes a group, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal; "" inside a group is a literal quote.
std::vector<std::string> SplitCommandLine(const std::string& CommandLine);

// Starts Argv[0] (searched on PATH when it holds no "/") with the arguments, in Folder
// when it is not empty. The process id, or nothing when the program did not start.
std::optional<pid_t> SpawnProcess(const std::vector<std::string>& Argv, const std::string& Folder = "");

// The exit code of a started process once it has ended (128 + the signal when a signal
// ended it); nothing while it runs. Each process is reaped once.
std::optional<int> ProcessExitCode(pid_t Pid);

// True when an executable of that name is found on PATH.
bool ProgramOnPath(const std::string& Name);

// Opens a file with the desktop's program for it (xdg-open), when that tool exists.
std::optional<pid_t> OpenWithDesktop(const std::string& Path, const std::string& Folder = "");
