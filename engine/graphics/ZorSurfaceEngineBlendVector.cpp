#include "engine/graphics/ZorSurfaceEngineBlend.h"
#include "engine/graphics/ZorSurfaceEngineBlendBytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The packed form of the blending loops on 16 bytes at once (two groups of eight, or one
// group of sixteen), with the same byte rules and the same group boundaries as the
// reference: a row starts a group at its first byte, the bytes after the last whole group
// are handled one by one. Products of two bytes fit 16-bit lanes, and so does
// S x a + D x (256 - a), which is at most 255 x 256.

namespace zor_blend {

using namespace bytes;

#if defined(__SSE2__)

namespace {

// The per-call values in 16-bit lanes. Tint components follow the byte's channel: a row
// starts with red, so the 16 bytes at offset K take phase (K / 16) mod 3 of a 48-byte
// pattern.
struct TLanes {
    __m128i Zero = _mm_setzero_si128();
    __m128i LowBytes = _mm_set1_epi16(0x00FF);
    __m128i HighBytes = _mm_set1_epi16(static_cast<short>(0xFF00));
    __m128i Alpha = _mm_setzero_si128();    // the call's alpha
    __m128i TintKeep = _mm_setzero_si128(); // 256 - TintAmount
    __m128i TintPart[3][2] = {};            // component x TintAmount, even and odd bytes per phase

    explicit TLanes(const TBlendArgs& Args) {
        Alpha = _mm_set1_epi16(static_cast<short>(Args.Alpha));
        TintKeep = _mm_set1_epi16(static_cast<short>(256 - Args.TintAmount));
        // The tint's lanes cost more than a small sprite's pixels: made only for a tint.
        for (int Phase = 0; Phase < 3 && Args.Blender == TBlender::Tint; ++Phase) {
            alignas(16) uint16_t Part[2][8];
            for (int J = 0; J < 16; ++J) {
                Part[J % 2][J / 2] = static_cast<uint16_t>(Args.Tint[(Phase * 16 + J) % 3] * Args.TintAmount);
            }
            TintPart[Phase][0] = _mm_load_si128(reinterpret_cast<const __m128i*>(Part[0]));
            TintPart[Phase][1] = _mm_load_si128(reinterpret_cast<const __m128i*>(Part[1]));
        }
    }
};

inline __m128i Load16(const uint8_t* P) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
}
inline __m128i Load8(const uint8_t* P) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(P));
}
inline void Store16(uint8_t* P, __m128i V) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(P), V);
}
inline void Store8(uint8_t* P, __m128i V) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(P), V);
}
inline __m128i Select(__m128i Mask, __m128i IfSet, __m128i IfClear) {
    return _mm_or_si128(_mm_and_si128(Mask, IfSet), _mm_andnot_si128(Mask, IfClear));
}

// The byte rule on 16 lanes: destination D, colour V (already sampled), alpha P (before
// scaling by the call's alpha). The even and the odd bytes are worked in 16-bit lanes of
// their own, so that the odd bytes' results come out in place and nothing is unpacked or
// packed; the mix V x a + D x (256 - a) is worked as D x 256 + (V - D) x a modulo 2^16,
// exact since the true value lies in 0 to 255 x 256.
template <TMode Mode, TBlender Blender>
inline __m128i Rule(__m128i D, __m128i V, __m128i P, const TLanes& L, int Phase) {
    __m128i VEven = _mm_and_si128(V, L.LowBytes);
    __m128i VOdd = _mm_srli_epi16(V, 8);
    __m128i AEven = _mm_and_si128(P, L.LowBytes);
    __m128i AOdd = _mm_srli_epi16(P, 8);
    if constexpr (Blender != TBlender::Opaque) {
        AEven = _mm_srli_epi16(_mm_mullo_epi16(AEven, L.Alpha), 8);
        AOdd = _mm_srli_epi16(_mm_mullo_epi16(AOdd, L.Alpha), 8);
    }
    if constexpr (Blender == TBlender::Tint) {
        VEven = _mm_srli_epi16(_mm_add_epi16(L.TintPart[Phase][0], _mm_mullo_epi16(VEven, L.TintKeep)), 8);
        VOdd = _mm_srli_epi16(_mm_add_epi16(L.TintPart[Phase][1], _mm_mullo_epi16(VOdd, L.TintKeep)), 8);
    }
    if constexpr (Mode == TMode::Mix) {
        const __m128i DEven = _mm_and_si128(D, L.LowBytes);
        const __m128i DOdd = _mm_srli_epi16(D, 8);
        const __m128i REven =
            _mm_add_epi16(_mm_slli_epi16(D, 8), _mm_mullo_epi16(_mm_sub_epi16(VEven, DEven), AEven));
        const __m128i ROdd =
            _mm_add_epi16(_mm_and_si128(D, L.HighBytes), _mm_mullo_epi16(_mm_sub_epi16(VOdd, DOdd), AOdd));
        return _mm_or_si128(_mm_srli_epi16(REven, 8), _mm_and_si128(ROdd, L.HighBytes));
    } else {
        const __m128i REven = _mm_srli_epi16(_mm_mullo_epi16(VEven, AEven), 8);
        const __m128i ROdd = _mm_and_si128(_mm_mullo_epi16(VOdd, AOdd), L.HighBytes);
        return _mm_adds_epu8(D, _mm_or_si128(REven, ROdd));
    }
}

