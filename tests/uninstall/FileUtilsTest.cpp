/*
 * Exercises the uninstaller's file layer: reading lines, mapping Windows paths to local ones,
 * deleting now or at the next start, searching by mask, unregistering servers and removing the
 * program itself. The tests on files plant them by local path in temporary drives, call the code
 * with Windows paths, often in another case, and compare what is left on disk. The base folder,
 * the platform id and the replaced clock outlive a test, so one that changes them sets them back
 * at its end.
 */
#include "platform/os/RegistryStore.h"
#include "platform/os/Spawn.h"
#include "uninstall/SystemLayer.h"
#include "uninstall/qxFileFind.h"
#include "uninstall/qxFileUtils.h"
#include "uninstall/qxUtils2.h"

#include "UninstallSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace std::string_literals;

TEST(FileUtils, ReadsLinesEndedByCrLfLfOrCr) {
    TTempDrives Drives;
    struct TCase {
        std::string Bytes;
        std::vector<std::string> Lines; // each line followed by "|" and its end
    };
    // Reaches past byte 100, where Edge and its CR meet the end of a chunk, so this line must be
    // joined from several reads. It has no line end, so its Eol stays empty.
    const std::string Long(250, 'x');
    const std::string Edge(99, 'y'); // the CR ends a chunk, its LF starts the next
    const TCase Cases[] = {
        {Long, {Long + "|"}},
        {"ab\r\ncd", {"ab|\r\n", "cd|"}},
        {"a\nb\rc\r\n", {"a|\n", "b|\r", "c|\r\n"}},
        {Edge + "\r\nz", {Edge + "|\r\n", "z|"}},
        {Edge + "\rz", {Edge + "|\r", "z|"}},
        {"\r\n\n\r", {"|\r\n", "|\n", "|\r"}},
        {"", {}},
    };
    for (const TCase& C : Cases) {
        WriteTestFile(Drives.Root + "c/lines.txt", C.Bytes);
        int Handle = FileOpenRaw("C:\\LINES.TXT", FileAccessRead, TFileDisposition::OpenExisting);
        ASSERT_NE(Handle, InvalidFileHandle);
        std::vector<std::string> Lines;
        // An empty file is at its end before the first read, so the last case expects no line
        // rather than one empty line.
        while (!FileAtEof(Handle)) {
            std::string Eol;
            const std::string Line = FileReadLine(Handle, &Eol);
            Lines.push_back(Line + "|" + Eol);
        }
        FileCloseRaw(Handle);
        EXPECT_EQ(Handle, InvalidFileHandle);
        EXPECT_EQ(Lines, C.Lines) << C.Bytes.substr(0, 10);
    }
    EXPECT_EQ(FileOpenRaw("C:\\missing.txt", FileAccessRead, TFileDisposition::OpenExisting),
              InvalidFileHandle);
}

TEST(FileUtils, PathsOfTheLogLeadIntoTheDrivesFolder) {
    TTempDrives Drives;
    ForceTestFolder(Drives.Root + "c/Program Files/App");
    SetBaseFolder(Drives.Folder + "base");
    struct TCase {
        const char* Path;
        std::string Local;
    };
    // Existing folders lend their own spelling: PROGRAM FILES\app becomes Program Files/App, and a
    // separator at the end is kept. A path starting with a slash is already local and passes
    // unchanged; a relative one goes below the base folder.
    const TCase Cases[] = {
        {"C:\\Program Files\\App\\x.dll", Drives.Root + "c/Program Files/App/x.dll"},
        {"c:\\PROGRAM FILES\\app\\", Drives.Root + "c/Program Files/App/"},
        {"D:/Data", Drives.Root + "d/Data"},
        {"/usr/share/x", "/usr/share/x"},
        {"rel\\file.txt", Drives.Folder + "base/rel/file.txt"},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(LocalPath(C.Path), C.Local) << C.Path;
    }
    EXPECT_EQ(AddBackslash("C:\\App\\"), "C:\\App\\");
    EXPECT_EQ(AddBackslash("C:\\App"), "C:\\App\\");
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(RemoveBackslash("C:\\"), "C:");
    EXPECT_EQ(RemoveBackslash("C:\\App"), "C:\\App");
    EXPECT_TRUE(ForceDirs("C:\\A\\b\\C\\"));
    EXPECT_TRUE(DirExists("c:\\a\\B\\c"));
    // A bare drive has no folder to make, so the call fails and must not create the drive either.
    EXPECT_FALSE(ForceDirs("E:"));
    EXPECT_FALSE(std::filesystem::exists(Drives.Root + "e"));
    EXPECT_FALSE(ForceDirs(""));
    EXPECT_EQ(ExpandFileName("x.dll"), Drives.Folder + "base/x.dll");
    EXPECT_EQ(ExpandFileName("C:\\x.dll"), "C:\\x.dll");
    EXPECT_EQ(GetShortName("C:\\Program Files\\x"), "C:\\Program Files\\x");
    SetBaseFolder("");
}

