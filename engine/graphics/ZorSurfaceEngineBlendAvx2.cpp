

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

// The 16-bit lanes of the even bytes (Odd false) or the odd bytes (Odd true) of a 32-byte
// vector, each byte in the low half of its lane.
inline __m256i EvenOrOddLanes(const uint16_t* Bytes32, bool Odd) {
    alignas(32) uint16_t Lanes[16];
    for (int J = 0; J < 16; ++J) {
        Lanes[J] = Bytes32[2 * J + (Odd ? 1 : 0)];
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(Lanes));
}

struct TLanes {
    __m256i Zero;
    __m256i Ones;
    __m256i LowBytes;  // 0x00FF in each 16-bit lane
    __m256i HighBytes; // 0xFF00 in each 16-bit lane
    __m256i Alpha;
    __m256i TintKeep;
    __m256i TintPart[3][2]; // for the vectors at 0, 32 and 64 bytes of a chunk: even, odd bytes

    explicit TLanes(const TBlendArgs& Args) {
        Zero = _mm256_setzero_si256();
        Ones = _mm256_set1_epi8(-1);
        LowBytes = _mm256_set1_epi16(0x00FF);
        HighBytes = _mm256_set1_epi16(static_cast<short>(0xFF00));
        Alpha = _mm256_set1_epi16(static_cast<short>(Args.Alpha));
        TintKeep = _mm256_set1_epi16(static_cast<short>(256 - Args.TintAmount));
        // The tint's lanes cost more than a small sprite's pixels: made only for a tint.
        for (int Vector = 0; Vector < 3; ++Vector) {
            if (Args.Blender != TBlender::Tint) {
                TintPart[Vector][0] = TintPart[Vector][1] = Zero;
                continue;
            }
            uint16_t Part[32];
            for (int J = 0; J < 32; ++J) {
                Part[J] = static_cast<uint16_t>(Args.Tint[(Vector * 32 + J) % 3] * Args.TintAmount);
            }
            TintPart[Vector][0] = EvenOrOddLanes(Part, false);
            TintPart[Vector][1] = EvenOrOddLanes(Part, true);
        }
    }
};

// The byte rule on the even and the odd bytes of 32, each in 16-bit lanes, so that the
// odd bytes' results come out in place and no byte is unpacked or packed. The mix
// S x a + D x (256 - a) is worked as D x 256 + (S - D) x a modulo 2^16: the true value
// lies in 0 to 255 x 256, so the wrapped sum is exact.
template <TMode Mode, TBlender Blender>
inline __m256i Rule(__m256i D, __m256i S, __m256i P, const TLanes& L, int Vector) {
    __m256i SEven = _mm256_and_si256(S, L.LowBytes);
    __m256i SOdd = _mm256_srli_epi16(S, 8);
    __m256i AEven = _mm256_and_si256(P, L.LowBytes);
    __m256i AOdd = _mm256_srli_epi16(P, 8);
    if constexpr (Blender != TBlender::Opaque) {
        AEven = _mm256_srli_epi16(_mm256_mullo_epi16(AEven, L.Alpha), 8);
        AOdd = _mm256_srli_epi16(_mm256_mullo_epi16(AOdd, L.Alpha), 8);
    }
    if constexpr (Blender == TBlender::Tint) {
        SEven = _mm256_srli_epi16(
            _mm256_add_epi16(L.TintPart[Vector][0], _mm256_mullo_epi16(SEven, L.TintKeep)), 8);
        SOdd = _mm256_srli_epi16(
            _mm256_add_epi16(L.TintPart[Vector][1], _mm256_mullo_epi16(SOdd, L.TintKeep)), 8);
    }
    if constexpr (Mode == TMode::Mix) {
        const __m256i DEven = _mm256_and_si256(D, L.LowBytes);
        const __m256i DOdd = _mm256_srli_epi16(D, 8);
        const __m256i REven = _mm256_add_epi16(_mm256_slli_epi16(D, 8),
                                               _mm256_mullo_epi16(_mm256_sub_epi16(SEven, DEven), AEven));
        const __m256i ROdd = _mm256_add_epi16(_mm256_and_si256(D, L.HighBytes),
                                              _mm256_mullo_epi16(_mm256_sub_epi16(SOdd, DOdd), AOdd));
        return _mm256_blendv_epi8(_mm256_srli_epi16(REven, 8), ROdd, L.HighBytes);
    } else {
        const __m256i REven = _mm256_srli_epi16(_mm256_mullo_epi16(SEven, AEven), 8);
        const __m256i ROdd = _mm256_mullo_epi16(SOdd, AOdd);
        return _mm256_adds_epu8(D, _mm256_blendv_epi8(REven, ROdd, L.HighBytes));
    }
}

