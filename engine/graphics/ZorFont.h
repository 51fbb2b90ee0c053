#pragma once
#include "engine/core/ZorBaseClasses.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A bitmap font: the glyph images lie in a named surface, and a table says for each
// character code where its glyph lies there and how far it moves the pen. A font measures
// wide text (one UTF-16 code unit is one glyph) and draws it through its engine's drawing
// interface, a whole text in one call.

class TZorFontEngine;

// One glyph: its character code, the top-left corner of its box in the picture, the space
// before the box, the box's width and the space after it. The box is the font's Height
// rows high; the glyph advances the pen by A + B + C.
struct TCharDesc {
    uint16_t Code = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t A = 0;
    int32_t B = 0;
    int32_t C = 0;
    friend bool operator==(const TCharDesc&, const TCharDesc&) = default;
};
using TCharDescs = std::vector<TCharDesc>;

// The most glyphs one font may hold: every glyph index must fit the 16-bit code index.
inline constexpr size_t kMaxFontGlyphs = 65536;

class TZorFont : public TZorObject {
    ZOR_DECLARE_CLASS(TZorFont)
public:
    TZorFont();

    // The glyph table from its text form: entries separated by ",", each up to six
    // decimal integers separated by ":" (Code, X, Y, A, B, C); fields missing at the end
    // of an entry are 0, fields after the sixth are ignored, Code keeps its low 16 bits.
    // Replaces the glyphs and the whole code index; a code listed twice takes its last
    // entry. A field that is not a 32-bit decimal integer (an empty one too), or more than
    // kMaxFontGlyphs entries, is a failure that leaves the font as it was.
    void SetMetrics(const std::string& Value);

    // Lays Text out from the pen position (X, Y) and draws it on Dest (empty: the drawing
    // interface's target) in one DrawParts call. Spacing widens every advance; with
    // MaxWidth > 0 the text stops before the first glyph whose advances (without
    // Spacing) add up to more than MaxWidth. Nothing is drawn for a text of blanks and
    // control characters only, for a single character the font lacks, by a font without
    // glyphs, or by a font that has no engine with a drawing interface.
    void DrawText(int32_t X, int32_t Y, int32_t TintColor, uint8_t Alpha, const std::u16string& Text,
                  const std::string& Dest, int32_t MaxWidth, uint8_t TintAmount, int32_t Spacing);
    // The sum of the advances of Text's characters; 0 for the empty text or a font
    // without glyphs.
    int32_t TextWidth(const std::u16string& Text) const;
    // True for the blank and for every code with a glyph of its own. A character without
    // one is still measured and drawn, with the first glyph of the table.
    bool HasChar(char16_t Code) const;
    // HasChar of the first character; false for the empty text.
    bool HasFirstChar(const std::u16string& Text) const;
    // The engine that owns the font, or null.
    TZorFontEngine* GetFontEngine() const;
    // How often Ch occurs in Text.
    int32_t CountChar(const std::string& Text, char Ch) const;

    const TCharDescs& Glyphs() const { return FGlyphs; }
    // The glyph index of each character code 0 to 65535; 0 also means "no glyph of its own".
    const std::vector<uint16_t>& CodeIndex() const { return FCodeIndex; }

    int32_t Height = 0;  // glyph height in pixels
    std::string Picture; // name of the surface that holds the glyph images

private:
    const TCharDesc& GlyphOf(char16_t Ch) const;
    // Metrics can be written by name but never read back.
    std::string GetMetrics() const;

    TCharDescs FGlyphs;
    std::vector<uint16_t> FCodeIndex;
};

// Registers TZorFont in ClassReg; called once at start-up after InitializeZorBaseClasses.
void RegisterZorFontClasses();
