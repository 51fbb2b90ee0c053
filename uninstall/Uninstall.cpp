/*
 * Takes one uninstall from start to exit code. UninstallMain fills the shared variables, opens the
 * log, then goes straight to RunUninstall for a rollback or lets RunWizard find out what the user
 * wants. One loop in RunPage drives every page until PageResult is no longer 0: InitPage clears
 * it, and the user's commands or the worker thread set it. The undoing runs on the worker thread
 * while the calling thread keeps serving the progress page. The uninstall entry and the program go
 * only after the worker has returned 0, so a failed run can be started again.
 */
#include "uninstall/Uninstall.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "uninstall/InstallLog.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/UninstallEngine.h"
#include "uninstall/qxFileUtils.h"
#include "uninstall/qxRegIni.h"
#include "uninstall/qxShell.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils.h"
#include "uninstall/qxUtils2.h"

#include <algorithm>
#include <future>
#include <system_error>

std::string UninstallerFolder;
TWindow MainWindow = 0;
uint8_t UninstallMode = ModeUninstall;
std::string AppID;
std::string UninstallKey;
std::string SetupFile;
std::string PageName;
TWindow PageWindow = 0;
// Atomic because the worker thread sets it while the loop in RunPage reads it.
std::atomic<int> PageResult{0};
TWindow PreviousPage = 0;
std::thread WorkerThread;

namespace {

TUninstallStart StartInfo;
bool WorkerStartFails = false;

const char TitleFont[] = "MS Sans Serif,10,0,B";
const char SubtitleFont[] = "MS Sans Serif,8";

// A switch is "-" or "/" and a word: "/rollback" is one, "/home/me/install.log" is not.
bool IsSwitchParam(const std::string& Param) {
    // A dot also makes a name: "-old.log" is taken as a file, and a lone "-" or "/" is too short
    // to be a switch.
    if (Param.size() < 2 || (Param[0] != '-' && Param[0] != '/')) {
        return false;
    }
    return Param.find_first_of("/\\.:", 1) == std::string::npos;
}

// An identifier that names exactly one key under the uninstall key.
bool IsSafeAppID(const std::string& Id) {
    return !Trim(Id).empty() && Id.find('\\') == std::string::npos;
}

bool RepairAvailable() {
    // Both tests use LogFileName and UninstallKey, so UninstallMain must have set them; a missing
    // NoRepair value counts as false.
    return FileExists(LocalPath(MarkerFileName(LogFileName))) &&
           !RegReadBool(UninstallKey, "NoRepair", false);
}

// The worker waits for the progress page to be shown before it starts.
struct TWorkerStart {
    std::promise<void> Resume;
    std::atomic<bool> Finished{false};
    // Written before Finished is set and read after the join, so it needs no atomic of its own.
    int ExitCode = 1;
};
TWorkerStart* Worker = nullptr;

void ResumeWorker() {
    if (Worker) {
        Worker->Resume.set_value();
    }
}

void BrowseForSetupFolder(TWindow Page) {
    const std::string Section = "Dialog.DLG_BROWSEFORSETUP";
    std::string Folder = Dialogs->GetItemText(Page, 106);
    if (BrowseForFolder(Page, GetLogString(Section, "200", ""), GetLogString(Section, "201", ""), Folder)) {
        Dialogs->SetItemText(Page, 106, Folder);
    }
}

void AcceptSetupFolder(TWindow Page) {
    // Only the folder is the user's choice, the file name stays as recorded: "D:\Setup\app.exe"
    // with "E:\Disk" typed gives "E:\Disk\app.exe". Without a recorded name the candidate would be
    // a bare folder, so that is refused; PageResult then stays 0 and the page stays up.
    const std::string Candidate = AddBackslash(Dialogs->GetItemText(Page, 106)) + ExtractFileName(SetupFile);
    if (!ExtractFileName(SetupFile).empty() && FileExists(LocalPath(Candidate))) {
        SetupFile = Candidate;
        PageResult = 102;
    } else {
        WarningBox(GetMessageText(2));
    }
}

// A log is an installation log when it has something to undo. An empty file, stray bytes,
// another INI file or the texts alone hold nothing: acting on them would only remove the
// uninstall entry and the uninstaller itself, and leave every installed file.
bool IsInstallationLog(TqxIniFile& Log) {
    std::vector<std::string> Lines;
    // These are the sections the undo passes work through. A section added there belongs here too,
    // or a log that holds nothing else is refused.
    for (const char* Section :
         {"PreRunApp", "SharedFiles", "SharedAssemblies", "Shortcuts", "AddReg", "CreateKeys", "AddIni",
          "RegFonts", "RegServers", "CopyFiles", "CreateDirs", "RunApp"}) {
        Lines.clear();
        Log.ReadSectionValues(Section, Lines);
        if (!Lines.empty()) {
            return true;
        }
    }
    return false;
}

// The log that cannot be read, or holds no installation: nothing is changed.
std::unique_ptr<TqxIniFile> OpenInstallationLog() {
    std::unique_ptr<TqxIniFile> Log;
    try {
        Log = std::make_unique<TqxIniFile>(LogFileName, true);
    } catch (const EInOutError&) {
        Log.reset();
    }
    if (!Log || !IsInstallationLog(*Log)) {
        ErrorBox(FormatOneArg("%s is not an installation log.", LogFileName));
        return nullptr;
    }
    return Log;
}

void ReportFailedRun(const std::string& Failure) {
    ErrorBox("The uninstall did not finish. " + (Failure.empty() ? std::string() : Failure + " ") +
             "Nothing more was removed; run the uninstaller again to finish.");
}

void RemoveUninstallEntry() {
    if (IsSafeAppID(AppID)) {
        RegRemoveKey(UninstallKey, true);
    } else {
        WarningBox("The uninstall entry was kept: the installation log names no application.");
    }
}

} // namespace

