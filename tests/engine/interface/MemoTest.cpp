/*
 * Checks a multi-line edit field's layout, editing, selection, clipboard and drawing. TMemoRig
 * loads a window with one memo; tests set a caption, play keys or a mouse press, and compare the
 * raw text, lines and caret as short strings. In the raw text a line break is the pair "%.", which
 * fills two positions but is one step for the caret. Caret positions count from 0, while SelStart
 * and SelEnd hold the position plus 1.
 */
#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A memo "W_M" at (10, 20) in window "W", 100 x 100, with the font "Fixed" (10 pixels a
// character, 12 high), so that ten characters fit a line; focused.
struct TMemoRig : TInputRig {
    // The given properties follow the fixed ones, so a Width passed here replaces the 100; at 50,
    // five characters fit a line.
    explicit TMemoRig(std::initializer_list<std::pair<const char*, std::string>> Props = {}) {
        std::string Memo =
            "<o c=\"TZorMemo\">\r\n<p n=\"Name\">W_M</p><p n=\"ParentName\">W</p>"
            "<p n=\"Left\">10</p><p n=\"Top\">20</p><p n=\"Width\">100</p><p n=\"Height\">100</p>"
            "<p n=\"FontName\">Fixed</p><p n=\"Visible\">True</p>\r\n";
        for (const auto& [Name, Value] : Props)
            Memo += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
        LoadWindow(Memo + "</o>\r\n");
        M().Focused = true;
    }
    TZorMemo& M() { return Get<TZorMemo>("W_M"); }
    void SetCaption(const std::string& Text) { SetPropertyText(M(), "Caption", Text); }
    // The stored text with its "%." pairs, which reading the Caption property leaves out.
    std::string Raw() { return WideToCodePage(M().Text); }
    std::string Lines() {
        std::string Text;
        for (const TMemoString& Line : M().Lines)
            Text += "[" + WideToCodePage(Line.Text) + "@" + std::to_string(Line.Start) + "]";
        return Text;
    }
    // Position, line, column and x of the caret.
    std::string Caret() {
        return std::to_string(M().CursorPosition) + "," + std::to_string(M().CaretLine) + "," +
               std::to_string(M().CaretColumn) + "," + std::to_string(M().CaretX);
    }
};

TEST(MemoLayout, LinesFromBreaksAndWrapping) {
    struct TCase {
        const char* Width;
        const char* Caption;
        const char* Lines;
    };
    // A wrapped line keeps its last blank: "hello " takes 60 of 80 pixels, and "world" would bring
    // it to 110. A line takes at least one character even at width 5, so layout still advances,
    // but width 0 gives no lines. Start counts the pair, so "cd" after "ab%." starts at 4.
    const TCase Cases[] = {
        {"100", "ab%.cd", "[ab@0][cd@4]"},
        {"100", "ab%.", "[ab@0][@4]"},
        {"100", "%.%.a", "[@0][@2][a@4]"},
        {"100", "5% off", "[5% off@0]"},
        {"80", "hello world", "[hello @0][world@6]"},
        {"50", "abcdefgh", "[abcde@0][fgh@5]"},
        {"80", "ab%.hello world", "[ab@0][hello @4][world@10]"},
        {"5", "abc", "[a@0][b@1][c@2]"}, // narrower than one character
        {"0", "abc", ""},
        {"100", "a\tb", "[a b@0]"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Caption) + " in " + Case.Width);
        TMemoRig Rig({{"Width", Case.Width}});
        Rig.SetCaption(Case.Caption);
        EXPECT_EQ(Rig.Lines(), Case.Lines);
    }
}

TEST(MemoLayout, TheCaptionReadsBackWithoutLineBreaks) {
    TMemoRig Rig;
    Rig.SetCaption("ab%.cd%");
    EXPECT_EQ(GetPropertyValue(Rig.M(), "Caption").AsString(), "abcd%");
    // Without a font nothing is laid out, and nothing fails.
    TMemoRig NoFont({{"FontName", "Nothing"}});
    NoFont.SetCaption("ab%.cd");
    PlayKeys(NoFont.M(), "x<L><ENTER><BS><DEL><U><D>^A^C^V");
    NoFont.M().Draw("");
    EXPECT_EQ(NoFont.Lines(), "");
}

