/*
 * Passes window requests on to SDL and turns SDL's window flags into the display's own answers.
 * Calls that act on the window do nothing while there is none, and the state queries then give
 * false or Unknown. FellBackToNoScreen depends on SDL's video already running, since it asks which
 * driver was chosen.
 */
#include "platform/display/SdlDisplay.h"

#include <cstdlib>
#include <cstring>

// The SDL window on the desktop: shown, hidden, minimised, where it stands, and the
// system's mouse cursor over it.

void TSdlDisplay::ShowWindowNormal() {
    if (Window) {
        SDL_ShowWindow(Window);
        // Showing alone leaves a minimised window minimised, so it is restored as well.
        SDL_RestoreWindow(Window);
    }
}

void TSdlDisplay::HideWindow() {
    if (Window) {
        SDL_HideWindow(Window);
    }
}

void TSdlDisplay::MinimizeWindow() {
    if (Window) {
        SDL_MinimizeWindow(Window);
    }
}

bool TSdlDisplay::IsWindowVisible() const {
    return Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_SHOWN) != 0 &&
           (SDL_GetWindowFlags(Window) & SDL_WINDOW_HIDDEN) == 0;
}

TWindowState TSdlDisplay::WindowState() const {
    if (!Window) {
        return TWindowState::Unknown;
    }
    const uint32_t Flags = SDL_GetWindowFlags(Window);
    if (Flags & SDL_WINDOW_MINIMIZED) {
        return TWindowState::Minimized;
    }
    if (Flags & SDL_WINDOW_MAXIMIZED) {
        return TWindowState::Maximized;
    }
    return TWindowState::Normal;
}

void TSdlDisplay::SetWindowPosition(int32_t X, int32_t Y) {
    // A full-screen window covers the desktop, so a move is dropped, not kept for later.
    if (Window && !FullScreen) {
        SDL_SetWindowPosition(Window, X, Y);
    }
}

void TSdlDisplay::SetCursorVisible(bool Visible) {
    SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE);
}

bool TSdlDisplay::FellBackToNoScreen(std::string& ErrorText) {
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (!Driver || (std::strcmp(Driver, "offscreen") != 0 && std::strcmp(Driver, "dummy") != 0)) {
        return false;
    }
    // An empty variable counts as not asking for a driver.
    const char* Asked = std::getenv("SDL_VIDEODRIVER");
    if (Asked && *Asked) {
        return false;
    }
    ErrorText =
        std::string("no screen to show the window on (SDL fell back to its \"") + Driver + "\" driver)";
    return true;
}