TEST(FileUtils, PathsOfTheLogNeverLeaveTheirDrive) {
    TTempDrives Drives;
    ForceTestFolder(Drives.Root + "c/Games");
    WriteTestFile(Drives.Root + "c/a.txt", "a");
    WriteTestFile(Drives.Root + "c/b.txt", "b");
    // Lies two levels above the root of C:, just where C:\..\..\*.txt would lead if its steps were
    // followed on the local disk. Finding it below would show that a mask had left its drive.
    WriteTestFile(Drives.Folder + "outside.txt", "not a drive's");
    struct TCase {
        const char* Base; // the base folder below the temporary folder
        const char* Path;
        std::string Local;
    };
    // Steps up stop at the root of the drive. In C:\Games\..\..\..\y\.\z the first .. takes back
    // Games, the other two have nothing left to take and the dot is dropped, which leaves c/y/z.
    // Paths that begin with one or two backslashes fall on C: here.
    const TCase Cases[] = {
        {"base", "C:\\..\\..\\x", Drives.Root + "c/x"},
        {"base", "C:\\Games\\..\\..\\..\\y\\.\\z", Drives.Root + "c/y/z"},
        {"base", "c:..\\x", Drives.Root + "c/x"},
        {"base", "D:/../../etc/passwd", Drives.Root + "d/etc/passwd"},
        {"base", "C:\\Games\\\\x\\", Drives.Root + "c/Games/x/"},
        {"base", "\\Games\\x", Drives.Root + "c/Games/x"},
        {"base", "\\..\\..\\x", Drives.Root + "c/x"},
        {"base", "\\\\server\\share\\x", Drives.Root + "c/server/share/x"},
        {"base", "/usr/share/x", "/usr/share/x"},
        {"base", "/usr/share/../lib", "/usr/share/../lib"},
        {"base", "rel\\..\\file.txt", Drives.Folder + "base/rel/../file.txt"},
        {"drives/c/App/Uninst", "..\\..\\..\\..\\x", Drives.Root + "c/x"},
        {"drives/c/App/Uninst", "..\\data\\y", Drives.Root + "c/App/data/y"},
    };
    for (const TCase& C : Cases) {
        // A base folder inside a drive puts relative paths under the same rule: from C:\App\Uninst
        // two of the four steps up reach the root and the rest are ignored, giving c/x. With a
        // base outside the drives, rel/../file.txt stays as written.
        SetBaseFolder(Drives.Folder + C.Base);
        EXPECT_EQ(LocalPath(C.Path), C.Local) << C.Path;
    }
    // Masks: the folder of the mask stays on its drive.
    SetBaseFolder(Drives.Folder + "base");
    for (const char* Mask : {"C:\\..\\..\\*.txt", "\\..\\*.txt", "C:\\Games\\..\\..\\*.txt"}) {
        TSearchRecEx Rec;
        std::vector<std::string> Found;
        for (int Result = FindFirstEx(Mask, 0, faDirectory, Rec); Result == 0; Result = FindNextEx(Rec)) {
            Found.push_back(LocalPath(Rec.FullName));
        }
        FindCloseEx(Rec);
        EXPECT_EQ(Found, (std::vector<std::string>{Drives.Root + "c/a.txt", Drives.Root + "c/b.txt"}))
            << Mask;
    }
    SetBaseFolder("");
}

