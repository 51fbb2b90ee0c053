/*
 * Undoes, on the worker thread, what the installation log records. UninstallThreadProc runs the
 * passes of UndoEverything in a fixed order; they read their sections through CurSection and enter
 * each finished line in a journal. UndoSharedFiles must come before the font, server and file
 * passes, because it leaves in KeptShared the files they have to spare. When a program fails or an
 * exception is thrown, the journal is used to write back a log with only the remaining lines.
 * Progress updates go to the page through Dialogs->Call, and PageResult is set at the very end to
 * close it.
 */
#include "uninstall/UninstallEngine.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/Spawn.h"
#include "uninstall/InstallLog.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/Uninstall.h"
#include "uninstall/qxFileFind.h"
#include "uninstall/qxFileUtils.h"
#include "uninstall/qxRegIni.h"
#include "uninstall/qxShell.h"
#include "uninstall/qxStrUtils.h"
#include "uninstall/qxUtils2.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

std::unique_ptr<TqxIniFile> LogIni;
// Scratch space: each LoadLogSection call replaces it, so the passes that loop over its lines take
// a copy first.
std::vector<std::string> CurSection;
std::vector<std::string> KeptShared;
int StepIndex = 0;
int ItemsDone = 0;
int ItemsTotal = 0;

namespace {

const char SharedDllsKey[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\";
const char FontsKey9x[] = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts\\";
const char FontsKeyNT[] = "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\";

// The log's bytes, kept once the log file itself was deleted.
std::optional<std::string>& DeletedLogBytes() {
    static std::optional<std::string> Bytes;
    return Bytes;
}

// What this run has undone, line by line. A run that stops early writes the log back
// with only what is left, so that the next run neither repeats a step (a use count
// lowered twice, a program run twice) nor leaves one out.
struct TRunJournal {
    std::vector<std::pair<std::string, std::string>> Done; // section and line
    std::vector<std::string> SettledShared;                // shared files found to stay
    std::string Failure;                                   // what stopped the run
};

TRunJournal& Journal() {
    static TRunJournal Record;
    return Record;
}

void MarkDone(const char* Section, const std::string& Line) {
    // Called after the work of a line, so that a line whose work throws stays in the log for the
    // next run.
    Journal().Done.emplace_back(Section, Line);
}

std::vector<std::string>& FontRemovals() {
    static std::vector<std::string> Removed;
    return Removed;
}

void OnPage(const std::function<void()>& Work) {
    // Without a dialog layer the update is dropped. SetStatusText passes a lambda that refers to
    // its caller's text, so Call has to finish the work before it returns.
    if (Dialogs) {
        Dialogs->Call(Work);
    }
}

void ShowMark(int Id) {
    OnPage([Id] { Dialogs->ShowItem(PageWindow, Id, true); });
}

bool IsKept(const std::string& FileName) {
    return std::any_of(KeptShared.begin(), KeptShared.end(),
                       [&](const std::string& Line) { return SameText(GetNameOfLine(Line), FileName); });
}

// The name with its extension (the part of the file name from its last ".") replaced.
std::string ChangeFileExt(const std::string& FileName, const std::string& Ext) {
    const size_t Dot = FileName.rfind('.');
    const size_t Separator = FileName.find_last_of("\\/:");
    // A dot before the last separator belongs to a folder: "C:\v1.2\readme" with ".lnk" gives
    // "C:\v1.2\readme.lnk", not a cut path.
    if (Dot == std::string::npos || (Separator != std::string::npos && Dot < Separator)) {
        return FileName + Ext;
    }
    return FileName.substr(0, Dot) + Ext;
}

std::string FileExtOf(const std::string& FileName) {
    const std::string Name = ExtractFileName(FileName);
    const size_t Dot = Name.rfind('.');
    return Dot == std::string::npos ? std::string() : Name.substr(Dot);
}

// The lines of the current section, sorted by item so that a path comes after its
// parent.
std::vector<std::string> SortedByItem() {
    // A parent path is the beginning of its child's, so it sorts first: "C:\App" before
    // "C:\App\Data". The callers walk the result backwards and so remove the child before its
    // parent.
    std::vector<std::string> Lines = CurSection;
    std::stable_sort(Lines.begin(), Lines.end(), [](const std::string& A, const std::string& B) {
        return UpperCase(GetLineName(A)) < UpperCase(GetLineName(B));
    });
    return Lines;
}

// Not waiting: the program is started as the desktop would open it.
bool StartWithoutWaiting(const std::string& File, const std::string& Params, const std::string& Folder) {
    return ShellOpen(File, SplitCommandLine(Params), Folder);
}

// Takes one line out of the stored lines of a section; True when there was one.
bool TakeOutLine(TqxIniFile& Log, const std::string& Section, const std::string& Line) {
    const int Index = Log.Sections.IndexOf(Section);
    if (Index < 0) {
        return false;
    }
    std::vector<TIniLine>& Lines = Log.Sections[Index].Lines;
    const auto Found =
        std::find_if(Lines.begin(), Lines.end(), [&](const TIniLine& Each) { return Each.Text == Line; });
    if (Found == Lines.end()) {
        return false;
    }
    Lines.erase(Found);
    Log.Modified = true;
    return true;
}

// Takes out the lines of a section that name a shared file found to stay: nothing is left
// to undo for it.
void TakeOutSettledShared(TqxIniFile& Log, const std::string& Section, bool ByValue) {
    const int Index = Log.Sections.IndexOf(Section);
    if (Index < 0) {
        return;
    }
    std::vector<TIniLine>& Lines = Log.Sections[Index].Lines;
    const std::vector<std::string>& Settled = Journal().SettledShared;
    const auto Stays = [&](const TIniLine& Line) {
        const std::string File = ByValue ? GetValueOfLine(Line.Text) : GetLineName(Line.Text);
        return std::any_of(Settled.begin(), Settled.end(),
                           [&](const std::string& Each) { return SameText(Each, File); });
    };
    const size_t Before = Lines.size();
    Lines.erase(std::remove_if(Lines.begin(), Lines.end(), Stays), Lines.end());
    Log.Modified = Log.Modified || Lines.size() != Before;
}

// After a run that stopped early: the log is back in place (it may have been deleted
// before the folders), holding only what is still to undo.
void WriteRemainingLog() {
    if (std::optional<std::string>& Bytes = DeletedLogBytes()) {
        const std::string Local = LocalPath(LogFileName);
        ForceFolders(ExtractFilePath(Local));
        WriteWholeFile(Local, *Bytes);
        Bytes.reset();
    }
    if (Journal().Done.empty() && Journal().SettledShared.empty()) {
        return;
    }
    // A cached copy of the log is dropped first, so that the file itself is read and changed.
    UncacheIniFile(LogFileName);
    TqxIniFile Log(LogFileName, false);
    for (const auto& [Section, Line] : Journal().Done) {
        TakeOutLine(Log, Section, Line);
    }
    TakeOutSettledShared(Log, "RegFonts", true);
    TakeOutSettledShared(Log, "RegServers", false);
    TakeOutSettledShared(Log, "CopyFiles", false);
    Log.UpdateFile();
}

int UndoEverything() {
    StepIndex = 0;
    ItemsDone = 0;
    ItemsTotal = 0;
    // SharedFiles is left out because UndoSharedFiles does not call StepProgress; the list has to
    // match the passes that do, or the bar would not end at 100.
    for (const char* Section : {"PreRunApp", "SharedAssemblies", "Shortcuts", "AddReg", "CreateKeys",
                                "AddIni", "RegFonts", "RegServers", "CopyFiles", "CreateDirs", "RunApp"}) {
        ItemsTotal += GetSectionItemCount(Section);
    }
    ShowMark(IdFirstStepMark);
    OnPage([] { Dialogs->SetProgressRange(PageWindow, IdProgressBar, 0, 100); });
    if (!RunAppSection(true)) {
        return 1;
    }
    UndoSharedFiles();
    UndoSharedAssemblies();
    AdvanceStep();
    UndoShortcuts();
    AdvanceStep();
    UndoAddRegAndCreateKeys();
    UndoAddIni();
    AdvanceStep();
    // Fonts and servers are dealt with while their files still exist, and the folders come after
    // the files so that they can be empty.
    UndoRegFonts();
    AdvanceStep();
    UndoRegServers();
    AdvanceStep();
    UndoCopyFiles();
    UndoCreateDirs();
    AdvanceStep();
    if (!RunAppSection(false)) {
        return 1;
    }
    AdvanceStep();
    return 0;
}

} // namespace

// Gives 0 when all was undone, 1 when a logged program failed and 2 after an exception. No
// std::exception leaves this function, since one that escaped the thread would end the whole
// process.
int UninstallThreadProc() {
    DeletedLogBytes().reset();
    Journal() = TRunJournal();
    int Code = 2;
    try {
        Code = UndoEverything();
    } catch (const std::exception& Error) {
        Code = 2;
        Journal().Failure = std::string("An error stopped it: ") + Error.what();
    }
    // A run that did not finish leaves a log of what is left, so the uninstaller can run
    // again and finish.
    if (Code != 0) {
        // A log that cannot be written is passed over, so that PageResult is still set and the
        // page can close; Code stays nonzero either way.
        try {
            WriteRemainingLog();
        } catch (const std::exception&) {
        }
    }
    // Comes after the log is written, because it makes RunPage return; the value is the same for
    // success and failure, and RunUninstall tells them apart by Code.
    PageResult = 102;
    return Code;
}

int GetSectionItemCount(const std::string& Section) {
    if (!LogIni) {
        return 0;
    }
    std::vector<std::string> Lines;
    LogIni->ReadSectionValues(Section, Lines);
    return static_cast<int>(Lines.size());
}

void LoadLogSection(const std::string& Section) {
    CurSection.clear();
    // Goes through the INI cache by file name, which is how the RunApp lines can still be read
    // after UndoCreateDirs has deleted the log.
    IniReadSectionValues(LogFileName, Section, CurSection);
}

std::string GetLineName(const std::string& Line) {
    // The last "=" splits, so a path may hold one itself: "C:\a=b.txt=1" gives "C:\a=b.txt".
    const size_t Equals = Line.rfind('=');
    return Equals == std::string::npos ? Line : Line.substr(0, Equals);
}

// Scans from the right and returns the 1-based position of the last backslash outside quotes, or
// 0. For "HKCU\Soft\'a\b'" the backslash inside the quotes is passed over and the result is 10, so
// the key is "HKCU\Soft" and the value name "a\b".
size_t FindKeyDelimiter(const std::string& Path) {
    char Quote = 0;
    for (size_t I = Path.size(); I > 0; --I) {
        const char C = Path[I - 1];
        if (Quote != 0) {
            if (C == Quote) {
                Quote = 0;
            }
        } else if (C == '"' || C == '\'') {
            Quote = C;
        } else if (C == '\\') {
            return I;
        }
    }
    return 0;
}

std::string ExtractRegKey(const std::string& Path) {
    const size_t Pos = FindKeyDelimiter(Path);
    return Pos == 0 ? std::string() : Path.substr(0, Pos - 1);
}

std::string ExtractRegValueName(const std::string& Path) {
    return DequoteStr(Path.substr(FindKeyDelimiter(Path)), '\'');
}

void SetStatusText(const std::string& Text) {
    OnPage([&] { Dialogs->SetItemText(PageWindow, IdStatusLine, Text); });
}

void StepProgress() {
    ++ItemsDone;
    if (ItemsTotal <= 0) {
        return;
    }
    // Halves go to the even neighbour.
    const int Pos = static_cast<int>(std::nearbyint(static_cast<double>(ItemsDone) / ItemsTotal * 100.0));
    OnPage([Pos] { Dialogs->SetProgressPos(PageWindow, IdProgressBar, Pos); });
}

void AdvanceStep() {
    // Step k has its "begun" mark at 2k and its "done" mark at 2k + 1. Ending step 2 shows mark 5
    // and then mark 6 for step 3; after the last step StepIndex stays and only the done mark
    // appears.
    ShowMark(IdFirstStepMark + 2 * StepIndex + 1);
    if (StepIndex < StepCount - 1) {
        ++StepIndex;
        ShowMark(IdFirstStepMark + 2 * StepIndex);
    }
}

void DeleteFilesByMask(const std::string& Mask) {
    TSearchRecEx Rec;
    int Result = FindFirstEx(Mask, 0, faVolumeID | faDirectory, Rec);
    while (Result == 0) {
        SetStatusText(FormatMessageText(10, Rec.FullName));
        // A file that cannot be deleted now is handed to DeleteFileAtReboot, and the caller counts
        // its line as done in both cases.
        if (!ForceDeleteFile(Rec.FullName)) {
            DeleteFileAtReboot(Rec.FullName);
        }
        Result = FindNextEx(Rec);
    }
    FindCloseEx(Rec);
}

// Value holds seven fields split by commas: file, parameters, folder, show state, status text,
// wait, and check of the exit code. A missing number counts as 1, so by default the run waits and
// a nonzero exit code stops it.
bool RunLogApp(const std::string& Value) {
    const std::string File = DequoteStr(ExtractField(1, Value, ","), '"');
    const std::string Params = ExtractField(2, Value, ",");
    const std::string Folder = ExtractField(3, Value, ",");
    const int Show = StrToIntDef(ExtractField(4, Value, ","), 1);
    SetStatusText(DequoteStr(ExtractField(5, Value, ","), '"'));
    const int Wait = StrToIntDef(ExtractField(6, Value, ","), 1);
    const int CheckExit = StrToIntDef(ExtractField(7, Value, ","), 1);
    bool Started = true;
    int Code = 0;
    if (Wait != 0) {
        Code = RunAndWait(MainWindow, File, Params, Show, Folder);
        Started = Code != -1; // an exit code is never negative
        if (CheckExit == 0 || Code == 0) {
            return true;
        }
    } else if (StartWithoutWaiting(File, Params, Folder)) {
        return true;
    } else {
        Started = false;
    }
    Journal().Failure = Started ? "The program " + File + " failed (exit code " + std::to_string(Code) + ")."
                                : "The program " + File + " could not be started.";
    return false;
}

bool RunAppSection(bool First) {
    const char* Section = First ? "PreRunApp" : "RunApp";
    LoadLogSection(Section);
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        // The failing line is not marked, so the next run starts again with it and does not repeat
        // those before it.
        if (!RunLogApp(GetValueOfLine(Line))) {
            return false;
        }
        MarkDone(Section, Line);
        StepProgress();
    }
    return true;
}

