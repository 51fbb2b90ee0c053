/*
 * Builds a complete installed program in the temporary drives and the registry store, and reads
 * back what a run of the uninstaller did to it. Build wipes the drive and registry, then writes
 * the files, recording scripts, log, shortcuts, INI file and registry values, with contents that
 * match the lines of SampleLogText one for one. The scripts append to runs.txt and the component
 * server's record is server.txt; both lie in Drives.Folder rather than under Drives.Root, so Tree
 * does not list them. Runs, ServerRecord and the Wait methods read the disk afresh on each call,
 * because some programs finish after the uninstaller has returned.
 */
#include "SampleInstallSupport.h"

#include "platform/os/RegistryStore.h"
#include "platform/os/Spawn.h"
#include "uninstall/qxRegIni.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char Crlf[] = "\r\n";

// Ends every item with a line break, the last one too, so that blocks can be joined with + and
// nothing between them.
std::string Lines(std::initializer_list<const char*> Items) {
    std::string Text;
    for (const char* Item : Items) {
        Text += Item;
        Text += Crlf;
    }
    return Text;
}

// Counts the closing NUL as part of the data, as the registry does for strings: "Sample" is stored
// as seven bytes.
TRegistryValue Text(const std::string& Value) {
    return {RegSz, Value + std::string(1, '\0')};
}

// Copies the number's four bytes in the machine's own order, so 2 is stored as 02 00 00 00 on a
// little-endian processor.
TRegistryValue DWord(uint32_t Value) {
    return {RegDword, std::string(reinterpret_cast<const char*>(&Value), 4)};
}

// Tests before it sleeps, so a condition that already holds costs no time. The 4000 rounds of 5 ms
// give up after about 20 seconds, and the last test counts a change that came during the final
// sleep.
bool PollUntil(const std::function<bool()>& Done) {
    for (int Round = 0; Round < 4000; ++Round) {
        if (Done()) {
            return true;
        }
        ::usleep(5000);
    }
    return Done();
}

} // namespace