// Each 8-byte half of the mask all ones exactly when the 8 alpha bytes of that half are 255.
inline __m128i OpaqueGroups(__m128i P) {
    const __m128i Bytes = _mm_cmpeq_epi8(P, _mm_set1_epi8(-1));
    const __m128i Words = _mm_cmpeq_epi32(Bytes, _mm_set1_epi8(-1));
    return _mm_and_si128(Words, _mm_shuffle_epi32(Words, _MM_SHUFFLE(2, 3, 0, 1)));
}

// 16 bytes of a whole-pixel blit; in the opaque blender a group whose 8 alpha bytes are
// all 255 takes the source (or the plain sum) without multiplication.
template <TMode Mode, TBlender Blender>
inline __m128i Whole16(__m128i D, __m128i S, __m128i P, const TLanes& L, int Phase) {
    const __m128i R = Rule<Mode, Blender>(D, S, P, L, Phase);
    if constexpr (Blender == TBlender::Opaque) {
        const __m128i Whole = Mode == TMode::Mix ? S : _mm_adds_epu8(D, S);
        return Select(OpaqueGroups(P), Whole, R);
    }
    return R;
}

// The bytes from First to the end of a row of RowBytes >= Width bytes (Width 16, or 8 for a
// row of 8 to 15 bytes), after its last whole group: the byte rule on the row's last Width
// bytes, kept only from First on; the bytes before it are stored back as Dv, the row's
// last Width bytes as they were read, held for the stores that follow. A tint's components
// follow the byte's position: the bytes from byte W take the phase whose pattern starts
// with channel W mod 3, that is phase W mod 3, as 16 is 1 modulo 3.
template <int Width, TMode Mode, TBlender Blender>
inline void TailBytes(uint8_t* D, const uint8_t* S, const uint8_t* P, int32_t RowBytes, int32_t First,
                      __m128i Dv, const TLanes& L) {
    static_assert(Width == 16 || Width == 8);
    const auto Load = [](const uint8_t* At) { return Width == 16 ? Load16(At) : Load8(At); };
    constexpr int AllLanes = (1 << Width) - 1;
    const int32_t Window = RowBytes - Width;
    const __m128i Pv = Load(P + Window);
    const __m128i Index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i Done = _mm_cmplt_epi8(Index, _mm_set1_epi8(static_cast<char>(First - Window)));
    // A sprite's right edge is mostly without alpha: then the row is left as it is.
    if ((_mm_movemask_epi8(_mm_or_si128(Done, _mm_cmpeq_epi8(Pv, L.Zero))) & AllLanes) == AllLanes) {
        return;
    }
    const __m128i R = Select(Done, Dv, Rule<Mode, Blender>(Dv, Load(S + Window), Pv, L, Window % 3));
    if constexpr (Width == 16) {
        Store16(D + Window, R);
    } else {
        Store8(D + Window, R);
    }
}

// 16 bytes of a row at D, S, P; the destination's bytes are read by LoadD, only when needed.
template <TMode Mode, TBlender Blender, class TLoadD>
inline void Bytes16(uint8_t* D, const uint8_t* S, const uint8_t* P, const TLanes& L, int Phase,
                    const TLoadD& LoadD) {
    const __m128i Pv = Load16(P);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(Pv, L.Zero)) == 0xFFFF) {
        return;
    }
    if constexpr (Blender == TBlender::Opaque && Mode == TMode::Mix) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(Pv, _mm_set1_epi8(-1))) == 0xFFFF) {
            Store16(D, Load16(S));
            return;
        }
    }
    Store16(D, Whole16<Mode, Blender>(LoadD(), Load16(S), Pv, L, Phase));
}

