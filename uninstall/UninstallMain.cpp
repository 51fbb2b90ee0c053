// The program Uninstall: undoes an installation from its installation log.
//   Uninstall [log file] [-rollback]
#include "uninstall/ConsoleDialogs.h"
#include "uninstall/GtkDialogs.h"
#include "uninstall/Uninstall.h"
#include "uninstall/qxUtils.h"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    TUninstallStart Start;
    Start.ProgramFile = GetExeFileName();
    Start.ProcessId = ::getpid();
    for (int I = 1; I < argc; ++I) {
        Start.Params.emplace_back(argv[I]);
    }
    // The desktop's dialogs when there is a display, else the terminal.
    std::unique_ptr<IDialogLayer> Layer = MakeGtkDialogs(argc, argv);
    if (!Layer) {
        Layer = std::make_unique<TConsoleDialogs>(std::cin, std::cout, ::isatty(STDIN_FILENO) == 1);
    }
    try {
        return UninstallMain(Start, *Layer);
    } catch (const std::exception& Error) {
        SetUiHost(Layer.get());
        ErrorBox(Error.what());
        SetUiHost(nullptr);
        return 1;
    }
}
