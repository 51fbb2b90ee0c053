#pragma once
#include "engine/core/ZorTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Interfaces through which the interface toolkit reaches the services it does not own.

// Drawing for fonts and windows: surfaces and effect templates are addressed by name,
// and a call whose Dest is empty draws on the current target surface. Colours are
// $00BBGGRR; Alpha 0 draws nothing and 255 draws with the source's own alpha plane;
// TintAmount 0 means no tint. Holders keep it through a std::shared_ptr.
class IZorGraphic {
public:
    virtual ~IZorGraphic() = default;

    // SrcRect: none for the whole source; Right and Bottom are excluded.
    virtual void Draw(const std::string& Src, int32_t X, int32_t Y, const std::string& Dest, uint8_t Alpha,
                      const std::optional<TRect>& SrcRect, int32_t TintColor, uint8_t TintAmount) = 0;
    virtual void DrawRectangle(const TRect& Rect, bool Filled, const std::string& Dest, int32_t Color,
                               uint8_t Alpha) = 0;
    virtual void DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::string& Dest,
                          int32_t Color, uint8_t Alpha) = 0;
    // One blit per (rectangle, point) pair; these rectangles include their Right and Bottom.
    virtual void DrawParts(const std::string& Src, const std::vector<TRect>& Rects,
                           const std::vector<TPoint>& Points, const std::string& Dest, int32_t TintColor,
                           uint8_t TintAmount, uint8_t Alpha) = 0;
    virtual void GetSurfaceSize(const std::string& Name, int32_t& Width, int32_t& Height) = 0;
    virtual void GetScreenSize(int32_t& Width, int32_t& Height) = 0;
    // True when the effect template has finished.
    virtual bool UpdateEffect(const std::string& EffectName, int32_t Time) = 0;
    virtual void ReStartEffect(const std::string& EffectName, int32_t Time) = 0;
    // Always on the target surface.
    virtual void DrawEffect(const std::string& EffectName, int32_t X, int32_t Y) = 0;
    virtual void DrawCorners(const std::string& Src, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                             const std::string& Dest, uint8_t Alpha, int32_t TintColor,
                             uint8_t TintAmount) = 0;
    virtual void CreateSurface(const std::string& Name, int32_t Width, int32_t Height,
                               const std::string& SourceName, int32_t Tag, bool WithAlpha,
                               uint8_t AlphaValue) = 0;
    virtual void DrawWithAlphaChannel(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                                      uint8_t Alpha, int32_t TintColor, uint8_t TintAmount) = 0;
    virtual void SetResourceForEffect(const std::string& EffectName, const std::string& Key,
                                      const std::string& Value) = 0;
    // The part of Dest that Draw(Src, X, Y, Dest, 255) of the whole source without a tint
    // paints over whatever lay there; empty when none is known.
    virtual TRect OpaqueCover(const std::string& Src, int32_t X, int32_t Y, const std::string& Dest) {
        return {};
    }
    // Until the next call, drawing onto Dest may leave out what lies wholly inside Rect,
    // since a later drawing of the same frame paints it over; an empty Rect ends that.
    virtual void SetCover(const std::string& Dest, const TRect& Rect) {}
    // From BeginKept to EndKept the drawing of one window (Key) onto the target surface may
    // be held back and carried out at EndKept, in its order. When it is the same as when
    // the same Key last ended (the same calls on unchanged surfaces) and starts with an
    // opaque picture, what that picture paints over is taken from that last result in
    // place of being drawn again; every pixel comes out as drawn.
    virtual void BeginKept(const void* Key) {}
    virtual void EndKept() {}
};

// Sound for controls and scripts: plays the sound event of that name now.
class IZorMusic {
public:
    virtual ~IZorMusic() = default;
    virtual void PlayMusic(const std::string& Name) = 0;
};
