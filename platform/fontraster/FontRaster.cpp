/*
 * Renders a font's outlines with FreeType, packs them into one picture and writes the metrics that
 * locate them. MakeBitmapFont runs the stages in a fixed order: open, size, measure, pack, draw,
 * encode. The glyph list links them: measuring fills A, B and C, packing fills X and Y, and
 * drawing reads the result. Glyphs with pixels are rendered twice, to measure and to draw, because
 * the face holds one rendered glyph at a time. The caller's font is filled in after the last stage
 * that can fail.
 */
#include "platform/fontraster/FontRaster.h"

#include "platform/os/Files.h"
#include "platform/picture/Picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct TLibraryCloser {
    void operator()(FT_Library Library) const { FT_Done_FreeType(Library); }
};
struct TFaceCloser {
    void operator()(FT_Face Face) const { FT_Done_Face(Face); }
};
using TLibrary = std::unique_ptr<FT_LibraryRec_, TLibraryCloser>;
using TFace = std::unique_ptr<FT_FaceRec_, TFaceCloser>;

// Antialiased outlines only: embedded bitmaps could come in other pixel forms.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_NO_BITMAP;

// Glyphs sit this far apart in the picture, so no box picks up a neighbour's pixels.
constexpr int32_t kPadding = 1;

// A + B + C is the pen advance. A and C can be negative where the ink reaches past the advance. A
// blank has A and B at 0 and its whole advance in C.
struct TGlyph {
    char16_t Code = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t A = 0; // space before the box
    int32_t B = 0; // width of the box
    int32_t C = 0; // space after the box
};

// The order of the members matters: they are destroyed from the last to the first, so the face
// goes before its library, and both go before the bytes the face reads.
struct TRasterFont {
    std::vector<uint8_t> Data; // the font file's bytes, which the face reads from
    TLibrary Library;
    TFace Face;
    int32_t Baseline = 0; // row of the baseline inside a glyph box
};

bool OpenFont(const TBitmapFontRequest& Request, TRasterFont& Font, std::string& Error) {
    const std::optional<std::string> Bytes = ReadWholeFile(Request.FontPath);
    if (!Bytes) {
        Error = "Cannot read the font file \"" + Request.FontPath + "\"";
        return false;
    }
    // FreeType does not copy this memory, so Data must not be changed or resized while the face is
    // open.
    Font.Data.assign(Bytes->begin(), Bytes->end());
    FT_Library Library = nullptr;
    if (FT_Init_FreeType(&Library) != 0) {
        Error = "Cannot start the font rasteriser";
        return false;
    }
    Font.Library.reset(Library);
    FT_Face Face = nullptr;
    if (FT_New_Memory_Face(Library, Font.Data.data(), static_cast<FT_Long>(Font.Data.size()), 0, &Face) !=
        0) {
        Error = "\"" + Request.FontPath + "\" is not a font file";
        return false;
    }
    Font.Face.reset(Face);
    // A font without outlines could not be scaled to the wanted height, and SizeFont divides by
    // units_per_EM.
    if (!FT_IS_SCALABLE(Face) || Face->units_per_EM == 0) {
        Error = "\"" + Request.FontPath + "\" is not a scalable font";
        return false;
    }
    return true;
}