// One group of 8 in the low half, its destination's bytes Dv; the high half's lanes are
// zero and unused. Alpha 0 leaves a destination byte as it is, so a group without alpha is
// skipped.
template <TMode Mode, TBlender Blender>
inline void Bytes8(uint8_t* D, const uint8_t* S, const uint8_t* P, __m128i Dv, const TLanes& L, int Phase) {
    const __m128i Pv = Load8(P);
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(Pv, L.Zero)) & 0xFF) == 0xFF) {
        return;
    }
    __m128i R = Rule<Mode, Blender>(Dv, Load8(S), Pv, L, Phase);
    if constexpr (Blender == TBlender::Opaque) {
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(Pv, _mm_set1_epi8(-1))) & 0xFF) == 0xFF) {
            R = Mode == TMode::Mix ? Load8(S) : _mm_adds_epu8(Dv, Load8(S));
        }
    }
    Store8(D, R);
}

// Each row in vectors of 16 bytes up to its last group of 16, then one group of 8, then
// the bytes after the last whole group in one vector that ends where the row ends. That
// vector overlaps the ones before it; a load of bytes just stored would wait for the
// store, so every byte they share is read before any is stored: the last vector is stored
// first, keeping the bytes that the later stores put in place, and the group and the
// vector before it are blended from the bytes read then.
template <TMode Mode, TBlender Blender> void PackedBlock(const TBlock& B, const TBlendArgs& Args) {
    const TLanes L(Args);
    const int32_t RowBytes = B.Width * 3;
    const int32_t GroupEnd = RowBytes - RowBytes % 8;
    const int32_t VectorEnd = GroupEnd - GroupEnd % 16;
    const bool Group = VectorEnd < GroupEnd;
    const int32_t TailWidth = RowBytes >= 16 ? 16 : RowBytes >= 8 ? 8 : 0;
    const bool Tail = GroupEnd < RowBytes && TailWidth > 0;
    const int32_t Last = Tail ? VectorEnd - 16 : VectorEnd; // the vectors read as they come
    const int VectorEndPhase = (VectorEnd / 16) % 3;
    for (int32_t Row = 0; Row < B.Height; ++Row) {
        uint8_t* D = B.Dest + Row * B.DestStride;
        const uint8_t* S = B.Src + Row * B.SrcStride;
        const uint8_t* P = B.Alpha + Row * B.AlphaStride;
        if (Tail) {
            const __m128i LastD = Last >= 0 ? Load16(D + Last) : L.Zero;
            const __m128i GroupD = Group ? Load8(D + VectorEnd) : L.Zero;
            if (TailWidth == 16) {
                TailBytes<16, Mode, Blender>(D, S, P, RowBytes, GroupEnd, Load16(D + RowBytes - 16), L);
            } else {
                TailBytes<8, Mode, Blender>(D, S, P, RowBytes, GroupEnd, Load8(D + RowBytes - 8), L);
            }
            if (Group) {
                Bytes8<Mode, Blender>(D + VectorEnd, S + VectorEnd, P + VectorEnd, GroupD, L, VectorEndPhase);
            }
            if (Last >= 0) {
                Bytes16<Mode, Blender>(D + Last, S + Last, P + Last, L, (Last / 16) % 3,
                                       [LastD] { return LastD; });
            }
        }
        int Phase = 0;
        for (int32_t K = 0; K < Last; K += 16, Phase = Phase == 2 ? 0 : Phase + 1) {
            Bytes16<Mode, Blender>(D + K, S + K, P + K, L, Phase, [At = D + K] { return Load16(At); });
        }
        if (!Tail) {
            if (Group) {
                Bytes8<Mode, Blender>(D + VectorEnd, S + VectorEnd, P + VectorEnd, Load8(D + VectorEnd), L,
                                      VectorEndPhase);
            }
            for (int32_t K = GroupEnd; K < RowBytes; ++K) {
                if (P[K] != 0) {
                    D[K] = PackedByte<Mode, Blender>(D[K], S[K], P[K], Args.Tint[K % 3], Args);
                }
            }
        }
    }
}

// The weighted sum of the four neighbours of 16 bytes, divided by 256, as bytes.
struct TWeights {
    __m128i W00, W10, W01, W11;
    explicit TWeights(const TRealBlock& B)
        : W00(_mm_set1_epi16(B.W00)), W10(_mm_set1_epi16(B.W10)), W01(_mm_set1_epi16(B.W01)),
          W11(_mm_set1_epi16(B.W11)) {}
};

