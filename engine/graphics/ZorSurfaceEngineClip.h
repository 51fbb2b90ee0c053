#pragma once
#include "engine/core/ZorTypes.h"

#include <cstdint>

// The whole-pixel clipping shared by the blits and the flat copies. Positions and
// rectangles are taken in 64 bits so that no sum of 32-bit arguments can overflow.
namespace zor_clip {

struct TRect64 {
    int64_t Left = 0;
    int64_t Top = 0;
    int64_t Right = 0;
    int64_t Bottom = 0;
};

// A block that lies inside both surfaces: source pixel (SrcLeft + i, SrcTop + j) meets
// destination pixel (X + i, Y + j) for 0 <= i < Width and 0 <= j < Height.
struct TWholeClip {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t SrcLeft = 0;
    int32_t SrcTop = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The rectangle SrcRect refers to, or the whole source for nullptr.
TRect64 SourceRect(const TRect* SrcRect, int32_t SrcWidth, int32_t SrcHeight);

// Cuts the source rectangle R drawn at (X, Y) to both surfaces; false when nothing is left.
bool ClipWholePixel(int64_t X, int64_t Y, TRect64 R, int32_t SrcWidth, int32_t SrcHeight, int32_t DestWidth,
                    int32_t DestHeight, TWholeClip& Out);

} // namespace zor_clip
