#pragma once
#include <cstddef>
#include <cstdint>

// The conversion of 24-bit rows (R, G, B bytes) into the screen's 16-bit or 32-bit pixels:
// a plain loop, which is the reference, and vector loops that give the same bytes.
namespace zor_output {

// How one screen pixel is made from the bytes R, G, B of a pixel, in the machine's order:
//   2 bytes: ((R >> RDrop) << RShift) + ((G >> GDrop) << GShift) + ((B >> BDrop) << BShift),
//            kept to its low 16 bits; shifts 0 to 15, drops 0 to 8;
//   4 bytes: (R << RShift) + (G << GShift) + (B << BShift), kept to its low 32 bits;
//            shifts 0 to 31, drops unused.
// Channels are listed R, G, B.
struct TConversion {
    int32_t BytesPerPixel = 4;
    int32_t Shift[3] = {16, 8, 0};
    int32_t Drop[3] = {0, 0, 0};
};

// Height rows of Width pixels; each pointer at its first pixel, each stride in bytes from
// one row to the next.
struct TRows {
    const uint8_t* Src = nullptr;
    ptrdiff_t SrcStride = 0;
    uint8_t* Dest = nullptr;
    ptrdiff_t DestStride = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The loops: plain, 16 bytes at once with SSSE3 byte shuffles, 32 bytes at once with AVX2.
// A unit the processor lacks falls back to the next one below.
enum class TUnit : uint8_t { Plain, SSSE3, AVX2 };
bool CanUse(TUnit Unit);
// The widest unit the processor has, found once.
TUnit BestUnit();

void ConvertWith(TUnit Unit, const TConversion& Conversion, const TRows& Rows);
void ConvertPlain(const TConversion& Conversion, const TRows& Rows);
// With the best unit.
void Convert(const TConversion& Conversion, const TRows& Rows);

// The loops of one vector unit, each over Steps whole steps of StepPixels pixels a row: 2-byte
// pixels by shifts; 4-byte pixels by one byte shuffle where each shift is a multiple of 8
// and no two are alike, else by shifts. Rest takes the columns after the last whole step.
struct TUnitLoops {
    using TLoop = void (*)(const TConversion& Conversion, const TRows& Rows, int32_t Steps);
    int32_t StepPixels;
    TLoop Shifts16;
    TLoop Shuffle32;
    TLoop Shifts32;
    void (*Rest)(const TConversion& Conversion, const TRows& Rows);
};
// Picks the unit's loop for the conversion and hands the rest of each row on.
void ConvertBySteps(const TUnitLoops& Loops, const TConversion& Conversion, const TRows& Rows);

// Byte-shuffle masks of the vector loops, for four pixels whose bytes start Offset bytes
// into a 16-byte vector; a byte a mask leaves empty (0x80) becomes 0.
// Channel: the channel's byte in the lowest byte of lanes FirstLane to FirstLane + 3,
// each lane LaneBytes wide. Shuffle: the whole 4-byte pixels of a byte shuffle.
void MakeChannelMask(uint8_t Mask[16], int32_t Channel, int32_t LaneBytes, int32_t FirstLane, int32_t Offset);
void MakeShuffleMask(uint8_t Mask[16], const TConversion& Conversion, int32_t Offset);

// The vector loops of each unit; built into the program on x86-64 and taken only where the
// processor reports the unit. Each handles the columns its steps cover and leaves the rest
// of each row to the unit below.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZOR_OUTPUT_VECTOR 1
namespace ssse3 {
void Convert(const TConversion& Conversion, const TRows& Rows);
}
namespace avx2 {
void Convert(const TConversion& Conversion, const TRows& Rows);
}
#else
#define ZOR_OUTPUT_VECTOR 0
#endif

} // namespace zor_output
