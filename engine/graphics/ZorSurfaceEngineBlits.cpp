#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/graphics/ZorSurfaceEngineBlend.h"
#include "engine/graphics/ZorSurfaceEngineClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// The blending blits: whole-pixel and fractional positions, alpha blending and additive
// blending, with an optional tint; and the clipping they share with the flat copies.

using zor_blend::TBlender;
using zor_blend::TMode;

namespace zor_clip {

TRect64 SourceRect(const TRect* SrcRect, int32_t SrcWidth, int32_t SrcHeight) {
    if (!SrcRect) {
        return {0, 0, SrcWidth, SrcHeight};
    }
    return {SrcRect->Left, SrcRect->Top, SrcRect->Right, SrcRect->Bottom};
}

bool ClipWholePixel(int64_t X, int64_t Y, TRect64 R, int32_t SrcWidth, int32_t SrcHeight, int32_t DestWidth,
                    int32_t DestHeight, TWholeClip& Out) {
    if (X >= DestWidth || Y >= DestHeight || X + R.Right - R.Left <= 0 || Y + R.Bottom - R.Top <= 0 ||
        R.Left >= SrcWidth || R.Top >= SrcHeight) {
        return false;
    }
    R.Left = std::max<int64_t>(R.Left, 0);
    R.Top = std::max<int64_t>(R.Top, 0);
    R.Right = std::min<int64_t>(R.Right, SrcWidth);
    R.Bottom = std::min<int64_t>(R.Bottom, SrcHeight);
    if (X < 0) {
        R.Left -= X;
        X = 0;
    }
    if (Y < 0) {
        R.Top -= Y;
        Y = 0;
    }
    if (X + (R.Right - R.Left) >= DestWidth) {
        R.Right = R.Left + DestWidth - X;
    }
    if (Y + (R.Bottom - R.Top) >= DestHeight) {
        R.Bottom = R.Top + DestHeight - Y;
    }
    const int64_t Width = R.Right - R.Left;
    const int64_t Height = R.Bottom - R.Top;
    if (Width < 1 || Height < 1) {
        return false;
    }
    Out.X = static_cast<int32_t>(X);
    Out.Y = static_cast<int32_t>(Y);
    Out.SrcLeft = static_cast<int32_t>(R.Left);
    Out.SrcTop = static_cast<int32_t>(R.Top);
    Out.Width = static_cast<int32_t>(Width);
    Out.Height = static_cast<int32_t>(Height);
    return true;
}

} // namespace zor_clip

namespace {

const std::string kEngine = "TZorSurfaceEngine.";

// The common arguments of one blit call.
struct TBlitCall {
    const char* Operation;
    TMode Mode;
    const std::string& Src;
    const std::string& Dest;
    uint8_t Alpha;
    uint32_t TintColor;
    uint8_t TintAmount;
    const TRect* SrcRect;
    bool UpdateDirtyMap;
    uint8_t DirtyMask;
};

zor_blend::TBlendArgs BlendArgs(const TBlitCall& Call) {
    zor_blend::TBlendArgs Args;
    Args.Mode = Call.Mode;
    Args.Blender = Call.TintAmount != 0 ? TBlender::Tint
                   : Call.Alpha == 255  ? TBlender::Opaque
                                        : TBlender::Alpha;
    Args.Alpha = Call.Alpha;
    Args.TintAmount = Call.TintAmount;
    Args.Tint[0] = static_cast<uint8_t>(Call.TintColor);
    Args.Tint[1] = static_cast<uint8_t>(Call.TintColor >> 8);
    Args.Tint[2] = static_cast<uint8_t>(Call.TintColor >> 16);
    return Args;
}

// The warning for a missing surface of the call; its text is made only when it is written.
void WarnMissing(const TBlitCall& Call, const char* Which) {
    LogWarning(kEngine + Call.Operation + "(" + Call.Src + "," + Call.Dest + ",...) - " + Which +
               " Surface does not exists!");
}

// Looks up both surfaces, the source first; only the first missing one is reported. The
// blits tell the engine each rectangle they write onto the target.
bool FindPair(TZorSurfaceEngine& Engine, const TBlitCall& Call, const TZorSurface*& Source,
              TZorSurface*& Target) {
    Source = std::as_const(Engine).FindSurface(Call.Src);
    if (!Source) {
        WarnMissing(Call, "Src");
        return false;
    }
    Target = Engine.FindSurfaceToWrite(Call.Dest);
    if (!Target) {
        WarnMissing(Call, "Dest");
        return false;
    }
    return true;
}

// The dirty tiles of the rectangle a blit drew (right column and bottom row excluded).
void MarkDirty(TZorSurfaceEngine& Engine, const TBlitCall& Call, const TRect& Drawn) {
    if (Call.UpdateDirtyMap) {
        Engine.AddDirtyRect({Drawn.Left, Drawn.Top, Drawn.Right - 1, Drawn.Bottom - 1}, Call.DirtyMask);
    }
}

// A row of at least Bytes opaque alpha values, kept for the thread's later blits.
const uint8_t* OpaqueRow(size_t Bytes) {
    thread_local std::vector<uint8_t> Row;
    if (Row.size() < Bytes) {
        Row.assign(Bytes, 255);
    }
    return Row.data();
}

// The alpha a source gives from (Left, Top) on: its own plane, or for a source without
// one a single row of 255 that every row repeats.
struct TSourceAlpha {
    const uint8_t* Start = nullptr;
    ptrdiff_t Stride = 0;

