/*
 * Follows a font from its metrics text to the draw call it makes. The text becomes a glyph table
 * plus an index from character code to table position; measuring and drawing look characters up
 * there, and a character without an entry takes the first glyph. The fixture registers the
 * classes, then asks an engine for a font by class name and gives that engine a recorder as its
 * drawing interface. Tests call the font and compare the recorded rectangles and points as text.
 */
#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorFontEngine.h"

#include "FontTestSupport.h"

#include <gtest/gtest.h>

namespace {

using font_test::FailureOf;
using font_test::TextOf;

// A blank 7 pixels wide (glyph 0) and a capital A: 1 before, 12 wide, 1 after.
const char* const kBlankAndA = "32:0:0:0:0:7,65:8:0:1:12:1";

// gtest builds a new fixture for each test, so changes to Font or Engine never reach another test.
// With these metrics the blank advances 7 pixels and the letter A 1 + 12 + 1 = 14.
class FontTest : public testing::Test {
protected:
    void SetUp() override {
        InitializeZorBaseClasses();
        RegisterZorFontClasses();
        Graphic = std::make_shared<font_test::TRecordingGraphic>();
        Engine.Graphic = Graphic;
        Engine.AddObject("Big", "", "TZorFont");
        Font = static_cast<TZorFont*>(Engine.GetObjectByName("Big"));
        Font->Height = 16;
        Font->Picture = "BigFont.png";
        Font->SetMetrics(kBlankAndA);
    }
    // TearDown runs before the fixture's members are destroyed, so Engine still exists while the
    // base classes are finalized.
    void TearDown() override { FinalizeZorBaseClasses(); }