// Scales the font so that its ascent and descent together fill the box height, with
// a whole number of pixels to the em so that the font's hinting applies.
bool SizeFont(TRasterFont& Font, int32_t Height, std::string& Error) {
    FT_Face Face = Font.Face.get();
    int64_t Ascent = Face->ascender;
    // FreeType gives the descender as a negative number when it lies below the baseline.
    int64_t Descent = -static_cast<int64_t>(Face->descender);
    // With unusable vertical metrics the em square stands in for them, all of it above the
    // baseline.
    if (Ascent <= 0 || Descent < 0 || Ascent + Descent <= 0) {
        Ascent = Face->units_per_EM;
        Descent = 0;
    }
    const int64_t Span = Ascent + Descent;
    // Rounded down so that the scaled span does not outgrow the box. With 1000 units to the em,
    // ascent 900, descent 300 and Height 24, this gives 24 * 1000 / 1200 = 20 pixels, and the
    // baseline below becomes (900 * 20 + 500) / 1000 = 18.
    const int64_t PixelsPerEm = std::max<int64_t>(1, Height * int64_t{Face->units_per_EM} / Span);
    if (FT_Set_Pixel_Sizes(Face, 0, static_cast<FT_UInt>(PixelsPerEm)) != 0) {
        Error = "The font cannot be set to " + std::to_string(Height) + " pixels";
        return false;
    }
    Font.Baseline =
        static_cast<int32_t>((Ascent * PixelsPerEm + Face->units_per_EM / 2) / Face->units_per_EM);
    Font.Baseline = std::clamp(Font.Baseline, 0, Height);
    return true;
}

// Renders one character; false when the font has no glyph for it or cannot render it.
bool RenderGlyph(FT_Face Face, char16_t Code) {
    const FT_UInt Index = FT_Get_Char_Index(Face, Code);
    // Index 0 is the font's missing-glyph shape; it counts as a failure so that no placeholder
    // boxes get into the picture.
    if (Index == 0 || FT_Load_Glyph(Face, Index, kLoadFlags) != 0) {
        return false;
    }
    const FT_Bitmap& Bitmap = Face->glyph->bitmap;
    // A blank such as the space has no pixels but still succeeds, because its advance is needed.
    if (Bitmap.width == 0 || Bitmap.rows == 0) {
        return true;
    }
    // DrawGlyphs copies one coverage byte per pixel, with rows running from the top down, so a
    // bitmap in another form is refused here.
    return Bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && Bitmap.num_grays == 256 && Bitmap.pitch >= 0 &&
           static_cast<unsigned>(Bitmap.pitch) >= Bitmap.width && Bitmap.buffer != nullptr;
}

// The advance is the rounded pen advance; A and C are what lies before and after the box.
std::vector<TGlyph> MeasureGlyphs(FT_Face Face, const std::vector<char16_t>& Codes) {
    std::vector<TGlyph> Glyphs;
    for (char16_t Code : Codes) {
        if (!RenderGlyph(Face, Code)) {
            continue;
        }
        const FT_GlyphSlot Slot = Face->glyph;
        TGlyph Glyph;
        Glyph.Code = Code;
        // The advance is in 64ths of a pixel; adding 32 before the shift rounds to the nearest:
        // 680 gives 712 >> 6 = 11.
        const int32_t Advance = static_cast<int32_t>((Slot->advance.x + 32) >> 6);
        if (Slot->bitmap.width > 0 && Slot->bitmap.rows > 0) {
            Glyph.A = Slot->bitmap_left;
            Glyph.B = static_cast<int32_t>(Slot->bitmap.width);
        }
        // With advance 11, A 1 and B 12, C comes out as -2, and the next glyph starts inside this
        // one's box.
        Glyph.C = Advance - Glyph.A - Glyph.B;
        Glyphs.push_back(Glyph);
    }
    return Glyphs;
}

// Places the boxes left to right in rows of the given width; answers the picture height.
int32_t PackRows(std::vector<TGlyph>& Glyphs, int32_t Width, int32_t Height) {
    int32_t X = 0;
    int32_t Y = 0;
    for (TGlyph& Glyph : Glyphs) {
        // Glyphs without pixels take no room in the picture.
        if (Glyph.B == 0) {
            Glyph.X = 0;
            Glyph.Y = 0;
            continue;
        }
        // The test of X keeps the first box of a row from opening another row. At width 256, a box
        // 10 wide at X 250 would end at 260, so it moves down by Height plus the padding.
        if (X > 0 && X + Glyph.B > Width) {
            X = 0;
            Y += Height + kPadding;
        }
        Glyph.X = X;
        Glyph.Y = Y;
        X += Glyph.B + kPadding;
        // The height returned is now over the limit, so this packing cannot be accepted and the
        // remaining boxes need no place.
        if (Y > kMaxPictureSide) {
            break;
        }
    }
    return Y + Height;
}