std::string LogFileParam(const std::vector<std::string>& Params) {
    for (const std::string& Param : Params) {
        if (!IsSwitchParam(Param)) {
            return Param;
        }
    }
    return std::string();
}

TWindow CreateMainWindow() {
    const TWindow Window = Dialogs->CreateMainWindow();
    if (Window == 0) {
        ErrorBox("Cannot register main window class!");
    }
    return Window;
}

void InitPage(TWindow Page, const std::string& Name) {
    // Cleared before the page is shown, or the result of the page before would end this one at
    // once.
    PageResult = 0;
    TPageTexts Texts(Page);
    LoadDialogTexts(Texts, Name);
    Dialogs->FocusItem(Page, IdNext);
    if (Name == "DLG_START") {
        SetControlFont(Page, 104, TitleFont);
        Dialogs->SetItemPicture(Page, IdBanner, "LeftBanner");
        Dialogs->CheckItem(Page, 106, UninstallMode == ModeUninstall);
        Dialogs->CheckItem(Page, 107, UninstallMode == ModeRepair);
        Dialogs->EnableItem(Page, IdBack, false);
        if (!RepairAvailable()) {
            Dialogs->EnableItem(Page, 107, false);
            Dialogs->EnableItem(Page, 110, false);
        }
        return;
    }
    Dialogs->SetItemPicture(Page, IdBanner, "TopBanner");
    SetControlFont(Page, IdTitle, TitleFont);
    SetControlFont(Page, IdSubtitle, SubtitleFont);
    if (Name == "DLG_UNINSTALL") {
        for (int Id : {IdBack, IdNext, IdCancelButton}) {
            Dialogs->EnableItem(Page, Id, false);
        }
        for (int Mark = 0; Mark < 2 * StepCount; ++Mark) {
            Dialogs->ShowItem(Page, IdFirstStepMark + Mark, false);
        }
        Dialogs->SetProgressColor(Page, IdProgressBar, 156 | (255 << 8) | (140 << 16));
    } else if (Name == "DLG_BROWSEFORSETUP") {
        Dialogs->SetItemText(Page, 106, RemoveBackslash(ExtractFilePath(SetupFile)));
        Dialogs->SelectItemText(Page, 106);
        Dialogs->FocusItem(Page, 106);
    }
}

