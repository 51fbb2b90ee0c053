#pragma once
#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/ZorKeptWindows.h"

#include <cstdint>
#include <string>

// The drawing interface that the fonts and the interface toolkit use, carried out on the
// surface engine that made it. A call whose Dest is empty draws on TargetSurface.

class TZorSurfaceEngine;

class TZorInterfaceMethods : public IZorGraphic {
public:
    explicit TZorInterfaceMethods(TZorSurfaceEngine& AEngine) : Engine(&AEngine) {}

    void Draw(const std::string& Src, int32_t X, int32_t Y, const std::string& Dest, uint8_t Alpha,
              const std::optional<TRect>& SrcRect, int32_t TintColor, uint8_t TintAmount) override;
    void DrawRectangle(const TRect& Rect, bool Filled, const std::string& Dest, int32_t Color,
                       uint8_t Alpha) override;
    void DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::string& Dest, int32_t Color,
                  uint8_t Alpha) override;
    void DrawParts(const std::string& Src, const std::vector<TRect>& Rects, const std::vector<TPoint>& Points,
                   const std::string& Dest, int32_t TintColor, uint8_t TintAmount, uint8_t Alpha) override;
    void GetSurfaceSize(const std::string& Name, int32_t& Width, int32_t& Height) override;
    void GetScreenSize(int32_t& Width, int32_t& Height) override;
    bool UpdateEffect(const std::string& EffectName, int32_t Time) override;
    void ReStartEffect(const std::string& EffectName, int32_t Time) override;
    void DrawEffect(const std::string& EffectName, int32_t X, int32_t Y) override;
    void DrawCorners(const std::string& Src, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                     const std::string& Dest, uint8_t Alpha, int32_t TintColor, uint8_t TintAmount) override;
    void CreateSurface(const std::string& Name, int32_t Width, int32_t Height, const std::string& SourceName,
                       int32_t Tag, bool WithAlpha, uint8_t AlphaValue) override;
    void DrawWithAlphaChannel(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                              uint8_t Alpha, int32_t TintColor, uint8_t TintAmount) override;
    void SetResourceForEffect(const std::string& EffectName, const std::string& Key,
                              const std::string& Value) override;
    TRect OpaqueCover(const std::string& Src, int32_t X, int32_t Y, const std::string& Dest) override;
    void SetCover(const std::string& Dest, const TRect& Rect) override;
    void BeginKept(const void* Key) override;
    void EndKept() override;

    TZorSurfaceEngine* Engine; // the engine that made this object; not owned
    std::string TargetSurface; // where calls without a Dest draw
    bool UpdateDirtyMap = false;
    uint8_t DirtyMask = 16;
    TKeptWindows Kept; // the windows drawn between BeginKept and EndKept

private:
    // Whether a drawing call onto Dest is held back for the window being kept; a call
    // elsewhere first carries out what is held, so that the calls keep their order.
    bool Held(const std::string& Dest);
    // Carries out what is held before a call that is not.
    void Unhold();

    // Dest, or the target surface when Dest is empty.
    const std::string& Destination(const std::string& Dest) const {
        return Dest.empty() ? TargetSurface : Dest;
    }
};