TEST(FileUtils, UniqueNamesComeFromTheLocalClock) {
    TTempDrives Drives;
    std::vector<TLocalDateTime> Times = {
        {2024, 3, 1, 12, 34, 56, 789},
        {2024, 3, 1, 12, 34, 56, 799},
    };
    size_t Next = 0;
    // Hands out the times in turn and then repeats the last one, while Next counts the readings.
    // Both are captured by reference, so a later assignment to Times takes effect, and the clock
    // must be given back before they go out of scope.
    ReplaceLocalTimeForTests([&] { return Times[std::min(Next++, Times.size() - 1)]; });
    // A name is three base 32 digits for the day and five for the hundredths of a second since
    // midnight: 1FI is 1 x 1024 + 15 x 32 + 18 = 1522. Days count from the start of the decade,
    // here 4 x 365 + 1 + 61 for 1 March 2024. A short name keeps to eight characters, so up to
    // four of the prefix cover the first digits: AB gives ABI4A7GE and LONGPREFIX gives LONGA7GE.
    struct TCase {
        const char* Prefix;
        const char* Ext;
        bool Short;
        const char* Name;
    };
    // Day 1522 is "1FI"; 12:34:56.78 is 4529678 hundredths, "4A7GE".
    const TCase Cases[] = {
        {"", ".bat", true, "1FI4A7GE.bat"},
        {"AB", ".tmp", true, "ABI4A7GE.tmp"},
        {"LONGPREFIX", "", true, "LONGA7GE"},
        {"LONGPREFIX", "", false, "LONGPREFIX1FI4A7GE"},
    };
    for (const TCase& C : Cases) {
        Next = 0;
        EXPECT_EQ(MakeUniqueFileName("C:\\Temp", C.Prefix, C.Ext, C.Short), C.Name) << C.Prefix;
        EXPECT_EQ(Next, 1u);
    }
    // A taken name makes it read the clock again until the name is free.
    WriteTestFile(Drives.Root + "c/Temp/1fi4a7ge.bat", "");
    Next = 0;
    // The taken name is in lower case, so the check ignores case. The second reading is one
    // hundredth later, 79 instead of 78, which turns the last digit from E to F.
    EXPECT_EQ(MakeUniqueFileName("C:\\Temp\\", "", ".bat", true), "1FI4A7GF.bat");
    EXPECT_EQ(Next, 2u);
    Times = {{2019, 12, 31, 0, 0, 0, 0}};
    Next = 0;
    // 9 x 365 + 2 + 365 = 3652, "3I4"; midnight is "00000".
    EXPECT_EQ(MakeUniqueFileName("C:\\Temp", "", "", false), "3I400000");
    ReplaceLocalTimeForTests(nullptr);
}

// Mode 0444 plays the part of the read-only attribute. A file already gone and a folder both give
// false, so true means that a file was really removed.
TEST(FileUtils, ForceDeleteRemovesReadOnlyFilesOnly) {
    TTempDrives Drives;
    WriteTestFile(Drives.Root + "c/App/ro.txt", "x");
    ::chmod((Drives.Root + "c/App/ro.txt").c_str(), 0444);
    EXPECT_TRUE(ForceDeleteFile("C:\\App\\RO.TXT"));
    EXPECT_FALSE(std::filesystem::exists(Drives.Root + "c/App/ro.txt"));
    EXPECT_FALSE(ForceDeleteFile("C:\\App\\ro.txt"));
    EXPECT_FALSE(ForceDeleteFile("C:\\App"));
}

