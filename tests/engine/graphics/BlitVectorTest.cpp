/*
 * Checks that two ways of computing the same blend agree byte for byte. Each round draws planes,
 * arguments and sizes from a seeded generator, works out the expected destination by a reference
 * routine or a formula, runs the tested routine on an equal destination, and compares the entire
 * buffers. Row padding is part of that comparison, so a write outside the block fails just as a
 * wrong byte does. The fixed seeds repeat the same rounds on every run, which makes the order of
 * the Rng calls part of the test data: one more call changes all the blocks after it.
 */
#include "engine/graphics/ZorSurfaceEngineBlend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The vector version of the packed loops against their plain reference, on random blocks:
// many widths (so every count of left-over bytes), strides with offsets, alpha planes with
// runs of 0 and 255 (so whole groups of either) and triples that differ, every blender.

namespace {

using namespace zor_blend;

// Three planes sharing one layout: each row starts Stride bytes after the one before it, and
// Stride is larger than Width * 3.
struct TPlanes {
    int32_t Width = 0;
    int32_t Height = 0;
    ptrdiff_t Stride = 0;
    std::vector<uint8_t> Dest, Src, Alpha;
};

// Style sets the mixture. 0 gives any byte, 1 gives 0 or 255 with equal odds, and the remaining
// style gives an arbitrary byte one time in eight and otherwise 255 twice as often as 0.
uint8_t AlphaValue(std::mt19937& Rng, int Style) {
    switch (Style) {
    case 0:
        return static_cast<uint8_t>(Rng());
    case 1:
        return Rng() % 2 ? 255 : 0;
    default:
        return Rng() % 8 == 0 ? static_cast<uint8_t>(Rng()) : (Rng() % 3 ? 255 : 0);
    }
}

// Planes large enough for Width + 1 pixels per row and Height + 1 rows (the fractional
// loops read one pixel right and one row down), with a random padding per row.
TPlanes RandomPlanes(std::mt19937& Rng, int32_t Width, int32_t Height) {
    TPlanes P;
    P.Width = Width;
    P.Height = Height;
    // A width of 5 gives a stride of 18 to 24 bytes. When the padding is no multiple of 3, the
    // alpha triples, which are laid over the whole buffer, straddle pixel borders in later rows.
    P.Stride = static_cast<ptrdiff_t>(Width + 1) * 3 + static_cast<ptrdiff_t>(Rng() % 7);
    // The 16 spare bytes cover the start offset of up to 6 that the tests add: the furthest
    // fractional read ends at most 6 bytes past the last row.
    const size_t Bytes = static_cast<size_t>(P.Stride) * static_cast<size_t>(Height + 1) + 16;
    P.Dest.resize(Bytes);
    P.Src.resize(Bytes);
    P.Alpha.resize(Bytes);
    for (size_t I = 0; I < Bytes; ++I) {
        P.Dest[I] = static_cast<uint8_t>(Rng());
        P.Src[I] = static_cast<uint8_t>(Rng());
    }
    // Runs of one alpha per pixel, now and then a triple that differs.
    const int Style = static_cast<int>(Rng() % 3);
    uint8_t Current = AlphaValue(Rng, Style);
    for (size_t I = 0; I + 3 <= Bytes; I += 3) {
        // A new draw one time in five makes a run last five triples on average, or longer when the
        // same value comes up again.
        if (Rng() % 5 == 0) {
            Current = AlphaValue(Rng, Style);
        }
        P.Alpha[I] = P.Alpha[I + 1] = P.Alpha[I + 2] = Current;
        if (Rng() % 50 == 0) {
            P.Alpha[I + 1] = static_cast<uint8_t>(Rng());
        }
    }
    return P;
}

TBlendArgs RandomArgs(std::mt19937& Rng) {
    TBlendArgs Args;
    Args.Mode = Rng() % 2 ? TMode::Mix : TMode::Add;
    Args.Blender = static_cast<TBlender>(Rng() % 3);
    // 1 + Rng() % 255 spans 1 to 255, so an alpha of 0 does not occur here. Opaque is pinned to
    // 255, and the tint amount is 0 for a blender other than Tint.
    Args.Alpha = Args.Blender == TBlender::Opaque ? 255 : static_cast<uint8_t>(1 + Rng() % 255);
    Args.TintAmount = Args.Blender == TBlender::Tint ? static_cast<uint8_t>(1 + Rng() % 255) : 0;
    for (uint8_t& C : Args.Tint) {
        C = static_cast<uint8_t>(Rng());
    }
    return Args;
}

// The uint8_t fields go through std::to_string as integers, so they print as numbers and not as
// characters. Offset is in bytes.
std::string Describe(const TBlendArgs& Args, const TPlanes& P, int Offset) {
    return "mode " + std::to_string(static_cast<int>(Args.Mode)) + " blender " +
           std::to_string(static_cast<int>(Args.Blender)) + " alpha " + std::to_string(Args.Alpha) +
           " tint " + std::to_string(Args.TintAmount) + " size " + std::to_string(P.Width) + "x" +
           std::to_string(P.Height) + " offset " + std::to_string(Offset);
}

// The vector units this processor can run; the widths reach past the 32-pixel chunks of
// the widest loops.
std::vector<TVectorUnit> Units() {
    // If neither unit can be used the list stays empty, and the tests looping over it run no
    // rounds.
    std::vector<TVectorUnit> Result;
    for (TVectorUnit Unit : {TVectorUnit::SSE2, TVectorUnit::AVX2}) {
        if (CanUse(Unit)) {
            Result.push_back(Unit);
        }
    }
    return Result;
}

const char* UnitName(TVectorUnit Unit) {
    return Unit == TVectorUnit::SSE2 ? "SSE2" : "AVX2";
}

TEST(BlitVector, PackedWholePixelLoopGivesTheReferenceBytes) {
    for (TVectorUnit Unit : Units()) {
        SCOPED_TRACE(UnitName(Unit));
        // Seeding inside the loop gives every unit the same sequence of blocks.
        std::mt19937 Rng(20240611);
        for (int Round = 0; Round < 3000; ++Round) {
            const int32_t Width = 1 + static_cast<int32_t>(Rng() % 140);
            const int32_t Height = 1 + static_cast<int32_t>(Rng() % 4);
            TPlanes P = RandomPlanes(Rng, Width, Height);
            const TBlendArgs Args = RandomArgs(Rng);
            const int Offset = static_cast<int>(Rng() % 3) * 3;
            // One round in eight uses an alpha stride of 0, so that all rows of the block read the
            // first alpha row again.
            const bool RepeatedAlphaRow = Rng() % 8 == 0;
            std::vector<uint8_t> Expected = P.Dest;
            std::vector<uint8_t> Got = P.Dest;
            auto MakeBlock = [&](std::vector<uint8_t>& Dest) {
                TBlock B;
                B.Dest = Dest.data() + Offset;
                B.DestStride = P.Stride;
                B.Src = P.Src.data() + Offset;
                B.SrcStride = P.Stride;
                B.Alpha = P.Alpha.data() + Offset;
                B.AlphaStride = RepeatedAlphaRow ? 0 : P.Stride;
                B.Width = Width;
                B.Height = Height;
                return B;
            };
            BlendPackedReference(MakeBlock(Expected), Args);
            BlendPackedWith(Unit, MakeBlock(Got), Args);
            ASSERT_EQ(Got, Expected) << Describe(Args, P, Offset);
        }
    }
}

TEST(BlitVector, PackedFractionalLoopGivesTheReferenceBytes) {
    std::mt19937 Rng(777);
    for (int Round = 0; Round < 3000; ++Round) {
        const int32_t Width = 1 + static_cast<int32_t>(Rng() % 70);
        const int32_t Height = 1 + static_cast<int32_t>(Rng() % 4);
        TPlanes P = RandomPlanes(Rng, Width, Height);
        const TBlendArgs Args = RandomArgs(Rng);
        const int Offset = static_cast<int>(Rng() % 3) * 3;
        // BlendRealPacked takes no vector unit, so there is no loop over Units() here. The group
        // size varies instead, and both routines must get the same one.
        const int GroupBytes = Rng() % 2 ? 8 : 16;
        const double F = (Rng() % 1000) / 1000.0;
        const double G = (Rng() % 1000) / 1000.0;
        std::vector<uint8_t> Expected = P.Dest;
        std::vector<uint8_t> Got = P.Dest;
        auto MakeBlock = [&](std::vector<uint8_t>& Dest) {
            TRealBlock B;
            B.Dest = Dest.data() + Offset;
            B.DestStride = P.Stride;
            B.Src = P.Src.data() + Offset;
            B.SrcStride = P.Stride;
            B.Alpha = P.Alpha.data() + Offset;
            B.AlphaStride = P.Stride;
            B.Width = Width;
            B.Height = Height;
            // The four weights are truncated, so their sum may fall short of 255: F = G = 0.5
            // gives 63 four times, 252 in all, while F = G = 0 gives 255 for W11 and 0 for the
            // others.
            B.W00 = static_cast<uint8_t>(255.0 * F * G);
            B.W10 = static_cast<uint8_t>(255.0 * (1 - F) * G);
            B.W01 = static_cast<uint8_t>(255.0 * F * (1 - G));
            B.W11 = static_cast<uint8_t>(255.0 * (1 - F) * (1 - G));
            return B;
        };
        BlendRealPackedReference(MakeBlock(Expected), Args, GroupBytes);
        BlendRealPacked(MakeBlock(Got), Args, GroupBytes);
        ASSERT_EQ(Got, Expected) << Describe(Args, P, Offset) << " groups of " << GroupBytes << " f " << F
                                 << " g " << G;
    }
}

TEST(BlitVector, ColourMixMatchesItsFormula) {
    for (TVectorUnit Unit : Units()) {
        SCOPED_TRACE(UnitName(Unit));
        std::mt19937 Rng(31337);
        for (int Round = 0; Round < 500; ++Round) {
            const int32_t Width = 1 + static_cast<int32_t>(Rng() % 140);
            const int32_t Height = 1 + static_cast<int32_t>(Rng() % 4);
            TPlanes P = RandomPlanes(Rng, Width, Height);
            const uint8_t Color[3] = {static_cast<uint8_t>(Rng()), static_cast<uint8_t>(Rng()),
                                      static_cast<uint8_t>(Rng())};
            const uint8_t Alpha = static_cast<uint8_t>(Rng());
            // The copy must be taken before MixColorWith, which writes into P.Dest itself.
            std::vector<uint8_t> Expected = P.Dest;
            for (int32_t Row = 0; Row < Height; ++Row) {
                for (int32_t K = 0; K < Width * 3; ++K) {
                    uint8_t& D = Expected[static_cast<size_t>(Row * P.Stride + K)];
                    // Colour 200 at alpha 128 over 100 gives (25600 + 12700) >> 8 = 149. The shift
                    // divides by 256 and not 255, so 255 over 255 comes out as 254. K restarts
                    // with each row, which keeps the channels in step whatever the padding.
                    D = static_cast<uint8_t>((Color[K % 3] * Alpha + D * (255 - Alpha)) >> 8);
                }
            }
            MixColorWith(Unit, P.Dest.data(), P.Stride, Width, Height, Color, Alpha);
            ASSERT_EQ(P.Dest, Expected) << "size " << Width << "x" << Height << " alpha " << int{Alpha};
        }
    }
}

} // namespace
