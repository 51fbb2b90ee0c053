/*
 * Plays a person's mouse and keyboard by sending XTest requests over an X connection of its own.
 * The constructor opens the connection and looks for the extension; FindWindow then sets the
 * window, its origin and the focus that the later calls rely on. The input calls do not look at
 * Ready themselves, so a caller must see it true, and a window found, before using them. Each
 * input call ends in Sync, so its requests have been processed by the server when it returns.
 */
#include "XTestSupport.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

// ---- TXUser ----

namespace {

::Display* Dpy(void* Connection) {
    return static_cast<::Display*>(Connection);
}

} // namespace

TXUser::TXUser(const std::string& DisplayName) {
    ::Display* D = XOpenDisplay(DisplayName.c_str());
    if (D == nullptr) {
        Why = "cannot connect to " + DisplayName;
        return;
    }
    // Kept before the extension is looked for, so that the destructor closes the connection even
    // when Ready stays false.
    Connection = D;
    int EventBase = 0, ErrorBase = 0, Major = 0, Minor = 0;
    if (!XTestQueryExtension(D, &EventBase, &ErrorBase, &Major, &Minor)) {
        Why = "the X server has no test extension";
        return;
    }
    Ready = true;
}

TXUser::~TXUser() {
    if (Connection != nullptr)
        XCloseDisplay(Dpy(Connection));
}

bool TXUser::FindWindow(const std::string& Title, int Width, int Height) {
    if (!Ready)
        return false;
    ::Display* D = Dpy(Connection);
    const ::Window Root = DefaultRootWindow(D);
    ::Window RootBack = 0, Parent = 0;
    ::Window* Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(D, Root, &RootBack, &Parent, &Children, &Count))
        return false;
    bool Found = false;
    for (unsigned I = 0; I < Count && !Found; ++I) {
        XWindowAttributes Attributes;
        if (!XGetWindowAttributes(D, Children[I], &Attributes) || Attributes.map_state != IsViewable ||
            Attributes.width != Width || Attributes.height != Height)
            continue;
        char* Name = nullptr;
        if (XFetchName(D, Children[I], &Name) && Name != nullptr) {
            Found = Title == Name;
            XFree(Name);
        }
        if (!Found)
            continue;
        ::Window Ignored = 0;
        // The window's top-left corner in root coordinates, taken once: MoveTo adds it to every
        // position, so a window that moves afterwards has to be found again.
        XTranslateCoordinates(D, Children[I], Root, 0, 0, &OriginX, &OriginY, &Ignored);
        Window = Children[I];
    }
    if (Children != nullptr)
        XFree(Children);
    if (Found) {
        // With no window manager the server does not move the focus by itself.
        XSetInputFocus(D, Window, RevertToParent, CurrentTime);
        Sync();
    }
    return Found;
}

void TXUser::MoveTo(int X, int Y) {
    // With the window at (100, 50), MoveTo(10, 20) puts the pointer at (110, 70) of the screen; -1
    // stands for the screen the pointer is already on.
    XTestFakeMotionEvent(Dpy(Connection), -1, OriginX + X, OriginY + Y, CurrentTime);
    Sync();
}

void TXUser::Button(unsigned Number, bool Down) {
    XTestFakeButtonEvent(Dpy(Connection), Number, Down ? True : False, CurrentTime);
    Sync();
}

void TXUser::Key(unsigned long Sym, bool Down) {
    ::Display* D = Dpy(Connection);
    const KeyCode Code = XKeysymToKeycode(D, Sym);
    // Code 0 means that no key of the current layout gives the symbol, and then nothing is
    // pressed.
    if (Code != 0)
        XTestFakeKeyEvent(D, Code, Down ? True : False, CurrentTime);
    Sync();
}

void TXUser::Type(char Ch) {
    // The printable ASCII characters are their own key symbols.
    const auto Sym = static_cast<unsigned long>(static_cast<unsigned char>(Ch));
    ::Display* D = Dpy(Connection);
    const KeyCode Code = XKeysymToKeycode(D, Sym);
    // The symbol at group 0, level 0 is what the key gives without Shift. On a US layout 'A' finds
    // the key whose plain symbol is 'a', so Shift is held around the tap.
    const bool Shifted = Code != 0 && XkbKeycodeToKeysym(D, Code, 0, 0) != Sym;
    if (Shifted)
        Key(XK_Shift_L, true);
    Key(Sym, true);
    Key(Sym, false);
    if (Shifted)
        Key(XK_Shift_L, false);
}

void TXUser::TapKey(const char* Name) {
    const KeySym Sym = XStringToKeysym(Name);
    Key(Sym, true);
    Key(Sym, false);
}

void TXUser::CloseWindow() {
    ::Display* D = Dpy(Connection);
    XEvent Close{};
    Close.xclient.type = ClientMessage;
    Close.xclient.window = Window;
    Close.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
    Close.xclient.format = 32;
    Close.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "WM_DELETE_WINDOW", False));
    Close.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the message to the client that created the window.
    XSendEvent(D, Window, False, NoEventMask, &Close);
    Sync();
}

void TXUser::Sync() {
    // Xlib buffers requests, so they are sent and waited for here; False keeps the events already
    // queued.
    XSync(Dpy(Connection), False);
}
