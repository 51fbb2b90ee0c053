#pragma once
#include "platform/display/Display.h"

#include <cstdint>
#include <string_view>

// The display's own small bitmap font for the debug overlay: printable ASCII in 5 x 7
// glyphs on a 6 x 8 grid, each grid cell drawn as a square of Scale x Scale pixels.

inline constexpr int32_t kGlyphCellWidth = 6;
inline constexpr int32_t kGlyphCellHeight = 8;

// The scale that makes a line about Height pixels tall (at least 1).
int32_t DebugFontScale(int32_t Height);

// Writes Text with its top-left corner at (X, Y) in the colour $00BBGGRR, clipped to the
// buffer; pixels between the letters stay as they are. Characters outside printable
// ASCII are drawn as "?". A format other than 16 or 32 bits per pixel is left untouched.
void DrawDebugText(const TLockedBuffer& Buffer, const TPixelFormat& Format, int32_t X, int32_t Y,
                   std::string_view Text, int32_t Height, uint32_t Color);

// Colour $00BBGGRR as a pixel of the format (each channel cut to its width).
uint32_t PackPixel(const TPixelFormat& Format, uint32_t Color);
