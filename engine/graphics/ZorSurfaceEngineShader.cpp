// Pictures that act on what lies beneath them: shader pictures, whose pixels are 3 x 3
// filter kernels applied to the destination, and bump pictures, whose slopes displace
// the pixels of a light picture copied into the destination.

#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/graphics/ZorSurfaceEngineClip.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>

namespace {

// The block SrcRect of Src (nullptr: all of it) placed at (X, Y), cut to both surfaces.
bool ClipBlock(const TZorSurface& Src, const TZorSurface& Dest, int32_t X, int32_t Y, const TRect* SrcRect,
               zor_clip::TWholeClip& Block) {
    return zor_clip::ClipWholePixel(X, Y, zor_clip::SourceRect(SrcRect, Src.Width, Src.Height), Src.Width,
                                    Src.Height, Dest.Width, Dest.Height, Block);
}

size_t PixelOffset(const TZorSurface& Surface, int64_t X, int64_t Y) {
    return static_cast<size_t>(Y * Surface.Width + X) * 3;
}

// The weight curve with the sharpness already turned into its divisor.
double WeightOf(double Divisor, double D) {
    const double V = D / Divisor + 1.0;
    return V < 0.0 ? 0.0 : V;
}

double SharpnessDivisor(uint8_t B) {
    return std::tan(B * std::numbers::pi / 512.0 + std::numbers::pi / 2.0);
}

} // namespace

double ShaderWeight(uint8_t B, double D) {
    return WeightOf(SharpnessDivisor(B), D);
}

std::array<uint8_t, 9> MakeShaderWeights(uint8_t R, uint8_t G, uint8_t B) {
    // Grid points of the kernel positions: 0, 128 and 255 across and down.
    static constexpr int32_t Grid[3] = {0, 128, 255};
    const double Divisor = SharpnessDivisor(B);
    double Weights[9];
    int32_t Sum = 0;
    for (int K = 0; K < 9; ++K) {
        const int32_t D = (std::abs(Grid[K % 3] - R) + std::abs(Grid[K / 3] - G)) / 2;
        Weights[K] = std::nearbyint(WeightOf(Divisor, D / 128.0) * 255.0);
        Sum += static_cast<int32_t>(Weights[K]);
    }
    const double Scale = Sum <= 0.1 ? 0.0 : 255.0 / Sum;
    std::array<uint8_t, 9> Result{};
    for (int K = 0; K < 9; ++K) {
        Result[static_cast<size_t>(K)] = static_cast<uint8_t>(std::nearbyint(Weights[K] * Scale));
    }
    // A kernel that sees no position keeps the pixel as it is.
    if (Scale <= 0.1) {
        Result[4] = 255;
    }
    return Result;
}

void TZorSurfaceEngine::CreateShaderOfSurface(const std::string& Name) {
    TZorSurface* Surface = FindSurface(Name);
    if (!Surface) {
        LogWarning("TZorSurfaceEngine.CreateShaderOfSurface(" + Name + ") - Surface does not exists!");
        return;
    }
    const size_t PlaneSize = Surface->Pixels.size();
    Surface->Shader.assign(PlaneSize * 9, 0);
    Surface->ShaderPlane.assign(PlaneSize, 0);
    for (size_t Offset = 0; Offset < PlaneSize; Offset += 3) {
        const uint8_t* Pixel = Surface->Pixels.data() + Offset;
        const std::array<uint8_t, 9> Weights = MakeShaderWeights(Pixel[0], Pixel[1], Pixel[2]);
        for (size_t K = 0; K < 9; ++K) {
            std::fill_n(Surface->Shader.data() + K * PlaneSize + Offset, 3, Weights[K]);
        }
    }
}

