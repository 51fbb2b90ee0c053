#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Turns a TrueType font into a bitmap font: a picture that holds the glyph images and
// the font file that names it, with one box per glyph. Every glyph box is Height rows
// high; the glyphs are white, their coverage is the picture's alpha, so a tint colours
// them whole.

inline constexpr int32_t kMinFontHeight = 4;
inline constexpr int32_t kMaxFontHeight = 256;

struct TBitmapFontRequest {
    std::string FontPath;        // the TrueType (or OpenType) file to rasterise
    int32_t Height = 0;          // rows of every glyph box, kMinFontHeight to kMaxFontHeight
    std::string FontName;        // the font's name in its file
    std::string PictureName;     // the surface name the font file gives for its picture
    std::vector<char16_t> Codes; // the characters wanted; those the font lacks are left out
};

struct TBitmapFont {
    std::string FontFile;         // the font file: 8-bit XML text with CR LF line ends
    std::vector<uint8_t> Picture; // the glyph picture as PNG bytes, colour with alpha
    int32_t PictureWidth = 0;
    int32_t PictureHeight = 0;
    int32_t GlyphCount = 0;
};

// Rasterises the request's characters. False with a reason when the font file cannot
// be read or is no font, the height is out of range, a name is empty, the font has
// none of the characters, or the glyphs do not fit in one picture.
bool MakeBitmapFont(const TBitmapFontRequest& Request, TBitmapFont& Font, std::string& Error);