void PageCommand(TWindow Page, const std::string& Name, int Id) {
    if (Name == "DLG_UNINSTALL") {
        return; // only the worker ends the progress page
    }
    const bool Next = Id == IdOk || Id == IdNext;
    if (Name == "DLG_BROWSEFORSETUP" && Id == 107) {
        BrowseForSetupFolder(Page);
        return;
    }
    // Next ends this page only when the setup file is found, so it must not reach the general case
    // below.
    if (Name == "DLG_BROWSEFORSETUP" && Next) {
        AcceptSetupFolder(Page);
        return;
    }
    if (Name == "DLG_START" && Next) {
        // Read only on Next, so Cancel leaves the mode alone. With neither button checked the mode
        // is ModeNothing, and RunWizard shows the start page again.
        UninstallMode = Dialogs->IsItemChecked(Page, 106)   ? ModeUninstall
                        : Dialogs->IsItemChecked(Page, 107) ? ModeRepair
                                                            : ModeNothing;
    }
    if (Next) {
        PageResult = 102;
    } else if (Id == IdCancel || Id == IdCancelButton) {
        PageResult = 103;
    } else if (Id == IdBack) {
        PageResult = 101;
    }
}

void DestroyPreviousPage() {
    if (PreviousPage != 0) {
        Dialogs->DestroyPage(PreviousPage);
        PreviousPage = 0;
    }
}

// Returns 101, 102 or 103 and leaves its page on the screen; the next RunPage or UninstallMain
// destroys it. Name must have a template, as the result of the search is used as it is.
int RunPage(const std::string& Name) {
    PageName = Name;
    const TPageTemplate* Template = FindPageTemplate(Name);
    const TWindow Page = Dialogs->CreatePage(*Template, OwnerWindow, false);
    PageWindow = Page;
    InitPage(Page, Name);
    Dialogs->ShowPage(Page);
    Dialogs->PumpMessages();
    // The worker starts once PageWindow is set and the page is up, since its marks and texts are
    // addressed to that window.
    if (Name == "DLG_UNINSTALL") {
        ResumeWorker();
    }
    // The page shown before goes only now, so that the screen never shows no page.
    DestroyPreviousPage();
    PreviousPage = Page;
    const TWindow SavedOwner = OwnerWindow;
    OwnerWindow = Page;
    for (;;) {
        Dialogs->PumpMessages();
        TPageCommand Command;
        // The test of PageResult stops at the command that ended the page. Commands still waiting
        // are taken by the next page's loop and dropped there, because they carry another window.
        while (PageResult == 0 && Dialogs->TakeCommand(Command)) {
            if (Command.Page == Page) {
                PageCommand(Page, Name, Command.Id);
            }
        }
        if (PageResult != 0) {
            break;
        }
        Dialogs->WaitForEvents();
    }
    OwnerWindow = SavedOwner;
    return PageResult;
}

// Walks the pages as a small state machine and returns 102 to go ahead or 103 for Cancel;
// UninstallMode, and SetupFile for a repair, then hold what was chosen.
int RunWizard() {
    std::string Page = "DLG_START";
    for (;;) {
        const int Result = RunPage(Page);
        if (Result == 103) {
            return 103;
        }
        const bool Next = Result == 102;
        if (Page == "DLG_START") {
            Page = UninstallMode == ModeUninstall ? "DLG_BEFOREUNINSTALL"
                   : UninstallMode == ModeRepair  ? "DLG_BEFOREREPAIR"
                                                  : "DLG_START";
        } else if (Page == "DLG_BEFOREUNINSTALL") {
            if (Next) {
                return 102;
            }
            Page = "DLG_START";
        } else if (Page == "DLG_BEFOREREPAIR") {
            if (!Next) {
                Page = "DLG_START";
                continue;
            }
            // A missing setup file leads to the browse page. SetupFile keeps the recorded path
            // there, from which that page takes its first folder and the file name to look for.
            SetupFile = RegReadString(UninstallKey, "InstallSourceFile", "");
            if (!SetupFile.empty() && FileExists(LocalPath(SetupFile))) {
                return 102;
            }
            Page = "DLG_BROWSEFORSETUP";
        } else if (Page == "DLG_BROWSEFORSETUP") {
            if (Next) {
                return 102;
            }
            Page = "DLG_BEFOREREPAIR";
        }
    }
}