inline __m128i SampleHalf(__m128i V00, __m128i V10, __m128i V01, __m128i V11, const TWeights& W) {
    const __m128i Sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(V00, W.W00), _mm_mullo_epi16(V10, W.W10)),
                      _mm_add_epi16(_mm_mullo_epi16(V01, W.W01), _mm_mullo_epi16(V11, W.W11)));
    return _mm_srli_epi16(Sum, 8);
}

inline __m128i Sample16(const uint8_t* Row0, const uint8_t* Row1, const TWeights& W, __m128i Zero) {
    const __m128i V00 = Load16(Row0);
    const __m128i V10 = Load16(Row0 + 3);
    const __m128i V01 = Load16(Row1);
    const __m128i V11 = Load16(Row1 + 3);
    const __m128i Lo = SampleHalf(_mm_unpacklo_epi8(V00, Zero), _mm_unpacklo_epi8(V10, Zero),
                                  _mm_unpacklo_epi8(V01, Zero), _mm_unpacklo_epi8(V11, Zero), W);
    const __m128i Hi = SampleHalf(_mm_unpackhi_epi8(V00, Zero), _mm_unpackhi_epi8(V10, Zero),
                                  _mm_unpackhi_epi8(V01, Zero), _mm_unpackhi_epi8(V11, Zero), W);
    return _mm_packus_epi16(Lo, Hi);
}

inline __m128i Sample8(const uint8_t* Row0, const uint8_t* Row1, const TWeights& W, __m128i Zero) {
    const __m128i Lo =
        SampleHalf(_mm_unpacklo_epi8(Load8(Row0), Zero), _mm_unpacklo_epi8(Load8(Row0 + 3), Zero),
                   _mm_unpacklo_epi8(Load8(Row1), Zero), _mm_unpacklo_epi8(Load8(Row1 + 3), Zero), W);
    return _mm_packus_epi16(Lo, Zero);
}

template <TMode Mode, TBlender Blender>
void RealPackedBlock(const TRealBlock& B, const TBlendArgs& Args, int GroupBytes) {
    const TLanes L(Args);
    const TWeights W(B);
    const int32_t RowBytes = B.Width * 3;
    const int32_t GroupEnd = RowBytes - RowBytes % GroupBytes;
    for (int32_t Row = 0; Row < B.Height; ++Row) {
        uint8_t* D = B.Dest + Row * B.DestStride;
        const uint8_t* S0 = B.Src + Row * B.SrcStride;
        const uint8_t* S1 = S0 + B.SrcStride;
        const uint8_t* P0 = B.Alpha + Row * B.AlphaStride;
        const uint8_t* P1 = P0 + B.AlphaStride;
        int32_t K = 0;
        int Phase = 0;
        for (; K + 16 <= GroupEnd; K += 16, Phase = Phase == 2 ? 0 : Phase + 1) {
            const __m128i A0 = Sample16(P0 + K, P1 + K, W, L.Zero);
            const __m128i V = Sample16(S0 + K, S1 + K, W, L.Zero);
            Store16(D + K, Rule<Mode, Blender>(Load16(D + K), V, A0, L, Phase));
        }
        if (K < GroupEnd) {
            const __m128i A0 = Sample8(P0 + K, P1 + K, W, L.Zero);
            const __m128i V = Sample8(S0 + K, S1 + K, W, L.Zero);
            Store8(D + K, Rule<Mode, Blender>(Load8(D + K), V, A0, L, Phase));
            K += 8;
        }
        for (; K < RowBytes; ++K) {
            if (P0[K] == 0) {
                continue;
            }
            const uint32_t A0 = Sample(B, P0[K], P0[K + 3], P1[K], P1[K + 3]);
            const uint32_t V = Sample(B, S0[K], S0[K + 3], S1[K], S1[K + 3]);
            D[K] = PackedRealByte<Mode, Blender>(D[K], V, A0, Args.Tint[K % 3], Args);
        }
    }
}

} // namespace

void sse2::BlendPacked(const TBlock& Block, const TBlendArgs& Args) {
    Dispatch(Args, [&]<TMode M, TBlender L>() { PackedBlock<M, L>(Block, Args); });
}

