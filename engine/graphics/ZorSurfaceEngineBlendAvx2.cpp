#include "engine/graphics/ZorSurfaceEngineBlend.h"

#include <cstdint>

// The packed whole-pixel loop and the colour mix on 32 bytes at once, for processors with
// AVX2. A row is taken in chunks of 96 bytes (32 pixels, twelve groups of eight, and a
// whole number of tint patterns); the columns after the last chunk go to the 16-byte
// loops, whose groups fall on the same bytes. Only this file is built for AVX2, and it
// calls nothing shared that could be built for it: every helper here is its own.

#if ZOR_BLEND_AVX2

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace zor_blend::avx2 {

namespace {

constexpr int32_t kChunkPixels = 32;
constexpr int32_t kChunkBytes = kChunkPixels * 3;

inline __m256i Load(const uint8_t* P) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
}
inline void Store(uint8_t* P, __m256i V) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(P), V);
}

// The 16-bit lanes of a 32-byte vector that the unpacks produce: per 128-bit half, the low
// unpack holds bytes 0 to 7 of the half and the high unpack bytes 8 to 15.
inline __m256i LanesOfPattern(const uint16_t* Bytes32, bool High) {
    alignas(32) uint16_t Lanes[16];
    for (int J = 0; J < 8; ++J) {
        Lanes[J] = Bytes32[(High ? 8 : 0) + J];
        Lanes[8 + J] = Bytes32[(High ? 24 : 16) + J];
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(Lanes));
}

struct TLanes {
    __m256i Zero;
    __m256i Ones;
    __m256i K256;
    __m256i Alpha;
    __m256i TintKeep;
    __m256i TintPart[3][2]; // for the vectors at 0, 32 and 64 bytes of a chunk

    explicit TLanes(const TBlendArgs& Args) {
        Zero = _mm256_setzero_si256();
        Ones = _mm256_set1_epi8(-1);
        K256 = _mm256_set1_epi16(256);
        Alpha = _mm256_set1_epi16(static_cast<short>(Args.Alpha));
        TintKeep = _mm256_set1_epi16(static_cast<short>(256 - Args.TintAmount));
        for (int Vector = 0; Vector < 3; ++Vector) {
            uint16_t Part[32];
            for (int J = 0; J < 32; ++J) {
                Part[J] = static_cast<uint16_t>(Args.Tint[(Vector * 32 + J) % 3] * Args.TintAmount);
            }
            TintPart[Vector][0] = LanesOfPattern(Part, false);
            TintPart[Vector][1] = LanesOfPattern(Part, true);
        }
    }
};

template <TMode Mode, TBlender Blender>
inline __m256i Rule(__m256i D, __m256i S, __m256i P, const TLanes& L, int Vector) {
    __m256i SLo = _mm256_unpacklo_epi8(S, L.Zero);
    __m256i SHi = _mm256_unpackhi_epi8(S, L.Zero);
    __m256i ALo = _mm256_unpacklo_epi8(P, L.Zero);
    __m256i AHi = _mm256_unpackhi_epi8(P, L.Zero);
    if constexpr (Blender != TBlender::Opaque) {
        ALo = _mm256_srli_epi16(_mm256_mullo_epi16(ALo, L.Alpha), 8);
        AHi = _mm256_srli_epi16(_mm256_mullo_epi16(AHi, L.Alpha), 8);
    }
    if constexpr (Blender == TBlender::Tint) {
        SLo = _mm256_srli_epi16(_mm256_add_epi16(L.TintPart[Vector][0], _mm256_mullo_epi16(SLo, L.TintKeep)),
                                8);
        SHi = _mm256_srli_epi16(_mm256_add_epi16(L.TintPart[Vector][1], _mm256_mullo_epi16(SHi, L.TintKeep)),
                                8);
    }
    if constexpr (Mode == TMode::Mix) {
        const __m256i DLo = _mm256_unpacklo_epi8(D, L.Zero);
        const __m256i DHi = _mm256_unpackhi_epi8(D, L.Zero);
        const __m256i RLo =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(SLo, ALo),
                                               _mm256_mullo_epi16(DLo, _mm256_sub_epi16(L.K256, ALo))),
                              8);
        const __m256i RHi =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(SHi, AHi),
                                               _mm256_mullo_epi16(DHi, _mm256_sub_epi16(L.K256, AHi))),
                              8);
        return _mm256_packus_epi16(RLo, RHi);
    } else {
        const __m256i RLo = _mm256_srli_epi16(_mm256_mullo_epi16(SLo, ALo), 8);
        const __m256i RHi = _mm256_srli_epi16(_mm256_mullo_epi16(SHi, AHi), 8);
        return _mm256_adds_epu8(D, _mm256_packus_epi16(RLo, RHi));
    }
}

