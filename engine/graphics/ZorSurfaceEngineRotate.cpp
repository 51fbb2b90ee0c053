// Rotated and zoomed drawing of surfaces: every destination pixel is mapped back into the
// source in 16.16 fixed point and sampled there, nearest or bilinear, then blended onto
// the destination or written with its alpha.

#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

// The sampled area of the source: a rectangle inside it, addressed from its top-left pixel.
struct TRotoArea {
    const uint8_t* Pixels = nullptr;
    const uint8_t* Alpha = nullptr; // nullptr: the source has no alpha plane and is opaque
    int32_t SurfaceWidth = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t W = 0;
    int32_t H = 0;

    size_t Offset(int32_t Column, int32_t Row) const {
        return (static_cast<size_t>(Top + Row) * static_cast<size_t>(SurfaceWidth) +
                static_cast<size_t>(Left + Column)) *
               3;
    }
};

// The map from destination pixels to source coordinates: for the destination pixel (x, y),
// u = BaseU + C (x - OriginX) - S (y - OriginY) and v = BaseV + S (x - OriginX) + C (y - OriginY),
// all wrapping at 32 bits.
struct TRotoMap {
    uint32_t C = 0;
    uint32_t S = 0;
    uint32_t BaseU = 0;
    uint32_t BaseV = 0;
    int64_t OriginX = 0;
    int64_t OriginY = 0;
};

// One sampled pixel: its alpha and its colour bytes.
struct TRotoSample {
    int32_t A = 0;
    int32_t Colour[3] = {0, 0, 0};
};

// The 16.16 steps of one destination pixel along a row, C = cos / Zoom and S = sin / Zoom,
// each rounded to the nearest integer. False when the angle or zoom gives no number.
bool MakeSteps(double Angle, double Zoom, TRotoMap& Map) {
    const double Theta = Angle * std::numbers::pi / 180.0;
    const double C = std::cos(Theta) / Zoom * 65536.0;
    const double S = std::sin(Theta) / Zoom * 65536.0;
    if (!std::isfinite(C) || !std::isfinite(S)) {
        return false;
    }
    Map.C = static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(C)));
    Map.S = static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(S)));
    return true;
}

// (Difference shl 16) div 2 in 32-bit arithmetic: the shift wraps, the division truncates.
int32_t HalfShifted(int64_t Difference) {
    const int32_t Shifted = static_cast<int32_t>(static_cast<uint32_t>(Difference) << 16);
    return Shifted / 2;
}

bool SampleNearest(const TRotoArea& Area, uint32_t U, uint32_t V, TRotoSample& Out) {
    const uint32_t Column = U >> 16;
    const uint32_t Row = V >> 16;
    if (Column >= static_cast<uint32_t>(Area.W) || Row >= static_cast<uint32_t>(Area.H)) {
        return false;
    }
    const size_t Offset = Area.Offset(static_cast<int32_t>(Column), static_cast<int32_t>(Row));
    Out.A = Area.Alpha ? Area.Alpha[Offset] : 255;
    for (int I = 0; I < 3; ++I) {
        Out.Colour[I] = Area.Pixels[Offset + static_cast<size_t>(I)];
    }
    return true;
}

// A + (B - A) x F / 65536, the quotient taken toward minus infinity.
int32_t Lerp(int32_t A, int32_t B, int32_t F) {
    return (A + (((B - A) * F) >> 16)) & 0xFF;
}

// Bilinear sampling: a neighbour outside the area counts with alpha 0 and the colour that
// the destination pixel has now, so the picture's edges fade into what lies beneath.
bool SampleBilinear(const TRotoArea& Area, uint32_t U, uint32_t V, const uint8_t* DestPixel,
                    TRotoSample& Out) {
    const int32_t Column0 = static_cast<int32_t>(U) >> 16;
    const int32_t Row0 = static_cast<int32_t>(V) >> 16;
    if (Column0 < -1 || Row0 < -1 || Column0 >= Area.W || Row0 >= Area.H) {
        return false;
    }
    const int32_t Fu = static_cast<int32_t>(U & 0xFFFF);
    const int32_t Fv = static_cast<int32_t>(V & 0xFFFF);
    TRotoSample Corner[4]; // (c0, r0), (c0 + 1, r0), (c0, r0 + 1), (c0 + 1, r0 + 1)
    for (int K = 0; K < 4; ++K) {
        const int32_t Column = Column0 + (K & 1);
        const int32_t Row = Row0 + (K >> 1);
        TRotoSample& P = Corner[K];
        if (Column >= 0 && Column < Area.W && Row >= 0 && Row < Area.H) {
            const size_t Offset = Area.Offset(Column, Row);
            P.A = Area.Alpha ? Area.Alpha[Offset] : 255;
            for (int I = 0; I < 3; ++I) {
                P.Colour[I] = Area.Pixels[Offset + static_cast<size_t>(I)];
            }
        } else {
            P.A = 0;
            for (int I = 0; I < 3; ++I) {
                P.Colour[I] = DestPixel[I];
            }
        }
    }
    const auto Mix = [&](int32_t TopLeft, int32_t TopRight, int32_t BottomLeft, int32_t BottomRight) {
        return Lerp(Lerp(TopLeft, TopRight, Fu), Lerp(BottomLeft, BottomRight, Fu), Fv);
    };
    Out.A = Mix(Corner[0].A, Corner[1].A, Corner[2].A, Corner[3].A);
    for (int I = 0; I < 3; ++I) {
        Out.Colour[I] =
            Mix(Corner[0].Colour[I], Corner[1].Colour[I], Corner[2].Colour[I], Corner[3].Colour[I]);
    }
    return true;
}

