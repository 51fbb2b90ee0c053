#include "engine/graphics/ZorSurfaceEngineOutput.h"

#include <cstdint>

// The conversion on 32 bytes at once, for processors with AVX2: sixteen pixels a step. The
// byte shuffle works within each 16-byte half of a vector, so each half is loaded on its
// own: the four pixels at bytes 0, 12, 24 and 36 of the step's 48 are read from bytes 0,
// 8, 24 and 32 (the second and fourth hold their pixels from their byte 4 on), and no
// step reads past its own pixels. The columns after the last whole step go to the 16-byte
// loop. Only this file is built for AVX2, and it calls nothing shared that could be built
// for it: every helper here is its own.

#if ZOR_OUTPUT_VECTOR

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace zor_output::avx2 {

namespace {

constexpr int32_t kStepPixels = 16;

// The 16 bytes at Low in the lower half, those at High in the upper.
inline __m256i Load2(const uint8_t* Low, const uint8_t* High) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(High)), 1);
}
inline void Store(uint8_t* P, __m256i V) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
}

// 4-byte pixels by one shuffle.
void Shuffle32(const TConversion& Conversion, const TRows& Rows, int32_t Steps) {
    alignas(16) uint8_t Bytes[2][16];
    MakeShuffleMask(Bytes[0], Conversion, 0);
    MakeShuffleMask(Bytes[1], Conversion, 4);
    const __m256i Mask = Load2(Bytes[0], Bytes[1]);
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        const uint8_t* From = Rows.Src + Row * Rows.SrcStride;
        uint8_t* To = Rows.Dest + Row * Rows.DestStride;
        for (int32_t Step = 0; Step < Steps; ++Step, From += 48, To += 64) {
            Store(To, _mm256_shuffle_epi8(Load2(From, From + 8), Mask));
            Store(To + 32, _mm256_shuffle_epi8(Load2(From + 24, From + 32), Mask));
        }
    }
}

// Eight 4-byte pixels from the channel lanes of one vector.
inline __m256i ShiftedPixels(__m256i V, const __m256i Masks[3], const __m128i Counts[3]) {
    const __m256i R = _mm256_sll_epi32(_mm256_shuffle_epi8(V, Masks[0]), Counts[0]);
    const __m256i G = _mm256_sll_epi32(_mm256_shuffle_epi8(V, Masks[1]), Counts[1]);
    const __m256i B = _mm256_sll_epi32(_mm256_shuffle_epi8(V, Masks[2]), Counts[2]);
    return _mm256_add_epi32(_mm256_add_epi32(R, G), B);
}

// 4-byte pixels by a shift of each channel.
void Shifts32(const TConversion& Conversion, const TRows& Rows, int32_t Steps) {
    __m256i Masks[3];
    __m128i Counts[3];
    for (int32_t C = 0; C < 3; ++C) {
        alignas(16) uint8_t Bytes[2][16];
        MakeChannelMask(Bytes[0], C, 4, 0, 0);
        MakeChannelMask(Bytes[1], C, 4, 0, 4);
        Masks[C] = Load2(Bytes[0], Bytes[1]);
        Counts[C] = _mm_cvtsi32_si128(Conversion.Shift[C]);
    }
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        const uint8_t* From = Rows.Src + Row * Rows.SrcStride;
        uint8_t* To = Rows.Dest + Row * Rows.DestStride;
        for (int32_t Step = 0; Step < Steps; ++Step, From += 48, To += 64) {
            Store(To, ShiftedPixels(Load2(From, From + 8), Masks, Counts));
            Store(To + 32, ShiftedPixels(Load2(From + 24, From + 32), Masks, Counts));
        }
    }
}

// 2-byte pixels: pixels 0 to 7 in the lower half, 8 to 15 in the upper; each channel
// gathered into the 16-bit lanes from both vectors, its low bits dropped, moved to its
// place, and the three added.
void Shifts16(const TConversion& Conversion, const TRows& Rows, int32_t Steps) {
    __m256i Masks[3][2];
    __m128i Drops[3];
    __m128i Counts[3];
    for (int32_t C = 0; C < 3; ++C) {
        alignas(16) uint8_t Bytes[2][16];
        MakeChannelMask(Bytes[0], C, 2, 0, 0);
        MakeChannelMask(Bytes[1], C, 2, 4, 4);
        Masks[C][0] = Load2(Bytes[0], Bytes[0]);
        Masks[C][1] = Load2(Bytes[1], Bytes[1]);
        Drops[C] = _mm_cvtsi32_si128(Conversion.Drop[C]);
        Counts[C] = _mm_cvtsi32_si128(Conversion.Shift[C]);
    }
    for (int32_t Row = 0; Row < Rows.Height; ++Row) {
        const uint8_t* From = Rows.Src + Row * Rows.SrcStride;
        uint8_t* To = Rows.Dest + Row * Rows.DestStride;
        for (int32_t Step = 0; Step < Steps; ++Step, From += 48, To += 32) {
            const __m256i Low = Load2(From, From + 24);
            const __m256i High = Load2(From + 8, From + 32);
            __m256i Sum = _mm256_setzero_si256();
            for (int32_t C = 0; C < 3; ++C) {
                const __m256i Lanes = _mm256_or_si256(_mm256_shuffle_epi8(Low, Masks[C][0]),
                                                      _mm256_shuffle_epi8(High, Masks[C][1]));
                Sum = _mm256_add_epi16(Sum, _mm256_sll_epi16(_mm256_srl_epi16(Lanes, Drops[C]), Counts[C]));
            }
            Store(To, Sum);
        }
    }
}

} // namespace

void Convert(const TConversion& Conversion, const TRows& Rows) {
    static constexpr TUnitLoops Loops{kStepPixels, Shifts16, Shuffle32, Shifts32, ssse3::Convert};
    ConvertBySteps(Loops, Conversion, Rows);
}

} // namespace zor_output::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
