/*
 * Whole-surface and block operations on surfaces that callers address by name: each resolves its
 * names first and, when one is missing, logs a warning and returns without touching any pixel.
 * Colour and alpha are separate planes that share one layout of three bytes per pixel, so the same
 * addressing helpers serve both. Rectangles are half-open and are cut to the surface before a
 * pointer is formed, because the row loops do no bounds checks of their own. Flat draws and tiles
 * meet in one clipped row copy, which can also mark the dirty map, while corner frames are passed
 * piece by piece to Draw.
 */
#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/graphics/ZorSurfaceEngineBlend.h"
#include "engine/graphics/ZorSurfaceEngineClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// Rectangles, fills, flat copies of the colour and alpha planes, wrap-around tiles,
// corner frames and mirroring.

namespace {

const std::string kEngine = "TZorSurfaceEngine.";

// Each operation names itself in its warnings through Call, which gives the text of the
// call; the text is made only when a warning is written.

// Looks up the one surface of an operation; a missing one is a warning.
template <class TCall>
TZorSurface* FindOrWarn(TZorSurfaceEngine& Engine, const std::string& Name, const TCall& Call) {
    TZorSurface* Surface = Engine.FindSurface(Name);
    if (!Surface) {
        LogWarning(kEngine + Call() + " - Surface does not exists!");
    }
    return Surface;
}

// Looks up source and destination, the source first; only the first missing one is reported.
template <class TCall>
bool FindPairOrWarn(TZorSurfaceEngine& Engine, const std::string& Src, const std::string& Dest,
                    const TCall& Call, TZorSurface*& Source, TZorSurface*& Target) {
    Source = Engine.FindSurface(Src);
    if (!Source) {
        LogWarning(kEngine + Call() + " - Src Surface does not exists!");
        return false;
    }
    Target = Engine.FindSurface(Dest);
    if (!Target) {
        LogWarning(kEngine + Call() + " - Dest Surface does not exists!");
        return false;
    }
    return true;
}

// An operation that must write an alpha plane refuses a surface that has none.
template <class TCall> bool HasAlphaOrWarn(const TZorSurface& Surface, const TCall& Call) {
    if (!Surface.HasAlpha()) {
        LogWarning(kEngine + Call() + " - Surface has no alpha channel!");
        return false;
    }
    return true;
}

// Rows are packed without padding. The result is widened before the multiplication, so Y *
// RowBytes in PixelAt is also computed in ptrdiff_t rather than in 32 bits.
ptrdiff_t RowBytes(const TZorSurface& Surface) {
    return static_cast<ptrdiff_t>(Surface.Width) * 3;
}

// Performs no range check, so X and Y must already be clipped. In a surface 100 pixels wide, pixel
// (2, 1) starts at byte 1 * 300 + 2 * 3 = 306. Plane may be the colour or the alpha plane of
// Surface.
uint8_t* PixelAt(std::vector<uint8_t>& Plane, const TZorSurface& Surface, int32_t X, int32_t Y) {
    return Plane.data() + Y * RowBytes(Surface) + static_cast<ptrdiff_t>(X) * 3;
}

const uint8_t* PixelAt(const std::vector<uint8_t>& Plane, const TZorSurface& Surface, int32_t X, int32_t Y) {
    return Plane.data() + Y * RowBytes(Surface) + static_cast<ptrdiff_t>(X) * 3;
}

// The unblended copy of a clipped block of the colour plane.
void CopyColour(TZorSurfaceEngine& Engine, const TZorSurface& Source, TZorSurface& Target, int64_t X,
                int64_t Y, const zor_clip::TRect64& R, bool UpdateDirtyMap, uint8_t DirtyMask) {
    zor_clip::TWholeClip Clip;
    // When nothing is left after clipping, the function ends here, so the dirty map is not marked
    // either.
    if (!zor_clip::ClipWholePixel(X, Y, R, Source.Width, Source.Height, Target.Width, Target.Height, Clip)) {
        return;
    }
    const size_t Bytes = static_cast<size_t>(Clip.Width) * 3;
    for (int32_t Row = 0; Row < Clip.Height; ++Row) {
        // Source and Target can be the same surface, in which case a row may overlap itself;
        // memmove allows that, memcpy would not.
        std::memmove(PixelAt(Target.Pixels, Target, Clip.X, Clip.Y + Row),
                     PixelAt(Source.Pixels, Source, Clip.SrcLeft, Clip.SrcTop + Row), Bytes);
    }
    if (UpdateDirtyMap) {
        // The dirty rectangle includes its last column and row, unlike the half-open rectangles
        // elsewhere, hence the - 1: a block 10 wide at X 5 is reported as 5 to 14.
        Engine.AddDirtyRect({Clip.X, Clip.Y, Clip.X + Clip.Width - 1, Clip.Y + Clip.Height - 1}, DirtyMask);
    }
}

// The whole colour plane of Source into Target of the same size, less what the engine's
// cover of Target holds: the rows the cover crosses lose the pixels under it.
void CopyOutsideCover(TZorSurfaceEngine& Engine, const TZorSurface& Source, TZorSurface& Target) {
    // Both planes must have the same size, which MoveBits checks before calling. The cover must
    // lie inside Target, since the byte counts below are unsigned and are not checked.
    const TRect Cover = Engine.CoverOf(Target);
    if (Cover.Right <= Cover.Left || Cover.Bottom <= Cover.Top) {
        std::memcpy(Target.Pixels.data(), Source.Pixels.data(), Source.Pixels.size());
        Engine.NoteWrite(Target, {0, 0, Target.Width, Target.Height});
        return;
    }
    // The area outside the cover is reported as four strips that do not overlap. For a 100 x 50
    // target with the cover (20, 10, 60, 30) they are (0, 0, 100, 10), (0, 10, 20, 30), (60, 10,
    // 100, 30) and (0, 30, 100, 50).
    Engine.NoteWrite(Target, {0, 0, Target.Width, Cover.Top});
    Engine.NoteWrite(Target, {0, Cover.Top, Cover.Left, Cover.Bottom});
    Engine.NoteWrite(Target, {Cover.Right, Cover.Top, Target.Width, Cover.Bottom});
    Engine.NoteWrite(Target, {0, Cover.Bottom, Target.Width, Target.Height});
    const size_t Row = static_cast<size_t>(RowBytes(Target));
    const size_t Above = static_cast<size_t>(Cover.Top) * Row;
    const size_t Below = static_cast<size_t>(Cover.Bottom) * Row;
    std::memcpy(Target.Pixels.data(), Source.Pixels.data(), Above);
    const size_t Left = static_cast<size_t>(Cover.Left) * 3;
    const size_t Right = static_cast<size_t>(Cover.Right) * 3;
    // Offset is the byte where each covered row starts. With a width of 100 and a cover from
    // column 20 to 60, bytes 0 to 59 and 180 to 299 of the row are copied, and 60 to 179 keep what
    // Target had.
    for (size_t Offset = Above; Offset < Below; Offset += Row) {
        std::memcpy(Target.Pixels.data() + Offset, Source.Pixels.data() + Offset, Left);
        std::memcpy(Target.Pixels.data() + Offset + Right, Source.Pixels.data() + Offset + Right,
                    Row - Right);
    }
    std::memcpy(Target.Pixels.data() + Below, Source.Pixels.data() + Below, Source.Pixels.size() - Below);
}

} // namespace