// Blending form: the sampled colour over the destination by the sampled alpha.
void WriteBlended(uint8_t* DestPixel, const TRotoSample& Sample) {
    if (Sample.A == 0) {
        return;
    }
    for (int I = 0; I < 3; ++I) {
        if (Sample.A == 255) {
            DestPixel[I] = static_cast<uint8_t>(Sample.Colour[I]);
        } else {
            DestPixel[I] =
                static_cast<uint8_t>((Sample.Colour[I] * Sample.A + (255 - Sample.A) * DestPixel[I]) >> 8);
        }
    }
}

// Alpha-writing form: colour as sampled, and the sampled alpha in all three alpha bytes.
void WriteWithAlpha(uint8_t* DestPixel, uint8_t* DestAlpha, const TRotoSample& Sample) {
    if (Sample.A == 0) {
        return;
    }
    for (int I = 0; I < 3; ++I) {
        DestPixel[I] = static_cast<uint8_t>(Sample.Colour[I]);
        DestAlpha[I] = static_cast<uint8_t>(Sample.A);
    }
}

// Samples and writes every destination pixel of Box (already inside Dest), rows from the
// top, columns from the left.
template <bool Smooth, bool AlphaOut>
void RotoZoomLoop(const TRotoArea& Area, TZorSurface& Dest, const TRotoMap& Map, const TRect& Box) {
    for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
        const uint32_t Dx = static_cast<uint32_t>(Box.Left - Map.OriginX);
        const uint32_t Dy = static_cast<uint32_t>(Y - Map.OriginY);
        uint32_t U = Map.BaseU + Map.C * Dx - Map.S * Dy;
        uint32_t V = Map.BaseV + Map.S * Dx + Map.C * Dy;
        size_t Offset =
            (static_cast<size_t>(Y) * static_cast<size_t>(Dest.Width) + static_cast<size_t>(Box.Left)) * 3;
        for (int32_t X = Box.Left; X < Box.Right; ++X, U += Map.C, V += Map.S, Offset += 3) {
            uint8_t* DestPixel = Dest.Pixels.data() + Offset;
            TRotoSample Sample;
            const bool Sampled =
                Smooth ? SampleBilinear(Area, U, V, DestPixel, Sample) : SampleNearest(Area, U, V, Sample);
            if (!Sampled) {
                continue;
            }
            if constexpr (AlphaOut) {
                WriteWithAlpha(DestPixel, Dest.Alpha.data() + Offset, Sample);
            } else {
                WriteBlended(DestPixel, Sample);
            }
        }
    }
}

void RotoZoom(const TRotoArea& Area, TZorSurface& Dest, const TRotoMap& Map, const TRect& Box, bool Smooth,
              bool AlphaOut) {
    if (Box.Left >= Box.Right || Box.Top >= Box.Bottom) {
        return;
    }
    if (Smooth) {
        AlphaOut ? RotoZoomLoop<true, true>(Area, Dest, Map, Box)
                 : RotoZoomLoop<true, false>(Area, Dest, Map, Box);
    } else {
        AlphaOut ? RotoZoomLoop<false, true>(Area, Dest, Map, Box)
                 : RotoZoomLoop<false, false>(Area, Dest, Map, Box);
    }
}

TRotoArea AreaOf(const TZorSurface& Src, const TRect& R) {
    TRotoArea Area;
    Area.Pixels = Src.Pixels.data();
    Area.Alpha = Src.HasAlpha() ? Src.Alpha.data() : nullptr;
    Area.SurfaceWidth = Src.Width;
    Area.Left = R.Left;
    Area.Top = R.Top;
    Area.W = R.Right - R.Left;
    Area.H = R.Bottom - R.Top;
    return Area;
}

// Finds the two surfaces of a call. False after a warning for the first one missing, or
// for an alpha-writing call whose destination has no alpha plane to write.
bool FindRotoSurfaces(TZorSurfaceEngine& Engine, const std::string& Operation, const std::string& Src,
                      const std::string& Dest, bool AlphaOut, TZorSurface*& SrcSurface,
                      TZorSurface*& DestSurface) {
    const auto Prefix = [&] {
        return "TZorSurfaceEngine." + Operation + "(" + Src + "," + Dest + ",...) - ";
    };
    SrcSurface = Engine.FindSurface(Src);
    if (!SrcSurface) {
        LogWarning(Prefix() + "Src Surface does not exists!");
        return false;
    }
    DestSurface = Engine.FindSurface(Dest);
    if (!DestSurface) {
        LogWarning(Prefix() + "Dest Surface does not exists!");
        return false;
    }
    if (AlphaOut && !DestSurface->HasAlpha()) {
        LogWarning(Prefix() + "Dest Surface has no alpha channel!");
        return false;
    }
    return true;
}

} // namespace