TEST(FileUtils, DeletionAtTheNextStartIsRecordedAsTheSystemDoes) {
    TTempDrives Drives;
    WriteTestFile(Drives.Root + "c/App/a.dll", "a");
    WriteTestFile(Drives.Root + "c/App/b.dll", "b");
    // Id 2 sends the request to the registry, id 1 further down to wininit.ini. The files stay in
    // place meanwhile: a.dll is accepted again under id 1, while a missing file is refused.
    SetPlatformId(2);
    EXPECT_TRUE(DeleteFileAtReboot("C:\\App\\a.dll"));
    EXPECT_TRUE(DeleteFileAtReboot("C:\\App\\b.dll"));
    EXPECT_FALSE(DeleteFileAtReboot("C:\\App\\missing.dll"));
    const std::optional<TRegistryValue> Pending =
        RegistryReadValue(TRegistryRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                          "PendingFileRenameOperations");
    ASSERT_TRUE(Pending);
    EXPECT_EQ(Pending->Type, RegMultiSz);
    EXPECT_EQ(Pending->Data, "\\??\\C:\\App\\a.dll\0\0\\??\\C:\\App\\b.dll\0\0\0"s);
    EXPECT_FALSE(std::filesystem::exists(Drives.Root + "c/Windows/wininit.ini"));
    SetPlatformId(1);
    EXPECT_TRUE(DeleteFileAtReboot("C:\\App\\a.dll"));
    EXPECT_EQ(ReadTestFile(Drives.Root + "c/Windows/wininit.ini"), "[Rename]\r\nNUL=C:\\App\\a.dll\r\n");
    EXPECT_TRUE(DeleteFileAtReboot("C:\\App\\b.dll"));
    EXPECT_EQ(ReadTestFile(Drives.Root + "c/Windows/wininit.ini"),
              "[Rename]\r\nNUL=C:\\App\\a.dll\r\nNUL=C:\\App\\b.dll\r\n");
    SetPlatformId(2);
}

TEST(FileUtils, WininitGetsItsLineInTheRenameSection) {
    TTempDrives Drives;
    WriteTestFile(Drives.Root + "c/App/a.dll", "a");
    const std::string Ini = Drives.Root + "c/Windows/wininit.ini";
    struct TCase {
        std::string Old;
        std::string New;
    };
    // The new line follows the last line of the section that is not blank, so the gap before
    // [Other] stays. [rename] is found in any case and keeps its spelling. The rewrite trims each
    // line and ends it with CR LF, but leaves the blanks around = alone. A missing section is
    // added at the end of the file.
    const TCase Cases[] = {
        {"[Rename]\r\nNUL=x\r\n\r\n[Other]\r\nk=v\r\n",
         "[Rename]\r\nNUL=x\r\nNUL=C:\\App\\a.dll\r\n\r\n[Other]\r\nk=v\r\n"},
        {"[rename]\nNUL=x", "[rename]\r\nNUL=x\r\nNUL=C:\\App\\a.dll\r\n"},
        {"[Rename]\r\n[Other]\r\n", "[Rename]\r\nNUL=C:\\App\\a.dll\r\n[Other]\r\n"},
        {"  [Other]  \r\n k = v \r\n\r\n", "[Other]\r\nk = v\r\n\r\n[Rename]\r\nNUL=C:\\App\\a.dll\r\n"},
    };
    SetPlatformId(1);
    for (const TCase& C : Cases) {
        WriteTestFile(Ini, C.Old);
        WriteTestFile(Drives.Root + "c/Windows/wininit.bak", "old backup");
        EXPECT_TRUE(DeleteFileAtReboot("C:\\App\\a.dll"));
        EXPECT_EQ(ReadTestFile(Ini), C.New) << C.Old;
        EXPECT_FALSE(std::filesystem::exists(Drives.Root + "c/Windows/wininit.bak"));
    }
    SetPlatformId(2);
}