// Chooses the narrowest power-of-two width, from 256 up, whose packing is no taller
// than it is wide, so the picture stays roughly square.
bool PackGlyphs(std::vector<TGlyph>& Glyphs, int32_t Height, int32_t& Width, int32_t& PictureHeight,
                std::string& Error) {
    int32_t Widest = 0;
    for (const TGlyph& Glyph : Glyphs) {
        Widest = std::max(Widest, Glyph.B);
    }
    if (Widest > kMaxPictureSide) {
        Error = "A glyph is wider than a picture may be";
        return false;
    }
    // Each try places all boxes afresh, and the last try's places stay. For 100 boxes 20 wide and
    // 32 high, width 256 takes 12 to a row, so 9 rows and height 296, too tall; if the limit
    // allows 512, that takes 24 to a row, 5 rows and height 164.
    for (Width = 256;; Width *= 2) {
        if (Width < Widest) {
            continue;
        }
        PictureHeight = PackRows(Glyphs, Width, Height);
        if (PictureHeight <= Width || Width >= kMaxPictureSide) {
            break;
        }
    }
    if (PictureHeight > kMaxPictureSide) {
        Error = "The glyphs do not fit in one picture";
        return false;
    }
    return true;
}

// Every pixel is white; each glyph's coverage goes into the alpha of its box, cut to
// the box's rows.
bool DrawGlyphs(TRasterFont& Font, const std::vector<TGlyph>& Glyphs, int32_t Height, TPicture& Picture,
                std::string& Error) {
    size_t Bytes = 0;
    if (!CheckPictureSize(Picture.Width, Picture.Height, 4, kMaxPictureSide, Bytes, Error)) {
        return false;
    }
    Picture.Channels = 4;
    Picture.Bytes.assign(Bytes, 255);
    // The fourth byte of a pixel is its alpha. Clear pixels stay white underneath, so filtering at
    // a glyph's edge mixes in no dark colour.
    for (size_t I = 3; I < Bytes; I += 4) {
        Picture.Bytes[I] = 0;
    }
    FT_Face Face = Font.Face.get();
    for (const TGlyph& Glyph : Glyphs) {
        if (Glyph.B == 0) {
            continue;
        }
        // The face must still have the size it was measured at, or the rendering would not match
        // the packed box.
        if (!RenderGlyph(Face, Glyph.Code)) {
            Error = "The font failed to render character " + std::to_string(Glyph.Code);
            return false;
        }
        const FT_Bitmap& Bitmap = Face->glyph->bitmap;
        // bitmap_top counts rows from the baseline up to the bitmap's top: baseline 18 and
        // bitmap_top 14 put the first row at 4. A tall accent can make Top negative, and its rows
        // outside the box are skipped.
        const int32_t Top = Font.Baseline - Face->glyph->bitmap_top;
        // The box's width is the limit, so a copy cannot run into the neighbouring glyph.
        const int32_t Columns = std::min<int32_t>(Glyph.B, static_cast<int32_t>(Bitmap.width));
        for (int32_t Row = 0; Row < static_cast<int32_t>(Bitmap.rows); ++Row) {
            const int32_t BoxRow = Top + Row;
            if (BoxRow < 0 || BoxRow >= Height) {
                continue;
            }
            const uint8_t* Source =
                Bitmap.buffer + static_cast<size_t>(Row) * static_cast<size_t>(Bitmap.pitch);
            uint8_t* Target = Picture.Bytes.data() +
                              (static_cast<size_t>(Glyph.Y + BoxRow) * static_cast<size_t>(Picture.Width) +
                               static_cast<size_t>(Glyph.X)) *
                                  4;
            for (int32_t Column = 0; Column < Columns; ++Column) {
                Target[Column * 4 + 3] = Source[Column];
            }
        }
    }
    return true;
}