    TSourceAlpha(const TZorSurface& Source, int32_t Left, int32_t Top, int32_t RowPixels) {
        if (Source.HasAlpha()) {
            Stride = static_cast<ptrdiff_t>(Source.Width) * 3;
            Start = Source.Alpha.data() + Top * Stride + static_cast<ptrdiff_t>(Left) * 3;
        } else {
            Start = OpaqueRow(static_cast<size_t>(RowPixels) * 3);
        }
    }
};

// The parts of a packed blit's block (in pixels from its first pixel) that a cover leaves
// to draw. Rows above and below the cover are drawn whole. In the rows beside it only the
// columns left and right of it are drawn, cut at a multiple of eight pixels (24 bytes)
// from the block's left edge: each part's groups of eight bytes are then the block's own,
// and the part on the right ends where the block's rows end, so every byte comes out as
// in the uncut block. Returns the number of parts.
int32_t UncoveredParts(const TRect& Drawn, const TRect& Cover, std::array<TRect, 4>& Parts) {
    const int32_t Width = Drawn.Right - Drawn.Left;
    const int32_t Height = Drawn.Bottom - Drawn.Top;
    const TRect Under = TZorSurfaceEngine::IntersectRect(Drawn, Cover);
    if (Under.Right <= Under.Left || Under.Bottom <= Under.Top) {
        Parts[0] = {0, 0, Width, Height};
        return 1;
    }
    const int32_t Top = Under.Top - Drawn.Top;
    const int32_t Bottom = Under.Bottom - Drawn.Top;
    const int32_t LeftEnd = std::min(Width, (Under.Left - Drawn.Left + 7) / 8 * 8);
    const int32_t RightStart = Under.Right == Drawn.Right ? Width : (Under.Right - Drawn.Left) / 8 * 8;
    int32_t Count = 0;
    if (Top > 0) {
        Parts[static_cast<size_t>(Count++)] = {0, 0, Width, Top};
    }
    if (LeftEnd >= RightStart) {
        Parts[static_cast<size_t>(Count++)] = {0, Top, Width, Bottom};
    } else {
        if (LeftEnd > 0) {
            Parts[static_cast<size_t>(Count++)] = {0, Top, LeftEnd, Bottom};
        }
        if (RightStart < Width) {
            Parts[static_cast<size_t>(Count++)] = {RightStart, Top, Width, Bottom};
        }
    }
    if (Bottom < Height) {
        Parts[static_cast<size_t>(Count++)] = {0, Bottom, Width, Height};
    }
    return Count;
}

// Whether the packed blend would give the block's source bytes unchanged: an opaque mix
// whose rows are whole groups of eight bytes, all of them opaque (a source without alpha
// plane, or the opaque box of its plane). The box is looked for only in a picture drawn unwritten before.
bool CopiesTheSource(const TZorSurfaceEngine& Engine, const TBlitCall& Call, const TZorSurface& Source,
                     const TZorSurface& Target, const zor_clip::TWholeClip& Clip) {
    if (Call.Mode != TMode::Mix || Call.Alpha != 255 || Call.TintAmount != 0 || &Source == &Target ||
        Clip.Width % 8 != 0) {
        return false;
    }
    if (!Source.HasAlpha()) {
        return true;
    }
    const TRect Box = Engine.OpaqueBoxOf(Source, true);
    return Clip.SrcLeft >= Box.Left && Clip.SrcTop >= Box.Top && Clip.SrcLeft + Clip.Width <= Box.Right &&
           Clip.SrcTop + Clip.Height <= Box.Bottom;
}

void CopyRows(const zor_blend::TBlock& Piece) {
    const size_t RowBytes = static_cast<size_t>(Piece.Width) * 3;
    for (int32_t Row = 0; Row < Piece.Height; ++Row) {
        std::memcpy(Piece.Dest + Row * Piece.DestStride, Piece.Src + Row * Piece.SrcStride, RowBytes);
    }
}

// A whole-pixel blit between surfaces already looked up.
void BlitWholeOn(TZorSurfaceEngine& Engine, const TBlitCall& Call, const TZorSurface* Source,
                 TZorSurface* Target, int32_t X, int32_t Y) {
    zor_clip::TWholeClip Clip;
    if (!zor_clip::ClipWholePixel(X, Y, zor_clip::SourceRect(Call.SrcRect, Source->Width, Source->Height),
                                  Source->Width, Source->Height, Target->Width, Target->Height, Clip)) {
        return;
    }
    const TRect Drawn{Clip.X, Clip.Y, Clip.X + Clip.Width, Clip.Y + Clip.Height};
    if (Engine.IsCovered(*Target, Drawn)) {
        MarkDirty(Engine, Call, Drawn);
        return;
    }
    const ptrdiff_t SrcStride = static_cast<ptrdiff_t>(Source->Width) * 3;
    const ptrdiff_t DestStride = static_cast<ptrdiff_t>(Target->Width) * 3;
    const TSourceAlpha SourceAlpha(*Source, Clip.SrcLeft, Clip.SrcTop, Clip.Width);
    zor_blend::TBlock Block;
    Block.Dest = Target->Pixels.data() + Clip.Y * DestStride + static_cast<ptrdiff_t>(Clip.X) * 3;
    Block.DestStride = DestStride;
    Block.Src = Source->Pixels.data() + Clip.SrcTop * SrcStride + static_cast<ptrdiff_t>(Clip.SrcLeft) * 3;
    Block.SrcStride = SrcStride;
    Block.Alpha = SourceAlpha.Start;
    Block.AlphaStride = SourceAlpha.Stride;
    Block.Width = Clip.Width;
    Block.Height = Clip.Height;
    const zor_blend::TBlendArgs Args = BlendArgs(Call);
    if (!Engine.HasMMX) {
        zor_blend::BlendPerPixel(Block, Args);
        Engine.NoteWrite(*Target, Drawn);
        MarkDirty(Engine, Call, Drawn);
        return;
    }
    std::array<TRect, 4> Parts;
    const int32_t Count = UncoveredParts(Drawn, Engine.CoverOf(*Target), Parts);
    const bool Copy = CopiesTheSource(Engine, Call, *Source, *Target, Clip);
    for (int32_t I = 0; I < Count; ++I) {
        const TRect& Part = Parts[static_cast<size_t>(I)];
        zor_blend::TBlock Piece = Block;
        const ptrdiff_t Column = static_cast<ptrdiff_t>(Part.Left) * 3;
        Piece.Dest += Part.Top * Block.DestStride + Column;
        Piece.Src += Part.Top * Block.SrcStride + Column;
        Piece.Alpha += Part.Top * Block.AlphaStride + Column;
        Piece.Width = Part.Right - Part.Left;
        Piece.Height = Part.Bottom - Part.Top;
        Copy ? CopyRows(Piece) : zor_blend::BlendPacked(Piece, Args);
        Engine.NoteWrite(*Target, {Drawn.Left + Part.Left, Drawn.Top + Part.Top, Drawn.Left + Part.Right,
                                   Drawn.Top + Part.Bottom});
    }
    MarkDirty(Engine, Call, Drawn);
}

void BlitWhole(TZorSurfaceEngine& Engine, const TBlitCall& Call, int32_t X, int32_t Y) {
    if (Call.Alpha == 0) {
        return;
    }
    const TZorSurface* Source = nullptr;
    TZorSurface* Target = nullptr;
    if (FindPair(Engine, Call, Source, Target)) {
        BlitWholeOn(Engine, Call, Source, Target, X, Y);
    }
}

// The whole-number part of a fractional position: trunc(V) when V >= 0, else trunc(V) - 1.
int64_t WholePart(double V) {
    const int64_t T = static_cast<int64_t>(std::trunc(V));
    return V >= 0 ? T : T - 1;
}

void BlitReal(TZorSurfaceEngine& Engine, const TBlitCall& Call, double X, double Y) {
    if (Call.Alpha == 0) {
        return;
    }
    const TZorSurface* Source = nullptr;
    TZorSurface* Target = nullptr;
    if (!FindPair(Engine, Call, Source, Target)) {
        return;
    }
    // A position that is not a number, or so far away that no frame could show it, draws
    // nothing (and never reaches the conversions to integers below).
    constexpr double kFar = 1e15;
    if (!(std::fabs(X) < kFar) || !(std::fabs(Y) < kFar)) {
        return;
    }
    const int64_t SW = Source->Width;
    const int64_t SH = Source->Height;
    int64_t IX = WholePart(X);
    int64_t IY = WholePart(Y);
    if (SW + IX <= 0 || SH + IY <= 0 || IX >= Engine.ScreenWidth || IY >= Engine.ScreenHeight) {
        return;
    }
    zor_clip::TRect64 R = zor_clip::SourceRect(Call.SrcRect, Source->Width, Source->Height);
    R.Left = std::max<int64_t>(R.Left, 0);
    R.Top = std::max<int64_t>(R.Top, 0);
    R.Right = std::min(R.Right, SW);
    R.Bottom = std::min(R.Bottom, SH);
    double FX = X;
    double FY = Y;
    if (IX < 0) {
        R.Left -= IX;
        IX = 0;
        FX = X - std::trunc(X) + 1;
    }
    if (IY < 0) {
        R.Top -= IY;
        IY = 0;
        FY = Y - std::trunc(Y) + 1;
    }
    if (R.Left > R.Right || R.Top > R.Bottom) {
        return;
    }
    if (IX + (R.Right - R.Left) >= Target->Width) {
        R.Right = R.Left + Target->Width - IX;
    }
    if (IY + (R.Bottom - R.Top) >= Target->Height) {
        R.Bottom = R.Top + Target->Height - IY;
    }
    const int64_t W = R.Right - R.Left;
    const int64_t H = R.Bottom - R.Top;
    if (W < 1 || H < 1) {
        return;
    }

    const double F = FX - std::trunc(FX);
    const double G = FY - std::trunc(FY);
    const int32_t DestLeft = static_cast<int32_t>(std::trunc(FX));
    const int32_t DestTop = static_cast<int32_t>(std::trunc(FY));
    const int32_t DirtyX = static_cast<int32_t>(IX);
    const int32_t DirtyY = static_cast<int32_t>(IY);
    const TRect Dirty{DirtyX, DirtyY, DirtyX + static_cast<int32_t>(W), DirtyY + static_cast<int32_t>(H)};
    // What the blit may write lies within W x H pixels from its first destination pixel.
    const TRect Reach{std::min(DestLeft, DirtyX), std::min(DestTop, DirtyY),
                      std::max(DestLeft, DirtyX) + static_cast<int32_t>(W),
                      std::max(DestTop, DirtyY) + static_cast<int32_t>(H)};
    if (Engine.IsCovered(*Target, Reach)) {
        MarkDirty(Engine, Call, Dirty);
        return;
    }
    const ptrdiff_t SrcStride = static_cast<ptrdiff_t>(SW) * 3;
    const ptrdiff_t DestStride = static_cast<ptrdiff_t>(Target->Width) * 3;
    const int32_t Left = static_cast<int32_t>(R.Left);
    const int32_t Top = static_cast<int32_t>(R.Top);
    const TSourceAlpha SourceAlpha(*Source, Left, Top, static_cast<int32_t>(W));
    zor_blend::TRealBlock Block;
    Block.Dest = Target->Pixels.data() + DestTop * DestStride + static_cast<ptrdiff_t>(DestLeft) * 3;
    Block.DestStride = DestStride;
    Block.Src = Source->Pixels.data() + Top * SrcStride + static_cast<ptrdiff_t>(Left) * 3;
    Block.SrcStride = SrcStride;
    Block.Alpha = SourceAlpha.Start;
    Block.AlphaStride = SourceAlpha.Stride;
    Block.Width = static_cast<int32_t>(W - 1);
    Block.Height = static_cast<int32_t>(H - 1);
    Block.W00 = static_cast<uint8_t>(255.0 * F * G);
    Block.W10 = static_cast<uint8_t>(255.0 * (1 - F) * G);
    Block.W01 = static_cast<uint8_t>(255.0 * F * (1 - G));
    Block.W11 = static_cast<uint8_t>(255.0 * (1 - F) * (1 - G));
    const zor_blend::TBlendArgs Args = BlendArgs(Call);
    Engine.NoteWrite(*Target, Reach);
    if (Block.Width > 0 && Block.Height > 0) {
        if (Args.Mode == TMode::Mix && Args.Blender == TBlender::Opaque && Engine.HasSSE2) {
            zor_blend::BlendRealPacked(Block, Args, 16);
        } else if (Engine.HasMMX) {
            zor_blend::BlendRealPacked(Block, Args, 8);
        } else {
            zor_blend::BlendRealPerPixel(Block, Args);
        }
    }
    MarkDirty(Engine, Call, Dirty);
}

} // namespace

