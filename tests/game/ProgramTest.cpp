#include "GameHarness.h"
#include "ShellRig.h"

#include "platform/os/Paths.h"
#include "platform/os/RegistryStore.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// X11 last: its macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The real program: without a screen, and on an X server of the test's own.

namespace {

// A run of build/bin/Zelmora with a fresh registry store and save folder, its output
// caught in a file.
class TProgramRun {
public:
    explicit TProgramRun(const std::vector<std::pair<std::string, std::string>>& Settings) {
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
        const std::string Program = ProgramFolder() + "Zelmora";
        const char* Args[] = {Program.c_str(), nullptr};
        posix_spawn_file_actions_t Files;
        posix_spawn_file_actions_init(&Files);
        posix_spawn_file_actions_addopen(&Files, 1, (Folder.Path + "out.txt").c_str(), O_WRONLY | O_CREAT,
                                         0644);
        posix_spawn_file_actions_addopen(&Files, 2, (Folder.Path + "err.txt").c_str(), O_WRONLY | O_CREAT,
                                         0644);
        if (posix_spawn(&Pid, Program.c_str(), &Files, nullptr, const_cast<char**>(Args), Env.data()) != 0) {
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
    std::string Errors() const { return ReadWholeFile(Folder.Path + "err.txt").value_or(""); }

    TTempFolder Folder;
    pid_t Pid = 0;
};

Window FindWindow(Display* X, Window Parent, const char* Name) {
    char* Title = nullptr;
    if (XFetchName(X, Parent, &Title) && Title) {
        const bool Same = std::string(Title) == Name;
        XFree(Title);
        if (Same) {
            return Parent;
        }
    }
    Window Root = 0;
    Window Up = 0;
    Window* Children = nullptr;
    unsigned Count = 0;
    Window Found = 0;
    if (XQueryTree(X, Parent, &Root, &Up, &Children, &Count)) {
        for (unsigned I = 0; I < Count && !Found; ++I) {
            Found = FindWindow(X, Children[I], Name);
        }
        if (Children) {
            XFree(Children);
        }
    }
    return Found;
}

} // namespace

TEST(Program, WithoutAScreenItSaysSoAndEndsWithOne) {
    std::string Why;
    if (!TGameHarness::DataReady(Why)) {
        GTEST_SKIP() << "The sample data is not built (" << Why << ")";
    }
    TProgramRun Run({});
    ASSERT_GT(Run.Pid, 0);
    EXPECT_EQ(Run.Wait(60), 1);
    EXPECT_NE(Run.Errors().find("Zelmora: cannot open the display: "), std::string::npos) << Run.Errors();
    EXPECT_NE(Run.Log().find("Error in init DirectX mode FullScreen=false"), std::string::npos);
}

TEST(Program, OnAnXServerItShowsTheTitleAndClosingEndsItWithZero) {
    std::string Why;
    if (!TGameHarness::DataReady(Why)) {
        GTEST_SKIP() << "The sample data is not built (" << Why << ")";
    }
    TXvfbServer Server(1024, 768);
    if (!Server.Ready) {
        GTEST_SKIP() << "No X server could be started (Xvfb)";
    }
    TProgramRun Run({{"DISPLAY", Server.DisplayName}, {"SDL_VIDEODRIVER", "x11"}});
    ASSERT_GT(Run.Pid, 0);
    bool Running = false;
    for (int Try = 0; Try < 600 && !Running; ++Try) {
        Running = Run.Log().find("  Run\r\n") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(Running) << Run.Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the fade-in

    Display* X = XOpenDisplay(Server.DisplayName.c_str());
    ASSERT_NE(X, nullptr);
    const Window GameWindow = FindWindow(X, DefaultRootWindow(X), "Zelmora");
    ASSERT_NE(GameWindow, 0u);
    XImage* Image = XGetImage(X, GameWindow, 0, 0, 800, 600, AllPlanes, ZPixmap);
    ASSERT_NE(Image, nullptr);
    std::vector<uint8_t> RGB(800 * 600 * 3);
    uint64_t Sum = 0;
    for (int Y = 0; Y < 600; ++Y) {
        for (int XPos = 0; XPos < 800; ++XPos) {
            const unsigned long Pixel = XGetPixel(Image, XPos, Y);
            uint8_t* Out = &RGB[(static_cast<size_t>(Y) * 800 + XPos) * 3];
            Out[0] = static_cast<uint8_t>(Pixel >> 16);
            Out[1] = static_cast<uint8_t>(Pixel >> 8);
            Out[2] = static_cast<uint8_t>(Pixel);
            Sum += Out[0] + Out[1] + Out[2];
        }
    }
    XDestroyImage(Image);
    EXPECT_TRUE(TGameHarness::SavePicture("TitleOnScreen", RGB));
    EXPECT_GT(Sum, 800u * 600u * 3u * 60u); // the bright title, not a black window

    // Closing the window as a window manager does.
    XEvent Close{};
    Close.xclient.type = ClientMessage;
    Close.xclient.window = GameWindow;
    Close.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
    Close.xclient.format = 32;
    Close.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
    Close.xclient.data.l[1] = CurrentTime;
    XSendEvent(X, GameWindow, False, NoEventMask, &Close);
    XFlush(X);
    XCloseDisplay(X);
    EXPECT_EQ(Run.Wait(20), 0);
    EXPECT_NE(Run.Log().find("EverageFPS  "), std::string::npos);
}
