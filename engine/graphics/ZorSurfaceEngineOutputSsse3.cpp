#include "engine/graphics/ZorSurfaceEngineOutput.h"

#include <cstdint>

// The conversion on 16 bytes at once, for processors with SSSE3: eight pixels a step, read
// as two 16-byte vectors at bytes 0 and 8 of their 24 bytes (the second holds its four
// pixels from its byte 4 on), so that no step reads past its own pixels. A byte shuffle
// moves the channels into place; where the pixel's layout is not a pure move of bytes,
// each channel is shifted in its lane and the three are added. The columns after the last
// whole step go to the plain loop. Only this file is built for SSSE3, and it calls nothing
// shared that could be built for it: every helper here is its own.

#if ZOR_OUTPUT_VECTOR

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

namespace zor_output::ssse3 {

namespace {

constexpr int32_t kStepPixels = 8;

inline __m128i Load(const uint8_t* P) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}
inline void Store(uint8_t* P, __m128i V) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(P), V);
}
inline __m128i ChannelMask(int32_t Channel, int32_t LaneBytes, int32_t FirstLane, int32_t Offset) {
    alignas(16) uint8_t Bytes[16];
    MakeChannelMask(Bytes, Channel, LaneBytes, FirstLane, Offset);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(Bytes));
}

// Four 4-byte pixels from the channel lanes of one vector.
inline __m128i ShiftedPixels(__m128i V, const __m128i Masks[3], const __m128i Counts[3]) {
    const __m128i R = _mm_sll_epi32(_mm_shuffle_epi8(V, Masks[0]), Counts[0]);
    const __m128i G = _mm_sll_epi32(_mm_shuffle_epi8(V, Masks[1]), Counts[1]);
    const __m128i B = _mm_sll_epi32(_mm_shuffle_epi8(V, Masks[2]), Counts[2]);
    return _mm_add_epi32(_mm_add_epi32(R, G), B);
}

// 4-byte pixels by one shuffle.
void Shuffle32(const TConversion& Conversion, const TRows& Rows, int32_t Steps) {
    alignas(16) uint8_t Bytes[2][16];
    MakeShuffleMask(Bytes[0], Conversion, 0);
    MakeShuffleMask(Bytes[1], Conversion, 4);
    const __m128i First = _mm_load_si128(reinterpret_cast<const __m128i*>(Bytes[0]));
    const __m128i Second = _mm_load_si128(reinterpret_cast<const __m128i*>(Bytes[1]));
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        const uint8_t* From = Rows.Src + Row * Rows.SrcStride;
        uint8_t* To = Rows.Dest + Row * Rows.DestStride;
        for (int32_t Step = 0; Step < Steps; ++Step, From += 24, To += 32) {
            Store(To, _mm_shuffle_epi8(Load(From), First));
            Store(To + 16, _mm_shuffle_epi8(Load(From + 8), Second));
        }
    }
}

// 4-byte pixels by a shift of each channel.
void Shifts32(const TConversion& Conversion, const TRows& Rows, int32_t Steps) {
    __m128i Masks[2][3];
    __m128i Counts[3];
    for (int32_t C = 0; C < 3; ++C) {
        Masks[0][C] = ChannelMask(C, 4, 0, 0);
        Masks[1][C] = ChannelMask(C, 4, 0, 4);
        Counts[C] = _mm_cvtsi32_si128(Conversion.Shift[C]);
    }
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        const uint8_t* From = Rows.Src + Row * Rows.SrcStride;
        uint8_t* To = Rows.Dest + Row * Rows.DestStride;
        for (int32_t Step = 0; Step < Steps; ++Step, From += 24, To += 32) {
            Store(To, ShiftedPixels(Load(From), Masks[0], Counts));
            Store(To + 16, ShiftedPixels(Load(From + 8), Masks[1], Counts));
        }
    }
}

// 2-byte pixels: each channel gathered into the eight 16-bit lanes from both vectors,
// its low bits dropped, moved to its place, and the three added.
void Shifts16(const TConversion& Conversion, const TRows& Rows, int32_t Steps) {
    __m128i Masks[3][2];
    __m128i Drops[3];
    __m128i Counts[3];
    for (int32_t C = 0; C < 3; ++C) {
        Masks[C][0] = ChannelMask(C, 2, 0, 0);
        Masks[C][1] = ChannelMask(C, 2, 4, 4);
        Drops[C] = _mm_cvtsi32_si128(Conversion.Drop[C]);
        Counts[C] = _mm_cvtsi32_si128(Conversion.Shift[C]);
    }
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        const uint8_t* From = Rows.Src + Row * Rows.SrcStride;
        uint8_t* To = Rows.Dest + Row * Rows.DestStride;
        for (int32_t Step = 0; Step < Steps; ++Step, From += 24, To += 16) {
            const __m128i Low = Load(From);
            const __m128i High = Load(From + 8);
            __m128i Sum = _mm_setzero_si128();
            for (int32_t C = 0; C < 3; ++C) {
                const __m128i Lanes =
                    _mm_or_si128(_mm_shuffle_epi8(Low, Masks[C][0]), _mm_shuffle_epi8(High, Masks[C][1]));
                Sum = _mm_add_epi16(Sum, _mm_sll_epi16(_mm_srl_epi16(Lanes, Drops[C]), Counts[C]));
            }
            Store(To, Sum);
        }
    }
}

} // namespace

void Convert(const TConversion& Conversion, const TRows& Rows) {
    static constexpr TUnitLoops Loops{kStepPixels, Shifts16, Shuffle32, Shifts32, ConvertPlain};
    ConvertBySteps(Loops, Conversion, Rows);
}

} // namespace zor_output::ssse3

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
