/*
 * Checks the uninstaller's engine below the level of a full run: how log lines and parameters are
 * split, how progress is counted and marked, and when a listed program counts as successful. The
 * progress test drives the engine directly through its global variables, while the last test goes
 * through UninstallMain with a small log of its own. State shared by the process is cleared before
 * a test ends.
 */
#include "uninstall/UninstallEngine.h"
#include "uninstall/ScriptedDialogs.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/Uninstall.h"
#include "uninstall/qxRegIni.h"

#include "SampleInstallSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace {

TEST(UninstallEngine, RegistryPathsSplitAtTheLastBackslashOutsideQuotes) {
    struct TCase {
        const char* Path;
        size_t Delimiter;
        const char* Key;
        const char* Value;
    };
    // Positions count from 1 and 0 means no backslash: HKLM\Software\X has 15 characters, so its
    // delimiter is the 16th. A backslash within quotes does not split. Single quotes are removed
    // from the value's name, while double quotes remain part of it.
    const TCase Cases[] = {
        {"HKLM\\Software\\X\\'a\\b'", 16, "HKLM\\Software\\X", "a\\b"},
        {"HKLM\\Software\\X\\Value", 16, "HKLM\\Software\\X", "Value"},
        {"HKLM\\Software\\X\\", 16, "HKLM\\Software\\X", ""},
        {"HKCU\\K\\\"x\\y\"", 7, "HKCU\\K", "\"x\\y\""},
        {"HKCU\\K\\'it''s'", 7, "HKCU\\K", "it's"},
        {"NoKey", 0, "", "NoKey"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Path);
        EXPECT_EQ(FindKeyDelimiter(C.Path), C.Delimiter);
        EXPECT_EQ(ExtractRegKey(C.Path), C.Key);
        EXPECT_EQ(ExtractRegValueName(C.Path), C.Value);
    }
    // Splits at the last "=", since a path may contain that character itself.
    EXPECT_EQ(GetLineName("C:\\a=b=1"), "C:\\a=b");
    EXPECT_EQ(GetLineName("C:\\a"), "C:\\a");
}