void TZorSurfaceEngine::RotoZoomSurface(const std::string& Src, const std::string& Dest, double Angle,
                                        double Zoom, bool Smooth, bool AlphaOut) {
    TZorSurface* SrcSurface = nullptr;
    TZorSurface* DestSurface = nullptr;
    if (!FindRotoSurfaces(*this, "RotoZoomSurface", Src, Dest, AlphaOut, SrcSurface, DestSurface)) {
        return;
    }
    TRotoMap Map;
    if (!(Zoom >= 0.001) || !MakeSteps(Angle, Zoom, Map)) {
        return;
    }
    // Both pictures turn about their centres.
    const int32_t CX = DestSurface->Width / 2;
    const int32_t CY = DestSurface->Height / 2;
    Map.OriginX = CX;
    Map.OriginY = CY;
    Map.BaseU = (static_cast<uint32_t>(CX) << 16) +
                static_cast<uint32_t>(HalfShifted(int64_t{SrcSurface->Width} - DestSurface->Width));
    Map.BaseV = (static_cast<uint32_t>(CY) << 16) +
                static_cast<uint32_t>(HalfShifted(int64_t{SrcSurface->Height} - DestSurface->Height));
    const TRotoArea Area = AreaOf(*SrcSurface, TRect{0, 0, SrcSurface->Width, SrcSurface->Height});
    RotoZoom(Area, *DestSurface, Map, TRect{0, 0, DestSurface->Width, DestSurface->Height}, Smooth, AlphaOut);
}

void TZorSurfaceEngine::RotoZoomSurfacePos(const std::string& Src, const std::string& Dest, int32_t X,
                                           int32_t Y, double Angle, double Zoom, const TRect* SrcRect,
                                           bool Smooth, bool AlphaOut, bool Center) {
    TZorSurface* SrcSurface = nullptr;
    TZorSurface* DestSurface = nullptr;
    if (!FindRotoSurfaces(*this, "RotoZoomSurfacePos", Src, Dest, AlphaOut, SrcSurface, DestSurface)) {
        return;
    }
    TRotoMap Map;
    if (!(Zoom >= 0.001) || !MakeSteps(Angle, Zoom, Map)) {
        return;
    }
    // The rectangle is cut to the source, so that no sample lies outside it.
    TRect R = SrcRect ? *SrcRect : TRect{0, 0, SrcSurface->Width, SrcSurface->Height};
    R.Left = std::max(R.Left, 0);
    R.Top = std::max(R.Top, 0);
    R.Right = std::min(R.Right, SrcSurface->Width);
    R.Bottom = std::min(R.Bottom, SrcSurface->Height);
    if (R.Right <= R.Left || R.Bottom <= R.Top) {
        return;
    }
    const int64_t RW = int64_t{R.Right} - R.Left;
    const int64_t RH = int64_t{R.Bottom} - R.Top;
    // The box is the zoomed rectangle's diagonal plus one, so that every turn fits in it;
    // a box beyond 32-bit coordinates is not drawn.
    const double Diagonal = std::sqrt((RW * Zoom) * (RW * Zoom) + (RH * Zoom) * (RH * Zoom));
    if (!(Diagonal < 2147483646.0)) {
        return;
    }
    const int64_t Size = static_cast<int64_t>(Diagonal) + 1;
    int64_t BoxX = X;
    int64_t BoxY = Y;
    if (Center) {
        BoxX -= (Size - SrcSurface->Width) / 2;
        BoxY -= (Size - SrcSurface->Height) / 2;
    }
    const int64_t Half = Size / 2;
    Map.OriginX = BoxX + Half;
    Map.OriginY = BoxY + Half;
    Map.BaseU = (static_cast<uint32_t>(Half) << 16) + static_cast<uint32_t>(HalfShifted(RW - Size));
    Map.BaseV = (static_cast<uint32_t>(Half) << 16) + static_cast<uint32_t>(HalfShifted(RH - Size));
    // Box pixels outside the destination are skipped.
    const auto Within = [](int64_t Value, int32_t Limit) {
        return static_cast<int32_t>(std::clamp<int64_t>(Value, 0, Limit));
    };
    const TRect Box{Within(BoxX, DestSurface->Width), Within(BoxY, DestSurface->Height),
                    Within(BoxX + Size, DestSurface->Width), Within(BoxY + Size, DestSurface->Height)};
    RotoZoom(AreaOf(*SrcSurface, R), *DestSurface, Map, Box, Smooth, AlphaOut);
}