void TZorSurfaceEngine::DrawRectangle(const std::string& Surface, const TRect* Rect, uint32_t Color,
                                      uint8_t Alpha) {
    // Tested before the lookup, so a call that would draw nothing gives no warning even if the
    // surface is missing.
    if (!Rect || Alpha == 0) {
        return;
    }
    TZorSurface* Target = FindOrWarn(*this, Surface, [&] { return "DrawRectangle(" + Surface + ",...)"; });
    if (!Target) {
        return;
    }
    const TRect R = IntersectRect(*Rect, {0, 0, Target->Width, Target->Height});
    if (R.Right <= R.Left || R.Bottom <= R.Top) {
        return;
    }
    // The lowest byte of Color becomes the first component: 0x112233 gives 0x33, 0x22, 0x11. The
    // top byte is ignored; opacity comes from Alpha alone.
    const uint8_t Components[3] = {static_cast<uint8_t>(Color), static_cast<uint8_t>(Color >> 8),
                                   static_cast<uint8_t>(Color >> 16)};
    zor_blend::MixColor(PixelAt(Target->Pixels, *Target, R.Left, R.Top), RowBytes(*Target), R.Right - R.Left,
                        R.Bottom - R.Top, Components, Alpha);
}

void TZorSurfaceEngine::FillSurfaceByValue(const std::string& Name, uint8_t Value) {
    TZorSurface* Target = FindOrWarn(*this, Name, [&] { return "FillSurfaceByValue(" + Name + ",..)"; });
    if (Target) {
        // Every byte gets the same value, so the three components of each pixel end up equal. The
        // alpha plane is left as it was.
        std::fill(Target->Pixels.begin(), Target->Pixels.end(), Value);
    }
}