void UndoSharedFiles() {
    LoadLogSection("SharedFiles");
    // Every shared file counts as kept until the user agrees to its removal.
    KeptShared = CurSection;
    if (KeptShared.empty()) {
        return;
    }
    LoadLogSection("CopyFiles");
    int LastAnswer = 0;
    const std::vector<std::string> Shared = KeptShared;
    for (const std::string& Line : Shared) {
        const std::string File = GetLineName(Line);
        SetStatusText(FormatMessageText(18, File));
        // CurSection holds CopyFiles here. A shared file that this installation did not copy keeps
        // its use count and stays.
        const bool Copied = std::any_of(CurSection.begin(), CurSection.end(), [&](const std::string& Each) {
            return SameText(GetNameOfLine(Each), File);
        });
        bool Stays = true;
        if (Copied) {
            // A missing count is read as 1. A count of 3 is written back as 2 and the file stays;
            // a count of 1 means this was the last user, so the question is asked.
            const uint32_t Count = RegReadDWord(SharedDllsKey, File, 1);
            if (Count > 1) {
                RegWriteDWord(SharedDllsKey, File, Count - 1);
            } else {
                if (LastAnswer != AnswerYesToAll && LastAnswer != AnswerNoToAll) {
                    LastAnswer = AskDeleteShared(File);
                }
                // Only the count goes here. The file, now off the kept list, is deleted later by
                // UndoCopyFiles.
                if (LastAnswer == AnswerYes || LastAnswer == AnswerYesToAll) {
                    RegRemoveValue(SharedDllsKey, File);
                    auto Found = std::find(KeptShared.begin(), KeptShared.end(), Line);
                    if (Found != KeptShared.end()) {
                        KeptShared.erase(Found);
                    }
                    Stays = false;
                }
            }
        }
        MarkDone("SharedFiles", Line);
        if (Stays) {
            Journal().SettledShared.push_back(File);
        }
    }
}