// The texts of the pages come first and the actions to undo start at [PreRunApp]. Tests cut the
// log at that heading to separate the two halves, so a new text section belongs above it. In the
// texts, "||" marks a line break and %s is the place for the item's name.
std::string SampleLogText(const std::string& AppId) {
    // Shared by the five pages that have all three buttons; the success page and the shared-file
    // question list their own. One test searches for these lines directly after a page's 104 line,
    // so their order and wording matter there.
    const std::string Buttons = Lines({"101=< &Back", "102=&Next >", "103=Cancel"});
    return "; written by the installer\r\n" +
           Lines({"[Strings]", ("AppID=" + AppId).c_str(), "1=Sample Uninstall", "2=Setup not found",
                  "10=Deleting %s", "11=Restoring %s", "12=Deleting key %s", "13=Restoring %s",
                  "14=Removing shortcut %s", "15=Removing folder %s", "16=Unregistering %s",
                  "17=Removing font %s", "18=Shared file %s", "19=Removing assembly %s", "[Display]",
                  "Charset=0"}) +
           Lines({"[Dialog.DLG_START]", "Caption=Uninstall Sample", "104=Welcome||to the uninstaller",
                  "105=Choose what to do.", "106=Remove everything", "107=Repair",
                  "109=Removes Sample from this computer.", "110=Installs missing files again."}) +
           Buttons +
           Lines({"[Dialog.DLG_BEFOREUNINSTALL]", "Caption=Uninstall Sample", "Title=Ready to remove",
                  "Subtitle=Sample will be removed from this computer.",
                  "104=Press Next to remove Sample."}) +
           Buttons +
           Lines({"[Dialog.DLG_BEFOREREPAIR]", "Caption=Repair Sample", "Title=Ready to repair",
                  "Subtitle=The setup program will repair Sample.",
                  "104=Press Next to start the setup program."}) +
           Buttons +
           Lines({"[Dialog.DLG_BROWSEFORSETUP]", "Caption=Repair Sample", "Title=Where is the setup program?",
                  "Subtitle=It was not found where Sample was installed from.",
                  "104=Type or choose the folder that holds the setup program.", "105=Folder:",
                  "107=&Browse...", "200=Browse for the setup", "201=Where is the setup program?"}) +
           Buttons +
           Lines({"[Dialog.DLG_UNINSTALL]", "Caption=Uninstall Sample", "Title=Removing Sample",
                  "Subtitle=Please wait while Sample is removed from this computer.",
                  "104=These steps are carried out:", "200=Programs and shared files", "201=Shortcuts",
                  "202=Registry and INI entries", "203=Fonts", "204=Component servers",
                  "205=Files and folders", "206=Programs run last"}) +
           Buttons +
           Lines({"[Dialog.DLG_UNINSTALLSUCCEEDED]", "Caption=Uninstall Sample", "Title=Done",
                  "Subtitle=Sample is gone.", "104=Sample was removed.", "102=&Finish"}) +
           Lines({"[Dialog.DLG_DELSHARED]", "Caption=Shared file",
                  "101=No other program uses this file.||Delete it?", "103=File:", "105=Folder:", "107=&Yes",
                  "108=Yes to &all", "109=&No", "110=No &to all"}) +
           Lines({"[PreRunApp]",
                  "1=\"C:\\Program Files\\Sample\\prerun.exe\",/stop now,C:\\Program "
                  "Files\\Sample,0,\"Running the "
                  "clean-up\",1,1",
                  "[SharedFiles]",
                  "C:\\Program Files\\Sample\\shared.dll=1",
                  "C:\\Program Files\\Sample\\other.dll=1",
                  "C:\\Program Files\\Sample\\common.dll=1",
                  "[SharedAssemblies]",
                  "1=Sample.Core,Version=1.0.0.0",
                  "[Shortcuts]",
                  "C:\\Users\\Start Menu\\Sample=1",
                  "[AddReg]",
                  "HKCU\\Software\\Vendor\\Added=0,",
                  "HKCU\\Software\\Vendor\\Restored=1,before",
                  "HKCU\\Software\\Vendor\\Count=4,7",
                  "HKCU\\Software\\Vendor\\Lines=7,one||two",
                  "HKCU\\Software\\Vendor\\'a\\b'=1,quoted",
                  "[CreateKeys]",
                  "HKCU\\Software\\Sample=1",
                  "HKCU\\Software\\Sample\\Settings=1",
                  "[AddIni]",
                  "C:\\Windows\\win.ini,Sample,Key1=old",
                  "C:\\Windows\\win.ini,Sample,Key2=",
                  "[RegFonts]",
                  "Sample Sans (TrueType)=samplesans.ttf",
                  "[RegServers]",
                  "C:\\Program Files\\Sample\\server.so=1",
                  "[CopyFiles]",
                  "C:\\Program Files\\Sample\\app.exe=1",
                  "C:\\Program Files\\Sample\\readme.txt=1",
                  "C:\\Program Files\\Sample\\data\\*.dat=1",
                  "C:\\Program Files\\Sample\\help.hlp=1",
                  "C:\\Program Files\\Sample\\shared.dll=1",
                  "C:\\Program Files\\Sample\\other.dll=1",
                  "C:\\Program Files\\Sample\\common.dll=1",
                  "C:\\Program Files\\Sample\\server.so=1",
                  "C:\\Program Files\\Sample\\prerun.exe=1",
                  "C:\\Program Files\\Sample\\Uninst\\gacutil.exe=1",
                  "[CreateDirs]",
                  "C:\\Program Files\\Sample=1",
                  "C:\\Program Files\\Sample\\data=1",
                  "C:\\Program Files\\Sample\\Uninst=1",
                  "[RunApp]",
                  "1=C:\\Tools\\after.exe,--done,,1,\"Finishing\",1,1",
                  "2=C:\\Tools\\after.exe,--later,,1,\"Finishing\",0,1"});
}

// Only sets a path and an environment variable; nothing is on disk until Build runs. The variable
// belongs to the whole process, so of two samples alive at once the later one decides its value.
TSampleInstallation::TSampleInstallation(TTempDrives& Drives) : Drives(Drives) {
    // A host path with forward slashes, while the log and the registry name the same places as
    // C:\... paths.
    ProgramFile = Drives.Root + "c/Program Files/Sample/Uninst/Uninstall";
    ::setenv("ZOR_TEST_SERVER_RECORD", (Drives.Folder + "server.txt").c_str(), 1);
}