// Lists hits as name:attributes:size. First carries the result of FindFirstEx out, because an
// empty list alone does not tell a missing folder from a mask without hits.
std::vector<std::string> FindAll(const std::string& Pattern, uint32_t Include, uint32_t Exclude, int& First) {
    std::vector<std::string> Found;
    TSearchRecEx Rec;
    First = FindFirstEx(Pattern, Include, Exclude, Rec);
    for (int Result = First; Result == 0; Result = FindNextEx(Rec)) {
        Found.push_back(Rec.FullName + ":" + std::to_string(Rec.Attr) + ":" + std::to_string(Rec.Size));
    }
    FindCloseEx(Rec);
    return Found;
}

TEST(FileFind, SearchesByMaskAndAttributes) {
    TTempDrives Drives;
    const std::string Data = Drives.Root + "c/Data/";
    WriteTestFile(Data + "a.txt", "12345");
    WriteTestFile(Data + "B.TXT", "");
    WriteTestFile(Data + "c.txt", "x");
    ::chmod((Data + "c.txt").c_str(), 0444);
    WriteTestFile(Data + ".hidden.txt", "");
    WriteTestFile(Data + "e.doc", "");
    ForceTestFolder(Data + "d.txt");
    struct TCase {
        const char* Pattern;
        uint32_t Include, Exclude;
        int First;
        std::vector<std::string> Found;
    };
    // A hit must have the attribute in Include and none of those in Exclude. The numbers are
    // Windows attribute bits: 32 archive, 16 folder, 2 hidden, 1 read-only, so the dot file shows
    // 34 and the read-only one 33; 24 is folder plus volume label. Hits are sorted without regard
    // to case, with the folder spelled as in the pattern. The failures differ: e.doc fits its mask
    // but is no folder, no name fits *.xls, and Nowhere does not exist.
    const TCase Cases[] = {
        {"C:\\DATA\\*.TXT",
         0,
         faVolumeID | faDirectory,
         0,
         {"C:\\DATA\\.hidden.txt:34:0", "C:\\DATA\\a.txt:32:5", "C:\\DATA\\B.TXT:32:0",
          "C:\\DATA\\c.txt:33:1"}},
        {"C:\\Data\\*.txt", faDirectory, 0, 0, {"C:\\Data\\d.txt:16:0"}},
        {"C:\\Data\\*", faReadOnly, 0, 0, {"C:\\Data\\c.txt:33:1"}},
        {"C:\\Data\\?.txt",
         0,
         faHidden | faReadOnly | faDirectory,
         0,
         {"C:\\Data\\a.txt:32:5", "C:\\Data\\B.TXT:32:0"}},
        {"C:\\Data\\e.doc", 0, 24, 0, {"C:\\Data\\e.doc:32:0"}},
        {"C:\\Data\\*.doc", faDirectory, 0, ErrorNoMoreFiles, {}},
        {"C:\\Data\\*.xls", 0, 0, ErrorFileNotFound, {}},
        {"C:\\Nowhere\\*.*", 0, 0, ErrorPathNotFound, {}},
    };
    for (const TCase& C : Cases) {
        int First = -1;
        const std::vector<std::string> Found = FindAll(C.Pattern, C.Include, C.Exclude, First);
        EXPECT_EQ(First, C.First) << C.Pattern;
        EXPECT_EQ(Found, C.Found) << C.Pattern;
    }
    TSearchRecEx Rec;
    ASSERT_EQ(FindFirstEx("C:\\Data\\a.txt", 0, 0, Rec), 0);
    // The time is packed as in DOS: the date fills the upper 16 bits, and its top 7 bits count
    // years from 1980, so 40 is 2020.
    const uint32_t Date = Rec.Time >> 16;
    EXPECT_GE(Date >> 9, 40u); // written this year, long after 1980
    EXPECT_EQ(FindNextEx(Rec), ErrorNoMoreFiles);
    FindCloseEx(Rec);
}