void UndoSharedAssemblies() {
    LoadLogSection("SharedAssemblies");
    const std::string GacUtil = UninstallerFolder + "gacutil.exe";
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        const std::string Value = GetValueOfLine(Line);
        SetStatusText(FormatMessageText(19, ExtractField(1, Value, ",")));
        // Without gacutil.exe beside the uninstaller the assembly is left, and its line is marked
        // done all the same. The switch /ur removes the traced reference named in Value.
        if (FileExists(LocalPath(GacUtil))) {
            RunAndWait(MainWindow, GacUtil, "/ur " + Value, 0, "");
        }
        MarkDone("SharedAssemblies", Line);
        StepProgress();
    }
}

void UndoShortcuts() {
    LoadLogSection("Shortcuts");
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        const std::string Item = GetLineName(Line);
        SetStatusText(FormatMessageText(14, Item));
        ForceDeleteFile(ChangeFileExt(Item, ".lnk"));
        ForceDeleteFile(ChangeFileExt(Item, ".pif"));
        MarkDone("Shortcuts", Line);
        StepProgress();
    }
}

void UndoAddRegAndCreateKeys() {
    LoadLogSection("AddReg");
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        const std::string Name = GetNameOfLine(Line);
        const std::string Value = GetValueOfLine(Line);
        SetStatusText(FormatMessageText(11, Name));
        const std::string Key = ExtractRegKey(Name);
        const std::string ValueName = ExtractRegValueName(Name);
        const int32_t Type = StrToIntDef(ExtractField(1, Value, ","), 0);
        // Line breaks are logged as "||": "a||b" becomes two lines again.
        const std::string Data = ReplaceStr(ExtractField(2, Value, ","), "||", "\r\n");
        // Type 0 stands for a value that was not there before, so it is removed; any other type is
        // the old value's type and its data is written back.
        if (Type == 0) {
            RegRemoveValue(Key, ValueName);
        } else {
            RegWriteTyped(Key, ValueName, static_cast<uint32_t>(Type), Data);
        }
        MarkDone("AddReg", Line);
        StepProgress();
    }
    LoadLogSection("CreateKeys");
    const std::vector<std::string> Keys = SortedByItem();
    for (auto Line = Keys.rbegin(); Line != Keys.rend(); ++Line) {
        const std::string Key = GetLineName(*Line);
        SetStatusText(FormatMessageText(12, Key));
        RegRemoveKey(Key, false);
        MarkDone("CreateKeys", *Line);
        StepProgress();
    }
}

