#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// PNG fixtures written by libpng itself, in any colour type and bit depth.
namespace surface_pictures {

struct TPngPlan {
    int Width = 0;
    int Height = 0;
    int ColorType = PNG_COLOR_TYPE_RGB;
    int BitDepth = 8;
    // Samples row by row, channel by channel, each within the bit depth.
    std::vector<uint16_t> Samples;
    std::vector<png_color> Palette;
    std::vector<png_byte> PaletteAlpha; // a transparency chunk for palette pictures
    bool GreyTransparency = false;      // a transparency chunk naming grey value 0
};

inline int ChannelsOf(int ColorType) {
    switch (ColorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

inline void AppendTo(png_structp Png, png_bytep Data, size_t Length) {
    auto* Out = static_cast<std::string*>(png_get_io_ptr(Png));
    Out->append(reinterpret_cast<const char*>(Data), Length);
}

inline void NoFlush(png_structp) {}

// The PNG file's bytes. Fixtures are always well formed, so libpng never jumps here.
inline std::string WritePng(const TPngPlan& Plan) {
    std::string Out;
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    png_set_write_fn(Png, &Out, AppendTo, NoFlush);
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(Plan.Width), static_cast<png_uint_32>(Plan.Height),
                 Plan.BitDepth, Plan.ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!Plan.Palette.empty()) {
        png_set_PLTE(Png, Info, Plan.Palette.data(), static_cast<int>(Plan.Palette.size()));
    }
    if (!Plan.PaletteAlpha.empty()) {
        png_set_tRNS(Png, Info, Plan.PaletteAlpha.data(), static_cast<int>(Plan.PaletteAlpha.size()),
                     nullptr);
    }
    png_color_16 Transparent{};
    if (Plan.GreyTransparency) {
        png_set_tRNS(Png, Info, nullptr, 0, &Transparent);
    }
    png_write_info(Png, Info);

    // Rows packed as the depth asks: several samples a byte below 8 bits, big-endian at 16.
    const int Channels = ChannelsOf(Plan.ColorType);
    const size_t RowBits = static_cast<size_t>(Plan.Width * Channels * Plan.BitDepth);
    std::vector<std::vector<png_byte>> Rows(static_cast<size_t>(Plan.Height),
                                            std::vector<png_byte>((RowBits + 7) / 8, 0));
    size_t Next = 0;
    for (auto& Row : Rows) {
        size_t Bit = 0;
        for (int I = 0; I < Plan.Width * Channels; ++I) {
            const uint16_t Sample = Plan.Samples[Next++];
            if (Plan.BitDepth == 16) {
                Row[Bit / 8] = static_cast<png_byte>(Sample >> 8);
                Row[Bit / 8 + 1] = static_cast<png_byte>(Sample & 0xFF);
            } else {
                const size_t Shift = 8 - static_cast<size_t>(Plan.BitDepth) - Bit % 8;
                Row[Bit / 8] = static_cast<png_byte>(Row[Bit / 8] | (Sample << Shift));
            }
            Bit += static_cast<size_t>(Plan.BitDepth);
        }
    }
    std::vector<png_bytep> Pointers;
    for (auto& Row : Rows) {
        Pointers.push_back(Row.data());
    }
    png_write_image(Png, Pointers.data());
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
    return Out;
}

// An 8-bit greyscale PNG of the given grey values (colour type 0 or, with Alpha, 4).
inline std::string GreyPng(int Width, int Height, const std::vector<uint16_t>& Greys, int BitDepth = 8,
                           bool WithAlphaChannel = false) {
    TPngPlan Plan;
    Plan.Width = Width;
    Plan.Height = Height;
    Plan.BitDepth = BitDepth;
    Plan.ColorType = WithAlphaChannel ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
    for (uint16_t Grey : Greys) {
        Plan.Samples.push_back(Grey);
        if (WithAlphaChannel) {
            Plan.Samples.push_back(static_cast<uint16_t>(BitDepth == 16 ? 0x1111 : 0x11));
        }
    }
    return WritePng(Plan);
}

} // namespace surface_pictures
