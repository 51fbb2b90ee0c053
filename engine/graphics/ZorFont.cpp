/*
 * Turns a text table of glyph metrics into a glyph list and an index from character code to list
 * position, then measures and draws text with them. SetMetrics fills both together, and until it
 * has succeeded text has no width and nothing is drawn. Measuring and drawing look glyphs up in
 * the same way, so a character without an entry gets the first glyph in both. Drawing lays the
 * text out in the engine's shared CharsRects buffer and hands the finished part to the engine's
 * Graphic.
 */
#include "engine/graphics/ZorFont.h"

#include "engine/graphics/ZorFontEngine.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

// One slot for each value of a 16-bit code unit, so indexing by a character needs no range check.
constexpr size_t kCodeCount = 65536;
constexpr int kMetricsFields = 6;

// Positions and widths wrap around as 32-bit integers do, whatever numbers a font file
// holds.
int32_t Wrapped(int64_t Value) {
    return static_cast<int32_t>(Value);
}

// The range is checked in 64 bits before narrowing, so a number that is too large throws instead
// of wrapping.
int32_t MetricsNumber(std::string_view Field) {
    const std::optional<int64_t> Number = ParseDecimalInteger(Field);
    if (!Number || *Number < std::numeric_limits<int32_t>::min() ||
        *Number > std::numeric_limits<int32_t>::max()) {
        throw std::invalid_argument("'" + std::string(Field) + "' is not a valid integer value");
    }
    return static_cast<int32_t>(*Number);
}

// One entry of the metrics text: up to six fields separated by ":".
TCharDesc MetricsEntry(std::string_view Entry) {
    // "65:10:20" gives Code 65, X 10, Y 20 and zero for A, B and C. "65:" fails, because the colon
    // announces a second field that is empty.
    int32_t Fields[kMetricsFields] = {};
    size_t Start = 0;
    for (int K = 0; K < kMetricsFields; ++K) {
        const size_t End = Entry.find(':', Start);
        Fields[K] = MetricsNumber(Entry.substr(Start, End == std::string_view::npos ? End : End - Start));
        if (End == std::string_view::npos) {
            break;
        }
        Start = End + 1;
    }
    TCharDesc Glyph;
    // Wraps instead of failing: 65601 becomes 65 and -1 becomes 65535.
    Glyph.Code = static_cast<uint16_t>(static_cast<uint32_t>(Fields[0]) & 0xFFFF);
    Glyph.X = Fields[1];
    Glyph.Y = Fields[2];
    Glyph.A = Fields[3];
    Glyph.B = Fields[4];
    Glyph.C = Fields[5];
    return Glyph;
}

bool IsBlankOrControl(char16_t Ch) {
    return Ch <= u' ';
}

// The text without blanks and control characters at either end.
std::u16string_view Trimmed(std::u16string_view Text) {
    while (!Text.empty() && IsBlankOrControl(Text.front())) {
        Text.remove_prefix(1);
    }
    while (!Text.empty() && IsBlankOrControl(Text.back())) {
        Text.remove_suffix(1);
    }
    return Text;
}

// Summed in 64 bits, as three 32-bit fields can exceed 32 bits.
int64_t Advance(const TCharDesc& Glyph) {
    return int64_t{Glyph.A} + Glyph.B + Glyph.C;
}

} // namespace

void TZorFont::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorObject>();
    Table.Add("Height", &TZorFont::Height);
    Table.Add("Picture", &TZorFont::Picture);
    Table.Add("Metrics", &TZorFont::GetMetrics, &TZorFont::SetMetrics);
}

TZorFont::TZorFont() : FCodeIndex(kCodeCount, 0) {}

std::string TZorFont::GetMetrics() const {
    throw EPropertyError("Property Metrics cannot be read");
}

void TZorFont::SetMetrics(const std::string& Value) {
    // One more than the commas, so even an empty text counts as one entry and then fails as a
    // number. A successful call therefore leaves at least one glyph.
    const size_t Count = static_cast<size_t>(std::count(Value.begin(), Value.end(), ',')) + 1;
    if (Count > kMaxFontGlyphs) {
        throw std::invalid_argument("Metrics hold more than " + std::to_string(kMaxFontGlyphs) + " glyphs");
    }
    // Built aside, so that a text that fails leaves the font's table as it was.
    TCharDescs Glyphs;
    Glyphs.reserve(Count);
    const std::string_view Text(Value);
    size_t Start = 0;
    for (size_t J = 0; J < Count; ++J) {
        const size_t End = Text.find(',', Start);
        Glyphs.push_back(MetricsEntry(Text.substr(Start, End == std::string_view::npos ? End : End - Start)));
        // After the last entry End is npos and this wraps to 0, which does no harm because the
        // loop ends by Count.
        Start = End + 1;
    }
    // Nothing can fail from here on: the old index is cleared and filled anew.
    std::fill(FCodeIndex.begin(), FCodeIndex.end(), uint16_t{0});
    for (size_t I = 0; I < Glyphs.size(); ++I) {
        FCodeIndex[Glyphs[I].Code] = static_cast<uint16_t>(I);
    }
    FGlyphs = std::move(Glyphs);
}

