/*
 * Runs the whole uninstaller inside the test process, through UninstallMain, on a freshly built
 * sample installation. Scripted dialogs answer the pages and record what was shown, or a console
 * reads prepared input; afterwards the tests compare the files, registry, log and recorded program
 * starts with what should be left. UninstallMain returns 0 for a finished or cancelled run and 1
 * for a failed one. Self-removal and programs started without waiting go on after it returns, so
 * tests wait for them before comparing.
 */
#include "platform/os/RegistryStore.h"
#include "uninstall/ConsoleDialogs.h"
#include "uninstall/ScriptedDialogs.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/Uninstall.h"
#include "uninstall/UninstallEngine.h"
#include "uninstall/qxRegIni.h"

#include "SampleInstallSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Compares whole lines, so part of a recorded text is not enough.
bool Has(const std::vector<std::string>& Lines, const std::string& Line) {
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

size_t CountOf(const std::vector<std::string>& Lines, const std::string& Line) {
    return static_cast<size_t>(std::count(Lines.begin(), Lines.end(), Line));
}

// The names of the pages in the order they were made.
std::vector<std::string> PagesMade(const std::vector<std::string>& Record) {
    std::vector<std::string> Pages;
    for (const std::string& Line : Record) {
        // A record line starts with "page " when a page is made, not when it is answered. A page
        // that stays open for several answers therefore counts once.
        if (Line.rfind("page ", 0) == 0) {
            Pages.push_back(Line.substr(5));
        }
    }
    return Pages;
}

// Each test starts from a sample with default settings. Tests that change a setting call
// Sample.Build again.
class UninstallFlow : public ::testing::Test {
protected:
    void SetUp() override { Sample.Build(); }
    void TearDown() override { SetBaseFolder(""); }

    // Without parameters the uninstaller uses the install.log beside ProgramFile. Each call here
    // shares Ui and its record, so tests with several runs create further dialogs for the later
    // ones.
    int Run(std::vector<std::string> Params) {
        TUninstallStart Start;
        Start.ProgramFile = Sample.ProgramFile;
        Start.Params = std::move(Params);
        // Self-removal waits for this process to end. The test program's own id would hold it up
        // until all tests were over.
        Start.ProcessId = Sample.EndedProcess();
        return UninstallMain(Start, Ui);
    }
    // Answers are used in the order they are added. Press is the button's number and Check the
    // choice to select first, with 0 for none.
    void Answer(const std::string& Page, int Press, int Check = 0) {
        Ui.Script.push_back({Page, Press, Check});
    }
    std::optional<TRegistryValue> Value(TRegistryRoot Root, const std::string& Key, const std::string& Name) {
        return RegistryReadValue(Root, Key, Name);
    }

    // Sample keeps a reference to Drives, so Drives has to be declared first; it is then also
    // destroyed last.
    TTempDrives Drives;
    TSampleInstallation Sample{Drives};
    TScriptedDialogs Ui;
};

TEST_F(UninstallFlow, UninstallsEverythingTheLogLists) {
    // There is no answer for DLG_UNINSTALL, because the worker closes that page itself. The
    // shared-file question appears while it is open.
    Answer("DLG_START", IdNext);
    Answer("DLG_BEFOREUNINSTALL", IdNext);
    Answer("DLG_DELSHARED", 108); // Yes to all
    Answer("DLG_UNINSTALLSUCCEEDED", IdNext);
    ASSERT_EQ(Run({}), 0);
    // This line and the next show together that script and pages matched: no page lacked an answer
    // and no answer was left over.
    EXPECT_FALSE(Has(Ui.Record, "unanswered DLG_UNINSTALLSUCCEEDED"));
    EXPECT_TRUE(Ui.Script.empty());
    EXPECT_EQ(PagesMade(Ui.Record),
              (std::vector<std::string>{"DLG_START", "DLG_BEFOREUNINSTALL", "DLG_UNINSTALL", "DLG_DELSHARED",
                                        "DLG_UNINSTALLSUCCEEDED"}));
    EXPECT_EQ(Ui.MainCaption, "Sample Uninstall");
    // Log and marker go; once the program has ended, the program and its folder go too.
    EXPECT_FALSE(fs::exists(Sample.LogPath()));
    EXPECT_FALSE(fs::exists(Sample.MarkerPath()));
    // Has to come before the tree is read, since the self-removal script may still be at work when
    // UninstallMain returns.
    EXPECT_TRUE(Sample.WaitForSelfRemoval());

    // The tree: installed files and created folders are gone; a shared file other
    // programs still use stays, and so does whatever the installation did not make.
    EXPECT_EQ(Sample.Tree(),
              (std::vector<std::string>{"c/", "c/Program Files/", "c/Program Files/Sample/",
                                        "c/Program Files/Sample/common.dll", "c/Setup/", "c/Setup/setup.exe",
                                        "c/Tools/", "c/Tools/after.exe", "c/Users/", "c/Users/Start Menu/",
                                        "c/Users/Start Menu/keep.txt", "c/Windows/", "c/Windows/win.ini"}));

    // The registry store.
    const std::string Shared = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    EXPECT_FALSE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    // Only the application's own key goes; the key that holds the entries of all programs remains.
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine,
                                  "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
    // Lowered from 3 to 2, so the value and the file stay. The two files below were offered for
    // deletion, and with them their counts went.
    EXPECT_EQ(RegReadDWord("HKLM\\" + Shared, "C:\\Program Files\\Sample\\common.dll", 0), 2u);
    EXPECT_FALSE(Value(TRegistryRoot::LocalMachine, Shared, "C:\\Program Files\\Sample\\shared.dll"));
    EXPECT_FALSE(Value(TRegistryRoot::LocalMachine, Shared, "C:\\Program Files\\Sample\\other.dll"));
    EXPECT_FALSE(Value(TRegistryRoot::CurrentUser, "Software\\Vendor", "Added"));
    EXPECT_EQ(RegReadString("HKCU\\Software\\Vendor", "Restored", ""), "before");
    EXPECT_EQ(RegReadDWord("HKCU\\Software\\Vendor", "Count", 0), 7u);
    // Each string ends with a NUL and the list with one more: 4 + 4 + 1 = 9 bytes. The length is
    // given because the literal would otherwise end at its first NUL.
    EXPECT_EQ(Value(TRegistryRoot::CurrentUser, "Software\\Vendor", "Lines")->Data,
              std::string("one\0two\0\0", 9));
    // The quotes in the log keep a\b together as one value name instead of a key a with a value b.
    EXPECT_EQ(RegReadString("HKCU\\Software\\Vendor", "a\\b", ""), "quoted");
    EXPECT_FALSE(RegistryKeyExists(TRegistryRoot::CurrentUser, "Software\\Sample"));
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::CurrentUser, "Software"));
    EXPECT_FALSE(Value(TRegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                       "Sample Sans (TrueType)"));
    EXPECT_TRUE(Has(RemovedFontResources(), "samplesans.ttf"));

    // INI files, the programs run and the component server.
    const std::string Ini = ReadTestFile(Drives.Root + "c/Windows/win.ini");
    // Key1 has its earlier value again, Key2 had none and is gone, and the other section is
    // untouched.
    EXPECT_NE(Ini.find("Key1=old"), std::string::npos) << Ini;
    EXPECT_EQ(Ini.find("Key2"), std::string::npos) << Ini;
    EXPECT_NE(Ini.find("Other=stays"), std::string::npos) << Ini;
    // The entry with --later is started without waiting, so its line may still be on the way.
    EXPECT_TRUE(Sample.WaitForRuns(4));
    // gacutil.exe is itself among the installed files, so its line also shows that assemblies are
    // removed before files are deleted.
    EXPECT_EQ(Sample.Runs(),
              (std::vector<std::string>{"prerun.exe|/stop|now", "gacutil.exe|/ur|Sample.Core,Version=1.0.0.0",
                                        "after.exe|--done", "after.exe|--later"}));
    EXPECT_EQ(Sample.ServerRecord(), "unregistered\n");

    // The progress page: every step finished, the bar full, the status texts from the log.
    const TScriptedPage* Progress = Ui.LastPage("DLG_UNINSTALL");
    ASSERT_NE(Progress, nullptr);
    // Each step has two marks, one for its beginning and one for its end. Every mark must have
    // been set exactly once.
    for (int Mark = IdFirstStepMark; Mark < IdFirstStepMark + 2 * StepCount; ++Mark) {
        EXPECT_TRUE(Progress->Item(Mark).Visible) << Mark;
        EXPECT_EQ(CountOf(Ui.Record, "mark " + std::to_string(Mark)), 1u) << Mark;
    }
    EXPECT_EQ(Progress->Item(IdProgressBar).Pos, 100);
    // The shifts bind before the ors, so the value holds 156 in the lowest byte, 255 in the second
    // and 140 in the third.
    EXPECT_EQ(Progress->Item(IdProgressBar).Color, 156u | 255u << 8 | 140u << 16);
    EXPECT_FALSE(Progress->Item(IdNext).Enabled);
    EXPECT_EQ(Progress->Item(202).Text, "Registry and INI entries");
    EXPECT_EQ(Progress->Item(IdTitle).Font.Weight, 700);
    // Each text is a line of the log's [Strings] section with the item put in place of %s. The
    // assembly is shown only up to its first comma, although gacutil.exe receives the full name.
    // B.DAT appears under its real name, not as the mask that found it.
    for (const char* Status :
         {"Running the clean-up", "Shared file C:\\Program Files\\Sample\\shared.dll",
          "Removing assembly Sample.Core", "Removing shortcut C:\\Users\\Start Menu\\Sample",
          "Restoring HKCU\\Software\\Vendor\\Added", "Deleting key HKCU\\Software\\Sample\\Settings",
          "Restoring C:\\Windows\\win.ini", "Removing font Sample Sans (TrueType)",
          "Unregistering C:\\Program Files\\Sample\\server.so",
          "Deleting C:\\Program Files\\Sample\\data\\B.DAT",
          "Removing folder C:\\Program Files\\Sample\\data"}) {
        EXPECT_TRUE(Has(Ui.Record, std::string("status ") + Status)) << Status;
    }
    // The question about the first shared file, with its name and folder; "Yes to all"
    // answered the second one.
    const TScriptedPage* Question = Ui.LastPage("DLG_DELSHARED");
    ASSERT_NE(Question, nullptr);
    // Name and folder are filled in by the program; the log supplies only their labels, 103 and
    // 105.
    EXPECT_EQ(Question->Item(104).Text, "shared.dll");
    EXPECT_EQ(Question->Item(106).Text, "C:\\Program Files\\Sample");
    EXPECT_EQ(Question->Item(101).Text, "No other program uses this file.\rDelete it?");
    EXPECT_TRUE(Question->Modal);
    // The question belongs to the progress page, which stays open behind it.
    EXPECT_EQ(Question->Owner, Progress->Handle);
}