TEST(MemoKeys, SequencesOfKeysAndCharacters) {
    struct TCase {
        const char* Label;
        std::initializer_list<std::pair<const char*, std::string>> Props;
        const char* Caption;
        const char* Keys;
        const char* Raw;
        const char* Caret; // position, line, column, x
    };
    const TCase Cases[] = {
        {"typing", {}, "", "abc", "abc", "3,0,3,30"},
        {"enter inserts a line break", {}, "", "ab<ENTER>cd", "ab%.cd", "6,1,2,20"},
        {"left over a line break", {}, "ab%.cd", "<CE><H><L>", "ab%.cd", "2,0,2,20"},
        {"right over a line break", {}, "ab%.cd", "<E><R>", "ab%.cd", "4,1,0,0"},
        {"down onto an empty line", {}, "ab%.%.cd", "<D>", "ab%.%.cd", "4,1,0,0"},
        {"up keeps the x", {}, "abcd%.ef", "<CE><U>", "abcd%.ef", "2,0,2,20"},
        {"right across a wrapped line", {{"Width", "50"}}, "abcdefgh", "<E><R>", "abcdefgh", "6,1,1,10"},
        {"left across a wrapped line", {{"Width", "50"}}, "abcdefgh", "<CE><H><L>", "abcdefgh", "4,0,4,40"},
        {"backspace joins lines", {}, "ab%.cd", "<CE><H><BS>", "abcd", "2,0,2,20"},
        {"delete at a line break", {}, "ab%.cd", "<E><DEL>", "abcd", "2,0,2,20"},
        {"a last percent sign stays", {}, "ab%", "<CE><L><DEL>", "ab%", "2,0,2,20"},
        {"backspace deletes the selection", {}, "", "abcd<SL><SL><BS>", "ab", "2,0,2,20"},
        {"typing replaces all", {}, "abc", "^Ax", "x", "1,0,1,10"},
        {"enter at the character limit",
         {{"MaxCharsCount", "10"}},
         "abcdefgh",
         "<CE><ENTER>",
         "abcdefgh",
         "8,0,8,80"},
        {"enter past the line limit is undone",
         {{"MaxLinesCount", "2"}},
         "ab%.cd",
         "<CE><ENTER>",
         "ab%.cd",
         "6,1,2,20"},
        {"typing past the line limit is undone",
         {{"MaxLinesCount", "1"}, {"Width", "50"}},
         "",
         "abcdef",
         "abcde",
         "5,0,5,50"},
        {"character limit", {{"MaxCharsCount", "3"}}, "", "abcd", "abc", "3,0,3,30"},
        {"read only", {{"ReadOnly", "True"}}, "ab", "x<BS>", "ab", "0,0,0,0"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TMemoRig Rig(Case.Props);
        Rig.SetCaption(Case.Caption);
        PlayKeys(Rig.M(), Case.Keys);
        EXPECT_EQ(Rig.Raw(), Case.Raw);
        EXPECT_EQ(Rig.Caret(), Case.Caret);
    }
}

TEST(MemoKeys, ShiftMovesTheSelectionEnd) {
    TMemoRig Rig;
    Rig.SetCaption("ab%.cd");
    PlayKeys(Rig.M(), "<CE><SU>");
    // The caret goes from 6 up to 2, keeping its x of 20. The start stays at 6 + 1 and the end
    // becomes 2 + 1, so the end may lie before the start.
    EXPECT_EQ(Rig.M().SelStart, 7);
    EXPECT_EQ(Rig.M().SelEnd, 3);
    PlayKeys(Rig.M(), "<R>");
    EXPECT_EQ(Rig.M().SelStart, Rig.M().SelEnd);
}

TEST(MemoKeys, ABadCaretPositionStaysInsideTheText) {
    TMemoRig Rig;
    Rig.SetCaption("ab%.cd");
    // -5 and 99 lie outside the text, and 3 lies between the two characters of the "%." pair. The
    // rounds share one rig, so edits carry over.
    for (const char* Position : {"-5", "99", "3"}) {
        SCOPED_TRACE(Position);
        SetPropertyText(Rig.M(), "CursorPosition", Position);
        Rig.M().SelStart = 40;
        Rig.M().SelEnd = -3;
        PlayKeys(Rig.M(), "<L><R><U><D><E><H><DEL>x<BS>");
        Rig.M().Draw("");
        EXPECT_LE(Rig.M().CursorPosition, static_cast<int32_t>(Rig.M().Text.size()));
        EXPECT_GE(Rig.M().CursorPosition, 0);
    }
}

TEST(MemoClipboard, CopyCutAndPaste) {
    struct TCase {
        const char* Label;
        std::initializer_list<std::pair<const char*, std::string>> Props;
        const char* Caption;
        const char* Held;
        const char* Keys;
        const char* Raw;
        const char* HeldAfter;
    };
    // Copying keeps the raw pair, while CR LF in pasted text becomes one blank. The character
    // limit shortens a paste to what fits, but the line limit undoes it completely: "abcdefgh" at
    // five characters a line needs two lines where one is allowed. With MaxLinesCount 0 neither
    // copy nor paste has an effect.
    const TCase Cases[] = {
        {"copy keeps the line-break pair", {}, "ab%.cd", "", "^A^C", "ab%.cd", "ab%.cd"},
        {"cut", {}, "abcd", "", "<CE><SL><SL>^X", "ab", "cd"},
        {"paste", {}, "ab", "x\r\ny", "<CE>^V", "abx y", "x\r\ny"},
        {"paste is cut to the character limit",
         {{"MaxCharsCount", "4"}},
         "ab",
         "xyz",
         "<CE>^V",
         "abxy",
         "xyz"},
        {"paste past the line limit is undone",
         {{"MaxLinesCount", "1"}, {"Width", "50"}},
         "ab",
         "cdefgh",
         "<CE>^V",
         "ab",
         "cdefgh"},
        {"nothing without a line limit", {{"MaxLinesCount", "0"}}, "ab", "xy", "^A^C<CE>^V", "ab", "xy"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        // These limits are defaults; the case's own properties are applied afterwards and replace
        // them.
        TMemoRig Rig({{"MaxCharsCount", "50"}, {"MaxLinesCount", "5"}});
        for (const auto& [Name, Value] : Case.Props)
            SetPropertyText(Rig.M(), Name, Value);
        Rig.SetCaption(Case.Caption);
        if (*Case.Held)
            Rig.Clip.SetText(Case.Held);
        PlayKeys(Rig.M(), Case.Keys);
        EXPECT_EQ(Rig.Raw(), Case.Raw);
        EXPECT_EQ(Rig.Clip.Text, Case.HeldAfter);
    }
}

TEST(MemoMouse, ClicksFindTheCaret) {
    struct TCase {
        const char* Label;
        int32_t X, Y; // relative to the text origin
        TShiftState Shift;
        const char* Caret;
        int32_t SelStart, SelEnd;
    };
    // Lines: "hello " (0) and "world" (6), 12 pixels high.
    const TCase Cases[] = {
        {"right end of a wrapped line", 75, 5, {TShiftFlag::Left}, "6,0,6,60", 7, 7},
        {"left half of a character", 12, 5, {TShiftFlag::Left}, "1,0,1,10", 2, 2},
        {"right half of a character", 17, 5, {TShiftFlag::Left}, "2,0,2,20", 3, 3},
        {"first half of the first character", 3, 5, {TShiftFlag::Left}, "0,0,0,0", 1, 1},
        {"second line", 22, 18, {TShiftFlag::Left}, "8,1,2,20", 9, 9},
        {"beyond the last character", 75, 18, {TShiftFlag::Left}, "11,1,5,50", 12, 12},
        {"shift click", 22, 18, {TShiftFlag::Left, TShiftFlag::Shift}, "8,1,2,20", 1, 9},
        {"double click", 22, 18, {TShiftFlag::Left, TShiftFlag::Double}, "11,1,5,50", 1, 12},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TMemoRig Rig({{"Width", "80"}});
        Rig.SetCaption("hello world");
        Rig.M().MouseDown(nullptr, TMouseButton::Left, Case.Shift, 10 + Case.X, 20 + Case.Y);
        EXPECT_EQ(Rig.Caret(), Case.Caret);
        EXPECT_EQ(Rig.M().SelStart, Case.SelStart);
        EXPECT_EQ(Rig.M().SelEnd, Case.SelEnd);
    }
}

TEST(MemoDraw, LinesSelectionAndCaret) {
    TMemoRig Rig({{"SelectColor", "2"}, {"Color", "1"}});
    Rig.SetCaption("ab%.cd");
    PlayKeys(Rig.M(), "<CE><SL>"); // d selected
    Rig.M().ShownCursor = "Caret";
    Rig.Graphic->Take();
    Rig.M().Draw("");
    // The break pair draws no glyph, and the second line is 12 lower, at y 32. The selection
    // rectangle comes before d, so the glyph lies on top of it. The caret comes last: column 1 is
    // at 10 + 10 = 20, and the picture is placed 2 pixels to its left.
    const std::vector<std::string> Expected = {
        "Glyph(FixedPic,650,10,20,1,255,0)", "Glyph(FixedPic,660,20,20,1,255,0)",
        "Glyph(FixedPic,670,10,32,1,255,0)", "DrawRectangle",
        "Glyph(FixedPic,680,20,32,2,255,0)", "Draw(Caret,18,32,,255)",
    };
    EXPECT_EQ(Rig.Graphic->Take(), Expected);
}

} // namespace