void TZorSurfaceEngine::FillAlphaChannelByValue(const std::string& Name, uint8_t Value, const TRect* Rect) {
    const auto Call = [&] { return "FillAlphaChannelByValue(" + Name + ",...)"; };
    TZorSurface* Target = FindOrWarn(*this, Name, Call);
    if (!Target || !HasAlphaOrWarn(*Target, Call)) {
        return;
    }
    if (!Rect) {
        std::fill(Target->Alpha.begin(), Target->Alpha.end(), Value);
        return;
    }
    // The rectangle is cut to the surface, so that no byte outside the plane is touched.
    const TRect R = IntersectRect(*Rect, {0, 0, Target->Width, Target->Height});
    // The test on Left and Right belongs to the loop because a negative width, cast to size_t,
    // would become an enormous memset length.
    for (int32_t Row = R.Top; Row < R.Bottom && R.Left < R.Right; ++Row) {
        uint8_t* First = PixelAt(Target->Alpha, *Target, R.Left, Row);
        std::memset(First, Value, static_cast<size_t>(R.Right - R.Left) * 3);
    }
}

void TZorSurfaceEngine::SwapAlphaChannel(const std::string& Name) {
    const auto Call = [&] { return "SwapAlphaChannel(" + Name + ")"; };
    TZorSurface* Target = FindOrWarn(*this, Name, Call);
    if (Target && HasAlphaOrWarn(*Target, Call)) {
        // Swapping the vectors exchanges their buffers without copying pixels, and a second call
        // restores the first state. A pointer taken into one plane beforehand then points into the
        // other.
        std::swap(Target->Pixels, Target->Alpha);
    }
}

void TZorSurfaceEngine::GetSurfaceSize(const std::string& Name, TPoint& Size) {
    // Set before the lookup, so a caller that ignores the warning reads 0 x 0 and not a stale
    // size.
    Size = {0, 0};
    // The size is known before the planes: a picture still being decoded is not waited for.
    const int32_t Index = LookUpIndex(Name);
    if (Index < 0) {
        LogWarning(kEngine + "GetSurfaceSize(" + Name + ") - Surface does not exists!");
        return;
    }
    Size = {Surfaces[static_cast<size_t>(Index)].Width, Surfaces[static_cast<size_t>(Index)].Height};
}

