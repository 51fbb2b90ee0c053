#pragma once
#include "engine/graphics/ZorSurfaceEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Small surfaces for the drawing tests, and the engine's choice of pixel loops forced
// by its processor flags.
namespace blit_test {

// The loops the engine runs: per pixel, packed in groups of 8, or packed with the
// 16-byte loop of the opaque fractional blit.
enum class TForm { PerPixel, Packed, PackedSSE2 };

inline const char* FormName(TForm Form) {
    switch (Form) {
    case TForm::PerPixel:
        return "per-pixel";
    case TForm::Packed:
        return "packed";
    case TForm::PackedSSE2:
        return "packed+SSE2";
    }
    return "?";
}

inline void SetForm(TZorSurfaceEngine& Engine, TForm Form) {
    Engine.HasMMX = Form != TForm::PerPixel;
    Engine.HasSSE2 = Form == TForm::PackedSSE2;
}

// A surface whose every colour byte is Value and, when WithAlpha, every alpha byte Alpha.
inline TZorSurface& MakeSurface(TZorSurfaceEngine& Engine, const std::string& Name, int32_t Width,
                                int32_t Height, uint8_t Value, bool WithAlpha = true, uint8_t Alpha = 255) {
    // Room for the few surfaces of a test, so that the references handed out stay valid.
    if (Engine.Surfaces.capacity() < 16) {
        Engine.Surfaces.reserve(16);
    }
    Engine.CreateSurface(Name, Width, Height, "", 0, WithAlpha, Alpha);
    TZorSurface* Surface = Engine.FindSurface(Name);
    EXPECT_NE(Surface, nullptr) << Name;
    std::fill(Surface->Pixels.begin(), Surface->Pixels.end(), Value);
    return *Surface;
}

inline uint8_t* Pixel(TZorSurface& Surface, int32_t X, int32_t Y) {
    return Surface.Pixels.data() + (static_cast<size_t>(Y) * Surface.Width + X) * 3;
}

inline uint8_t* AlphaAt(TZorSurface& Surface, int32_t X, int32_t Y) {
    return Surface.Alpha.data() + (static_cast<size_t>(Y) * Surface.Width + X) * 3;
}

inline void SetPixel(TZorSurface& Surface, int32_t X, int32_t Y, uint8_t R, uint8_t G, uint8_t B) {
    uint8_t* P = Pixel(Surface, X, Y);
    P[0] = R;
    P[1] = G;
    P[2] = B;
}

inline void SetAlpha(TZorSurface& Surface, int32_t X, int32_t Y, uint8_t A) {
    uint8_t* P = AlphaAt(Surface, X, Y);
    P[0] = P[1] = P[2] = A;
}

// A picture in which every pixel tells where it came from: R = 10 + x, G = 10 + y, B = 7.
inline void PaintCoordinates(TZorSurface& Surface) {
    for (int32_t Y = 0; Y < Surface.Height; ++Y) {
        for (int32_t X = 0; X < Surface.Width; ++X) {
            SetPixel(Surface, X, Y, static_cast<uint8_t>(10 + X), static_cast<uint8_t>(10 + Y), 7);
        }
    }
}

// One text line per row of the red channel, values separated by blanks, for golden
// comparisons of small surfaces.
inline std::string RedRows(TZorSurface& Surface) {
    std::string Text;
    for (int32_t Y = 0; Y < Surface.Height; ++Y) {
        for (int32_t X = 0; X < Surface.Width; ++X) {
            Text += (X ? " " : "") + std::to_string(Pixel(Surface, X, Y)[0]);
        }
        Text += "\n";
    }
    return Text;
}

} // namespace blit_test
