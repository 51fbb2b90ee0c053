/*
 * Records a window's calls and decides whether pixels from an earlier round can replace part of
 * the drawing. Begin opens the record, Hold fills it and the outermost End settles it; after a
 * Release, End only resets the state. End stamps the surfaces that the calls read, finds the slot
 * of the same key and compares the rest, then either restores the box from the slot or draws in
 * full and refills a slot. CarryOut goes back through TZorInterfaceMethods, so holding must be off
 * before it runs, or the calls would be caught again.
 */
#include "engine/graphics/ZorKeptWindows.h"

#include "engine/graphics/ZorInterfaceMethods.h"
#include "engine/graphics/ZorSurfaceEngine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool IsEmpty(const TRect& R) {
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

// The part of the target that the first call paints from its source alone: only a whole
// picture drawn with its own alpha and no tint.
TRect BoxOf(const TZorSurfaceEngine& Engine, const std::string& Target, const std::vector<TKeptCall>& Calls) {
    if (Calls.empty()) {
        return {};
    }
    const TKeptCall& First = Calls.front();
    // Later calls are not looked at, as they paint on top of the first. A window that starts with
    // a line, or with a picture at Alpha 254, gets an empty box and is drawn in full.
    if (First.Kind != TKeptCall::TKind::Draw || First.Rect || First.Alpha != 255 || First.TintAmount != 0) {
        return {};
    }
    return Engine.OpaqueCover(First.Src, Target, First.X, First.Y);
}

// The rows of Box between the target and a buffer of Box's rows.
void CopyBox(const TZorSurface& From, const TRect& Box, std::vector<uint8_t>& Into) {
    // A pixel takes 3 bytes and the buffer has no gaps. For a box 10 wide and 4 high at Left 5 on
    // a target 100 wide, RowBytes is 30, Stride 300 and the buffer 120 bytes; row Y is read from Y
    // * 300 + 15. Box must lie inside the target, as memcpy checks nothing.
    const size_t RowBytes = static_cast<size_t>(Box.Right - Box.Left) * 3;
    Into.resize(RowBytes * static_cast<size_t>(Box.Bottom - Box.Top));
    const size_t Stride = static_cast<size_t>(From.Width) * 3;
    for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
        std::memcpy(Into.data() + static_cast<size_t>(Y - Box.Top) * RowBytes,
                    From.Pixels.data() + static_cast<size_t>(Y) * Stride + static_cast<size_t>(Box.Left) * 3,
                    RowBytes);
    }
}

// Part of Box (within it) from a buffer of Box's rows back into the target.
void PastePart(TZorSurface& Into, const TRect& Box, const TRect& Part, const std::vector<uint8_t>& From) {
    const size_t BoxRow = static_cast<size_t>(Box.Right - Box.Left) * 3;
    const size_t Stride = static_cast<size_t>(Into.Width) * 3;
    const size_t Bytes = static_cast<size_t>(Part.Right - Part.Left) * 3;
    // For a box 10 wide at Left 5, Top 2, a Part at Left 8, Top 3 has Column 9 and starts at byte
    // 1 * 30 + 9 = 39 of the buffer.
    const size_t Column = static_cast<size_t>(Part.Left - Box.Left) * 3;
    for (int32_t Y = Part.Top; Y < Part.Bottom; ++Y) {
        std::memcpy(Into.Pixels.data() + static_cast<size_t>(Y) * Stride + static_cast<size_t>(Part.Left) * 3,
                    From.data() + static_cast<size_t>(Y - Box.Top) * BoxRow + Column, Bytes);
    }
}

// The parts of Box that the rectangles cross, back from a buffer of Box's rows; the whole
// box when they cross more of it than there is.
void MendBox(TZorSurface& Into, const TRect& Box, const std::vector<TRect>& Written,
             const std::vector<uint8_t>& From) {
    std::vector<TRect> Parts;
    int64_t Area = 0;
    for (const TRect& R : Written) {
        const TRect Part = TZorSurfaceEngine::IntersectRect(R, Box);
        if (!IsEmpty(Part)) {
            Parts.push_back(Part);
            Area += int64_t{Part.Right - Part.Left} * (Part.Bottom - Part.Top);
        }
    }
    // Overlaps count twice: two parts of 60 pixels in a box of 100 give 120, and one copy of the
    // whole box then moves less.
    if (Area >= int64_t{Box.Right - Box.Left} * (Box.Bottom - Box.Top)) {
        Parts.assign(1, Box);
    }
    for (const TRect& Part : Parts) {
        PastePart(Into, Box, Part, From);
    }
}

// A cover of the target for as long as it lives.
class TCoverScope {
public:
    TCoverScope(TZorSurfaceEngine& AEngine, const std::string& Target, const TRect& Box) : Engine(AEngine) {
        Engine.SetCover(Target, Box);
    }
    // No earlier cover is put back here, so End opens this scope only when the target has none. An
    // exception while drawing clears the cover too.
    ~TCoverScope() { Engine.ClearCover(); }
    TCoverScope(const TCoverScope&) = delete;
    TCoverScope& operator=(const TCoverScope&) = delete;

private:
    TZorSurfaceEngine& Engine;
};

} // namespace

void TKeptWindows::Begin(const void* AKey, const std::string& ATarget) {
    // A window inside another only raises Depth: its key and target are ignored and its calls join
    // the outer window's.
    if (Depth++ > 0) {
        return;
    }
    Key = AKey;
    TargetName = ATarget;
    Calls.clear();
    Released = false;
}