inline bool AllBytes(__m256i Mask) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(Mask)) == 0xFFFFFFFFu;
}

// 32 bytes with the tests the rule can do without: 32 bytes of alpha 0 are left alone;
// in the opaque blender a group of eight whose alpha bytes are all 255 takes the source
// (or the plain sum) in place of the rule, and in the opaque alpha blend 32 such bytes
// take the source at once. The destination's bytes are read by LoadD, only when needed.
template <TMode Mode, TBlender Blender, class TLoadD>
inline void BlendTestedFrom(uint8_t* D, const uint8_t* S, __m256i Pv, const TLanes& L, int Vector,
                            const TLoadD& LoadD) {
    if (AllBytes(_mm256_cmpeq_epi8(Pv, L.Zero))) {
        return;
    }
    const __m256i Sv = Load(S);
    if constexpr (Blender == TBlender::Opaque) {
        const __m256i OpaqueBytes = _mm256_cmpeq_epi8(Pv, L.Ones);
        if (Mode == TMode::Mix && AllBytes(OpaqueBytes)) {
            Store(D, Sv);
            return;
        }
        const __m256i Dv = LoadD();
        const __m256i Groups = _mm256_cmpeq_epi64(OpaqueBytes, L.Ones);
        const __m256i Whole = Mode == TMode::Mix ? Sv : _mm256_adds_epu8(Dv, Sv);
        Store(D, _mm256_blendv_epi8(Rule<Mode, Blender>(Dv, Sv, Pv, L, Vector), Whole, Groups));
    } else {
        Store(D, Rule<Mode, Blender>(LoadD(), Sv, Pv, L, Vector));
    }
}

template <TMode Mode, TBlender Blender>
inline void BlendTested(uint8_t* D, const uint8_t* S, __m256i Pv, const TLanes& L, int Vector) {
    BlendTestedFrom<Mode, Blender>(D, S, Pv, L, Vector, [D] { return Load(D); });
}

// One chunk of 96 bytes. The smallest and the largest of its three alpha vectors, byte by
// byte, say at once whether any alpha byte is 0 or (in the opaque blender) 255. Only then
// can a test pay or a group be whole, so only then are the tests made, per 32 bytes as
// the edges and the bodies of sprites want them; the soft parts of a picture go straight
// to the rule.
template <TMode Mode, TBlender Blender>
inline void BlendChunk(uint8_t* D, const uint8_t* S, const uint8_t* P, const TLanes& L) {
    const __m256i P0 = Load(P);
    const __m256i P1 = Load(P + 32);
    const __m256i P2 = Load(P + 64);
    __m256i Special = _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_min_epu8(P0, P1), P2), L.Zero);
    if constexpr (Blender == TBlender::Opaque) {
        Special =
            _mm256_or_si256(Special, _mm256_cmpeq_epi8(_mm256_max_epu8(_mm256_max_epu8(P0, P1), P2), L.Ones));
    }
    if (_mm256_movemask_epi8(Special) != 0) {
        BlendTested<Mode, Blender>(D, S, P0, L, 0);
        BlendTested<Mode, Blender>(D + 32, S + 32, P1, L, 1);
        BlendTested<Mode, Blender>(D + 64, S + 64, P2, L, 2);
        return;
    }
    Store(D, Rule<Mode, Blender>(Load(D), Load(S), P0, L, 0));
    Store(D + 32, Rule<Mode, Blender>(Load(D + 32), Load(S + 32), P1, L, 1));
    Store(D + 64, Rule<Mode, Blender>(Load(D + 64), Load(S + 64), P2, L, 2));
}

// The vector of a tint's lanes for the 32 bytes from byte Offset of a row: the lanes made
// for bytes 0, 32 and 64 start with the channels 0, 2 and 1.
inline int TintVectorAt(int32_t Offset) {
    constexpr int kVectorOfChannel[3] = {0, 2, 1};
    return kVectorOfChannel[Offset % 3];
}

