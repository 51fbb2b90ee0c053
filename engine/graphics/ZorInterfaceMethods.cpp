/*
 * Sends drawing calls to the surface engine, or sets them aside while a window is being kept. The
 * draw methods for pictures, rectangles, lines, parts and corners first ask Held; on true they
 * pack their arguments into a TKeptCall and return. Kept later replays those records through the
 * same methods, and as holding is off by then, Held answers false and the engine is reached. The
 * methods that work on effects, create surfaces, copy alpha or set a cover call Unhold first,
 * while the size queries and OpaqueCover leave the held calls waiting.
 */
#include "engine/graphics/ZorInterfaceMethods.h"

#include "engine/core/ZorLogEngine.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <memory>
#include <utility>

// The object keeps a bare pointer, so Engine has to outlive it; sharing the object does not
// prolong the engine's life.
std::shared_ptr<TZorInterfaceMethods> MakeInterfaceMethods(TZorSurfaceEngine& Engine) {
    return std::make_shared<TZorInterfaceMethods>(Engine);
}

namespace {

// The conversion keeps all 32 bits: -1 becomes 0xFFFFFFFF, so a colour with its top bit set
// survives the signed parameter.
uint32_t ColorOf(int32_t Color) {
    return static_cast<uint32_t>(Color);
}

// Exchanges the colour and alpha planes of two surfaces (both with an alpha plane) for as
// long as it lives, so that the planes are back in place however the work in between ends.
// Exchanging two vectors cannot throw, so neither building nor ending the guard can fail
// half-way and leave one surface with its planes exchanged.
class TSwappedPlanes {
public:
    TSwappedPlanes(TZorSurface& AFirst, TZorSurface& ASecond) noexcept : First(AFirst), Second(ASecond) {
        Swap();
    }
    ~TSwappedPlanes() { Swap(); }
    // A copy would exchange the planes a third time when it ended, leaving colour and alpha in
    // each other's place.
    TSwappedPlanes(const TSwappedPlanes&) = delete;
    TSwappedPlanes& operator=(const TSwappedPlanes&) = delete;

private:
    // The same surface twice is exchanged twice, that is left as it is.
    void Swap() noexcept {
        First.Pixels.swap(First.Alpha);
        Second.Pixels.swap(Second.Alpha);
    }

    TZorSurface& First;
    TZorSurface& Second;
};

} // namespace

void TZorInterfaceMethods::Draw(const std::string& Src, int32_t X, int32_t Y, const std::string& Dest,
                                uint8_t Alpha, const std::optional<TRect>& SrcRect, int32_t TintColor,
                                uint8_t TintAmount) {
    if (Src.empty()) {
        return;
    }
    // Held may itself carry out waiting calls, so it comes before the engine is used. The record
    // copies the arguments, since the caller's strings and rectangle may be gone at the replay.
    // UpdateDirtyMap and DirtyMask are not recorded: a held call uses their values at the time it
    // is carried out.
    if (Held(Dest)) {
        TKeptCall Call;
        Call.Kind = TKeptCall::TKind::Draw;
        Call.Src = Src;
        Call.X = X;
        Call.Y = Y;
        Call.Alpha = Alpha;
        Call.Color = TintColor;
        Call.TintAmount = TintAmount;
        Call.Rect = SrcRect;
        Kept.Hold(std::move(Call));
        return;
    }
    Engine->Draw(Src, Destination(Dest), X, Y, Alpha, ColorOf(TintColor), TintAmount,
                 SrcRect ? &*SrcRect : nullptr, UpdateDirtyMap, DirtyMask);
}

void TZorInterfaceMethods::DrawRectangle(const TRect& Rect, bool Filled, const std::string& Dest,
                                         int32_t Color, uint8_t Alpha) {
    if (Held(Dest)) {
        TKeptCall Call;
        Call.Kind = TKeptCall::TKind::Rectangle;
        Call.Alpha = Alpha;
        Call.Color = Color;
        Call.Filled = Filled;
        Call.Rect = Rect;
        Kept.Hold(std::move(Call));
        return;
    }
    const std::string& Target = Destination(Dest);
    if (Filled) {
        Engine->DrawRectangle(Target, &Rect, ColorOf(Color), Alpha);
        return;
    }
    // The outline passes through Right and Bottom: the corners are taken as they are.
    const double L = Rect.Left;
    const double T = Rect.Top;
    const double R = Rect.Right;
    const double B = Rect.Bottom;
    // The lines run round from the top left corner: 10, 20, 30, 40 gives (10,20)-(30,20),
    // (30,20)-(30,40), (30,40)-(10,40) and (10,40)-(10,20).
    Engine->DrawLine(Target, Alpha, L, T, R, T, ColorOf(Color));
    Engine->DrawLine(Target, Alpha, R, T, R, B, ColorOf(Color));
    Engine->DrawLine(Target, Alpha, R, B, L, B, ColorOf(Color));
    Engine->DrawLine(Target, Alpha, L, B, L, T, ColorOf(Color));
}