void TKeptWindows::Release(TZorInterfaceMethods& Methods) {
    if (!Holding()) {
        return;
    }
    // Set before the calls go out, because they pass through Held again, which could otherwise
    // call Release anew without end.
    Released = true;
    CarryOut(Methods, Calls);
    Calls.clear();
}

void TKeptWindows::CarryOut(TZorInterfaceMethods& Methods, const std::vector<TKeptCall>& List) {
    const std::string& Dest = TargetName;
    for (const TKeptCall& Call : List) {
        switch (Call.Kind) {
        case TKeptCall::TKind::Draw:
            Methods.Draw(Call.Src, Call.X, Call.Y, Dest, Call.Alpha, Call.Rect, Call.Color, Call.TintAmount);
            break;
        case TKeptCall::TKind::Parts:
            Methods.DrawParts(Call.Src, Call.Rects, Call.Points, Dest, Call.Color, Call.TintAmount,
                              Call.Alpha);
            break;
        case TKeptCall::TKind::Rectangle:
            Methods.DrawRectangle(Call.Rect.value_or(TRect{}), Call.Filled, Dest, Call.Color, Call.Alpha);
            break;
        case TKeptCall::TKind::Line:
            Methods.DrawLine(Call.X, Call.Y, Call.X2, Call.Y2, Dest, Call.Color, Call.Alpha);
            break;
        case TKeptCall::TKind::Corners:
            Methods.DrawCorners(Call.Src, Call.X, Call.Y, Call.X2, Call.Y2, Dest, Call.Alpha, Call.Color,
                                Call.TintAmount);
            break;
        }
    }
}

TKeptWindows::TSlot* TKeptWindows::FindSlot(const void* AKey) {
    for (size_t I = 0; I < Slots.size(); ++I) {
        if (Slots[I].Key == AKey) {
            // Moves the found slot to the back and closes the gap: A, B becomes B, A. The front is
            // thus the slot used longest ago, the one FreeSlot takes over.
            std::rotate(Slots.begin() + static_cast<ptrdiff_t>(I),
                        Slots.begin() + static_cast<ptrdiff_t>(I) + 1, Slots.end());
            return &Slots.back();
        }
    }
    return nullptr;
}

TKeptWindows::TSlot& TKeptWindows::FreeSlot() {
    if (Slots.size() < kSlots) {
        Slots.emplace_back();
    } else {
        std::rotate(Slots.begin(), Slots.begin() + 1, Slots.end());
    }
    return Slots.back();
}

void TKeptWindows::End(TZorInterfaceMethods& Methods) {
    // An End without a Begin is ignored, and an inner End only counts down.
    if (Depth == 0 || --Depth > 0) {
        return;
    }
    const bool WasReleased = Released;
    // From here on the calls draw; whatever happens, the next window starts afresh.
    Released = true;
    struct TAfter {
        TKeptWindows& Kept;
        ~TAfter() {
            Kept.Released = false;
            Kept.Calls.clear();
        }
    } After{*this};
    if (WasReleased) {
        return;
    }
    TZorSurfaceEngine& Engine = *Methods.Engine;
    const TZorSurfaceEngine& Reading = Engine;
    const TZorSurface* Target = Reading.FindSurface(TargetName);
    // Under a cover of someone else's the box is not all drawn: nothing is kept.
    const TRect Box =
        Enabled && Target && IsEmpty(Engine.CoverOf(*Target)) ? BoxOf(Engine, TargetName, Calls) : TRect{};
    if (IsEmpty(Box)) {
        CarryOut(Methods, Calls);
        return;
    }
    // The stamps take part in comparing the calls below: a source written since has another Writes
    // count, and the window is then drawn in full.
    for (TKeptCall& Call : Calls) {
        const TZorSurface* Source = Call.Src.empty() ? nullptr : Reading.FindSurface(Call.Src);
        Call.Source = Source ? StampOf(*Source) : TSurfaceStamp{};
    }
    TSurfaceStamp TargetStamp = StampOf(*Target);
    // Frames write to the target, so with this count left in they would not match; Mark follows
    // the writes over the box instead.
    TargetStamp.Writes = 0;
    TSlot* Slot = FindSlot(Key);
    if (Slot && Slot->Target == TargetName && Slot->TargetStamp == TargetStamp && Slot->Box == Box &&
        Slot->Calls == Calls) {
        {
            const TCoverScope Cover(Engine, TargetName, Box);
            CarryOut(Methods, Calls);
        }
        if (TZorSurface* Into = Engine.FindSurfaceToWrite(TargetName)) {
            if (const std::vector<TRect>* Written = Engine.WrittenSince(*Into, Slot->Mark)) {
                MendBox(*Into, Box, *Written, Slot->Pixels);
                ++Mended;
            } else {
                PastePart(*Into, Box, Box, Slot->Pixels);
            }
            // Started once the box is restored, so that the next WrittenSince covers what comes
            // later.
            Slot->Mark = Engine.StartWriteJournal(*Into, Box);
            ++Reused;
        }
        return;
    }
    CarryOut(Methods, Calls);
    const TZorSurface* Drawn = Reading.FindSurface(TargetName);
    if (!Drawn) {
        return;
    }
    // An outdated slot of the same key is refilled, so a key never has two. A slot from FreeSlot
    // may hold another window's data, so each field is set below.
    TSlot& Into = Slot ? *Slot : FreeSlot();
    Into.Key = Key;
    Into.Target = TargetName;
    Into.TargetStamp = TargetStamp;
    Into.Box = Box;
    Into.Calls.swap(Calls);
    CopyBox(*Drawn, Box, Into.Pixels);
    Into.Mark = Engine.StartWriteJournal(*Drawn, Box);
}