// Needs a non-empty glyph list, as an unlisted code leads to index 0. TextWidth and DrawText check
// for that first.
const TCharDesc& TZorFont::GlyphOf(char16_t Ch) const {
    return FGlyphs[FCodeIndex[Ch]];
}

void TZorFont::DrawText(int32_t X, int32_t Y, int32_t TintColor, uint8_t Alpha, const std::u16string& Text,
                        const std::string& Dest, int32_t MaxWidth, uint8_t TintAmount, int32_t Spacing) {
    // The trimmed text only decides whether to draw. The layout below runs over the full Text, so
    // leading blanks still move the pen.
    const std::u16string_view Shown = Trimmed(Text);
    if (Shown.empty() || (Shown.size() == 1 && !HasChar(Text.front()))) {
        return;
    }
    TZorFontEngine* FontEngine = GetFontEngine();
    if (FGlyphs.empty() || !FontEngine || !FontEngine->Graphic) {
        return;
    }
    // A work buffer shared by the engine's fonts. It only grows here, so entries past the current
    // text are left from earlier calls and must not be read.
    TCharsRects& Entries = FontEngine->CharsRects;
    if (Entries.size() < Text.size()) {
        Entries.resize(Text.size());
    }

    int32_t Pen = X;
    int64_t Used = 0;
    size_t Count = Text.size();
    for (size_t P = 0; P < Text.size(); ++P) {
        const TCharDesc& Glyph = GlyphOf(Text[P]);
        // A moves the pen before the box is placed, B and C after it. With X 100, A 1, B 8, C 2
        // and no Spacing the box lies at 101 and the next pen position is 111.
        Pen = Wrapped(int64_t{Pen} + Glyph.A);
        TCharsRect& Entry = Entries[P];
        // Right and bottom are inclusive, hence the -1: X 10 and B 8 cover columns 10 to 17.
        Entry.Rect = TRect{Glyph.X, Glyph.Y, Wrapped(int64_t{Glyph.X} + Glyph.B - 1),
                           Wrapped(int64_t{Glyph.Y} + Height - 1)};
        Entry.X = Pen;
        Entry.Y = Y;
        Entry.TintColor = TintColor;
        Entry.TintAmount = TintAmount;
        Entry.Alpha = Alpha;
        Pen = Wrapped(int64_t{Pen} + Glyph.B + Glyph.C + Spacing);
        if (MaxWidth > 0) {
            Used += Advance(Glyph);
            // With MaxWidth 20 and two glyphs that advance 11 each, Used reaches 22 at the second,
            // so Count becomes 1. A sum equal to MaxWidth still fits. If the first glyph is too
            // wide, Count is 0 and DrawParts gets empty lists.
            if (Used > MaxWidth) {
                Count = P;
                break;
            }
        }
    }

    std::vector<TRect> Rects;
    std::vector<TPoint> Points;
    Rects.reserve(Count);
    Points.reserve(Count);
    for (size_t P = 0; P < Count; ++P) {
        Rects.push_back(Entries[P].Rect);
        Points.push_back(TPoint{Entries[P].X, Entries[P].Y});
    }
    FontEngine->Graphic->DrawParts(Picture, Rects, Points, Dest, TintColor, TintAmount, Alpha);
}

// Counts the blanks at both ends and knows nothing of the Spacing that DrawText adds, so a caller
// that uses Spacing has to add it.
int32_t TZorFont::TextWidth(const std::u16string& Text) const {
    if (FGlyphs.empty()) {
        return 0;
    }
    int64_t Width = 0;
    for (const char16_t Ch : Text) {
        Width += Advance(GlyphOf(Ch));
    }
    return Wrapped(Width);
}

bool TZorFont::HasChar(char16_t Code) const {
    return Code == u' ' || FCodeIndex[Code] != 0;
}

bool TZorFont::HasFirstChar(const std::u16string& Text) const {
    return !Text.empty() && HasChar(Text.front());
}

TZorFontEngine* TZorFont::GetFontEngine() const {
    // Null also when the engine is of another kind.
    return dynamic_cast<TZorFontEngine*>(GetEngine());
}

int32_t TZorFont::CountChar(const std::string& Text, char Ch) const {
    return static_cast<int32_t>(std::count(Text.begin(), Text.end(), Ch));
}

void RegisterZorFontClasses() {
    if (!ClassReg) {
        throw std::logic_error("RegisterZorFontClasses before InitializeZorBaseClasses");
    }
    ClassReg->RegisterClass<TZorFont>();
}
