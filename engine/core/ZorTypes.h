#pragma once
#include <cstdint>
#include <vector>

// Points, rectangles and the integer and point arrays shared by the engine and the game.

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

using TIntegers = std::vector<int32_t>;
using TPoints = std::vector<TPoint>;