void UndoAddIni() {
    LoadLogSection("AddIni");
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        const std::string Name = GetNameOfLine(Line);
        const std::string Previous = GetValueOfLine(Line);
        const std::string File = ExtractField(1, Name, ",");
        const std::string Section = ExtractField(2, Name, ",");
        const std::string Key = ExtractField(3, Name, ",");
        SetStatusText(FormatMessageText(13, File));
        // An empty previous text means the key did not exist before or was empty; both end with
        // the key deleted.
        if (!Previous.empty()) {
            IniWriteString(File, Section, Key, Previous);
        } else {
            IniDeleteKey(File, Section, Key);
        }
        MarkDone("AddIni", Line);
        StepProgress();
    }
    FlushIniCache();
}

void UndoRegFonts() {
    LoadLogSection("RegFonts");
    const std::string FontKey = PlatformId() == 1 ? FontsKey9x : FontsKeyNT;
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        const std::string FontName = GetNameOfLine(Line);
        const std::string FontFile = GetValueOfLine(Line);
        if (!IsKept(FontFile)) {
            SetStatusText(FormatMessageText(17, FontName));
            FontRemovals().push_back(FontFile);
            RegRemoveValue(FontKey, FontName);
        }
        MarkDone("RegFonts", Line);
        StepProgress();
    }
}

