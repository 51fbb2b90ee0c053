#pragma once
#include "engine/core/ZorTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Windows whose finished picture is kept between frames. While a window is drawn, its
// calls onto the target surface are held back; at its end they are compared with the
// calls of the same window in the last frame. The first call paints the window's picture,
// whose opaque box owes nothing to what lay below; when the calls and every surface they
// read are the same as then, the box comes out as it did then. So the calls are carried
// out under a cover of the box (only what lies beside it is drawn) and the box is copied
// from the last result. Otherwise the calls are carried out in full and the box is kept
// for the next frame. When the engine knows every rectangle written onto the target since
// the box was last put there, only those parts of the box are copied back.

class TZorInterfaceMethods;
class TZorSurfaceEngine;
struct TZorSurface;

// What a surface was when a call read it: the same record, unwritten since, with the same
// planes.
struct TSurfaceStamp {
    uint64_t Serial = 0;
    uint64_t Writes = 0;
    const uint8_t* Pixels = nullptr;
    const uint8_t* Alpha = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const TSurfaceStamp&, const TSurfaceStamp&) = default;
};

// One drawing call onto the target surface, with its arguments as they were made.
struct TKeptCall {
    enum class TKind : uint8_t { Draw, Parts, Rectangle, Line, Corners };
    TKind Kind = TKind::Draw;
    std::string Src;
    int32_t X = 0; // Draw, Corners: the position; Line: the first end
    int32_t Y = 0;
    int32_t X2 = 0; // Line: the second end; Corners: the width and height
    int32_t Y2 = 0;
    uint8_t Alpha = 255;
    int32_t Color = 0; // the tint colour, or the colour of a rectangle or a line
    uint8_t TintAmount = 0;
    bool Filled = false;
    std::optional<TRect> Rect; // Draw: the part of the source; Rectangle: the rectangle
    std::vector<TRect> Rects;  // Parts
    std::vector<TPoint> Points;
    TSurfaceStamp Source; // filled in when the window ends
    friend bool operator==(const TKeptCall&, const TKeptCall&) = default;
};

class TKeptWindows {
public:
    // Whether calls onto the target are held back now.
    bool Holding() const { return Depth > 0 && !Released; }
    // The surface the held calls draw on.
    const std::string& Target() const { return TargetName; }
    void Begin(const void* AKey, const std::string& ATarget);
    void Hold(TKeptCall Call) { Calls.push_back(std::move(Call)); }
    // Carries out what is held, in order; the rest of the window is drawn as it comes and
    // nothing of it is kept. For calls that are not held: their order must stand.
    void Release(TZorInterfaceMethods& Methods);
    void End(TZorInterfaceMethods& Methods);

    bool Enabled = true; // off: every window is drawn in full
    uint64_t Reused = 0; // windows whose box was copied from the last frame
    uint64_t Mended = 0; // of those, boxes of which only the parts written since were copied

private:
    struct TSlot {
        const void* Key = nullptr;
        std::string Target;
        TSurfaceStamp TargetStamp; // without its writes
        TRect Box;
        std::vector<TKeptCall> Calls;
        std::vector<uint8_t> Pixels; // the box's rows, one after the other
        uint64_t Mark = 0;           // the engine's journal of writes from when the box was last put
    };
    static constexpr size_t kSlots = 2;

    void CarryOut(TZorInterfaceMethods& Methods, const std::vector<TKeptCall>& List);
    TSlot* FindSlot(const void* Key);
    TSlot& FreeSlot();

    int Depth = 0;
    bool Released = false;
    const void* Key = nullptr;
    std::string TargetName;
    std::vector<TKeptCall> Calls;
    std::vector<TSlot> Slots; // the most recently used last
};