void BlendRealPacked(const TRealBlock& Block, const TBlendArgs& Args, int GroupBytes) {
    Dispatch(Args, [&]<TMode M, TBlender L>() { RealPackedBlock<M, L>(Block, Args, GroupBytes); });
}

void sse2::MixColor(uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height,
                    const uint8_t Color[3], uint8_t Alpha) {
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Keep = _mm_set1_epi16(static_cast<short>(255 - Alpha));
    __m128i Part[3][2];
    for (int Phase = 0; Phase < 3; ++Phase) {
        alignas(16) uint16_t Values[16];
        for (int J = 0; J < 16; ++J) {
            Values[J] = static_cast<uint16_t>(Color[(Phase * 16 + J) % 3] * Alpha);
        }
        Part[Phase][0] = _mm_load_si128(reinterpret_cast<const __m128i*>(Values));
        Part[Phase][1] = _mm_load_si128(reinterpret_cast<const __m128i*>(Values + 8));
    }
    const int32_t RowBytes = Width * 3;
    for (int32_t Row = 0; Row < Height; ++Row) {
        uint8_t* D = Dest + Row * DestStride;
        int32_t K = 0;
        int Phase = 0;
        for (; K + 16 <= RowBytes; K += 16, Phase = Phase == 2 ? 0 : Phase + 1) {
            const __m128i Dv = Load16(D + K);
            const __m128i Lo = _mm_srli_epi16(
                _mm_add_epi16(Part[Phase][0], _mm_mullo_epi16(_mm_unpacklo_epi8(Dv, Zero), Keep)), 8);
            const __m128i Hi = _mm_srli_epi16(
                _mm_add_epi16(Part[Phase][1], _mm_mullo_epi16(_mm_unpackhi_epi8(Dv, Zero), Keep)), 8);
            Store16(D + K, _mm_packus_epi16(Lo, Hi));
        }
        for (; K < RowBytes; ++K) {
            D[K] = static_cast<uint8_t>(Mix(D[K], Color[K % 3], Alpha));
        }
    }
}

#else // no vector unit: the reference versions serve

void BlendRealPacked(const TRealBlock& Block, const TBlendArgs& Args, int GroupBytes) {
    BlendRealPackedReference(Block, Args, GroupBytes);
}

#endif

#if !defined(__SSE2__)
namespace {

void MixColorPlain(uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height, const uint8_t Color[3],
                   uint8_t Alpha) {
    for (int32_t Row = 0; Row < Height; ++Row) {
        uint8_t* D = Dest + Row * DestStride;
        for (int32_t K = 0; K < Width * 3; ++K) {
            D[K] = static_cast<uint8_t>(Mix(D[K], Color[K % 3], Alpha));
        }
    }
}

} // namespace
#endif

bool CanUse(TVectorUnit Unit) {
    switch (Unit) {
    case TVectorUnit::SSE2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case TVectorUnit::AVX2:
#if ZOR_BLEND_AVX2
    {
        static const bool Present = __builtin_cpu_supports("avx2");
        return Present;
    }
#else
        return false;
#endif
    }
    return false;
}

void BlendPackedWith(TVectorUnit Unit, const TBlock& Block, const TBlendArgs& Args) {
#if ZOR_BLEND_AVX2
    if (Unit == TVectorUnit::AVX2 && CanUse(TVectorUnit::AVX2)) {
        avx2::BlendPacked(Block, Args);
        return;
    }
#endif
#if defined(__SSE2__)
    sse2::BlendPacked(Block, Args);
#else
    BlendPackedReference(Block, Args);
#endif
}

void MixColorWith(TVectorUnit Unit, uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height,
                  const uint8_t Color[3], uint8_t Alpha) {
#if ZOR_BLEND_AVX2
    if (Unit == TVectorUnit::AVX2 && CanUse(TVectorUnit::AVX2)) {
        avx2::MixColor(Dest, DestStride, Width, Height, Color, Alpha);
        return;
    }
#endif
#if defined(__SSE2__)
    sse2::MixColor(Dest, DestStride, Width, Height, Color, Alpha);
#else
    MixColorPlain(Dest, DestStride, Width, Height, Color, Alpha);
#endif
}

void BlendPacked(const TBlock& Block, const TBlendArgs& Args) {
    BlendPackedWith(TVectorUnit::AVX2, Block, Args);
}

void MixColor(uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height, const uint8_t Color[3],
              uint8_t Alpha) {
    MixColorWith(TVectorUnit::AVX2, Dest, DestStride, Width, Height, Color, Alpha);
}

} // namespace zor_blend
