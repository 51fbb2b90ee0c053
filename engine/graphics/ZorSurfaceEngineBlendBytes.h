#pragma once
#include "engine/graphics/ZorSurfaceEngineBlend.h"

#include <cstdint>

// The byte rules of the blending loops, shared by their reference and vector versions.
// All values are bytes; every division by 256 drops the low eight bits.
namespace zor_blend::bytes {

// floor((S x a + D x (255 - a)) / 256)
inline uint32_t Mix(uint32_t D, uint32_t S, uint32_t A) {
    return (S * A + D * (255 - A)) >> 8;
}

// floor(S x a / 256) + floor(D x (255 - a) / 256)
inline uint32_t SplitMix(uint32_t D, uint32_t S, uint32_t A) {
    return ((S * A) >> 8) + ((D * (255 - A)) >> 8);
}

// D + floor((S - D) x a / 256), the floor going toward minus infinity; the same value as
// floor((S x a + D x (256 - a)) / 256), which stays unsigned.
inline uint32_t Step(uint32_t D, uint32_t S, uint32_t A) {
    return (S * A + D * (256 - A)) >> 8;
}

// min(255, D + floor(S x a / 256))
inline uint32_t AddSat(uint32_t D, uint32_t S, uint32_t A) {
    const uint32_t Sum = D + ((S * A) >> 8);
    return Sum > 255 ? 255 : Sum;
}

// One byte of the packed form of a whole-pixel blit: its own source byte S, destination
// byte D, alpha byte P and tint component C.
template <TMode Mode, TBlender Blender>
inline uint8_t PackedByte(uint32_t D, uint32_t S, uint32_t P, uint32_t C, const TBlendArgs& Args) {
    const uint32_t A = Blender == TBlender::Opaque ? P : (P * Args.Alpha) >> 8;
    if constexpr (Blender == TBlender::Tint) {
        S = Step(S, C, Args.TintAmount);
    }
    if constexpr (Mode == TMode::Mix) {
        return static_cast<uint8_t>(Step(D, S, A));
    } else {
        return static_cast<uint8_t>(AddSat(D, S, A));
    }
}

// One byte of the packed form of a fractional blit, from the sampled colour Cv and
// alpha A0 at the same position.
template <TMode Mode, TBlender Blender>
inline uint8_t PackedRealByte(uint32_t D, uint32_t Cv, uint32_t A0, uint32_t C, const TBlendArgs& Args) {
    const uint32_t A = Blender == TBlender::Opaque ? A0 : (A0 * Args.Alpha) >> 8;
    if constexpr (Blender == TBlender::Tint) {
        Cv = Step(Cv, C, Args.TintAmount);
    }
    if constexpr (Mode == TMode::Mix) {
        return static_cast<uint8_t>(Step(D, Cv, A));
    } else {
        return static_cast<uint8_t>(AddSat(D, Cv, A));
    }
}

// The weighted sum of the four neighbours of a fractional blit, divided by 256.
inline uint32_t Sample(const TRealBlock& B, uint32_t V00, uint32_t V10, uint32_t V01, uint32_t V11) {
    return (B.W00 * V00 + B.W10 * V10 + B.W01 * V01 + B.W11 * V11) >> 8;
}

// Calls Body.template operator()<Mode, Blender>() for the blender the arguments name,
// so that each inner loop is compiled for one blender without tests inside it.
template <typename TBody> void Dispatch(const TBlendArgs& Args, TBody&& Body) {
    const bool Mix = Args.Mode == TMode::Mix;
    switch (Args.Blender) {
    case TBlender::Opaque:
        Mix ? Body.template operator()<TMode::Mix, TBlender::Opaque>()
            : Body.template operator()<TMode::Add, TBlender::Opaque>();
        break;
    case TBlender::Alpha:
        Mix ? Body.template operator()<TMode::Mix, TBlender::Alpha>()
            : Body.template operator()<TMode::Add, TBlender::Alpha>();
        break;
    case TBlender::Tint:
        Mix ? Body.template operator()<TMode::Mix, TBlender::Tint>()
            : Body.template operator()<TMode::Add, TBlender::Tint>();
        break;
    }
}

} // namespace zor_blend::bytes
