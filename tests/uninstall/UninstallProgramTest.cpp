/*
 * Runs the uninstaller as a child process against a sample installation in temporary drives, then
 * checks its exit code, its captured output and what remains on disk and in the registry store.
 * The cases share one installation, and the checks after the loop see the combined result of them
 * all.
 */
#include "platform/os/RegistryStore.h"
#include "platform/os/Spawn.h"

#include "SampleInstallSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs the program with no display and no input; its output goes to OutFile.
int RunProgram(const std::vector<std::string>& Params, const std::string& OutFile) {
    // The shell takes OutFile as $1, shifts it away and execs the rest, so the program replaces
    // the shell and the exit code read is its own. Parameters travel as separate arguments, so the
    // space in "C:\Program Files" needs no quoting.
    std::vector<std::string> Argv = {
        "/bin/sh", "-c",    "out=$1; shift; exec \"$@\" </dev/null >\"$out\" 2>&1",
        "sh",      OutFile, ZOR_UNINSTALL_PROGRAM};
    Argv.insert(Argv.end(), Params.begin(), Params.end());
    const std::optional<pid_t> Pid = SpawnProcess(Argv);
    // No expected code is -1, so a failed start fails its case.
    if (!Pid) {
        return -1;
    }
    std::optional<int> Code;
    // The loop tests whether a code is present, not its value, so an exit code of 0 ends it too.
    while (!(Code = ProcessExitCode(*Pid))) {
        ::usleep(2000);
    }
    return *Code;
}

class ScopedNoDisplay {
public:
    ScopedNoDisplay() {
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* Value = std::getenv(Name);
            // An unset variable is saved as an empty string, which the destructor leaves unset.
            Saved.emplace_back(Name, Value ? Value : "");
            ::unsetenv(Name);
        }
    }
    ~ScopedNoDisplay() {
        for (const auto& [Name, Value] : Saved) {
            if (!Value.empty()) {
                ::setenv(Name.c_str(), Value.c_str(), 1);
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> Saved;
};

TEST(UninstallProgram, RunsOnTheTerminalWithoutADisplay) {
    TTempDrives Drives;
    TSampleInstallation Sample(Drives);
    Sample.Build();
    // This file exists but holds nothing, so the second case gets past "not found" to the other
    // message.
    WriteTestFile(Drives.Root + "c/Empty/install.log", "");
    ScopedNoDisplay NoDisplay;
    struct TCase {
        std::vector<std::string> Params;
        int Code;
        std::vector<std::string> Output;
    };
    const TCase Cases[] = {
        {{"C:\\Nowhere\\install.log"},
         1,
         {"Corvane Uninstaller: Installation log file C:\\Nowhere\\install.log not found!"}},
        {{"C:\\Empty\\install.log"},
         1,
         {"Corvane Uninstaller: C:\\Empty\\install.log is not an installation log."}},
        // The question about the shared file meets the end of the input: No.
        {{"C:\\Program Files\\Sample\\Uninst\\install.log", "-rollback"},
         0,
         {"== Uninstall Sample ==", "[done] Programs run last", "  100%", "== Shared file =="}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Params[0]);
        const std::string Out = Drives.Folder + "out.txt";
        EXPECT_EQ(RunProgram(C.Params, Out), C.Code);
        const std::string Text = ReadTestFile(Out);
        for (const std::string& Line : C.Output) {
            // Each text may stand anywhere in the output; their order is not checked.
            EXPECT_NE(Text.find(Line), std::string::npos) << Line << "\n" << Text;
        }
    }
    // No "gacutil.exe" stands beside this program, so no assembly tool ran.
    EXPECT_TRUE(Sample.WaitForRuns(3));
    EXPECT_EQ(Sample.Runs(),
              (std::vector<std::string>{"prerun.exe|/stop|now", "after.exe|--done", "after.exe|--later"}));
    EXPECT_FALSE(RegistryKeyExists(TRegistryRoot::LocalMachine, Sample.UninstallSubKey()));
    EXPECT_FALSE(std::filesystem::exists(Sample.LogPath()));
    EXPECT_FALSE(std::filesystem::exists(Drives.Root + "c/Program Files/Sample/readme.txt"));
    EXPECT_TRUE(std::filesystem::exists(Drives.Root + "c/Program Files/Sample/shared.dll"));
}

} // namespace