    std::shared_ptr<font_test::TRecordingGraphic> Graphic;
    TZorFontEngine Engine;
    TZorFont* Font = nullptr;
};

// An entry is Code:X:Y:A:B:C, with commas between entries. Fields convert as signed 32-bit
// decimals: 2147483647 is accepted, 2147483648 refused. Only the code is then cut to 16 bits, so
// 65601 - 65536 gives 65.
TEST_F(FontTest, MetricsTextBecomesTheGlyphTable) {
    struct TCase {
        const char* Metrics;
        const char* Glyphs; // as read back; "" when the text is refused
    };
    const TCase Cases[] = {
        {"32:0:0:0:0:7,65:8:0:1:12:1", "32:0:0:0:0:7,65:8:0:1:12:1"},
        {"65:8:0:1:12:1:99", "65:8:0:1:12:1"}, // a seventh field is ignored
        {"65:8:0:1:12:1:x:", "65:8:0:1:12:1"}, // unconverted when ignored
        {"65:8", "65:8:0:0:0:0"},              // missing fields are 0
        {"1:-3:4:-2:5:-6", "1:-3:4:-2:5:-6"},
        {"65601:1", "65:1:0:0:0:0"}, // the code keeps its low 16 bits
        {"-1:2", "65535:2:0:0:0:0"},
        {"+7:2147483647:-2147483648", "7:2147483647:-2147483648:0:0:0"},
        {"", ""}, // every empty field fails to convert
        {"32:0,", ""},
        {",65", ""},
        {"65::1", ""},
        {"65:", ""},
        {"65:8:x", ""},
        {"65:2147483648", ""},
        {" 65", ""},
        {"65:1.5", ""},
        {"$41", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Metrics);
        // A new font for each row, so a refused text has to read back as an empty table and not as
        // the glyphs of the row before.
        TZorFont Fresh;
        const std::string Failure = FailureOf([&] { Fresh.SetMetrics(Case.Metrics); });
        EXPECT_EQ(Failure.empty(), *Case.Glyphs != '\0') << Failure;
        EXPECT_EQ(TextOf(Fresh.Glyphs()), Case.Glyphs);
    }
}

TEST_F(FontTest, CodeIndexFollowsTheLatestMetricsOnly) {
    TZorFont F;
    // Index values are positions in the table: the second entry for 65 is the fourth glyph, so its
    // position is 3. The X fields merely carry similar numbers.
    F.SetMetrics("32:0,65:1,66:2,65:3"); // a code listed twice takes its last entry
    EXPECT_EQ(F.CodeIndex()[65], 3);
    EXPECT_EQ(F.CodeIndex()[66], 2);
    EXPECT_TRUE(F.HasChar(u'B'));

    // New metrics start from an empty index: B no longer has a glyph of its own.
    F.SetMetrics("32:0,65:1");
    EXPECT_FALSE(F.HasChar(u'B'));
    EXPECT_EQ(F.CodeIndex()[65], 1);

    // A text that fails leaves the table and the index as they were.
    EXPECT_NE(FailureOf([&] { F.SetMetrics("32:0,66:1,"); }), "");
    // The failed text had two good entries before its empty last one, so a table filled in place
    // would show code 66 here.
    EXPECT_EQ(TextOf(F.Glyphs()), "32:0:0:0:0:0,65:1:0:0:0:0");
    EXPECT_FALSE(F.HasChar(u'B'));
}

TEST_F(FontTest, GlyphCountIsCappedAtTheCodeIndexRange) {
    std::string Full = "0";
    for (size_t I = 1; I < kMaxFontGlyphs; ++I) {
        Full += "," + std::to_string(I);
    }
    TZorFont F;
    EXPECT_EQ(FailureOf([&] { F.SetMetrics(Full); }), "");
    EXPECT_EQ(F.Glyphs().size(), kMaxFontGlyphs);
    EXPECT_EQ(F.CodeIndex()[65535], 65535);

    // The extra entry repeats code 0 and is still refused: the limit counts entries, not distinct
    // codes.
    EXPECT_EQ(FailureOf([&] { F.SetMetrics(Full + ",0"); }), "Metrics hold more than 65536 glyphs");
    EXPECT_EQ(F.Glyphs().size(), kMaxFontGlyphs);
}

TEST_F(FontTest, MetricsIsWrittenByNameAndNeverRead) {
    // The property name matches without regard to case. The letter A is absent from the new table
    // and takes its first glyph, 5 wide; the old table would give 14.
    EXPECT_TRUE(Engine.SetObjectProperty("Big", "metrics", "32:0:0:0:0:5"));
    EXPECT_EQ(Font->TextWidth(u"A"), 5); // the new table alone
    EXPECT_TRUE(Engine.SetObjectProperty("Big", "Height", "20"));
    EXPECT_TRUE(Engine.SetObjectProperty("Big", "Picture", "Other.png"));
    EXPECT_EQ(Engine.GetObjectValue("Big", "Height"), TVariant(20));
    EXPECT_EQ(Engine.GetObjectValue("Big", "Picture"), TVariant("Other.png"));
    EXPECT_EQ(FailureOf([&] { Engine.GetObjectValue("Big", "Metrics"); }),
              "Exception error in [TZorEngine.GetObjectValue]");
    EXPECT_EQ(FailureOf([&] { Engine.SetObjectProperty("Big", "Metrics", "1,"); }),
              "Exception error in [TZorEngine.SetObjectProperty]");
    EXPECT_EQ(ClassReg->GetClassByName("TZorFont"), &ClassInfoOf<TZorFont>());
}

TEST_F(FontTest, MeasuresWithTheFirstGlyphForMissingCharacters) {
    struct TCase {
        const char16_t* Text;
        int32_t Width;
    };
    // "A A" is 14 + 7 + 14 = 35; "AB" is 14 plus the blank's 7 in place of B, 21.
    const TCase Cases[] = {
        {u"A A", 35}, {u"", 0}, {u"B", 7}, {u"AB", 21}, {u"\u20AC", 7},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(Case.Text)));
        EXPECT_EQ(Font->TextWidth(Case.Text), Case.Width);
    }
    EXPECT_TRUE(Font->HasChar(u'A'));
    EXPECT_TRUE(Font->HasChar(u' '));
    EXPECT_FALSE(Font->HasChar(u'B'));
    EXPECT_TRUE(Font->HasFirstChar(u"Ab"));
    EXPECT_FALSE(Font->HasFirstChar(u"bA"));
    EXPECT_FALSE(Font->HasFirstChar(u""));
    EXPECT_EQ(Font->CountChar("a,b,,c", ','), 3);
    EXPECT_EQ(Font->GetFontEngine(), &Engine);

    // A font without metrics measures nothing and knows only the blank.
    TZorFont Empty;
    EXPECT_EQ(Empty.TextWidth(u"A A"), 0);
    EXPECT_TRUE(Empty.HasChar(u' '));
    EXPECT_FALSE(Empty.HasChar(u'A'));
    EXPECT_EQ(Empty.GetFontEngine(), nullptr);
}

