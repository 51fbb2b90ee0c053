#pragma once
#include <cstddef>
#include <cstdint>

// The pixel loops behind the surface engine's blits, on blocks that are already clipped.
// Each loop exists in a per-pixel form and in a packed form that works on groups of eight
// (or sixteen) bytes of a row; the two differ in the lowest bits. The packed form has a
// plain reference version and a vector version that gives the same bytes.
namespace zor_blend {

// How a source byte meets the destination byte.
enum class TMode : uint8_t {
    Mix, // alpha blending
    Add, // saturating addition
};

// Which blender a call uses: tint when TintAmount is not 0, else opaque when Alpha is 255,
// else alpha.
enum class TBlender : uint8_t { Opaque, Alpha, Tint };

struct TBlendArgs {
    TMode Mode = TMode::Mix;
    TBlender Blender = TBlender::Opaque;
    uint8_t Alpha = 255;
    uint8_t TintAmount = 0;
    uint8_t Tint[3] = {0, 0, 0}; // the tint colour's R, G, B
};

// A clipped whole-pixel block: Width x Height pixels; each pointer at the block's first
// pixel, each stride in bytes from one row to the next. An alpha stride of 0 repeats one
// row (a source without alpha plane reads a row of 255).
struct TBlock {
    uint8_t* Dest = nullptr;
    ptrdiff_t DestStride = 0;
    const uint8_t* Src = nullptr;
    ptrdiff_t SrcStride = 0;
    const uint8_t* Alpha = nullptr;
    ptrdiff_t AlphaStride = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// A clipped fractional block: Width x Height destination pixels; Src and Alpha point at
// source pixel (u, v) of the first destination pixel, whose neighbours (u + 1, v),
// (u, v + 1) and (u + 1, v + 1) lie one pixel right and one stride down.
struct TRealBlock {
    uint8_t* Dest = nullptr;
    ptrdiff_t DestStride = 0;
    const uint8_t* Src = nullptr;
    ptrdiff_t SrcStride = 0;
    const uint8_t* Alpha = nullptr;
    ptrdiff_t AlphaStride = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // Weights of (u, v), (u + 1, v), (u, v + 1) and (u + 1, v + 1); their sum is at most 255.
    uint8_t W00 = 0;
    uint8_t W10 = 0;
    uint8_t W01 = 0;
    uint8_t W11 = 0;
};

// Whole-pixel blits.
void BlendPerPixel(const TBlock& Block, const TBlendArgs& Args);
void BlendPackedReference(const TBlock& Block, const TBlendArgs& Args);
void BlendPacked(const TBlock& Block, const TBlendArgs& Args); // the vector version where there is one

// Fractional blits; GroupBytes is 8 or 16.
void BlendRealPerPixel(const TRealBlock& Block, const TBlendArgs& Args);
void BlendRealPackedReference(const TRealBlock& Block, const TBlendArgs& Args, int GroupBytes);
void BlendRealPacked(const TRealBlock& Block, const TBlendArgs& Args, int GroupBytes);

// The vector versions behind BlendPacked and MixColor, which take the best one the
// processor has; tests compare each with the reference. A unit the processor lacks falls
// back to the next one below.
enum class TVectorUnit : uint8_t { SSE2, AVX2 };
bool CanUse(TVectorUnit Unit);
void BlendPackedWith(TVectorUnit Unit, const TBlock& Block, const TBlendArgs& Args);
void MixColorWith(TVectorUnit Unit, uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height,
                  const uint8_t Color[3], uint8_t Alpha);

#if defined(__SSE2__)
namespace sse2 {
void BlendPacked(const TBlock& Block, const TBlendArgs& Args);
void MixColor(uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height, const uint8_t Color[3],
              uint8_t Alpha);
} // namespace sse2
#endif

// 32-byte loops for processors with AVX2, built into the program on x86-64 and taken
// only where the processor reports the unit.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define ZOR_BLEND_AVX2 1
namespace avx2 {
void BlendPacked(const TBlock& Block, const TBlendArgs& Args);
void MixColor(uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height, const uint8_t Color[3],
              uint8_t Alpha);
} // namespace avx2
#else
#define ZOR_BLEND_AVX2 0
#endif

// Colour := floor((Color x Alpha + D x (255 - Alpha)) / 256) over Width x Height pixels.
void MixColor(uint8_t* Dest, ptrdiff_t DestStride, int32_t Width, int32_t Height, const uint8_t Color[3],
              uint8_t Alpha);

} // namespace zor_blend