void TZorInterfaceMethods::DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::string& Dest,
                                    int32_t Color, uint8_t Alpha) {
    if (Held(Dest)) {
        TKeptCall Call;
        Call.Kind = TKeptCall::TKind::Line;
        Call.X = X1;
        Call.Y = Y1;
        Call.X2 = X2;
        Call.Y2 = Y2;
        Call.Alpha = Alpha;
        Call.Color = Color;
        Kept.Hold(std::move(Call));
        return;
    }
    Engine->DrawLine(Destination(Dest), Alpha, X1, Y1, X2, Y2, ColorOf(Color));
}

void TZorInterfaceMethods::DrawParts(const std::string& Src, const std::vector<TRect>& Rects,
                                     const std::vector<TPoint>& Points, const std::string& Dest,
                                     int32_t TintColor, uint8_t TintAmount, uint8_t Alpha) {
    // Lists of unequal length, say 3 and 2, are dropped whole. The test precedes Held, so a
    // dropped call does not force held ones out.
    if (Src.empty() || Rects.empty() || Rects.size() != Points.size()) {
        return;
    }
    if (Held(Dest)) {
        TKeptCall Call;
        Call.Kind = TKeptCall::TKind::Parts;
        Call.Src = Src;
        Call.Alpha = Alpha;
        Call.Color = TintColor;
        Call.TintAmount = TintAmount;
        Call.Rects = Rects;
        Call.Points = Points;
        Kept.Hold(std::move(Call));
        return;
    }
    Engine->DrawParts(Src, Destination(Dest), Rects, Points, Alpha, ColorOf(TintColor), TintAmount,
                      UpdateDirtyMap, DirtyMask);
}

void TZorInterfaceMethods::GetSurfaceSize(const std::string& Name, int32_t& Width, int32_t& Height) {
    Width = 0;
    Height = 0;
    if (const TZorSurface* Surface = std::as_const(*Engine).FindSurface(Name)) {
        Width = Surface->Width;
        Height = Surface->Height;
    }
}

void TZorInterfaceMethods::GetScreenSize(int32_t& Width, int32_t& Height) {
    Width = Engine->ScreenWidth;
    Height = Engine->ScreenHeight;
}

// True only for a known effect that is finished after this step; an empty or unknown name gives
// false, just like an effect still running. A negative Time wraps: -1 reaches the engine as
// 4294967295.
bool TZorInterfaceMethods::UpdateEffect(const std::string& EffectName, int32_t Time) {
    Unhold();
    if (EffectName.empty() || Engine->GetEffectIndex(EffectName) < 0) {
        return false;
    }
    Engine->UpdateEffect(EffectName, static_cast<uint32_t>(Time));
    const TZorParticleEffect* Effect = Engine->FindEffect(EffectName);
    return Effect && Effect->Finished;
}

void TZorInterfaceMethods::ReStartEffect(const std::string& EffectName, int32_t Time) {
    Unhold();
    if (!EffectName.empty()) {
        Engine->ReStartEffect(EffectName, static_cast<uint32_t>(Time));
    }
}

void TZorInterfaceMethods::DrawEffect(const std::string& EffectName, int32_t X, int32_t Y) {
    // TKeptCall has no kind for an effect, so it cannot be held; what waits is drawn first and the
    // effect lands on top.
    Unhold();
    if (!EffectName.empty()) {
        Engine->DrawEffect(EffectName, TargetSurface, X, Y);
    }
}