// Without this, code run later in the same process would still find a path into this sample's
// folder.
TSampleInstallation::~TSampleInstallation() {
    ::unsetenv("ZOR_TEST_SERVER_RECORD");
}

// The script joins its own base name and its arguments with "|" and appends the line to runs.txt,
// so "/stop now" given to prerun.exe is recorded as "prerun.exe|/stop|now". The folder's path
// stands between single quotes in the script and so must contain none itself. A shell keeps only
// the low eight bits of an exit code, which limits ExitCode to 0 to 255.
void TSampleInstallation::WriteRecorder(const std::string& Path, int ExitCode) {
    WriteTestFile(Path, "#!/bin/sh\nline=$(basename \"$0\")\nfor a in \"$@\"; do line=\"$line|$a\"; done\n"
                        "echo \"$line\" >> '" +
                            Drives.Folder + "runs.txt'\nexit " + std::to_string(ExitCode) + "\n");
    ::chmod(Path.c_str(), 0755);
}

// AppId, the two exit codes and SharedStillUsed are written into the files and registry here. A
// test that changes one of them has to call Build again before it has an effect there.
void TSampleInstallation::Build() {
    // Comes before the old files are removed, so that nothing still held for an INI file can end
    // up in the win.ini written below.
    FlushIniCache();
    fs::remove_all(Drives.Root + "c");
    fs::remove_all(Drives.Registry);
    // Removing a file that does not exist is no error, so the first Build passes here as well.
    fs::remove(Drives.Folder + "runs.txt");
    fs::remove(Drives.Folder + "server.txt");
    const std::string App = Drives.Root + "c/Program Files/Sample/";
    // The log covers a.dat and B.DAT with the single mask *.dat, which tests matching without
    // regard to case. It lists neither help.gid nor HELP.FTS, yet the full uninstall test expects
    // both to go along with help.hlp.
    for (const char* File : {"app.exe", "readme.txt", "data/a.dat", "data/B.DAT", "help.hlp", "help.gid",
                             "HELP.FTS", "shared.dll", "other.dll", "common.dll"}) {
        WriteTestFile(App + File, File);
    }
    // copy_file neither creates folders nor overwrites a file, so it relies on the loop above for
    // the folder and on the wipe for a free name.
    fs::copy_file(ZOR_TEST_SERVER, App + "server.so");
    WriteRecorder(App + "prerun.exe", PreRunExitCode);
    WriteRecorder(App + "Uninst/gacutil.exe", 0);
    // This program stands outside the installation folder because it runs last, when the installed
    // files have already been deleted.
    WriteRecorder(Drives.Root + "c/Tools/after.exe", RunAppExitCode);
    WriteRecorder(Drives.Root + "c/Setup/setup.exe", 0);
    // Plain text is enough: the tests call UninstallMain in their own process and look only at
    // whether this file exists.
    WriteTestFile(ProgramFile, "the uninstaller");
    WriteTestFile(LogPath(), SampleLogText(AppId));
    WriteTestFile(MarkerPath(), "");
    // The log names the shortcut without an extension, so both the .lnk and the .pif have to go,
    // while keep.txt and the folder around it stay.
    WriteTestFile(Drives.Root + "c/Users/Start Menu/Sample.lnk", "link");
    WriteTestFile(Drives.Root + "c/Users/Start Menu/Sample.pif", "pif");
    WriteTestFile(Drives.Root + "c/Users/Start Menu/keep.txt", "not ours");
    // The log holds Key1=old and an empty Key2, so undoing turns "new" back into "old" and drops
    // Key2. The [Other] section shows that unrelated lines survive.
    WriteTestFile(Drives.Root + "c/Windows/win.ini",
                  "[Sample]\r\nKey1=new\r\nKey2=x\r\n[Other]\r\nOther=stays\r\n");

    const TRegistryRoot Machine = TRegistryRoot::LocalMachine;
    const TRegistryRoot User = TRegistryRoot::CurrentUser;
    RegistryWriteValue(Machine, UninstallSubKey(), "DisplayName", Text("Sample"));
    // Gives the uninstall entry a subkey, so removing it means removing a tree.
    RegistryWriteValue(Machine, UninstallSubKey() + "\\Extra", "Note", Text("subkey"));
    const std::string Shared = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // Undoing lowers a count by one. A count of 1 reaches zero and leads to the question about
    // deleting the file; a count of 2 leaves 1 and the file stays.
    RegistryWriteValue(Machine, Shared, "C:\\Program Files\\Sample\\shared.dll",
                       DWord(SharedStillUsed ? 2 : 1));
    // Without this value other.dll has no count at all, which also leads to the question.
    if (SharedStillUsed) {
        RegistryWriteValue(Machine, Shared, "C:\\Program Files\\Sample\\other.dll", DWord(2));
    }
    // Goes from 3 to 2 in either setting, so common.dll outlives the uninstall and keeps its
    // folder in place.
    RegistryWriteValue(Machine, Shared, "C:\\Program Files\\Sample\\common.dll", DWord(3));
    // The log removes Added, sets Restored back to "before" and Count from 3 to 7. Its Lines and
    // a\b values are not made here, so undoing has to create them.
    RegistryWriteValue(User, "Software\\Vendor", "Added", Text("new"));
    RegistryWriteValue(User, "Software\\Vendor", "Restored", Text("after"));
    RegistryWriteValue(User, "Software\\Vendor", "Count", DWord(3));
    RegistryWriteValue(User, "Software\\Sample\\Settings", "X", Text("1"));
    RegistryWriteValue(Machine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                       "Sample Sans (TrueType)", Text("samplesans.ttf"));
}

