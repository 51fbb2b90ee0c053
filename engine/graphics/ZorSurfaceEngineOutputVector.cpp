/*
 * Carries a conversion request from the caller down to a loop and holds the arithmetic the other
 * loops must match. Convert asks BestUnit once per program run, ConvertWith turns the unit into a
 * call of that unit's own Convert, and that one comes back to ConvertBySteps with its table of
 * loops. ConvertBySteps covers the whole steps and passes the remaining columns down the chain,
 * from AVX2 to SSSE3 to ConvertPlain. The mask builders serve the vector loops, which call them
 * once before their rows. Apart from the cached processor answers, nothing is kept between calls.
 */
#include "engine/graphics/ZorSurfaceEngineBlend.h"
#include "engine/graphics/ZorSurfaceEngineOutput.h"

#include <cstring>

// The plain conversion loop, the shuffle masks the vector loops share, and the choice of
// the loop by the processor's units.

namespace zor_output {

namespace {

// Every pixel of the rows through MakePixel, which gives the screen pixel (a uint16_t or a
// uint32_t) of the 3 bytes at its argument.
template <typename TMakePixel> void PlainRows(const TRows& Rows, TMakePixel MakePixel) {
    // The sizes in locals: a store through a byte pointer could otherwise change them.
    const int32_t Width = Rows.Width;
    const int32_t Height = Rows.Height;
    for (int32_t Row = 0; Row < Height; ++Row) {
        const uint8_t* From = Rows.Src + Row * Rows.SrcStride;
        uint8_t* To = Rows.Dest + Row * Rows.DestStride;
        for (int32_t Column = 0; Column < Width; ++Column, From += 3) {
            const auto Pixel = MakePixel(From);
            // The copy puts no alignment demand on the destination and stores the pixel in the
            // machine's byte order.
            std::memcpy(To, &Pixel, sizeof(Pixel));
            To += sizeof(Pixel);
        }
    }
}

// The 4-byte loop; the usual layout (shifts 16, 8 and 0) is compiled with its shifts known.
template <bool Usual> void Plain32(const TConversion& Conversion, const TRows& Rows) {
    const int32_t RShift = Usual ? 16 : Conversion.Shift[0];
    const int32_t GShift = Usual ? 8 : Conversion.Shift[1];
    const int32_t BShift = Usual ? 0 : Conversion.Shift[2];
    PlainRows(Rows, [=](const uint8_t* From) {
        // Widening to unsigned first makes large shifts well defined: R = 255 with a shift of 24
        // gives 0xFF000000, which a signed int could not hold.
        return (uint32_t(From[0]) << RShift) + (uint32_t(From[1]) << GShift) + (uint32_t(From[2]) << BShift);
    });
}

void Plain16(const TConversion& Conversion, const TRows& Rows) {
    const int32_t RShift = Conversion.Shift[0];
    const int32_t GShift = Conversion.Shift[1];
    const int32_t BShift = Conversion.Shift[2];
    const int32_t RDrop = Conversion.Drop[0];
    const int32_t GDrop = Conversion.Drop[1];
    const int32_t BDrop = Conversion.Drop[2];
    PlainRows(Rows, [=](const uint8_t* From) {
        // With drops 3, 2, 3 and shifts 11, 5, 0, white gives (31 << 11) + (63 << 5) + 31 = 65535.
        // The sum is formed as int, and the cast cuts it to 16 bits.
        return static_cast<uint16_t>(((From[0] >> RDrop) << RShift) + ((From[1] >> GDrop) << GShift) +
                                     ((From[2] >> BDrop) << BShift));
    });
}

} // namespace

void ConvertPlain(const TConversion& Conversion, const TRows& Rows) {
    if (Conversion.BytesPerPixel == 2) {
        Plain16(Conversion, Rows);
    } else if (Conversion.BytesPerPixel == 4) {
        const int32_t* S = Conversion.Shift;
        if (S[0] == 16 && S[1] == 8 && S[2] == 0) {
            Plain32<true>(Conversion, Rows);
        } else {
            Plain32<false>(Conversion, Rows);
        }
    }
}

namespace {

bool IsByteShuffle(const TConversion& Conversion) {
    const int32_t* S = Conversion.Shift;
    for (int32_t C = 0; C < 3; ++C) {
        if (S[C] % 8 != 0 || S[C] < 0 || S[C] > 24) {
            return false;
        }
    }
    // Two channels sharing a byte have to be added, while a shuffle can put only one source byte
    // there, so shifts 16, 8, 8 go to Shifts32.
    return S[0] != S[1] && S[1] != S[2] && S[0] != S[2];
}

} // namespace

void ConvertBySteps(const TUnitLoops& Loops, const TConversion& Conversion, const TRows& Rows) {
    // A row of 37 pixels on AVX2 takes 2 steps of 16 and leaves 5; SSSE3, at 8 a step, then takes
    // none and hands all 5 to the plain loop.
    const int32_t Steps = Rows.Width / Loops.StepPixels;
    if (Steps > 0) {
        const TUnitLoops::TLoop Loop = Conversion.BytesPerPixel == 2 ? Loops.Shifts16
                                       : IsByteShuffle(Conversion)   ? Loops.Shuffle32
                                                                     : Loops.Shifts32;
        Loop(Conversion, Rows, Steps);
    }
    const int32_t Done = Steps * Loops.StepPixels;
    if (Done < Rows.Width) {
        // Strides and height stay as they were, so moving both pointers by Done columns moves the
        // start of every row alike.
        TRows Rest = Rows;
        Rest.Src += static_cast<ptrdiff_t>(Done) * 3;
        Rest.Dest += static_cast<ptrdiff_t>(Done) * Conversion.BytesPerPixel;
        Rest.Width = Rows.Width - Done;
        Loops.Rest(Conversion, Rest);
    }
}

void MakeChannelMask(uint8_t Mask[16], int32_t Channel, int32_t LaneBytes, int32_t FirstLane,
                     int32_t Offset) {
    std::memset(Mask, 0x80, 16);
    for (int32_t Pixel = 0; Pixel < 4; ++Pixel) {
        // Channel 1 with LaneBytes 2, FirstLane 4 and Offset 4 sets mask bytes 8, 10, 12 and 14 to
        // 5, 8, 11 and 14.
        Mask[(FirstLane + Pixel) * LaneBytes] = static_cast<uint8_t>(Offset + Pixel * 3 + Channel);
    }
}

void MakeShuffleMask(uint8_t Mask[16], const TConversion& Conversion, int32_t Offset) {
    std::memset(Mask, 0x80, 16);
    for (int32_t Pixel = 0; Pixel < 4; ++Pixel) {
        for (int32_t Channel = 0; Channel < 3; ++Channel) {
            // Dividing by 8 turns a shift into a byte position, which holds only for layouts
            // IsByteShuffle accepts.
            Mask[Pixel * 4 + Conversion.Shift[Channel] / 8] =
                static_cast<uint8_t>(Offset + Pixel * 3 + Channel);
        }
    }
}

bool CanUse(TUnit Unit) {
    switch (Unit) {
    case TUnit::Plain:
        return true;
    case TUnit::SSSE3:
#if ZOR_OUTPUT_VECTOR
    {
        static const bool Present = __builtin_cpu_supports("ssse3");
        return Present;
    }
#else
        return false;
#endif
    case TUnit::AVX2:
        return ZOR_OUTPUT_VECTOR && zor_blend::CanUse(zor_blend::TVectorUnit::AVX2);
    }
    return false;
}

TUnit BestUnit() {
    static const TUnit Best = CanUse(TUnit::AVX2)    ? TUnit::AVX2
                              : CanUse(TUnit::SSSE3) ? TUnit::SSSE3
                                                     : TUnit::Plain;
    return Best;
}

void ConvertWith(TUnit Unit, const TConversion& Conversion, const TRows& Rows) {
    if (Rows.Width <= 0 || Rows.Height <= 0) {
        return;
    }
#if ZOR_OUTPUT_VECTOR
    if (Conversion.BytesPerPixel == 2 || Conversion.BytesPerPixel == 4) {
        if (Unit == TUnit::AVX2 && CanUse(TUnit::AVX2)) {
            avx2::Convert(Conversion, Rows);
            return;
        }
        // An AVX2 request that failed the test above is also caught here.
        if (Unit != TUnit::Plain && CanUse(TUnit::SSSE3)) {
            ssse3::Convert(Conversion, Rows);
            return;
        }
    }
#endif
    ConvertPlain(Conversion, Rows);
}

void Convert(const TConversion& Conversion, const TRows& Rows) {
    ConvertWith(BestUnit(), Conversion, Rows);
}

} // namespace zor_output
