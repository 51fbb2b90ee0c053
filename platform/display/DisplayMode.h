#pragma once
#include "platform/display/Display.h"

#include <string>

// The back buffer that a mode gets: its size and pixel format, or the reason why the
// mode cannot be had. Shared by every display, so they all answer a mode alike.
struct TBackBufferShape {
    int32_t Width = 0;
    int32_t Height = 0;
    TPixelFormat Format;
};

bool ShapeOfMode(const TDisplayMode& Mode, TBackBufferShape& Shape, std::string& ErrorText);