void TZorSurfaceEngine::CopyAlphaChannel(const std::string& Src, const std::string& Dest, int32_t X,
                                         int32_t Y, const TRect* SrcRect) {
    const auto Call = [&] { return "CopyAlphaChannel(" + Src + "," + Dest + ",...)"; };
    TZorSurface* Source = nullptr;
    TZorSurface* Target = nullptr;
    // Only the destination has to own an alpha plane; the source may lack one.
    if (!FindPairOrWarn(*this, Src, Dest, Call, Source, Target) || !HasAlphaOrWarn(*Target, Call)) {
        return;
    }
    zor_clip::TWholeClip Clip;
    if (!zor_clip::ClipWholePixel(X, Y, zor_clip::SourceRect(SrcRect, Source->Width, Source->Height),
                                  Source->Width, Source->Height, Target->Width, Target->Height, Clip)) {
        return;
    }
    // A source without alpha plane counts as opaque.
    const size_t Bytes = static_cast<size_t>(Clip.Width) * 3;
    for (int32_t Row = 0; Row < Clip.Height; ++Row) {
        uint8_t* To = PixelAt(Target->Alpha, *Target, Clip.X, Clip.Y + Row);
        if (Source->HasAlpha()) {
            std::memmove(To, PixelAt(Source->Alpha, *Source, Clip.SrcLeft, Clip.SrcTop + Row), Bytes);
        } else {
            std::memset(To, 255, Bytes);
        }
    }
}

void TZorSurfaceEngine::MoveBits(const std::string& Src, const std::string& Dest) {
    // as_const selects the const overload of FindSurface for the surface that is only read; the
    // destination goes through FindSurfaceToWrite instead.
    const TZorSurface* Source = std::as_const(*this).FindSurface(Src);
    if (!Source) {
        LogWarning(kEngine + "MoveBits(" + Src + "," + Dest + ") - Src Surface does not exists!");
        return;
    }
    TZorSurface* Target = FindSurfaceToWrite(Dest);
    if (!Target) {
        LogWarning(kEngine + "MoveBits(" + Src + "," + Dest + ") - Dest Surface does not exists!");
        return;
    }
    // A surface moved onto itself is skipped because memcpy must not be given overlapping ranges.
    // Surfaces of different sizes are left alone without a warning. Only colour is moved, not
    // alpha.
    if (Source != Target && Source->Width == Target->Width && Source->Height == Target->Height) {
        CopyOutsideCover(*this, *Source, *Target);
    }
}

void TZorSurfaceEngine::DrawFlat(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                                 const TRect* SrcRect, bool UpdateDirtyMap, uint8_t DirtyMask) {
    TZorSurface* Source = nullptr;
    TZorSurface* Target = nullptr;
    if (!FindPairOrWarn(
            *this, Src, Dest, [&] { return "DrawFlat(" + Src + "," + Dest + ",...)"; }, Source, Target)) {
        return;
    }
    CopyColour(*this, *Source, *Target, X, Y, zor_clip::SourceRect(SrcRect, Source->Width, Source->Height),
               UpdateDirtyMap, DirtyMask);
}

void TZorSurfaceEngine::DrawFlatTile(const std::string& Src, const std::string& Dest, int32_t DX, int32_t DY,
                                     bool UpdateDirtyMap, uint8_t DirtyMask) {
    TZorSurface* Source = nullptr;
    TZorSurface* Target = nullptr;
    if (!FindPairOrWarn(
            *this, Src, Dest, [&] { return "DrawFlatTile(" + Src + "," + Dest + ",...)"; }, Source, Target)) {
        return;
    }
    const int64_t SW = Source->Width;
    const int64_t SH = Source->Height;
    // The source column that falls on the target's right edge; what lies from there on wraps round
    // to column 0. The subtraction is done in 64 bits because an extreme DX would overflow 32.
    const int64_t CutX = static_cast<int64_t>(Target->Width) - DX;
    const int64_t CutY = static_cast<int64_t>(Target->Height) - DY;
    struct TPiece {
        zor_clip::TRect64 R;
        int64_t X;
        int64_t Y;
    };
    // With source and target both 100 x 80, DX 30 and DY 20, the cuts are 70 and 60: (0, 0, 70,
    // 60) goes to (30, 20), (0, 60, 70, 80) to (30, 0), (70, 0, 100, 60) to (0, 20) and (70, 60,
    // 100, 80) to (0, 0). Pieces may come out empty, as with DX 0 here; they are left to the
    // clipping in CopyColour.
    const TPiece Pieces[4] = {
        {{0, 0, CutX, CutY}, DX, DY},
        {{0, CutY, CutX, SH}, DX, 0},
        {{CutX, 0, SW, CutY}, 0, DY},
        {{CutX, CutY, SW, SH}, 0, 0},
    };
    for (const TPiece& Piece : Pieces) {
        CopyColour(*this, *Source, *Target, Piece.X, Piece.Y, Piece.R, UpdateDirtyMap, DirtyMask);
    }
}