void UndoRegServers() {
    LoadLogSection("RegServers");
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        const std::string Item = GetLineName(Line);
        if (!IsKept(Item)) {
            SetStatusText(FormatMessageText(16, Item));
            UnregisterServer(Item);
        }
        MarkDone("RegServers", Line);
        StepProgress();
    }
}

void UndoCopyFiles() {
    LoadLogSection("CopyFiles");
    const std::vector<std::string> Lines = CurSection;
    for (const std::string& Line : Lines) {
        const std::string Item = GetLineName(Line);
        if (!IsKept(Item)) {
            DeleteFilesByMask(Item);
            // Windows Help makes its .gid and .fts files next to the help file when it is used, so
            // the log does not list them.
            if (SameText(FileExtOf(Item), ".hlp")) {
                DeleteFilesByMask(ChangeFileExt(Item, ".gid"));
                DeleteFilesByMask(ChangeFileExt(Item, ".fts"));
            }
        }
        MarkDone("CopyFiles", Line);
        StepProgress();
    }
}

void UndoCreateDirs() {
    LoadLogSection("CreateDirs");
    if (CurSection.empty()) {
        return;
    }
    // The log goes first, so that a created folder that holds it can become empty; its
    // text stays in memory for the rest of the run.
    const std::string LocalLog = LocalPath(LogFileName);
    std::optional<std::string> Bytes = ReadWholeFile(LocalLog);
    // The text is kept only when the deletion worked; otherwise the file is still in place and
    // needs no writing back.
    if (ForceDeleteFile(LogFileName) && Bytes) {
        DeletedLogBytes() = std::move(Bytes);
    }
    const std::vector<std::string> Folders = SortedByItem();
    for (auto Line = Folders.rbegin(); Line != Folders.rend(); ++Line) {
        const std::string Folder = GetLineName(*Line);
        SetStatusText(FormatMessageText(15, Folder));
        RemoveFolder(LocalPath(Folder));
        MarkDone("CreateDirs", *Line);
        StepProgress();
    }
}

const std::string& UninstallFailure() {
    // Refers to the journal, which the next run replaces, and is empty unless the last run failed;
    // read it after the worker has ended.
    return Journal().Failure;
}

const std::vector<std::string>& RemovedFontResources() {
    return FontRemovals();
}
