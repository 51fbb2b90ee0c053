#include "GameHarness.h"
#include "ProgramRun.h"

#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// X11 last: its macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The real program: without a screen, and on an X server of the test's own.

namespace {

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
    TXvfbServer Server(1024, 768);
    if (const std::string Why = WhyNoRunOnScreen(Server); !Why.empty()) {
        GTEST_SKIP() << Why;
    }
    // The desktop's libraries under SDL (the session bus, drivers loaded and unloaded) keep
    // memory for the life of the process; in sanitizer builds the leak check would turn
    // the program's exit code into its own.
    TProgramRun Run(
        {{"DISPLAY", Server.DisplayName}, {"SDL_VIDEODRIVER", "x11"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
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