void TZorSurfaceEngine::DrawCorners(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                                    int32_t Width, int32_t Height, uint8_t Alpha, uint32_t TintColor,
                                    uint8_t TintAmount, bool UpdateDirtyMap, uint8_t DirtyMask) {
    TZorSurface* Source = nullptr;
    TZorSurface* Target = nullptr;
    if (!FindPairOrWarn(
            *this, Src, Dest, [&] { return "DrawCorners(" + Src + "," + Dest + ",...)"; }, Source, Target)) {
        return;
    }
    if (Width <= 1 || Height <= 1) {
        return;
    }
    // Halves round down, so a Width of 51 gives two pieces of 25 and covers 50 columns.
    const int32_t HW = Width / 2;
    const int32_t HH = Height / 2;
    const int32_t SW = Source->Width;
    const int32_t SH = Source->Height;
    struct TPiece {
        TRect R;
        int64_t X;
        int64_t Y;
    };
    // Each piece is taken from its own corner of the source, and the middle is skipped. For a 64 x
    // 64 source with Width 40 and Height 20, the top right piece is (44, 0, 64, 10), drawn at X +
    // 20.
    const TPiece Pieces[4] = {
        {{0, 0, HW, HH}, X, Y},
        {{SW - HW, 0, SW, HH}, int64_t{X} + HW, Y},
        {{0, SH - HH, HW, SH}, X, int64_t{Y} + HH},
        {{SW - HW, SH - HH, SW, SH}, int64_t{X} + HW, int64_t{Y} + HH},
    };
    for (const TPiece& Piece : Pieces) {
        // A corner whose position lies beyond the 32-bit range lies beyond every surface.
        if (Piece.X > INT32_MAX || Piece.Y > INT32_MAX) {
            continue;
        }
        Draw(Src, Dest, static_cast<int32_t>(Piece.X), static_cast<int32_t>(Piece.Y), Alpha, TintColor,
             TintAmount, &Piece.R, UpdateDirtyMap, DirtyMask);
    }
}

void TZorSurfaceEngine::FlipHorizontal(const std::string& Name) {
    const auto Call = [&] { return "FlipHorizontal(" + Name + ")"; };
    TZorSurface* Target = FindOrWarn(*this, Name, Call);
    if (!Target || !HasAlphaOrWarn(*Target, Call)) {
        return;
    }
    // Both planes are mirrored, so each pixel keeps its own alpha.
    for (std::vector<uint8_t>* Plane : {&Target->Pixels, &Target->Alpha}) {
        for (int32_t Row = 0; Row < Target->Height; ++Row) {
            uint8_t* Left = PixelAt(*Plane, *Target, 0, Row);
            uint8_t* Right = PixelAt(*Plane, *Target, Target->Width - 1, Row);
            // Whole pixels of three bytes are exchanged, which keeps the component order. At width
            // 5, columns 0 and 4 and then 1 and 3 trade places, and column 2 stays.
            for (; Left < Right; Left += 3, Right -= 3) {
                std::swap_ranges(Left, Left + 3, Right);
            }
        }
    }
}
