/*
 * Blends rows of three-byte pixels onto a destination that is both read and overwritten, in four
 * loops: whole-pixel or fractional, each per pixel or packed. The public functions at the end hand
 * their block to Dispatch, which picks the instantiation for the mode and blender, so the choice
 * is made once per call. The per-pixel loops take one alpha for all three channels of a pixel,
 * while the packed loops treat a row as a run of bytes, each with its own alpha. The two forms
 * round differently, so their results are not interchangeable byte for byte.
 */
#include "engine/graphics/ZorSurfaceEngineBlend.h"
#include "engine/graphics/ZorSurfaceEngineBlendBytes.h"

// Plain versions of the blending loops: the per-pixel form, which the engine runs on
// processors without the packed instructions, and the reference of the packed form,
// against which its vector version is checked.

namespace zor_blend {

using namespace bytes;

namespace {

// ---- Whole-pixel, per pixel ---------------------------------------------------------------

template <TMode Mode, TBlender Blender> void PerPixelBlock(const TBlock& B, const TBlendArgs& Args) {
    const uint32_t GlobalAlpha = Args.Alpha;
    // The tint weights sum to 255 here but to 256 in the packed form, so a TintAmount of 0 still
    // turns a source byte of 200 into 199 here and leaves it at 200 there.
    const uint32_t TintKeep = 255u - Args.TintAmount;
    const uint32_t TintPart[3] = {Args.Tint[0] * uint32_t{Args.TintAmount},
                                  Args.Tint[1] * uint32_t{Args.TintAmount},
                                  Args.Tint[2] * uint32_t{Args.TintAmount}};
    for (int32_t Row = 0; Row < B.Height; ++Row) {
        uint8_t* D = B.Dest + Row * B.DestStride;
        const uint8_t* S = B.Src + Row * B.SrcStride;
        const uint8_t* P = B.Alpha + Row * B.AlphaStride;
        for (int32_t I = 0; I < B.Width; ++I, D += 3, S += 3, P += 3) {
            const uint32_t Pa = P[0];
            if constexpr (Blender == TBlender::Opaque) {
                // Needed for the result, not only for speed: SplitMix at alpha 0 would turn a
                // destination byte of 200 into 200 x 255 / 256 = 199.
                if (Pa == 0) {
                    continue;
                }
                if constexpr (Mode == TMode::Mix) {
                    // A plain copy keeps the source exact, where SplitMix at 255 would store 199
                    // for 200.
                    if (Pa == 255) {
                        D[0] = S[0];
                        D[1] = S[1];
                        D[2] = S[2];
                        continue;
                    }
                    // Each product is floored on its own: 255 over 255 at alpha 128 gives 127 +
                    // 126 = 253, where Mix would give 254.
                    for (int C = 0; C < 3; ++C) {
                        D[C] = static_cast<uint8_t>(SplitMix(D[C], S[C], Pa));
                    }
                } else {
                    for (int C = 0; C < 3; ++C) {
                        D[C] = static_cast<uint8_t>(AddSat(D[C], S[C], Pa));
                    }
                }
            } else if constexpr (Blender == TBlender::Alpha) {
                const uint32_t A = (Pa * GlobalAlpha) >> 8;
                // Mix tests the alpha before scaling, Add the one after. With Pa 1 and GlobalAlpha
                // 128, A is 0, yet Mix still writes the pixel and 200 becomes 199.
                if (Mode == TMode::Mix ? Pa == 0 : A == 0) {
                    continue;
                }
                for (int C = 0; C < 3; ++C) {
                    D[C] = static_cast<uint8_t>(Mode == TMode::Mix ? SplitMix(D[C], S[C], A)
                                                                   : AddSat(D[C], S[C], A));
                }
            } else {
                const uint32_t A = (Pa * GlobalAlpha) >> 8;
                // With a tint both modes test the scaled alpha, so a pixel whose A falls to 0
                // stays untouched.
                if (A == 0) {
                    continue;
                }
                for (int C = 0; C < 3; ++C) {
                    // The tint is applied before the blend: source 100, tint 200 and amount 128
                    // give (25600 + 12700) / 256 = 149.
                    const uint32_t T = (TintPart[C] + S[C] * TintKeep) >> 8;
                    D[C] = static_cast<uint8_t>(Mode == TMode::Mix ? Mix(D[C], T, A) : AddSat(D[C], T, A));
                }
            }
        }
    }
}

// ---- Whole-pixel, packed ------------------------------------------------------------------

template <TMode Mode, TBlender Blender> void PackedBlock(const TBlock& B, const TBlendArgs& Args) {
    const int32_t RowBytes = B.Width * 3;
    // A width of 5 makes 15 bytes: one group of 8, then 7 single bytes. Groups may split a pixel,
    // so the channel is found from the byte's offset modulo 3.
    const int32_t GroupEnd = RowBytes - RowBytes % 8;
    for (int32_t Row = 0; Row < B.Height; ++Row) {
        uint8_t* D = B.Dest + Row * B.DestStride;
        const uint8_t* S = B.Src + Row * B.SrcStride;
        const uint8_t* P = B.Alpha + Row * B.AlphaStride;
        int32_t K = 0;
        for (; K < GroupEnd; K += 8) {
            bool AllZero = true;
            bool AllOpaque = true;
            for (int J = 0; J < 8; ++J) {
                AllZero = AllZero && P[K + J] == 0;
                AllOpaque = AllOpaque && P[K + J] == 255;
            }
            // This skip only saves work, since Step at alpha 0 returns the destination unchanged;
            // the single bytes below therefore need no such test.
            if (AllZero) {
                continue;
            }
            // This makes group boundaries visible in the output: in Mix over 0, a source of 200 at
            // alpha 255 stays 200 in a fully opaque group, but becomes 199 in a mixed group or
            // among the trailing bytes.
            if (Blender == TBlender::Opaque && AllOpaque) {
                for (int J = 0; J < 8; ++J) {
                    const uint32_t Sum = uint32_t{D[K + J]} + S[K + J];
                    D[K + J] = Mode == TMode::Mix ? S[K + J] : static_cast<uint8_t>(Sum > 255 ? 255 : Sum);
                }
                continue;
            }
            for (int J = 0; J < 8; ++J) {
                D[K + J] =
                    PackedByte<Mode, Blender>(D[K + J], S[K + J], P[K + J], Args.Tint[(K + J) % 3], Args);
            }
        }
        for (; K < RowBytes; ++K) {
            D[K] = PackedByte<Mode, Blender>(D[K], S[K], P[K], Args.Tint[K % 3], Args);
        }
    }
}

// ---- Fractional, per pixel ----------------------------------------------------------------

template <TMode Mode, TBlender Blender> void RealPerPixelBlock(const TRealBlock& B, const TBlendArgs& Args) {
    const uint32_t GlobalAlpha = Args.Alpha;
    const uint32_t TintKeep = 255u - Args.TintAmount;
    const uint32_t TintPart[3] = {Args.Tint[0] * uint32_t{Args.TintAmount},
                                  Args.Tint[1] * uint32_t{Args.TintAmount},
                                  Args.Tint[2] * uint32_t{Args.TintAmount}};
    for (int32_t Row = 0; Row < B.Height; ++Row) {
        uint8_t* D = B.Dest + Row * B.DestStride;
        const uint8_t* S0 = B.Src + Row * B.SrcStride;
        // Sampling reads one row below and one pixel to the right, so source and alpha must be
        // readable for Height + 1 rows of Width + 1 pixels.
        const uint8_t* S1 = S0 + B.SrcStride;
        const uint8_t* P0 = B.Alpha + Row * B.AlphaStride;
        const uint8_t* P1 = P0 + B.AlphaStride;
        for (int32_t I = 0; I < B.Width; ++I, D += 3, S0 += 3, S1 += 3, P0 += 3, P1 += 3) {
            const uint32_t A0 = Sample(B, P0[0], P0[3], P1[0], P1[3]);
            // The test is on the sampled alpha before scaling; if scaling then brings A to 0, Mix
            // still runs and can lower a byte by one.
            if (A0 == 0) {
                continue;
            }
            const uint32_t A = Blender == TBlender::Opaque ? A0 : (A0 * GlobalAlpha) >> 8;
            for (int C = 0; C < 3; ++C) {
                uint32_t V = Sample(B, S0[C], S0[C + 3], S1[C], S1[C + 3]);
                if constexpr (Blender == TBlender::Tint) {
                    V = (TintPart[C] + V * TintKeep) >> 8;
                }
                D[C] = static_cast<uint8_t>(Mode == TMode::Mix ? Mix(D[C], V, A) : AddSat(D[C], V, A));
            }
        }
    }
}

// ---- Fractional, packed -------------------------------------------------------------------

template <TMode Mode, TBlender Blender>
void RealPackedBlock(const TRealBlock& B, const TBlendArgs& Args, int GroupBytes) {
    const int32_t RowBytes = B.Width * 3;
    // The group size decides which bytes get the transparency test below: 30 bytes leave 6
    // trailing with groups of 8, but 14 with groups of 16. A byte with alpha 0 beside an opaque
    // neighbour can be blended inside a group, yet is left alone after it.
    const int32_t GroupEnd = RowBytes - RowBytes % GroupBytes;
    for (int32_t Row = 0; Row < B.Height; ++Row) {
        uint8_t* D = B.Dest + Row * B.DestStride;
        const uint8_t* S0 = B.Src + Row * B.SrcStride;
        const uint8_t* S1 = S0 + B.SrcStride;
        const uint8_t* P0 = B.Alpha + Row * B.AlphaStride;
        const uint8_t* P1 = P0 + B.AlphaStride;
        for (int32_t K = 0; K < RowBytes; ++K) {
            // The bytes after the last whole group are passed over where their own
            // source pixel is transparent.
            if (K >= GroupEnd && P0[K] == 0) {
                continue;
            }
            // An offset of 3 bytes reaches the same channel of the next pixel.
            const uint32_t A0 = Sample(B, P0[K], P0[K + 3], P1[K], P1[K + 3]);
            const uint32_t V = Sample(B, S0[K], S0[K + 3], S1[K], S1[K + 3]);
            D[K] = PackedRealByte<Mode, Blender>(D[K], V, A0, Args.Tint[K % 3], Args);
        }
    }
}

} // namespace

void BlendPerPixel(const TBlock& Block, const TBlendArgs& Args) {
    Dispatch(Args, [&]<TMode M, TBlender L>() { PerPixelBlock<M, L>(Block, Args); });
}

// Groups restart at each row's first byte, so cutting a blit into narrower blocks can change its
// opaque bytes.
void BlendPackedReference(const TBlock& Block, const TBlendArgs& Args) {
    Dispatch(Args, [&]<TMode M, TBlender L>() { PackedBlock<M, L>(Block, Args); });
}

void BlendRealPerPixel(const TRealBlock& Block, const TBlendArgs& Args) {
    Dispatch(Args, [&]<TMode M, TBlender L>() { RealPerPixelBlock<M, L>(Block, Args); });
}

// GroupBytes must not be zero, as it divides the row length, and must equal the vector version's
// for the two outputs to be comparable.
void BlendRealPackedReference(const TRealBlock& Block, const TBlendArgs& Args, int GroupBytes) {
    Dispatch(Args, [&]<TMode M, TBlender L>() { RealPackedBlock<M, L>(Block, Args, GroupBytes); });
}

} // namespace zor_blend