// A rectangle runs from X, Y to X + width - 1, Y + Height - 1, so the letter A gives (8,0,19,15)
// and the blank, 0 wide, ends at -1. The pen starts at 10 and the first A is drawn 1 further, at
// 11. With spacing 2 the pen moves to 10 + 14 + 2 = 26 and the second A lands at 27.
TEST_F(FontTest, DrawsAWholeTextInOneCall) {
    struct TCase {
        const char16_t* Text;
        int32_t MaxWidth;
        int32_t Spacing;
        const char* Rects;  // nullptr: no call at all
        const char* Points; // pen positions, all at Y = 5
    };
    // A MaxWidth of 0 sets no limit. Too narrow a limit still makes a call, with empty lists,
    // while a text of blanks makes none.
    const TCase Cases[] = {
        {u"AA", 0, 2, "(8,0,19,15) (8,0,19,15)", "(11,5) (27,5)"},
        {u"AA", 20, 0, "(8,0,19,15)", "(11,5)"}, // 14 <= 20, 28 > 20
        {u"AA", 28, 0, "(8,0,19,15) (8,0,19,15)", "(11,5) (25,5)"},
        {u"AA", 20, 50, "(8,0,19,15)", "(11,5)"}, // spacing is not counted against the width
        {u"AA", 10, 0, "", ""},                   // the first glyph is already too wide
        {u"A A", 0, 0, "(8,0,19,15) (0,0,-1,15) (8,0,19,15)", "(11,5) (24,5) (32,5)"},
        {u"BA", 0, 0, "(0,0,-1,15) (8,0,19,15)", "(10,5) (18,5)"}, // B drawn as the blank
        {u" B", 0, 0, "(0,0,-1,15) (0,0,-1,15)", "(10,5) (17,5)"},
        {u"", 0, 0, nullptr, nullptr},
        {u"   ", 0, 0, nullptr, nullptr},
        {u"\t\r\n ", 0, 0, nullptr, nullptr},
        {u"B", 0, 0, nullptr, nullptr}, // one character without a glyph of its own
        {u" B ", 0, 0, "(0,0,-1,15) (0,0,-1,15) (0,0,-1,15)", "(10,5) (17,5) (24,5)"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(Case.Text)) + " max " +
                     std::to_string(Case.MaxWidth) + " spacing " + std::to_string(Case.Spacing));
        Graphic->Calls.clear();
        Font->DrawText(10, 5, 0x112233, 200, Case.Text, "OpenSelect", Case.MaxWidth, 60, Case.Spacing);
        if (!Case.Rects) {
            EXPECT_TRUE(Graphic->Calls.empty());
            continue;
        }
        ASSERT_EQ(Graphic->Calls.size(), 1u);
        const font_test::TDrawPartsCall& Call = Graphic->Calls[0];
        EXPECT_EQ(TextOf(Call.Rects), Case.Rects);
        EXPECT_EQ(TextOf(Call.Points), Case.Points);
        EXPECT_EQ(Call.Src, "BigFont.png");
        EXPECT_EQ(Call.Dest, "OpenSelect");
        EXPECT_EQ(Call.TintColor, 0x112233);
        EXPECT_EQ(Call.TintAmount, 60);
        EXPECT_EQ(Call.Alpha, 200);
    }
    // Calls is cleared for each row but OtherCalls is not, so this covers every row above.
    EXPECT_EQ(Graphic->OtherCalls, 0);
}

TEST_F(FontTest, LongTextsGrowTheLayoutTable) {
    const std::u16string Long(5000, u'A');
    Font->DrawText(10, 0, 0, 255, Long, "", 0, 0, 0);
    ASSERT_EQ(Graphic->Calls.size(), 1u);
    const font_test::TDrawPartsCall& Call = Graphic->Calls[0];
    ASSERT_EQ(Call.Points.size(), 5000u);
    EXPECT_EQ(Call.Points.back().X, 11 + 4999 * 14);
    EXPECT_EQ(Call.Dest, "");
    // The engine's table may be larger than the text, but the recorded call holds exactly 5000
    // points: spare entries must not be drawn.
    EXPECT_GE(Engine.CharsRects.size(), 5000u);
}

TEST_F(FontTest, FontsThatCannotDrawDrawNothing) {
    // No metrics.
    Engine.AddObject("Empty", "", "TZorFont");
    auto* Empty = static_cast<TZorFont*>(Engine.GetObjectByName("Empty"));
    // Picture, engine and drawing interface are all present, so the missing glyphs alone stop this
    // draw.
    Empty->Picture = "Empty.png";
    Empty->DrawText(0, 0, 0, 255, u"A A", "", 0, 0, 0);
    EXPECT_TRUE(Graphic->Calls.empty());

    // No engine, and an engine without a drawing interface.
    TZorFont Loose;
    Loose.SetMetrics(kBlankAndA);
    Loose.DrawText(0, 0, 0, 255, u"AA", "", 0, 0, 0);
    // Only the engine lets go of the recorder; the fixture's own pointer keeps it for the last
    // check.
    Engine.Graphic.reset();
    Font->DrawText(0, 0, 0, 255, u"AA", "", 0, 0, 0);
    EXPECT_TRUE(Graphic->Calls.empty());
}

TEST_F(FontTest, ExtremeMetricsWrapInsteadOfOverflowing) {
    Font->SetMetrics("32:0,65:2147483647:2147483647:2147483647:2147483647:2147483647");
    Font->Height = 2147483647;
    Font->DrawText(2147483647, 0, 0, 255, u"AAA", "", 2147483647, 0, 2147483647);
    EXPECT_EQ(Graphic->Calls.size(), 1u);
    // 12 x 2^31 is six whole turns of 2^32 and vanishes, which leaves -12.
    EXPECT_EQ(Font->TextWidth(u"AAAA"), -12); // 4 x 3 x (2^31 - 1) in 32 bits
}

} // namespace