void TZorSurfaceEngine::DrawShader(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                                   uint8_t Alpha, const TRect* SrcRect, bool UpdateDirtyMap,
                                   uint8_t DirtyMask) {
    if (Alpha == 0) {
        return;
    }
    const auto Prefix = [&] { return "TZorSurfaceEngine.DrawShader(" + Src + "," + Dest + ",...) - "; };
    TZorSurface* SrcSurface = FindSurface(Src);
    if (!SrcSurface) {
        LogWarning(Prefix() + "Src Surface does not exists!");
        return;
    }
    TZorSurface* DestSurface = FindSurface(Dest);
    if (!DestSurface) {
        LogWarning(Prefix() + "Dest Surface does not exists!");
        return;
    }
    if (!SrcSurface->HasShader()) {
        return;
    }
    zor_clip::TWholeClip Block;
    if (!ClipBlock(*SrcSurface, *DestSurface, X, Y, SrcRect, Block)) {
        return;
    }
    // Whole groups of eight pixels of every row between the block's first and last rows.
    const int32_t Columns = 8 * ((Block.Width - 2) / 8);
    const int32_t Rows = Block.Height - 2;
    const size_t PlaneSize = SrcSurface->Pixels.size();
    const int64_t DestWidth = DestSurface->Width;
    const uint8_t* DestPixels = DestSurface->Pixels.data();
    // The neighbours run through the colour plane as one line of pixels, so the left
    // neighbour of a pixel in column 0 is the last pixel of the row above. The one
    // neighbour that would lie before the plane reads as its first pixel.
    const auto Neighbour = [&](int64_t Pixel, int K) {
        const int64_t At = Pixel + (K / 3 - 1) * DestWidth + (K % 3 - 1);
        return static_cast<size_t>(std::max<int64_t>(At, 0)) * 3;
    };

    // Pass 1: the filtered colours, from the destination as it was, into the scratch plane.
    for (int32_t I = 0; I < Rows; ++I) {
        for (int32_t J = 0; J < Columns; ++J) {
            const int64_t Pixel = (int64_t{Block.Y} + 1 + I) * DestWidth + Block.X + J;
            const size_t SrcOffset =
                PixelOffset(*SrcSurface, int64_t{Block.SrcLeft} + J, int64_t{Block.SrcTop} + 1 + I);
            for (size_t B = 0; B < 3; ++B) {
                // The sum saturates at 65535, so that heavy kernels on bright colours stay bright.
                int32_t Sum = 0;
                for (int K = 0; K < 9; ++K) {
                    Sum += SrcSurface->Shader[static_cast<size_t>(K) * PlaneSize + SrcOffset + B] *
                           DestPixels[Neighbour(Pixel, K) + B];
                }
                SrcSurface->ShaderPlane[SrcOffset + B] =
                    static_cast<uint8_t>(std::min(Sum + 254, 65535) >> 8);
            }
        }
    }
    // Pass 2: the filtered colours over the destination by Alpha.
    for (int32_t I = 0; I < Rows; ++I) {
        for (int32_t J = 0; J < Columns; ++J) {
            const size_t DestOffset =
                PixelOffset(*DestSurface, int64_t{Block.X} + J, int64_t{Block.Y} + 1 + I);
            const size_t SrcOffset =
                PixelOffset(*SrcSurface, int64_t{Block.SrcLeft} + J, int64_t{Block.SrcTop} + 1 + I);
            for (size_t B = 0; B < 3; ++B) {
                const int32_t V = SrcSurface->ShaderPlane[SrcOffset + B];
                uint8_t& D = DestSurface->Pixels[DestOffset + B];
                D = Alpha == 255 ? static_cast<uint8_t>(V)
                                 : static_cast<uint8_t>((Alpha * V + (255 - Alpha) * D) >> 8);
            }
        }
    }
    if (UpdateDirtyMap) {
        AddDirtyRect(TRect{Block.X, Block.Y, Block.X + Block.Width - 1, Block.Y + Block.Height - 1},
                     DirtyMask);
    }
}