void TZorInterfaceMethods::DrawCorners(const std::string& Src, int32_t X, int32_t Y, int32_t Width,
                                       int32_t Height, const std::string& Dest, uint8_t Alpha,
                                       int32_t TintColor, uint8_t TintAmount) {
    if (Src.empty()) {
        return;
    }
    if (Held(Dest)) {
        TKeptCall Call;
        Call.Kind = TKeptCall::TKind::Corners;
        Call.Src = Src;
        Call.X = X;
        Call.Y = Y;
        Call.X2 = Width;
        Call.Y2 = Height;
        Call.Alpha = Alpha;
        Call.Color = TintColor;
        Call.TintAmount = TintAmount;
        Kept.Hold(std::move(Call));
        return;
    }
    Engine->DrawCorners(Src, Destination(Dest), X, Y, Width, Height, Alpha, ColorOf(TintColor), TintAmount,
                        UpdateDirtyMap, DirtyMask);
}

void TZorInterfaceMethods::CreateSurface(const std::string& Name, int32_t Width, int32_t Height,
                                         const std::string& SourceName, int32_t Tag, bool WithAlpha,
                                         uint8_t AlphaValue) {
    // Held calls know their pictures by name and look them up when carried out. They go out before
    // the table changes, or they could draw the new surface instead of the one they were made for.
    Unhold();
    Engine->CreateSurface(Name, Width, Height, SourceName, Tag, WithAlpha, AlphaValue);
}

void TZorInterfaceMethods::DrawWithAlphaChannel(const std::string& Src, const std::string& Dest, int32_t X,
                                                int32_t Y, uint8_t Alpha, int32_t TintColor,
                                                uint8_t TintAmount) {
    Unhold();
    // Src's alpha values go unblended over Dest's alpha plane: with both surfaces' planes
    // exchanged, a flat copy does it. Only surfaces that both have an alpha plane are
    // exchanged, so that no colour plane is ever copied over alpha or the other way.
    TZorSurface* Source = Engine->FindSurface(Src);
    TZorSurface* Target = Engine->FindSurface(Dest);
    // If either surface is missing or lacks an alpha plane, only the alpha copy is left out; the
    // draw below is still made.
    if (Source && Target && Source->HasAlpha() && Target->HasAlpha()) {
        // The block ends the guard before the draw below, which must find colour and alpha back in
        // their own planes.
        const TSwappedPlanes Swapped(*Source, *Target);
        Engine->DrawFlat(Src, Dest, X, Y, nullptr, true, 1);
    }
    Engine->Draw(Src, Dest, X, Y, Alpha, ColorOf(TintColor), TintAmount, nullptr, true, 1);
}

void TZorInterfaceMethods::SetResourceForEffect(const std::string& EffectName, const std::string& Key,
                                                const std::string& Value) {
    Unhold();
    const int32_t Index = Engine->GetEffectIndex(EffectName);
    if (Index < 0) {
        LogWarning("TZorInterfaceMethods.SetResourceForEffect(" + EffectName + "," + Key + "," + Value +
                   ") - Effect does not exists!");
        return;
    }
    // One index serves both Effects and OriginalEffects, so the two lists have to stay in step.
    const size_t Slot = static_cast<size_t>(Index);
    TZorSurfaceEngine::LinkEffectResources(*Engine->Effects[Slot], *Engine->OriginalEffects[Slot], Key,
                                           Value);
}

TRect TZorInterfaceMethods::OpaqueCover(const std::string& Src, int32_t X, int32_t Y,
                                        const std::string& Dest) {
    return Engine->OpaqueCover(Src, Destination(Dest), X, Y);
}

void TZorInterfaceMethods::SetCover(const std::string& Dest, const TRect& Rect) {
    // Held calls were made before this cover and must be drawn without it.
    Unhold();
    Engine->SetCover(Destination(Dest), Rect);
}

void TZorInterfaceMethods::BeginKept(const void* Key) {
    // The target is noted by name now; if TargetSurface changes before EndKept, the next drawing
    // call no longer matches and Held releases the window.
    Kept.Begin(Key, TargetSurface);
}

void TZorInterfaceMethods::EndKept() {
    Kept.End(*this);
}

bool TZorInterfaceMethods::Held(const std::string& Dest) {
    if (!Kept.Holding()) {
        return false;
    }
    // Only an empty Dest is held. A call that names the target outright, Dest "A" while the target
    // is "A", still ends the holding, and the rest of the window is drawn directly.
    if (Dest.empty() && TargetSurface == Kept.Target()) {
        return true;
    }
    Kept.Release(*this);
    return false;
}

void TZorInterfaceMethods::Unhold() {
    // Does nothing when no calls are being held back. The window itself stays open until EndKept.
    Kept.Release(*this);
}