TEST_F(UninstallFlow, RollbackShowsOnlyTheProgressPageAndKeepsTheProgram) {
    Answer("DLG_DELSHARED", 110); // No to all
    // Takes the switch in upper case and before the log's path, so neither case nor order may
    // matter.
    ASSERT_EQ(Run({"-ROLLBACK", "C:\\Program Files\\Sample\\Uninst\\install.log"}), 0);
    EXPECT_EQ(PagesMade(Ui.Record), (std::vector<std::string>{"DLG_UNINSTALL", "DLG_DELSHARED"}));
    EXPECT_FALSE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    EXPECT_FALSE(fs::exists(Sample.LogPath()));
    EXPECT_FALSE(fs::exists(Sample.MarkerPath()));
    // No to all: the shared files and their counts stay.
    EXPECT_TRUE(fs::exists(Drives.Root + "c/Program Files/Sample/shared.dll"));
    EXPECT_TRUE(fs::exists(Drives.Root + "c/Program Files/Sample/other.dll"));
    EXPECT_FALSE(fs::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
    // The count is still 1: declining keeps the value as well as the file.
    EXPECT_EQ(RegReadDWord("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                           "C:\\Program Files\\Sample\\shared.dll", 0),
              1u);
    // Checked without waiting, because a rollback must not write a self-removal script in the
    // first place.
    EXPECT_EQ(Sample.ScriptsLeft(), 0u);
    EXPECT_TRUE(fs::exists(Sample.ProgramFile));
    // Waits for the program that was left running, so that it does not write its record while the
    // test's folder is being taken away.
    EXPECT_TRUE(Sample.WaitForRuns(4));
}

TEST_F(UninstallFlow, AFailingProgramRunFirstChangesNothing) {
    Sample.PreRunExitCode = 3;
    // The exit code is part of the script's text, so the sample has to be written again. The log
    // tells the uninstaller both to wait for prerun.exe and to check its result.
    Sample.Build();
    const std::string LogBefore = ReadTestFile(Sample.LogPath());
    ASSERT_EQ(Run({"/rollback"}), 1);
    EXPECT_EQ(PagesMade(Ui.Record), (std::vector<std::string>{"DLG_UNINSTALL"}));
    // One line only: neither the assembly tool nor the programs run last were started.
    EXPECT_EQ(Sample.Runs(), (std::vector<std::string>{"prerun.exe|/stop|now"}));
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    // The log must be the same byte for byte, since nothing was undone.
    EXPECT_EQ(ReadTestFile(Sample.LogPath()), LogBefore);
    EXPECT_TRUE(fs::exists(Sample.MarkerPath()));
    EXPECT_TRUE(fs::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
    EXPECT_EQ(RegReadString("HKCU\\Software\\Vendor", "Added", ""), "new");
    const TScriptedPage* Progress = Ui.LastPage("DLG_UNINSTALL");
    // The first step has begun but not finished, and the status line below still names the program
    // that failed.
    EXPECT_TRUE(Progress->Item(IdFirstStepMark).Visible);
    EXPECT_FALSE(Progress->Item(IdFirstStepMark + 1).Visible);
    EXPECT_EQ(Progress->Item(IdStatusLine).Text, "Running the clean-up");
}

TEST_F(UninstallFlow, AFailingProgramRunLastKeepsTheLogAndTheEntry) {
    Sample.RunAppExitCode = 5;
    Sample.Build();
    const std::string LogBefore = ReadTestFile(Sample.LogPath());
    Answer("DLG_DELSHARED", 108);
    ASSERT_EQ(Run({"C:\\Program Files\\Sample\\Uninst\\install.log", "-rollback"}), 1);
    // Everything else was undone; the log is back, as it was written, with only the
    // programs still to run, so that the uninstaller can run again and finish.
    EXPECT_FALSE(fs::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
    const size_t Actions = LogBefore.find("[PreRunApp]");
    ASSERT_NE(Actions, std::string::npos);
    // Everything before the actions is kept as it was, the opening comment line included. The
    // section headings remain although their entries are settled. Both programs are still listed:
    // the first failed, and the second was therefore not started.
    EXPECT_EQ(ReadTestFile(Sample.LogPath()),
              LogBefore.substr(0, Actions) +
                  "[PreRunApp]\r\n[SharedFiles]\r\n[SharedAssemblies]\r\n[Shortcuts]\r\n[AddReg]\r\n"
                  "[CreateKeys]\r\n[AddIni]\r\n[RegFonts]\r\n[RegServers]\r\n[CopyFiles]\r\n[CreateDirs]\r\n"
                  "[RunApp]\r\n1=C:\\Tools\\after.exe,--done,,1,\"Finishing\",1,1\r\n"
                  "2=C:\\Tools\\after.exe,--later,,1,\"Finishing\",0,1\r\n");
    EXPECT_TRUE(Has(Ui.Record, "box Corvane Uninstaller|The uninstall did not finish. The program "
                               "C:\\Tools\\after.exe failed (exit code 5). Nothing more was removed; run the "
                               "uninstaller again to finish."));
    EXPECT_TRUE(fs::exists(Sample.MarkerPath()));
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    const TScriptedPage* Progress = Ui.LastPage("DLG_UNINSTALL");
    // Unfinished items remain, so the bar may not show a full 100.
    EXPECT_LT(Progress->Item(IdProgressBar).Pos, 100);
    EXPECT_TRUE(Progress->Item(IdFirstStepMark + 11).Visible);  // files and folders finished
    EXPECT_FALSE(Progress->Item(IdFirstStepMark + 13).Visible); // programs run last did not
}

// A run whose last program fails, then a second run once the program works again: the
// second run finishes what is left and repeats nothing the first one did.
TEST_F(UninstallFlow, ASecondRunFinishesWhatAFailedRunLeft) {
    Sample.SharedStillUsed = true; // shared.dll and other.dll: 2, common.dll: 3
    Sample.RunAppExitCode = 5;
    Sample.Build();
    const std::string Shared = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // Reads 0 for a value that does not exist, so the expected 1 also proves that the count is
    // still there.
    const auto Count = [&](const char* File) {
        return RegReadDWord(Shared, std::string("C:\\Program Files\\Sample\\") + File, 0);
    };
    // No answer for the shared-file question is needed: the counts fall to 1, 1 and 2, and the
    // question comes only when no other user is left.
    Answer("DLG_START", IdNext);
    Answer("DLG_BEFOREUNINSTALL", IdNext);
    ASSERT_EQ(Run({}), 1);
    EXPECT_TRUE(Has(Ui.Record, "box Corvane Uninstaller|The uninstall did not finish. The program "
                               "C:\\Tools\\after.exe failed (exit code 5). Nothing more was removed; run the "
                               "uninstaller again to finish."));
    EXPECT_EQ(Count("shared.dll"), 1u);
    EXPECT_EQ(Count("other.dll"), 1u);
    EXPECT_EQ(Count("common.dll"), 2u);
    // The program run first is deleted by now. A second run could not start it again, so its entry
    // has to be gone from the log.
    EXPECT_FALSE(fs::exists(Drives.Root + "c/Program Files/Sample/prerun.exe"));
    EXPECT_TRUE(fs::exists(Sample.LogPath()));
    EXPECT_TRUE(fs::exists(Sample.ProgramFile));
    EXPECT_EQ(Sample.ScriptsLeft(), 0u);
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));

    // The program run last works again.
    Sample.WriteRecorder(Drives.Root + "c/Tools/after.exe", 0);
    // Separate dialogs keep the pages of the second run apart from those of the first.
    TScriptedDialogs Second;
    Second.Script.push_back({"DLG_START", IdNext});
    Second.Script.push_back({"DLG_BEFOREUNINSTALL", IdNext});
    Second.Script.push_back({"DLG_UNINSTALLSUCCEEDED", IdNext});
    TUninstallStart Start{Sample.ProgramFile, {}, Sample.EndedProcess()};
    ASSERT_EQ(UninstallMain(Start, Second), 0);
    EXPECT_EQ(PagesMade(Second.Record),
              (std::vector<std::string>{"DLG_START", "DLG_BEFOREUNINSTALL", "DLG_UNINSTALL",
                                        "DLG_UNINSTALLSUCCEEDED"}));
    EXPECT_FALSE(Has(Ui.Record, "page DLG_DELSHARED"));
    // Never lowered twice, never offered, never deleted.
    EXPECT_EQ(Count("shared.dll"), 1u);
    EXPECT_EQ(Count("other.dll"), 1u);
    EXPECT_EQ(Count("common.dll"), 2u);
    for (const char* File : {"shared.dll", "other.dll", "common.dll"}) {
        EXPECT_TRUE(fs::exists(Drives.Root + "c/Program Files/Sample/" + File)) << File;
    }
    EXPECT_FALSE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    EXPECT_FALSE(fs::exists(Sample.LogPath()));
    EXPECT_TRUE(Sample.WaitForSelfRemoval());
    // The program run first ran once; the one that failed ran again, then the last one.
    EXPECT_TRUE(Sample.WaitForRuns(5));
    EXPECT_EQ(Sample.Runs(),
              (std::vector<std::string>{"prerun.exe|/stop|now", "gacutil.exe|/ur|Sample.Core,Version=1.0.0.0",
                                        "after.exe|--done", "after.exe|--done", "after.exe|--later"}));
}

// An error inside a step, after the shared files were handled: the log left behind no
// longer lists them, nor their files, so a second run lowers no count again.
TEST_F(UninstallFlow, AnErrorAfterTheSharedFilesLeavesThemSettled) {
    const std::string Unwritable = "/sys/kernel/uevent_seqnum";
    if (!fs::is_regular_file(Unwritable)) {
        GTEST_SKIP() << "no read-only system file to write to";
    }
    // s.dll stands in three sections, as shared file, as component server and as copied file.
    // Settling it has to take it out of all three, or a later run would handle it as an ordinary
    // file.
    const std::string Log = "[Strings]\r\nAppID=X\r\n[SharedFiles]\r\nC:\\App\\s.dll=1\r\n"
                            "[AddIni]\r\n" +
                            Unwritable +
                            ",Sec,Key=v\r\n[RegServers]\r\nC:\\App\\s.dll=1\r\n"
                            "[CopyFiles]\r\nC:\\App\\s.dll=1\r\nC:\\App\\a.txt=1\r\n";
    const std::string Shared = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    WriteTestFile(Drives.Root + "c/App/s.dll", "s");
    WriteTestFile(Drives.Root + "c/App/a.txt", "a");
    WriteTestFile(Drives.Root + "c/Uninst/install.log", Log);
    // Two users: the first run leaves 1, and a second lowering would reach 0 and put the file up
    // for deletion.
    RegWriteDWord(Shared, "C:\\App\\s.dll", 2);
    // Both rounds work on the same files with no rebuilding between them, so the second starts
    // from the log the first one left. Equal results in both show that nothing was repeated.
    for (int Round = 1; Round <= 2; ++Round) {
        SCOPED_TRACE(Round);
        TScriptedDialogs Fresh;
        TUninstallStart Start{Drives.Root + "c/Uninst/Uninstall", {"-rollback"}, Sample.EndedProcess()};
        EXPECT_EQ(UninstallMain(Start, Fresh), 1);
        EXPECT_EQ(RegReadDWord(Shared, "C:\\App\\s.dll", 0), 1u);
        // s.dll stays because it is still in use, a.txt because the run stopped before it reached
        // the files.
        EXPECT_TRUE(fs::exists(Drives.Root + "c/App/s.dll"));
        EXPECT_TRUE(fs::exists(Drives.Root + "c/App/a.txt"));
        // The INI line that failed and the untouched a.txt are kept for the next run; every line
        // for s.dll is gone.
        EXPECT_EQ(ReadTestFile(Drives.Root + "c/Uninst/install.log"),
                  "[Strings]\r\nAppID=X\r\n[SharedFiles]\r\n[AddIni]\r\n" + Unwritable +
                      ",Sec,Key=v\r\n[RegServers]\r\n[CopyFiles]\r\nC:\\App\\a.txt=1\r\n");
        const auto Box = std::find_if(Fresh.Record.begin(), Fresh.Record.end(),
                                      [](const std::string& Line) { return Line.rfind("box ", 0) == 0; });
        ASSERT_NE(Box, Fresh.Record.end());
        // Only the beginning is compared, since the rest is the text of the error itself.
        EXPECT_EQ(
            Box->rfind("box Corvane Uninstaller|The uninstall did not finish. An error stopped it: ", 0), 0u)
            << *Box;
        EXPECT_NE(Box->find("Nothing more was removed"), std::string::npos) << *Box;
    }
}

// A log whose Windows paths climb out with "..", or name no drive, still acts only
// inside the drives folder.
TEST_F(UninstallFlow, AHostileLogDeletesNothingOutsideTheDrivesFolder) {
    // Lies beside the drives' root. From the folder of drive C, two steps up lead exactly here if
    // ".." is simply followed on the host.
    const std::string Outside = Drives.Folder + "outside/";
    const std::vector<std::string> Victims = {"victim.txt", "masked.txt", "relative.txt", "link.lnk",
                                              "rooted.txt"};
    for (const std::string& Victim : Victims) {
        WriteTestFile(Outside + Victim, "keep");
        // The same names inside drive C. On Windows ".." cannot rise above a drive's root, so
        // C:\..\..\outside\victim.txt means C:\outside\victim.txt, and this is the file to be
        // deleted.
        WriteTestFile(Drives.Root + "c/outside/" + Victim, "ours");
    }
    ForceTestFolder(Outside + "empty");
    ForceTestFolder(Drives.Root + "c/outside/empty");
    // Covers the different forms: a full path, one relative to the drive's current folder with a
    // mask, one relative with no drive, and one that starts at the root with no drive. The
    // relative one has three steps up because the log's folder lies one level deeper.
    const std::string Log = "[Strings]\r\nAppID=Evil\r\n"
                            "[Shortcuts]\r\nC:\\..\\..\\outside\\link=1\r\n"
                            "[CopyFiles]\r\nC:\\..\\..\\outside\\victim.txt=1\r\n"
                            "c:..\\..\\outside\\mask*.txt=1\r\n"
                            "..\\..\\..\\outside\\relative.txt=1\r\n"
                            "\\..\\..\\outside\\rooted.txt=1\r\n"
                            "[CreateDirs]\r\nC:\\..\\..\\outside\\empty=1\r\n";
    WriteTestFile(Drives.Root + "c/Uninst/install.log", Log);
    TScriptedDialogs Fresh;
    TUninstallStart Start{Drives.Root + "c/Uninst/Uninstall", {"-rollback"}, Sample.EndedProcess()};
    // The run counts as successful: the paths are brought inside the drive, not refused.
    EXPECT_EQ(UninstallMain(Start, Fresh), 0);
    for (const std::string& Victim : Victims) {
        SCOPED_TRACE(Victim);
        EXPECT_EQ(ReadTestFile(Outside + Victim), "keep");
        // Shows that the log's lines were really carried out. Without this check, a run that
        // skipped them would pass too.
        EXPECT_FALSE(fs::exists(Drives.Root + "c/outside/" + Victim));
    }
    EXPECT_TRUE(fs::is_directory(Outside + "empty"));
    EXPECT_FALSE(fs::exists(Drives.Root + "c/outside/empty"));
}

// Files that hold no installation: the uninstaller says so and changes nothing.
TEST_F(UninstallFlow, WhatIsNotAnInstallationLogChangesNothing) {
    std::string Noise;
    // The fixed start value gives the same bytes in every run, so a failure can be repeated. The
    // unsigned product wraps around by design.
    uint32_t Seed = 16;
    for (int I = 0; I < 3000; ++I) {
        Seed = Seed * 134775813u + 1u;
        // Takes the top byte because the low bits of such a generator repeat after very few steps;
        // the lowest one merely alternates.
        const char Byte = static_cast<char>(Seed >> 24);
        // Without "[" and "=" the noise cannot form a section heading or an entry by chance.
        Noise += Byte == '[' || Byte == '=' ? '\0' : Byte;
    }
    const std::string Whole = SampleLogText("{SAMPLE-1}");
    // Everything up to the first action section: a proper log in form, with an AppID, but with
    // nothing to undo.
    const std::string Texts = Whole.substr(0, Whole.find("[PreRunApp]"));
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Unreadable;
    };
    const TCase Cases[] = {
        {"empty", "", false},
        {"random bytes", Noise, false},
        {"no application", "; settings\r\n[Strings]\r\nAppID=\r\n[Options]\r\nSound=1\r\n", false},
        {"unreadable", SampleLogText("{SAMPLE-1}"), true},
        {"the texts but nothing to undo", Texts, false},
        {"the texts and empty action sections", Texts + "[CopyFiles]\r\n[RunApp]\r\n", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The previous case has overwritten the log, so each one starts from a new sample.
        Sample.Build();
        WriteTestFile(Sample.LogPath(), C.Bytes);
        if (C.Unreadable) {
            fs::permissions(Sample.LogPath(), fs::perms::none);
            if (FILE* Probe = std::fopen(Sample.LogPath().c_str(), "rb")) {
                std::fclose(Probe);
                // The permissions need no restoring on this path: the next Build deletes the file,
                // and that depends on the folder's rights.
                continue; // the superuser reads every file
            }
        }
        const std::vector<std::string> TreeBefore = Sample.Tree();
        // The empty text stands for a run without parameters. Both ways of starting must refuse
        // the file.
        for (const char* Switch : {"", "-rollback"}) {
            TScriptedDialogs Fresh;
            TUninstallStart Start{Sample.ProgramFile, {}, Sample.EndedProcess()};
            if (*Switch) {
                Start.Params.push_back(Switch);
            }
            EXPECT_EQ(UninstallMain(Start, Fresh), 1);
            // The box is the entire record, so no page was made before the log was refused.
            EXPECT_EQ(Fresh.Record, (std::vector<std::string>{"box Corvane Uninstaller|" + Sample.LogPath() +
                                                              " is not an installation log."}));
            EXPECT_EQ(Sample.Tree(), TreeBefore);
            EXPECT_EQ(Sample.ScriptsLeft(), 0u);
            EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
            EXPECT_TRUE(Sample.Runs().empty());
        }
        // Makes the log readable again, as the comparison that follows has to open it.
        fs::permissions(Sample.LogPath(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadTestFile(Sample.LogPath()), C.Bytes);
    }
}

TEST_F(UninstallFlow, RepairStartsTheSetupProgramWithItsOwnArguments) {
    // The path has 18 characters, and the explicit length of 19 keeps its closing NUL in the data.
    RegistryWriteValue(TRegistryRoot::LocalMachine, Sample.UninstallSubKey(), "InstallSourceFile",
                       {RegSz, std::string("C:\\Setup\\setup.exe\0", 19)});
    Answer("DLG_START", IdNext, 107);
    Answer("DLG_BEFOREREPAIR", IdBack);
    // Selects nothing, so this second pass reaches the repair page only if the earlier choice of
    // 107 was kept.
    Answer("DLG_START", IdNext);
    Answer("DLG_BEFOREREPAIR", IdNext);
    ASSERT_EQ(Run({}), 0);
    EXPECT_EQ(PagesMade(Ui.Record),
              (std::vector<std::string>{"DLG_START", "DLG_BEFOREREPAIR", "DLG_START", "DLG_BEFOREREPAIR"}));
    // Back returned to the start page with repair still chosen.
    EXPECT_TRUE(Ui.LastPage("DLG_START")->Item(107).Checked);
    EXPECT_TRUE(Sample.WaitForRuns(1));
    // The setup program receives the application's identifier as its second argument, and no other
    // program was started.
    EXPECT_EQ(Sample.Runs(), (std::vector<std::string>{"setup.exe|-repair|{SAMPLE-1}"}));
    EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    EXPECT_TRUE(fs::exists(Sample.LogPath()));
}

TEST_F(UninstallFlow, TheSetupFolderIsAskedForUntilItHoldsTheSetupProgram) {
    RegistryWriteValue(TRegistryRoot::LocalMachine, Sample.UninstallSubKey(), "InstallSourceFile",
                       {RegSz, std::string("C:\\Moved\\SETUP.EXE\0", 19)});
    // The folder the browse dialog will return. It holds no setup program, so pressing Next after
    // it has to bring up the error box.
    Ui.BrowseAnswers = {"C:\\Elsewhere"};
    Answer("DLG_START", IdNext, 107);
    Answer("DLG_BEFOREREPAIR", IdNext);
    Ui.Script.push_back({"DLG_BROWSEFORSETUP", 107});    // browse
    Ui.Script.push_back({"DLG_BROWSEFORSETUP", IdNext}); // C:\Elsewhere has no setup
    // Types the folder into field 106 and confirms. SETUP.EXE from the registry is found there as
    // setup.exe.
    Ui.Script.push_back({"DLG_BROWSEFORSETUP", IdOk, 0, 106, "C:\\Setup"});
    ASSERT_EQ(Run({}), 0);
    // Browsing starts in the folder taken from the recorded path, even though that folder does not
    // exist.
    EXPECT_TRUE(Has(Ui.Record, "browse Browse for the setup|Where is the setup program?|C:\\Moved"));
    EXPECT_TRUE(Has(Ui.Record, "box Corvane Uninstaller|Setup not found"));
    // All three answers went to the same page; the error left it open instead of making a new one.
    EXPECT_EQ(CountOf(Ui.Record, "page DLG_BROWSEFORSETUP"), 1u);
    EXPECT_TRUE(Sample.WaitForRuns(1));
    EXPECT_EQ(Sample.Runs(), (std::vector<std::string>{"setup.exe|-repair|{SAMPLE-1}"}));
}

TEST_F(UninstallFlow, TheRepairChoiceNeedsTheMarkerAndNoNoRepair) {
    struct TCase {
        bool Marker;
        uint32_t NoRepair; // 0: no value
        bool Enabled;
    };
    // The repair choice needs the marker file, and only a NoRepair value of exactly 1 turns it
    // off: 2 leaves it enabled.
    const TCase Cases[] = {{true, 0, true}, {false, 0, false}, {true, 1, false}, {true, 2, true}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Marker) + " " + std::to_string(C.NoRepair));
        Sample.Build();
        if (!C.Marker) {
            fs::remove(Sample.MarkerPath());
        }
        if (C.NoRepair != 0) {
            RegWriteDWord("HKLM\\" + Sample.UninstallSubKey(), "NoRepair", C.NoRepair);
        }
        TScriptedDialogs Fresh;
        Fresh.Script.push_back({"DLG_START", 0});
        Fresh.Script.push_back({"DLG_START", IdCancel}); // the close box
        TUninstallStart Start{Sample.ProgramFile, {}, Sample.EndedProcess()};
        EXPECT_EQ(UninstallMain(Start, Fresh), 0);
        const TScriptedPage* Page = Fresh.LastPage("DLG_START");
        EXPECT_EQ(Page->Item(107).Enabled, C.Enabled);
        // The description beside the choice is enabled or disabled together with it.
        EXPECT_EQ(Page->Item(110).Enabled, C.Enabled);
        EXPECT_FALSE(Page->Item(IdBack).Enabled);
        EXPECT_TRUE(Page->Item(106).Checked);
        EXPECT_EQ(Page->Item(104).Text, "Welcome\rto the uninstaller");
        EXPECT_EQ(Page->Item(IdBanner).Picture, "LeftBanner");
        // Closing leads to no further page, and the run still returns 0.
        EXPECT_EQ(PagesMade(Fresh.Record), std::vector<std::string>{"DLG_START"});
        // Closing the first page changes nothing.
        EXPECT_TRUE(fs::exists(Sample.LogPath()));
        EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    }
}

TEST_F(UninstallFlow, StartErrorsAndFailedStartsChangeNothing) {
    // A missing log: only the error box.
    EXPECT_EQ(Run({"C:\\Nowhere\\install.log"}), 1);
    EXPECT_EQ(Ui.Record, (std::vector<std::string>{"box Corvane Uninstaller|Installation log file "
                                                   "C:\\Nowhere\\install.log not found!"}));
    // A worker that cannot start: the run fails at once.
    TScriptedDialogs Second;
    // The setting holds for the whole process, so it is taken back right after the run; the third
    // run below needs a working start.
    SetWorkerStartFailsForTests(true);
    TUninstallStart Start{Sample.ProgramFile, {"/rollback"}, Sample.EndedProcess()};
    EXPECT_EQ(UninstallMain(Start, Second), 1);
    SetWorkerStartFailsForTests(false);
    // The run ends before even the progress page is made.
    EXPECT_TRUE(PagesMade(Second.Record).empty());
    EXPECT_TRUE(fs::exists(Sample.LogPath()));
    EXPECT_TRUE(fs::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
    // A main window that cannot be made: the error box, and the run goes on.
    TScriptedDialogs Third;
    Third.MainWindowFails = true;
    Third.Script.push_back({"DLG_START", IdCancelButton});
    // Start is used again, now without the rollback switch, since a rollback would not show the
    // start page.
    Start.Params.clear();
    EXPECT_EQ(UninstallMain(Start, Third), 0);
    EXPECT_EQ(PagesMade(Third.Record), std::vector<std::string>{"DLG_START"});
    EXPECT_TRUE(Has(Third.Record, "box Corvane Uninstaller|Cannot register main window class!"));
}

TEST_F(UninstallFlow, AnApplicationIdThatNamesNoSingleKeyNeverRemovesTheUninstallKey) {
    // Appended to the Uninstall key, the empty identifier names that key itself, and
    // "..\Uninstall" leads back to it if ".." is followed. Removing either would take the entries
    // of all programs.
    for (const char* Id : {"", "..\\Uninstall"}) {
        SCOPED_TRACE(Id);
        Sample.AppId = Id;
        // Build writes the identifier into the log, from which the uninstaller reads it.
        Sample.Build();
        // The entry of another program, which would disappear if the whole key were removed.
        RegistryWriteValue(TRegistryRoot::LocalMachine,
                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", "DisplayName",
                           {RegSz, std::string("Other\0", 6)});
        TScriptedDialogs Fresh;
        Fresh.Script.push_back({"DLG_DELSHARED", 108});
        TUninstallStart Start{Sample.ProgramFile, {"-rollback"}, Sample.EndedProcess()};
        // Keeping the entry is reported but is no failure: everything else in the log is undone.
        EXPECT_EQ(UninstallMain(Start, Fresh), 0);
        EXPECT_TRUE(Sample.WaitForRuns(4));
        EXPECT_TRUE(RegistryKeyExists(TRegistryRoot::LocalMachine,
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other"));
        EXPECT_EQ(
            CountOf(Fresh.Record,
                    "box Corvane Uninstaller|The uninstall entry was kept: the installation log names no "
                    "application."),
            1u);
    }
}

TEST_F(UninstallFlow, TheConsoleWritesThePagesAndReadsTheChoices) {
    // One line for each page that asks: an empty line takes the default button, 102 is Next, 108
    // is Yes to all, and the last empty line closes the success page.
    std::istringstream In("\n102\n108\n\n");
    std::ostringstream Out;
    TConsoleDialogs Console(In, Out);
    TUninstallStart Start{Sample.ProgramFile, {}, Sample.EndedProcess()};
    ASSERT_EQ(UninstallMain(Start, Console), 0);
    const std::string Text = Out.str();
    // The star marks the default button and [x] the selected choice. The "&" in the log's captions
    // is not printed, and a "||" becomes a line break.
    for (const char* Expected :
         {"== Uninstall Sample ==", "Welcome\nto the uninstaller", "(106) [x] Remove everything",
          "(107) [ ] Repair", "(102) Next >*", "[....] Programs and shared files", "[done] Programs run last",
          "  Deleting C:\\Program Files\\Sample\\readme.txt", "  100%", "  shared.dll", "(108) Yes to all",
          "Sample was removed."}) {
        EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\n" << Text;
    }
    EXPECT_FALSE(fs::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
    EXPECT_TRUE(Sample.WaitForSelfRemoval());
    EXPECT_TRUE(Sample.WaitForRuns(4));
    // The title and subtitle come before the page's text.
    EXPECT_LT(Text.find("Ready to remove\nSample will be removed"),
              Text.find("Press Next to remove Sample."));
    // Searches for the title and subtitle together, which also proves that they stand on
    // consecutive lines.
    EXPECT_LT(Text.find("Removing Sample\nPlease wait"), Text.find("These steps are carried out:"));
    // Each answer read ends its prompt's line, so no progress line follows a prompt.
    std::istringstream Lines(Text);
    std::vector<std::string> Prompts;
    for (std::string Line; std::getline(Lines, Line);) {
        if (Line.rfind(">", 0) == 0) {
            Prompts.push_back(Line);
        }
    }
    // The answers appear behind their prompts, although the input is a string and no terminal
    // shows what is typed. Empty answers leave the bare prompt.
    EXPECT_EQ(Prompts, (std::vector<std::string>{"> ", "> 102", "> 108", "> "}));
    // The end of the input cancels.
    Sample.Build();
    // Text was copied from Out earlier, so what this run adds to Out does not affect the checks
    // above.
    std::istringstream Empty("");
    TConsoleDialogs Closed(Empty, Out);
    // With no input left, the start page counts as cancelled: the result is 0 and the newly built
    // files stay.
    EXPECT_EQ(UninstallMain(Start, Closed), 0);
    EXPECT_TRUE(fs::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
}

TEST_F(UninstallFlow, TheConsoleNamesButtonsTheLogLeavesWithoutCaption) {
    std::string Log = SampleLogText("{SAMPLE-1}");
    // Each block has to match neighbouring lines of the log exactly. The first begins with the 104
    // line because the same three buttons also stand on other pages, which are to keep theirs.
    for (const char* Captions :
         {"104=Press Next to remove Sample.\r\n101=< &Back\r\n102=&Next >\r\n103=Cancel\r\n",
          "107=&Yes\r\n108=Yes to &all\r\n109=&No\r\n110=No &to all\r\n"}) {
        const size_t At = Log.find(Captions);
        // Without a match nothing would be removed, and the test would pass over captions that are
        // still in the log.
        ASSERT_NE(At, std::string::npos) << Captions;
        // Both blocks begin with "10", so the third character tells them apart. For the first one
        // the page's text is put back and only the buttons go.
        const bool KeepText = Captions[0] == '1' && Captions[1] == '0' && Captions[2] == '4';
        Log.replace(At, std::string(Captions).size(), KeepText ? "104=Press Next to remove Sample.\r\n" : "");
    }
    WriteTestFile(Sample.LogPath(), Log);
    std::istringstream In("\n\n108\n\n");
    std::ostringstream Out;
    TConsoleDialogs Console(In, Out);
    TUninstallStart Start{Sample.ProgramFile, {}, Sample.EndedProcess()};
    ASSERT_EQ(UninstallMain(Start, Console), 0);
    const std::string Text = Out.str();
    // The first two lines have names the program supplies itself. Finish still comes from the log,
    // as the success page keeps its caption.
    for (const char* Expected :
         {"Press Next to remove Sample.\n  (101) Back  (102) Next*  (103) Cancel\n",
          "  (107) Yes*  (108) Yes to all  (109) No  (110) No to all\n", "(102) Finish*"}) {
        EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\n" << Text;
    }
    EXPECT_TRUE(Sample.WaitForSelfRemoval());
}

} // namespace