void TZorSurfaceEngine::ConvertSurfaceToNormalMap(const std::string& Name) {
    TZorSurface* Surface = FindSurface(Name);
    if (!Surface) {
        LogWarning("TZorSurfaceEngine.ConvertSurfaceToNormalMap(" + Name + ") - Surface does not exists!");
        return;
    }
    const int32_t W = Surface->Width;
    const int32_t H = Surface->Height;
    uint8_t* Pixels = Surface->Pixels.data();
    const auto Height = [&](int32_t X, int32_t Y) {
        return int32_t{Pixels[PixelOffset(*Surface, X, Y) + 2]};
    };
    // A slope is a signed byte from -127 to 127: -128 is taken as -127.
    const auto Slope = [](int32_t Difference) {
        const uint8_t Byte = static_cast<uint8_t>(Difference);
        return Byte == 128 ? uint8_t{129} : Byte;
    };
    // Only bytes 0 and 1 are written here, so every slope comes from the heights as given.
    for (int32_t Y = 0; Y < H; ++Y) {
        for (int32_t X = 0; X < W; ++X) {
            uint8_t* Pixel = Pixels + PixelOffset(*Surface, X, Y);
            if (X == 0 || Y == 0 || X == W - 1 || Y == H - 1) {
                Pixel[0] = 0;
                Pixel[1] = 0;
            } else {
                Pixel[0] = Slope(Height(X - 1, Y) - Height(X + 1, Y));
                Pixel[1] = Slope(Height(X, Y - 1) - Height(X, Y + 1));
            }
        }
    }
    for (size_t Offset = 2; Offset < Surface->Pixels.size(); Offset += 3) {
        Pixels[Offset] = 0;
    }
}

void TZorSurfaceEngine::DrawBumpFlat(const std::string& Bump, const std::string& Light,
                                     const std::string& Dest, int32_t X, int32_t Y, int32_t LightX,
                                     int32_t LightY, const TRect* SrcRect, bool UpdateDirtyMap,
                                     uint8_t DirtyMask) {
    const auto Prefix = [&] {
        return "TZorSurfaceEngine.DrawBumpFlat(" + Bump + "," + Light + "," + Dest + ",...) - ";
    };
    const TZorSurface* BumpSurface = FindSurface(Bump);
    if (!BumpSurface) {
        LogWarning(Prefix() + "Bump Surface does not exists!");
        return;
    }
    const TZorSurface* LightSurface = FindSurface(Light);
    if (!LightSurface) {
        LogWarning(Prefix() + "Light Surface does not exists!");
        return;
    }
    TZorSurface* DestSurface = FindSurface(Dest);
    if (!DestSurface) {
        LogWarning(Prefix() + "Dest Surface does not exists!");
        return;
    }
    zor_clip::TWholeClip Block;
    if (!ClipBlock(*BumpSurface, *DestSurface, X, Y, SrcRect, Block)) {
        return;
    }
    const int64_t LW = LightSurface->Width;
    const int64_t LH = LightSurface->Height;
    // Where the light pixel (0, 0) of an undisplaced sample lies, counted from Dest's origin.
    const int64_t ShiftX = LW / 2 - int64_t{LightX};
    const int64_t ShiftY = LH / 2 - int64_t{LightY};
    for (int32_t J = 0; J < Block.Height; ++J) {
        const int64_t PY = int64_t{Block.Y} + J;
        for (int32_t I = 0; I < Block.Width; ++I) {
            const int64_t PX = int64_t{Block.X} + I;
            const uint8_t* Slopes =
                BumpSurface->Pixels.data() +
                PixelOffset(*BumpSurface, int64_t{Block.SrcLeft} + I, int64_t{Block.SrcTop} + J);
            const int64_t LX = PX + ShiftX + static_cast<int8_t>(Slopes[0]);
            const int64_t LY = PY + ShiftY + static_cast<int8_t>(Slopes[1]);
            // Column 0 and row 0 of the light picture are never used.
            if (LX > 0 && LX < LW && LY > 0 && LY < LH) {
                const uint8_t* Lit = LightSurface->Pixels.data() + PixelOffset(*LightSurface, LX, LY);
                std::copy_n(Lit, 3, DestSurface->Pixels.data() + PixelOffset(*DestSurface, PX, PY));
            }
        }
    }
    if (UpdateDirtyMap) {
        AddDirtyRect(TRect{Block.X, Block.Y, Block.X + Block.Width - 1, Block.Y + Block.Height - 1},
                     DirtyMask);
    }
}
