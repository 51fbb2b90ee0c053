#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

extern char** environ;

// An X server of its own for a test (Xvfb, on a display number no one else uses),
// stopped when the object goes. Ready is false when none could be started.
class TXvfbServer {
public:
    TXvfbServer(int Width, int Height);
    ~TXvfbServer();
    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;

    bool Ready = false;
    std::string DisplayName; // ":N"

private:
    pid_t Pid = 0;
};

inline TXvfbServer::TXvfbServer(int Width, int Height) {
    const std::string Screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
    for (int Number = 90 + getpid() % 50; Number < 200 && Pid <= 0; Number += 7) {
        const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(Number);
        struct stat Info;
        if (stat(Socket.c_str(), &Info) == 0)
            continue;
        DisplayName = ":" + std::to_string(Number);
        const char* Args[] = {"Xvfb", DisplayName.c_str(), "-screen", "0", Screen.c_str(), "-nolisten",
                              "tcp",  "-noreset",          nullptr};
        posix_spawn_file_actions_t Files;
        posix_spawn_file_actions_init(&Files);
        posix_spawn_file_actions_addopen(&Files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&Files, 2, "/dev/null", O_WRONLY, 0);
        pid_t Child = 0;
        const int Failed = posix_spawnp(&Child, "Xvfb", &Files, nullptr, const_cast<char**>(Args), environ);
        posix_spawn_file_actions_destroy(&Files);
        if (Failed != 0)
            return;
        Pid = Child;
        // The server is up when its socket appears; give up after a few seconds.
        for (int Try = 0; Try < 100; ++Try) {
            if (stat(Socket.c_str(), &Info) == 0) {
                Ready = true;
                return;
            }
            int ExitStatus = 0;
            if (waitpid(Pid, &ExitStatus, WNOHANG) == Pid) {
                Pid = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

inline TXvfbServer::~TXvfbServer() {
    if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
}
