#pragma once
#include <sys/types.h>

#include "support/XvfbServer.h"

#include <string>

// A user's pointer and keyboard on an X server, through the server's test extension:
// the events the server makes reach the window exactly as a person's would. Free of X
// headers, so that the test that uses it is too.
class TXUser {
public:
    // Connects to the display; Ready is false (and Why says why) when the connection or
    // the test extension is missing.
    explicit TXUser(const std::string& DisplayName);
    ~TXUser();
    TXUser(const TXUser&) = delete;
    TXUser& operator=(const TXUser&) = delete;

    // Finds the viewable top-level window with that title and size, keeps its place on
    // the screen for the pointer and gives it the keyboard; false while there is none.
    bool FindWindow(const std::string& Title, int Width, int Height);

    // The pointer to (X, Y) of the window found.
    void MoveTo(int X, int Y);
    // Button 1 is the left one; 4 and 5 are the wheel's turns away and towards.
    void Button(unsigned Number, bool Down);
    // Presses and releases the key of one printable ASCII character, with Shift where the
    // character needs it.
    void Type(char Ch);
    // Presses and releases a key by its X name ("Return", "BackSpace").
    void TapKey(const char* Name);
    // Asks the window found to close, as a window manager does when its close box is
    // pressed.
    void CloseWindow();

    bool Ready = false;
    std::string Why;

private:
    void Key(unsigned long Sym, bool Down);
    void Sync();

    void* Connection = nullptr; // the Xlib display
    unsigned long Window = 0;
    int OriginX = 0;
    int OriginY = 0;
};
