#pragma once
#include <string>

// Unregistering component servers, and removing the uninstaller itself.

// Tries, in turn: loading the file as a shared library and calling its exported
// "DllUnregisterServer" (success when it returns a code that is not negative);
// starting a file ending in ".exe" with the switch "/UNREGSERVER" (success when it
// starts); type libraries, which this system does not have. True on the first success.
bool UnregisterServer(const std::string& FileName);

// Removes the program's file and, when DeleteFolder is set and the folder is then empty,
// its folder. A running program's file may be removed here, so this happens at once.
void DeleteSelf(bool DeleteFolder);
// The same for a given program file.
void DeleteProgramFiles(const std::string& Program, bool DeleteFolder);