bool RunUninstall() {
    TWorkerStart Start;
    std::shared_future<void> Resumed = Start.Resume.get_future().share();
    try {
        if (WorkerStartFails) {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        // Start is captured by reference, which holds because the code below joins the thread
        // before this function returns.
        WorkerThread = std::thread([&Start, Resumed] {
            Resumed.wait();
            Start.ExitCode = UninstallThreadProc();
            Start.Finished = true;
        });
    } catch (const std::system_error&) {
        ErrorBox("The uninstall could not be started. Nothing was removed.");
        return false;
    }
    // Must be set before RunPage, which frees the worker through it; otherwise the thread would
    // wait for ever.
    Worker = &Start;
    RunPage("DLG_UNINSTALL");
    // The worker may still be asking the page for something while it ends.
    while (!Start.Finished) {
        Dialogs->PumpMessages();
        Dialogs->WaitForEvents();
    }
    WorkerThread.join();
    Worker = nullptr;
    // On failure the uninstall entry and the program stay, so that the run can be repeated.
    if (Start.ExitCode != 0) {
        ReportFailedRun(UninstallFailure());
        return false;
    }
    RemoveUninstallEntry();
    ForceDeleteFile(LogFileName);
    ForceDeleteFile(MarkerFileName(LogFileName));
    // After a rollback the program's own file stays in place.
    if (UninstallMode != ModeRollback) {
        DeleteProgramFiles(StartInfo.ProgramFile, true, StartInfo.ProcessId);
    }
    return true;
}

void RunRepair() {
    ShellOpen(SetupFile, {"-repair", AppID}, "");
}

int UninstallMain(const TUninstallStart& Start, IDialogLayer& Layer) {
    // The dialog layer comes first, because CreateMainWindow and the message boxes need it, and
    // the parameters must be stored before HasSwitch looks at them.
    StartInfo = Start;
    Dialogs = &Layer;
    SetUiHost(&Layer);
    SetCmdLineParams(Start.Params);
    MsgBoxFlags = MbSetForeground;
    AppTitle = "Corvane Uninstaller";
    UninstallerFolder = ExtractFilePath(Start.ProgramFile);
    SetBaseFolder(UninstallerFolder);
    MainWindow = CreateMainWindow();
    OwnerWindow = MainWindow;
    PreviousPage = 0;
    UninstallMode = HasSwitch("rollback") ? ModeRollback : ModeUninstall;
    LogFileName = LogFileParam(Start.Params);
    if (LogFileName.empty()) {
        LogFileName = UninstallerFolder + "install.log";
    }
    int ExitCode = 0;
    if (!FileExists(LocalPath(LogFileName))) {
        ErrorBox(FormatOneArg("Installation log file %s not found!", LogFileName));
        ExitCode = 1;
    } else if (!(LogIni = OpenInstallationLog())) {
        ExitCode = 1;
    } else {
        CurSection.clear();
        KeptShared.clear();
        // AppID comes first because the key path is built from it; the wizard then reads NoRepair
        // and InstallSourceFile under that key.
        AppID = GetAppString("AppID", "");
        UninstallKey = UninstallKeyPath(AppID);
        Dialogs->SetCaption(MainWindow, GetMessageText(1));
        Dialogs->ShowMainWindow(MainWindow);
        if (UninstallMode == ModeRollback) {
            ExitCode = RunUninstall() ? 0 : 1;
        } else if (RunWizard() == 102) {
            if (UninstallMode == ModeUninstall) {
                if (RunUninstall()) {
                    RunPage("DLG_UNINSTALLSUCCEEDED");
                } else {
                    ExitCode = 1;
                }
            } else if (UninstallMode == ModeRepair) {
                RunRepair();
            }
        }
        // The last page shown is still up, as RunPage never destroys its own.
        DestroyPreviousPage();
        KeptShared.clear();
        CurSection.clear();
        LogIni.reset();
    }
    FlushIniCache();
    OwnerWindow = 0;
    // Layer belongs to the caller, so nothing here may point to it after the return.
    SetUiHost(nullptr);
    Dialogs = nullptr;
    return ExitCode;
}

void SetWorkerStartFailsForTests(bool Fails) {
    WorkerStartFails = Fails;
}
