#include "engine/graphics/ZorSurfaceEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// Covered drawing: what a fully opaque picture drawn later in a frame paints over need not
// be drawn before it. The packed blits take a group of eight bytes of a row (counted from
// the block's first byte) straight from the source when its eight alpha bytes are all
// 255; every other byte depends on what lay below. So a pixel is surely painted over when
// its three bytes lie in such groups, and the cover is the largest rectangle of them.

namespace {

// Whether each pixel of a row is painted from the source alone by a whole blit.
void OpaquePixelsOfRow(const uint8_t* Alpha, int32_t Width, std::vector<uint8_t>& Opaque) {
    const int32_t RowBytes = Width * 3;
    const int32_t GroupEnd = RowBytes - RowBytes % 8;
    for (int32_t X = 0; X < Width; ++X) {
        Opaque[static_cast<size_t>(X)] = 1;
    }
    for (int32_t Byte = 0; Byte < RowBytes; Byte += 8) {
        const int32_t End = std::min(Byte + 8, RowBytes);
        bool Whole = End <= GroupEnd;
        for (int32_t K = Byte; K < End && Whole; ++K) {
            Whole = Alpha[K] == 255;
        }
        if (!Whole) {
            for (int32_t X = Byte / 3; X <= (End - 1) / 3; ++X) {
                Opaque[static_cast<size_t>(X)] = 0;
            }
        }
    }
}

// Whether every pixel of the surface is opaque: no alpha plane, or all of it 255.
bool IsWhollyOpaque(const TZorSurface& Surface) {
    const uint8_t* Alpha = Surface.Alpha.data();
    const size_t Bytes = Surface.Alpha.size();
    size_t K = 0;
    for (uint64_t Eight = 0; K + 8 <= Bytes; K += 8) {
        std::memcpy(&Eight, Alpha + K, 8);
        if (Eight != ~uint64_t{0}) {
            return false;
        }
    }
    return std::all_of(Alpha + K, Alpha + Bytes, [](uint8_t A) { return A == 255; });
}

// The largest rectangle of opaque pixels (by area; the first found among equals), through
// the heights of opaque runs above each row and a stack of rising heights.
TRect FindOpaqueBox(const TZorSurface& Surface) {
    const int32_t Width = Surface.Width;
    // Rows of whole groups all opaque, as pictures without holes are, make the whole surface.
    if (Width * 3 % 8 == 0 && IsWhollyOpaque(Surface)) {
        return {0, 0, Width, Surface.Height};
    }
    const size_t Columns = static_cast<size_t>(Width);
    std::vector<uint8_t> Opaque(Columns);
    std::vector<int32_t> Heights(Columns + 1, 0);
    std::vector<int32_t> Stack;
    TRect Best;
    int64_t BestArea = 0;
    for (int32_t Y = 0; Y < Surface.Height; ++Y) {
        OpaquePixelsOfRow(Surface.Alpha.data() + static_cast<ptrdiff_t>(Y) * Width * 3, Width, Opaque);
        for (size_t X = 0; X < Columns; ++X) {
            Heights[X] = Opaque[X] ? Heights[X] + 1 : 0;
        }
        Stack.clear();
        for (int32_t X = 0; X <= Width; ++X) {
            while (!Stack.empty() &&
                   Heights[static_cast<size_t>(Stack.back())] >= Heights[static_cast<size_t>(X)]) {
                const int32_t Height = Heights[static_cast<size_t>(Stack.back())];
                Stack.pop_back();
                const int32_t Left = Stack.empty() ? 0 : Stack.back() + 1;
                const int64_t Area = int64_t{Height} * (X - Left);
                if (Area > BestArea) {
                    BestArea = Area;
                    Best = {Left, Y + 1 - Height, X, Y + 1};
                }
            }
            Stack.push_back(X);
        }
    }
    return Best;
}

bool IsEmpty(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

} // namespace

TRect TZorSurfaceEngine::OpaqueCover(const std::string& Src, const std::string& Dest, int32_t X,
                                     int32_t Y) const {
    const TZorSurface* Source = FindSurface(Src);
    const TZorSurface* Target = FindSurface(Dest);
    // Only the packed blits keep the rule above; a blit cut by an edge starts its groups
    // elsewhere, and a source without alpha plane is left out for simplicity.
    if (!HasMMX || !Source || !Target || Source == Target || !Source->HasAlpha() || X < 0 || Y < 0 ||
        int64_t{X} + Source->Width > Target->Width || int64_t{Y} + Source->Height > Target->Height) {
        return {};
    }
    const TRect Box = OpaqueBoxOf(*Source, false);
    if (IsEmpty(Box)) {
        return {};
    }
    return {Box.Left + X, Box.Top + Y, Box.Right + X, Box.Bottom + Y};
}

TRect TZorSurfaceEngine::OpaqueBoxOf(const TZorSurface& Source, bool Settled) const {
    if (!Source.HasAlpha()) {
        return {};
    }
    TZorSurface::TOpaqueMemo& Memo = Source.OpaqueMemo;
    const uint8_t* Plane = Source.Alpha.data();
    if (Memo.Known && Memo.Plane == Plane && Memo.Writes == Source.Writes) {
        return Memo.Box;
    }
    if (Settled && (Memo.SeenPlane != Plane || Memo.SeenWrites != Source.Writes)) {
        Memo.SeenPlane = Plane;
        Memo.SeenWrites = Source.Writes;
        return {};
    }
    Memo.Box = FindOpaqueBox(Source);
    Memo.Plane = Plane;
    Memo.Writes = Source.Writes;
    Memo.Known = true;
    return Memo.Box;
}

void TZorSurfaceEngine::SetCover(const std::string& Dest, const TRect& Rect) {
    ClearCover();
    const int32_t Index = GetSurfaceIndex(Dest);
    if (Index < 0 || IsEmpty(Rect)) {
        return;
    }
    const TZorSurface& Target = Surfaces[static_cast<size_t>(Index)];
    const TRect Inside = IntersectRect(Rect, {0, 0, Target.Width, Target.Height});
    if (IsEmpty(Inside)) {
        return;
    }
    CoverTarget = &Target;
    CoverGeneration = TableGeneration;
    CoverRect = Inside;
}

void TZorSurfaceEngine::ClearCover() {
    CoverTarget = nullptr;
    CoverRect = {};
}

TRect TZorSurfaceEngine::CoverOf(const TZorSurface& Target) const {
    return CoverTarget == &Target && CoverGeneration == TableGeneration ? CoverRect : TRect{};
}

bool TZorSurfaceEngine::IsCovered(const TZorSurface& Target, const TRect& R) const {
    const TRect Cover = CoverOf(Target);
    return !IsEmpty(Cover) && R.Left >= Cover.Left && R.Top >= Cover.Top && R.Right <= Cover.Right &&
           R.Bottom <= Cover.Bottom;
}