std::string TSampleInstallation::LogPath() const {
    return Drives.Root + "c/Program Files/Sample/Uninst/install.log";
}

std::string TSampleInstallation::MarkerPath() const {
    return Drives.Root + "c/Program Files/Sample/Uninst/install.sss";
}

// Uses AppId as it is at the time of the call. An empty one gives a path that ends in a backslash.
std::string TSampleInstallation::UninstallSubKey() const {
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + AppId;
}

std::vector<std::string> TSampleInstallation::Tree() const {
    std::vector<std::string> Entries;
    for (const auto& Entry : fs::recursive_directory_iterator(Drives.Root)) {
        std::string Name = fs::relative(Entry.path(), Drives.Root).string();
        if (Entry.is_directory()) {
            Name += "/";
        }
        Entries.push_back(Name);
    }
    // The directory iterator promises no order, so a comparison with a fixed list needs the sort.
    std::sort(Entries.begin(), Entries.end());
    return Entries;
}

std::vector<std::string> TSampleInstallation::Runs() const {
    std::vector<std::string> Result;
    std::istringstream In(ReadTestFile(Drives.Folder + "runs.txt"));
    for (std::string Line; std::getline(In, Line);) {
        Result.push_back(Line);
    }
    return Result;
}

// Log entries whose wait field is 0 are started and left to run, so their line can arrive after
// UninstallMain has returned. More runs than Count also end the wait; tests compare the exact list
// afterwards.
bool TSampleInstallation::WaitForRuns(size_t Count) const {
    return PollUntil([&] { return Runs().size() >= Count; });
}

std::string TSampleInstallation::ServerRecord() const {
    return ReadTestFile(Drives.Folder + "server.txt");
}

// Looks only at the installation folder itself, not at its subfolders. The folder has to exist,
// because the iterator throws otherwise; common.dll keeps it there after a full uninstall.
size_t TSampleInstallation::ScriptsLeft() const {
    size_t Count = 0;
    for (const auto& Entry : fs::directory_iterator(Drives.Root + "c/Program Files/Sample")) {
        Count += Entry.path().extension() == ".sh" ? 1 : 0;
    }
    return Count;
}

// Both conditions are needed: before the script has done its work the program still exists, and
// once the program is gone the script may still be there.
bool TSampleInstallation::WaitForSelfRemoval() const {
    return PollUntil([&] { return ScriptsLeft() == 0 && !fs::exists(ProgramFile); });
}

// Tests hand this id to UninstallMain as the program's own, so that a self-removal waiting for
// that process to end need not wait for the test program. Gives 0 when nothing could be started.
pid_t TSampleInstallation::EndedProcess() {
    const std::optional<pid_t> Pid = SpawnProcess({"true"});
    if (!Pid) {
        return 0;
    }
    // Tests whether an exit code is present, not its value, so the code 0 of "true" ends the loop.
    while (!ProcessExitCode(*Pid)) {
        ::usleep(1000);
    }
    return *Pid;
}
