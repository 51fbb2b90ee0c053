#pragma once
#include "engine/graphics/ZorSurfaceEngine.h"
#include "game/simulation/Game.h"
#include "game/simulation/GameLevelServices.h"

#include <cstdint>
#include <string>

// What the drawing of the shop scene shares: the tints it draws with, plain drawing, and
// the free names of effects in a list.
namespace SceneDrawing {

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kRed = 0x0000FF; // $BBGGRR
inline constexpr int32_t kDarkness = 200;

// Draws the picture with full alpha, tinted by Amount toward Color (0: as it is).
inline void DrawPicture(const std::string& Picture, const std::string& Surface, int32_t X, int32_t Y,
                        int32_t Amount = 0, uint32_t Color = kBlack, const TRect* Part = nullptr) {
    TZorSurfaceEngine* Engine = LevelServices::Surfaces();
    if (Engine && !Picture.empty()) {
        Engine->Draw(Picture, Surface, X, Y, 255, Color, static_cast<uint8_t>(Amount), Part);
    }
}

// Prefix followed by the smallest number from 0 up that no effect of the list bears.
inline std::string FreeEffectName(const std::string& Prefix, const std::string& List) {
    int32_t N = 0;
    while (LevelServices::EffectRuns(Prefix + std::to_string(N), List)) {
        ++N;
    }
    return Prefix + std::to_string(N);
}

// The zone of the list with that ID, nullptr when there is none.
inline const TZones* ZoneOf(const tZonesArr& List, int32_t ID) {
    const int32_t Index = LevelServices::ZoneIndexByID(List, ID);
    return Index >= 0 ? &List[static_cast<size_t>(Index)] : nullptr;
}

inline bool Inside(const TPoint& Point, const TRect& Rect) {
    return Point.X >= Rect.Left && Point.X <= Rect.Right && Point.Y >= Rect.Top && Point.Y <= Rect.Bottom;
}

} // namespace SceneDrawing