// Other bytes pass through unchanged, so the names must already be in the encoding that
// FontFileText declares.
std::string XmlAttributeText(const std::string& Value) {
    std::string Out;
    for (char Ch : Value) {
        switch (Ch) {
        case '&':
            Out += "&amp;";
            break;
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '"':
            Out += "&quot;";
            break;
        default:
            Out += Ch;
        }
    }
    return Out;
}

// Entries "Code:X:Y:A:B:C" joined by ",", in the order of the codes.
std::string MetricsText(const std::vector<TGlyph>& Glyphs) {
    std::string Text;
    for (const TGlyph& Glyph : Glyphs) {
        if (!Text.empty()) {
            Text += ',';
        }
        // The code is written as a number: 'A' at 0, 0 with A 1, B 10 and C 0 becomes
        // "65:0:0:1:10:0".
        Text += std::to_string(Glyph.Code) + ':' + std::to_string(Glyph.X) + ':' + std::to_string(Glyph.Y) +
                ':' + std::to_string(Glyph.A) + ':' + std::to_string(Glyph.B) + ':' + std::to_string(Glyph.C);
    }
    return Text;
}

std::string FontFileText(const TBitmapFontRequest& Request, const std::vector<TGlyph>& Glyphs) {
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<ZorFont Name=\"" +
           XmlAttributeText(Request.FontName) + "\" Height=\"" + std::to_string(Request.Height) +
           "\" Picture=\"" + XmlAttributeText(Request.PictureName) + "\" Metrics=\"" + MetricsText(Glyphs) +
           "\"/>\r\n";
}

bool CheckRequest(const TBitmapFontRequest& Request, std::string& Error) {
    if (Request.Height < kMinFontHeight || Request.Height > kMaxFontHeight) {
        Error = "Font height " + std::to_string(Request.Height) + " is outside " +
                std::to_string(kMinFontHeight) + " to " + std::to_string(kMaxFontHeight);
        return false;
    }
    if (Request.FontName.empty() || Request.PictureName.empty()) {
        Error = "The font and its picture need names";
        return false;
    }
    return true;
}

} // namespace

bool MakeBitmapFont(const TBitmapFontRequest& Request, TBitmapFont& Font, std::string& Error) {
    TRasterFont Raster;
    if (!CheckRequest(Request, Error) || !OpenFont(Request, Raster, Error) ||
        !SizeFont(Raster, Request.Height, Error)) {
        return false;
    }
    // A repeated code would get a second box and a second metrics entry, so the list is made
    // unique here whatever the caller passes.
    std::vector<char16_t> Codes = Request.Codes;
    std::sort(Codes.begin(), Codes.end());
    Codes.erase(std::unique(Codes.begin(), Codes.end()), Codes.end());
    std::vector<TGlyph> Glyphs = MeasureGlyphs(Raster.Face.get(), Codes);
    // Blanks count as glyphs, so a request for the space alone passes and gives an empty picture
    // 256 wide.
    if (Glyphs.empty()) {
        Error = "The font has none of the wanted characters";
        return false;
    }
    TPicture Picture;
    if (!PackGlyphs(Glyphs, Request.Height, Picture.Width, Picture.Height, Error) ||
        !DrawGlyphs(Raster, Glyphs, Request.Height, Picture, Error)) {
        return false;
    }
    std::vector<uint8_t> Png;
    if (!EncodePng(Picture, Png, Error)) {
        return false;
    }
    // The metrics can be written only after packing, which sets X and Y.
    Font.FontFile = FontFileText(Request, Glyphs);
    Font.Picture = std::move(Png);
    Font.PictureWidth = Picture.Width;
    Font.PictureHeight = Picture.Height;
    Font.GlyphCount = static_cast<int32_t>(Glyphs.size());
    return true;
}