// 32 bytes, four whole groups of eight.
template <TMode Mode, TBlender Blender>
inline void Blend32(uint8_t* D, const uint8_t* S, const uint8_t* P, const TLanes& L, int Vector) {
    const __m256i Pv = Load(P);
    if (static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Pv, L.Zero))) == 0xFFFFFFFFu) {
        return;
    }
    const __m256i Sv = Load(S);
    if constexpr (Blender == TBlender::Opaque) {
        const __m256i OpaqueBytes = _mm256_cmpeq_epi8(Pv, L.Ones);
        if (Mode == TMode::Mix && static_cast<uint32_t>(_mm256_movemask_epi8(OpaqueBytes)) == 0xFFFFFFFFu) {
            Store(D, Sv);
            return;
        }
        const __m256i Dv = Load(D);
        const __m256i Groups = _mm256_cmpeq_epi64(OpaqueBytes, L.Ones);
        const __m256i Whole = Mode == TMode::Mix ? Sv : _mm256_adds_epu8(Dv, Sv);
        Store(D, _mm256_blendv_epi8(Rule<Mode, Blender>(Dv, Sv, Pv, L, Vector), Whole, Groups));
    } else {
        Store(D, Rule<Mode, Blender>(Load(D), Sv, Pv, L, Vector));
    }
}

template <TMode Mode, TBlender Blender> void PackedBlock(const TBlock& B, const TBlendArgs& Args) {
    const int32_t Chunks = B.Width / kChunkPixels;
    if (Chunks > 0) {
        const TLanes L(Args);
        for (int32_t Row = 0; Row < B.Height; ++Row) {
            uint8_t* D = B.Dest + Row * B.DestStride;
            const uint8_t* S = B.Src + Row * B.SrcStride;
            const uint8_t* P = B.Alpha + Row * B.AlphaStride;
            for (int32_t Chunk = 0; Chunk < Chunks;
                 ++Chunk, D += kChunkBytes, S += kChunkBytes, P += kChunkBytes) {
                Blend32<Mode, Blender>(D, S, P, L, 0);
                Blend32<Mode, Blender>(D + 32, S + 32, P + 32, L, 1);
                Blend32<Mode, Blender>(D + 64, S + 64, P + 64, L, 2);
            }
        }
    }
    const int32_t Done = Chunks * kChunkPixels;
    if (Done < B.Width) {
        TBlock Rest = B;
        Rest.Dest += static_cast<ptrdiff_t>(Done) * 3;
        Rest.Src += static_cast<ptrdiff_t>(Done) * 3;
        Rest.Alpha += static_cast<ptrdiff_t>(Done) * 3;
        Rest.Width = B.Width - Done;
        sse2::BlendPacked(Rest, Args);
    }
}

} // namespace

void BlendPacked(const TBlock& Block, const TBlendArgs& Args) {
    const bool Mix = Args.Mode == TMode::Mix;
    switch (Args.Blender) {
    case TBlender::Opaque:
        Mix ? PackedBlock<TMode::Mix, TBlender::Opaque>(Block, Args)
            : PackedBlock<TMode::Add, TBlender::Opaque>(Block, Args);
        break;
    case TBlender::Alpha:
        Mix ? PackedBlock<TMode::Mix, TBlender::Alpha>(Block, Args)
            : PackedBlock<TMode::Add, TBlender::Alpha>(Block, Args);
        break;
    case TBlender::Tint:
        Mix ? PackedBlock<TMode::Mix, TBlender::Tint>(Block, Args)
            : PackedBlock<TMode::Add, TBlender::Tint>(Block, Args);
        break;
    }
}

void MixColor(uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height, const uint8_t Color[3],
              uint8_t Alpha) {
    const int32_t Chunks = Width / kChunkPixels;
    if (Chunks > 0) {
        const __m256i Zero = _mm256_setzero_si256();
        const __m256i Keep = _mm256_set1_epi16(static_cast<short>(255 - Alpha));
        __m256i Part[3][2];
        for (int Vector = 0; Vector < 3; ++Vector) {
            uint16_t Values[32];
            for (int J = 0; J < 32; ++J) {
                Values[J] = static_cast<uint16_t>(Color[(Vector * 32 + J) % 3] * Alpha);
            }
            Part[Vector][0] = LanesOfPattern(Values, false);
            Part[Vector][1] = LanesOfPattern(Values, true);
        }
        for (int32_t Row = 0; Row < Height; ++Row) {
            uint8_t* D = Dest + Row * DestStride;
            for (int32_t Chunk = 0; Chunk < Chunks; ++Chunk, D += kChunkBytes) {
                for (int Vector = 0; Vector < 3; ++Vector) {
                    const __m256i Dv = Load(D + 32 * Vector);
                    const __m256i Lo = _mm256_srli_epi16(
                        _mm256_add_epi16(Part[Vector][0],
                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(Dv, Zero), Keep)),
                        8);
                    const __m256i Hi = _mm256_srli_epi16(
                        _mm256_add_epi16(Part[Vector][1],
                                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(Dv, Zero), Keep)),
                        8);
                    Store(D + 32 * Vector, _mm256_packus_epi16(Lo, Hi));
                }
            }
        }
    }
    const int32_t Done = Chunks * kChunkPixels;
    if (Done < Width) {
        sse2::MixColor(Dest + static_cast<ptrdiff_t>(Done) * 3, DestStride, Width - Done, Height, Color,
                       Alpha);
    }
}

} // namespace zor_blend::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