TEST(UninstallEngine, TheLogIsTheFirstParameterThatIsNotASwitch) {
    struct TCase {
        std::vector<std::string> Params;
        const char* Log;
    };
    // A leading slash does not by itself make a switch, because a full path on the host starts
    // with one too. A lone "-" names no switch and so counts as the log.
    const TCase Cases[] = {
        {{}, ""},
        {{"-rollback"}, ""},
        {{"/rollback", "app.log"}, "app.log"},
        {{"/home/me/install.log", "-ROLLBACK"}, "/home/me/install.log"},
        {{"C:\\Setup\\install.log"}, "C:\\Setup\\install.log"},
        {{"/x", "-"}, "-"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(LogFileParam(C.Params), C.Log) << C.Log;
    }
}

TEST(UninstallEngine, ProgressRoundsHalvesToEvenAndStepsMarkInTurn) {
    TScriptedDialogs Ui;
    // The engine reaches its dialogs through this global pointer. Ui is local, so the pointer is
    // cleared again before the test returns.
    Dialogs = &Ui;
    PageWindow = Ui.CreatePage(*FindPageTemplate("DLG_UNINSTALL"), 0, false);
    ItemsDone = 0;
    ItemsTotal = 8;
    std::vector<int> Positions;
    for (int Item = 0; Item < 8; ++Item) {
        StepProgress();
        Positions.push_back(Ui.LastPage("DLG_UNINSTALL")->Item(IdProgressBar).Pos);
    }
    // One item of eight is 12.5 percent and becomes 12, three are 37.5 and become 38: a half goes
    // to the even neighbour.
    EXPECT_EQ(Positions, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    StepIndex = 0;
    // Calls once more than there are steps. The record then ends with 313 twice and StepIndex
    // stays at 6, so a surplus call does not run on to a mark 314.
    for (int Step = 0; Step < StepCount + 1; ++Step) {
        AdvanceStep();
    }
    std::vector<std::string> Marks;
    for (const std::string& Line : Ui.Record) {
        // True only when the line begins with "mark", as rfind may match at position 0 alone.
        if (Line.rfind("mark", 0) == 0) {
            Marks.push_back(Line);
        }
    }
    EXPECT_EQ(Marks, (std::vector<std::string>{"mark 301", "mark 302", "mark 303", "mark 304", "mark 305",
                                               "mark 306", "mark 307", "mark 308", "mark 309", "mark 310",
                                               "mark 311", "mark 312", "mark 313", "mark 313"}));
    EXPECT_EQ(StepIndex, 6);
    Dialogs = nullptr;
    PageWindow = 0;
}

TEST(UninstallEngine, ListedProgramsSucceedByTheirExitCodeOrByStarting) {
    TTempDrives Drives;
    WriteTestFile(Drives.Root + "c/Tools/job.exe", "#!/bin/sh\nexit $1\n");
    ::chmod((Drives.Root + "c/Tools/job.exe").c_str(), 0755);
    struct TCase {
        const char* Value;
        bool Success;
    };
    // The last two fields say whether to wait and whether the result counts. Exit code 3 therefore
    // fails in the second row and passes in the third. Without waiting there is no exit code, and
    // being able to start the program decides instead.
    const TCase Cases[] = {
        {"C:\\Tools\\job.exe,0,C:\\Tools,0,\"Working\",1,1", true},
        {"C:\\Tools\\job.exe,3,C:\\Tools,0,\"Working\",1,1", false},
        {"C:\\Tools\\job.exe,3,C:\\Tools,0,\"Working\",1,0", true},
        {"\"C:\\Tools\\JOB.EXE\",3", false}, // wait and check-exit default to 1
        {"C:\\Tools\\missing.exe,,,,,1,1", false},
        {"C:\\Tools\\missing.exe,,,,,1,0", true},
        {"C:\\Tools\\missing.exe,,,,,0,1", false},
        {"sh,-c true,,,,0,1", true},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(RunLogApp(C.Value), C.Success) << C.Value;
    }
}

// An INI file that exists but cannot be opened for writing raises an error inside a
// step; the worker still ends the page, reports a failure and keeps the log.
TEST(UninstallEngine, AnErrorInsideAStepEndsTheRunAsFailed) {
    // A kernel file that can be read but not written. Removing the write permission from an
    // ordinary file would not stop the superuser, under whom tests may run.
    const std::string Unwritable = "/sys/kernel/uevent_seqnum";
    if (!std::filesystem::is_regular_file(Unwritable)) {
        GTEST_SKIP() << "no read-only system file to write to";
    }
    TTempDrives Drives;
    // The INI step comes before files and folders, so it fails with nothing settled yet and the
    // whole log has to come back unchanged.
    const std::string Log =
        "[Strings]\r\nAppID=X\r\n[CopyFiles]\r\nC:\\App\\a.txt=1\r\n[CreateDirs]\r\nC:\\App=1\r\n"
        "[AddIni]\r\n" +
        Unwritable + ",Sec,Key=v\r\n";
    WriteTestFile(Drives.Root + "c/App/a.txt", "a");
    WriteTestFile(Drives.Root + "c/Uninst/install.log", Log);
    RegWriteString("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X", "DisplayName", "X");
    TScriptedDialogs Ui;
    TUninstallStart Start{
        Drives.Root + "c/Uninst/Uninstall", {"-rollback"}, TSampleInstallation::EndedProcess()};
    EXPECT_EQ(UninstallMain(Start, Ui), 1);
    // 102 is the number of the Next button: the page closes in the usual way, and the exit code
    // alone carries the failure.
    EXPECT_EQ(PageResult, 102);
    EXPECT_EQ(ReadTestFile(Drives.Root + "c/Uninst/install.log"), Log);
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine,
                                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X"));
    // The base folder belongs to the process and would otherwise reach the next test.
    SetBaseFolder("");
}

} // namespace
