#pragma once
#include "uninstall/DialogLayer.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// The uninstaller's program flow: start, the wizard pages, the uninstall with its
// progress page, the repair through the setup program, and the clean-up that ends with
// the program removing itself.

extern std::string UninstallerFolder; // the program's folder, with a trailing separator
extern TWindow MainWindow;
extern uint8_t UninstallMode; // 0 uninstall, 1 repair, 2 nothing chosen, 3 rollback
extern std::string AppID;
extern std::string UninstallKey;
extern std::string SetupFile;
extern std::string PageName;
extern TWindow PageWindow;
extern std::atomic<int> PageResult; // 0 while a page runs; 101 Back, 102 Next or done, 103 Cancel
extern TWindow PreviousPage;
extern std::thread WorkerThread;

constexpr uint8_t ModeUninstall = 0;
constexpr uint8_t ModeRepair = 1;
constexpr uint8_t ModeNothing = 2;
constexpr uint8_t ModeRollback = 3;

// How the program was started.
struct TUninstallStart {
    std::string ProgramFile;         // the program's own file
    std::vector<std::string> Params; // the parameters, without the program's name
    pid_t ProcessId = 0;             // the process the self-removal waits for
};

// The whole run on the given dialog layer; the process's exit code (0 when the run
// ended as it should, 1 when the log was missing or the uninstall failed).
int UninstallMain(const TUninstallStart& Start, IDialogLayer& Layer);

TWindow CreateMainWindow();
int RunWizard();
int RunPage(const std::string& Name);
void DestroyPreviousPage();
bool RunUninstall();
void RunRepair();

// The log named on the command line: the first parameter that is not a switch.
std::string LogFileParam(const std::vector<std::string>& Params);

// A page's set-up as it is made, and its answer to a command of the user.
void InitPage(TWindow Page, const std::string& Name);
void PageCommand(TWindow Page, const std::string& Name, int Id);

// Tests only: the worker thread cannot be started.
void SetWorkerStartFailsForTests(bool Fails);