void TZorSurfaceEngine::Draw(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                             uint8_t Alpha, uint32_t TintColor, uint8_t TintAmount, const TRect* SrcRect,
                             bool UpdateDirtyMap, uint8_t DirtyMask) {
    BlitWhole(
        *this,
        {"Draw", TMode::Mix, Src, Dest, Alpha, TintColor, TintAmount, SrcRect, UpdateDirtyMap, DirtyMask}, X,
        Y);
}

void TZorSurfaceEngine::DrawAdd(const std::string& Src, const std::string& Dest, int32_t X, int32_t Y,
                                uint8_t Alpha, uint32_t TintColor, uint8_t TintAmount, const TRect* SrcRect,
                                bool UpdateDirtyMap, uint8_t DirtyMask) {
    BlitWhole(
        *this,
        {"DrawAdd", TMode::Add, Src, Dest, Alpha, TintColor, TintAmount, SrcRect, UpdateDirtyMap, DirtyMask},
        X, Y);
}

void TZorSurfaceEngine::DrawParts(const std::string& Src, const std::string& Dest,
                                  const std::vector<TRect>& Parts, const std::vector<TPoint>& Points,
                                  uint8_t Alpha, uint32_t TintColor, uint8_t TintAmount, bool UpdateDirtyMap,
                                  uint8_t DirtyMask) {
    const size_t Count = std::min(Parts.size(), Points.size());
    if (Count == 0 || Alpha == 0) {
        return;
    }
    TRect Part;
    const TBlitCall Call{"Draw",    TMode::Mix, Src,   Dest,           Alpha,
                         TintColor, TintAmount, &Part, UpdateDirtyMap, DirtyMask};
    const TZorSurface* Source = nullptr;
    TZorSurface* Target = nullptr;
    const bool Found = FindPair(*this, Call, Source, Target);
    for (size_t I = 0; I < Count; ++I) {
        Part = {Parts[I].Left, Parts[I].Top, Parts[I].Right + 1, Parts[I].Bottom + 1};
        if (Found) {
            BlitWholeOn(*this, Call, Source, Target, Points[I].X, Points[I].Y);
        } else if (I > 0) {
            // A missing surface is reported for each part, as each Draw would.
            FindPair(*this, Call, Source, Target);
        }
    }
}

