#include "platform/display/DisplayMode.h"

namespace {

// A full-screen back buffer larger than this is surely a mistake in the mode.
constexpr int32_t kMaxBackBufferSide = 8192;

} // namespace

bool ShapeOfMode(const TDisplayMode& Mode, TBackBufferShape& Shape, std::string& ErrorText) {
    if (!Mode.FullScreen) {
        // A window always shows the 800 x 600 frame in the desktop's own format.
        Shape = {kFrameWidth, kFrameHeight, kPixelFormat8888};
        return true;
    }
    if (Mode.Width <= 0 || Mode.Height <= 0 || Mode.Width > kMaxBackBufferSide ||
        Mode.Height > kMaxBackBufferSide) {
        ErrorText =
            "Unsupported display size " + std::to_string(Mode.Width) + " x " + std::to_string(Mode.Height);
        return false;
    }
    if (Mode.BitsPerPixel != 16 && Mode.BitsPerPixel != 32) {
        ErrorText = "Unsupported display depth " + std::to_string(Mode.BitsPerPixel) + " bits per pixel";
        return false;
    }
    Shape = {Mode.Width, Mode.Height, Mode.BitsPerPixel == 16 ? kPixelFormat565 : kPixelFormat8888};
    return true;
}
