#pragma once
#include <sys/types.h>

#include <string>

// Unregistering component servers, and removing the uninstaller itself.

// Tries, in turn: loading the file as a shared library and calling its exported
// "DllUnregisterServer" (success when it returns a code that is not negative);
// starting a file ending in ".exe" with the switch "/UNREGSERVER" (success when it
// starts); type libraries, which this system does not have. True on the first success.
bool UnregisterServer(const std::string& FileName);

// Removes the uninstaller once it has ended: a shell script beside the program's folder
// waits a bounded time for the process to end, then removes the program, its folder
// when DeleteFolder is set and the folder is empty, and itself. The script is started
// detached at the lowest priority; when it cannot be written or started the program
// simply stays.
void DeleteSelf(bool DeleteFolder);
// The same for a given program file and the process to wait for.
void DeleteProgramFiles(const std::string& Program, bool DeleteFolder, pid_t WaitFor);
// The script's text; every path in it is quoted, so no name can change what it does.
std::string SelfRemovalScript(const std::string& Program, bool DeleteFolder, const std::string& Script,
                              pid_t WaitFor);
// How long, in seconds, the script waits for the process to end.
constexpr int SelfRemovalWaitSeconds = 30;