void TZorSurfaceEngine::DrawReal(const std::string& Src, const std::string& Dest, double X, double Y,
                                 uint8_t Alpha, uint32_t TintColor, uint8_t TintAmount, const TRect* SrcRect,
                                 bool UpdateDirtyMap, uint8_t DirtyMask) {
    BlitReal(
        *this,
        {"DrawReal", TMode::Mix, Src, Dest, Alpha, TintColor, TintAmount, SrcRect, UpdateDirtyMap, DirtyMask},
        X, Y);
}

void TZorSurfaceEngine::DrawRealAdd(const std::string& Src, const std::string& Dest, double X, double Y,
                                    uint8_t Alpha, uint32_t TintColor, uint8_t TintAmount,
                                    const TRect* SrcRect, bool UpdateDirtyMap, uint8_t DirtyMask) {
    BlitReal(*this,
             {"DrawRealAdd", TMode::Add, Src, Dest, Alpha, TintColor, TintAmount, SrcRect, UpdateDirtyMap,
              DirtyMask},
             X, Y);
}

TRect TZorSurfaceEngine::IntersectRect(const TRect& A, const TRect& B) {
    return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
}

bool TZorSurfaceEngine::RectsOverlap(const TRect& A, const TRect& B) {
    return A.Left < B.Right && A.Top < B.Bottom && A.Right > B.Left && A.Bottom > B.Top;
}
