#pragma once
#include "GameSandbox.h"
#include "ShellRig.h"
#include "support/XvfbServer.h"

#include "platform/os/Files.h"
#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"

#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

// A run of a program of the build (build/bin/Zelmora unless told otherwise) with a fresh
// registry store and save folder, without a screen unless the settings give one, its
// output caught in files. The program is killed if it still runs when the object goes.
class TProgramRun {
public:
    using TSettings = std::vector<std::pair<std::string, std::string>>;

    explicit TProgramRun(const TSettings& Settings)
        : TProgramRun(ProgramFolder() + "Zelmora", {}, Settings) {}
    TProgramRun(const std::string& Program, const std::vector<std::string>& Arguments,
                const TSettings& Settings) {
        std::vector<std::string> Environment;
        for (char** Entry = environ; *Entry; ++Entry) {
            const std::string Text = *Entry;
            const std::string Name = Text.substr(0, Text.find('='));
            if (Name != "DISPLAY" && Name != "WAYLAND_DISPLAY" && Name != "SDL_VIDEODRIVER" &&
                Name != "ZOR_REGISTRY_DIR") {
                Environment.push_back(Text);
            }
        }
        Environment.push_back("ZOR_REGISTRY_DIR=" + Folder.Path + "registry");
        Environment.push_back("SDL_AUDIODRIVER=dummy");
        for (const auto& [Name, Value] : Settings) {
            Environment.push_back(Name + "=" + Value);
        }
        setenv("ZOR_REGISTRY_DIR", (Folder.Path + "registry").c_str(), 1);
        RegistryWriteValue(TRegistryRoot::CurrentUser,
                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
                           TRegistryValue{RegSz, Folder.Path + "AppData" + '\0'});
        unsetenv("ZOR_REGISTRY_DIR");
        std::vector<char*> Env;
        for (std::string& Text : Environment) {
            Env.push_back(Text.data());
        }
        Env.push_back(nullptr);
        std::vector<char*> Args{const_cast<char*>(Program.c_str())};
        for (const std::string& Argument : Arguments) {
            Args.push_back(const_cast<char*>(Argument.c_str()));
        }
        Args.push_back(nullptr);
        posix_spawn_file_actions_t Files;
        posix_spawn_file_actions_init(&Files);
        posix_spawn_file_actions_addopen(&Files, 1, (Folder.Path + "out.txt").c_str(), O_WRONLY | O_CREAT,
                                         0644);
        posix_spawn_file_actions_addopen(&Files, 2, (Folder.Path + "err.txt").c_str(), O_WRONLY | O_CREAT,
                                         0644);
        if (posix_spawn(&Pid, Program.c_str(), &Files, nullptr, Args.data(), Env.data()) != 0) {
            Pid = 0;
        }
        posix_spawn_file_actions_destroy(&Files);
    }
    ~TProgramRun() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    TProgramRun(const TProgramRun&) = delete;
    TProgramRun& operator=(const TProgramRun&) = delete;

    // The exit code once the program ended within the time, else -1.
    int Wait(int Seconds) {
        for (int Try = 0; Try < Seconds * 20 && Pid > 0; ++Try) {
            int ExitStatus = 0;
            if (waitpid(Pid, &ExitStatus, WNOHANG) == Pid) {
                Pid = 0;
                return WIFEXITED(ExitStatus) ? WEXITSTATUS(ExitStatus) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    std::string Log() const {
        return ReadWholeFile(Folder.Path + "AppData/My Games/Vellicor/Zelmora/Zelmora.log").value_or("");
    }
    std::string Output() const { return ReadWholeFile(Folder.Path + "out.txt").value_or(""); }
    std::string Errors() const { return ReadWholeFile(Folder.Path + "err.txt").value_or(""); }

    TTempFolder Folder;
    pid_t Pid = 0;
};

// Why a run of a program of the build on the test's X server cannot be had: the data
// is not built or no server started; empty when it can.
inline std::string WhyNoRunOnScreen(const TXvfbServer& Server) {
    std::string Why;
    if (!GameDataReady(Why)) {
        return "The sample data is not built (" + Why + ")";
    }
    return Server.Ready ? std::string() : "No X server could be started (Xvfb)";
}