// The bytes of a row from First up to End, with End >= 32 and First within the 32 bytes
// before End: the rule on those 32 bytes, kept only from First on; the bytes before it are
// stored back as Dv, the row's 32 bytes before End as they were read, held for the calls
// that store them later. With Groups, End is the end of a whole group and a group of eight
// whose alpha bytes are all 255 takes the source (or the plain sum) as in the loops above;
// without, the bytes lie after the last whole group and each takes the rule.
template <TMode Mode, TBlender Blender, bool Groups>
inline void BlendLastBytes(uint8_t* D, const uint8_t* S, const uint8_t* P, int32_t First, int32_t End,
                           __m256i Dv, const TLanes& L) {
    const int32_t Start = End - 32;
    const __m256i Pv = Load(P + Start);
    const __m256i Index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i Final = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(First - Start)), Index);
    // A sprite's right edge is mostly without alpha: then the row is left as it is.
    if (AllBytes(_mm256_or_si256(Final, _mm256_cmpeq_epi8(Pv, L.Zero)))) {
        return;
    }
    const __m256i Sv = Load(S + Start);
    __m256i R = Rule<Mode, Blender>(Dv, Sv, Pv, L, TintVectorAt(Start));
    if constexpr (Groups && Blender == TBlender::Opaque) {
        const __m256i Whole = Mode == TMode::Mix ? Sv : _mm256_adds_epu8(Dv, Sv);
        R = _mm256_blendv_epi8(R, Whole, _mm256_cmpeq_epi64(_mm256_cmpeq_epi8(Pv, L.Ones), L.Ones));
    }
    Store(D + Start, _mm256_blendv_epi8(R, Dv, Final));
}

// Each row in chunks, then in whole vectors of 32 bytes up to its last whole group of
// eight, then the rest of its groups and the bytes after them each in one vector that
// ends where they end. Those last vectors overlap the body's last vector; a load of bytes
// just stored would wait for the store, so every byte they share is read before any is
// stored: the last vectors are stored first, right to left, each keeping the bytes that a
// later store puts in place, and the body's last vector is blended from the bytes read
// then. Rows shorter than a vector go to the 16-byte loops.
template <TMode Mode, TBlender Blender> void PackedBlock(const TBlock& B, const TBlendArgs& Args) {
    const int32_t RowBytes = B.Width * 3;
    if (RowBytes < 32) {
        sse2::BlendPacked(B, Args);
        return;
    }
    const int32_t Chunks = B.Width / kChunkPixels;
    const int32_t GroupEnd = RowBytes - RowBytes % 8;
    const int32_t Vectors = (GroupEnd - Chunks * kChunkBytes) / 32;
    const int32_t Done = Chunks * kChunkBytes + Vectors * 32;
    const int32_t Last = Done - 32; // the body's last vector
    const TLanes L(Args);
    for (int32_t Row = 0; Row < B.Height; ++Row) {
        uint8_t* const RowD = B.Dest + Row * B.DestStride;
        const uint8_t* const RowS = B.Src + Row * B.SrcStride;
        const uint8_t* const RowP = B.Alpha + Row * B.AlphaStride;
        const __m256i LastD = Load(RowD + Last);
        const __m256i GroupsD = Done < GroupEnd ? Load(RowD + GroupEnd - 32) : LastD;
        const __m256i BytesD = GroupEnd < RowBytes ? Load(RowD + RowBytes - 32) : LastD;
        if (GroupEnd < RowBytes) {
            BlendLastBytes<Mode, Blender, false>(RowD, RowS, RowP, GroupEnd, RowBytes, BytesD, L);
        }
        if (Done < GroupEnd) {
            BlendLastBytes<Mode, Blender, true>(RowD, RowS, RowP, Done, GroupEnd, GroupsD, L);
        }
        int32_t At = 0;
        for (; At + kChunkBytes <= Last; At += kChunkBytes) {
            BlendChunk<Mode, Blender>(RowD + At, RowS + At, RowP + At, L);
        }
        for (; At < Last; At += 32) {
            BlendTested<Mode, Blender>(RowD + At, RowS + At, Load(RowP + At), L, TintVectorAt(At));
        }
        BlendTestedFrom<Mode, Blender>(RowD + Last, RowS + Last, Load(RowP + Last), L, TintVectorAt(Last),
                                       [LastD] { return LastD; });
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