TEST(Utils2, ServersAreUnregisteredByTheirSwitch) {
    TTempDrives Drives;
    const std::string Marker = Drives.Folder + "marker";
    // The server is a script that writes its first argument under a temporary name and then
    // renames the file, so the marker appears with its whole content and is not read half written.
    WriteTestFile(Drives.Root + "c/App/server.exe", "#!/bin/sh\necho \"$1\" > \"" + Marker + ".tmp\"\nmv \"" +
                                                        Marker + ".tmp\" \"" + Marker + "\"\n");
    ::chmod((Drives.Root + "c/App/server.exe").c_str(), 0755);
    WriteTestFile(Drives.Root + "c/App/notalib.dll", "not a library");
    EXPECT_FALSE(UnregisterServer("C:\\App\\notalib.dll"));
    EXPECT_FALSE(UnregisterServer("C:\\App\\missing.exe"));
    // An ASSERT, because without a started server the loop below would wait for the marker
    // forever.
    ASSERT_TRUE(UnregisterServer("C:\\App\\SERVER.EXE"));
    while (!std::filesystem::exists(Marker)) {
        ::usleep(1000);
    }
    EXPECT_EQ(ReadTestFile(Marker), "/UNREGSERVER\n");
}

TEST(Utils2, TheSelfRemovalScriptQuotesEveryPath) {
    // Inside single quotes the shell expands nothing, so $HOME stays plain text. A quote in the
    // path has to close the string, add an escaped quote and open the string again.
    const std::string Script =
        SelfRemovalScript("/opt/it's $HOME/bin/Uninstall", true, "/opt/it's $HOME/0ABCDEFG.sh", 4321);
    // Since kill -0 only asks whether the process exists, the script waits for its end, at most 30
    // rounds of one second. rmdir takes the folder only if it is empty, and the script deletes
    // itself last.
    EXPECT_EQ(Script, "#!/bin/sh\n"
                      "n=0\n"
                      "while kill -0 4321 2>/dev/null && [ \"$n\" -lt 30 ]; do\n"
                      "  sleep 1\n"
                      "  n=$((n + 1))\n"
                      "done\n"
                      "rm -f -- '/opt/it'\\''s $HOME/bin/Uninstall'\n"
                      "rmdir -- '/opt/it'\\''s $HOME/bin' 2>/dev/null\n"
                      "rm -f -- '/opt/it'\\''s $HOME/0ABCDEFG.sh'\n");
    EXPECT_EQ(SelfRemovalScript("/a/b/Uninstall", false, "/a/X.sh", 1).find("rmdir"), std::string::npos);
}

TEST(Utils2, TheProgramAndItsEmptyFolderAreRemovedOnceItHasEnded) {
    TTempDrives Drives;
    // A process that has already ended lets the script's kill -0 fail at once, so the test does
    // not sit through the waiting loop.
    const std::optional<pid_t> Ended = SpawnProcess({"true"});
    ASSERT_TRUE(Ended);
    while (!ProcessExitCode(*Ended)) {
        ::usleep(1000);
    }
    const std::string Odd = Drives.Folder + "it's a $dir/";
    WriteTestFile(Odd + "one/Uninstall", "program");
    WriteTestFile(Odd + "two/Uninstall", "program");
    WriteTestFile(Odd + "two/other", "stays");
    DeleteProgramFiles(Odd + "one/Uninstall", true, *Ended);
    DeleteProgramFiles(Odd + "two/Uninstall", true, *Ended);
    // Each script lies beside the folders one and two and deletes itself as its last step. Once no
    // .sh file is left, both have finished, including the rmdir of two, which has to fail because
    // of the other file.
    auto Done = [&] {
        size_t Left = 0;
        for (const auto& Entry : std::filesystem::directory_iterator(Odd)) {
            Left += Entry.path().extension() == ".sh" ? 1 : 0;
        }
        return Left == 0 && !std::filesystem::exists(Odd + "one") &&
               !std::filesystem::exists(Odd + "two/Uninstall");
    };
    // Gives the scripts about 20 seconds, 4000 rounds of 5 ms, before the check fails.
    for (int Round = 0; Round < 4000 && !Done(); ++Round) {
        ::usleep(5000);
    }
    EXPECT_TRUE(Done());
    EXPECT_TRUE(std::filesystem::exists(Odd + "two/other"));
}

} // namespace
