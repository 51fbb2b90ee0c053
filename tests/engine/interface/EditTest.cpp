/*
 * Plays keys, characters, clipboard commands and mouse events into one text field and checks its
 * text, caret, selection and drawing. A test builds a TEditRig, which writes the edit as XML and
 * loads it; input then goes through PlayKeys or the mouse handlers, and the results are read from
 * the edit's fields. Caret and selection ends are positions in front of a character, counted from
 * 1, so the end of a text is its length plus 1. SelStart is where a selection began and SelEnd its
 * moving end, which may lie before it. Tables build a new rig per row, so rows don't affect each
 * other.
 */
#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace {

// An edit "W_E" at (10, 20) in window "W", 200 x 30, text shifted 2 to the right, with
// the font "Fixed" (10 pixels a character), MaxLength 10 and MaxWidth 200 unless the
// properties say otherwise; focused.
struct TEditRig : TInputRig {
    // The given properties follow the defaults in the XML, so one that appears twice, such as
    // MaxLength 3 after the default 10, is read later and wins. Values are escaped because a < or
    // & in them would break the markup.
    explicit TEditRig(std::initializer_list<std::pair<const char*, std::string>> Props = {}) {
        std::string Edit =
            "<o c=\"TZorEdit\">\r\n<p n=\"Name\">W_E</p><p n=\"ParentName\">W</p>"
            "<p n=\"Left\">10</p><p n=\"Top\">20</p><p n=\"Width\">200</p><p n=\"Height\">30</p>"
            "<p n=\"FontName\">Fixed</p><p n=\"Visible\">True</p><p n=\"TextShiftLeft\">2</p>"
            "<p n=\"MaxLength\">10</p><p n=\"MaxWidth\">200</p><p n=\"CursorPicture\">Caret</p>"
            "<p n=\"Color\">1</p><p n=\"SelectColor\">2</p>\r\n";
        for (const auto& [Name, Value] : Props)
            Edit += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
        LoadWindow(Edit + "</o>\r\n");
        // Set through the field, since SetFocused(true) would change the selection too, and the
        // read-only row expects it still at 0, 0.
        E().Focused = true;
    }
    TZorEdit& E() { return Get<TZorEdit>("W_E"); }
    std::string Text() { return WideToCodePage(E().Text); }
};

// One row: the keys to play, then the text, caret and selection they must leave. Plain characters
// are typed, a name in angle brackets is a key (<SL> is shift with left), and ^A is control with
// A.
struct TCase {
    const char* Label;
    std::initializer_list<std::pair<const char*, std::string>> Props;
    const char* Keys;
    const char* Text;
    int32_t Caret, SelStart, SelEnd;
};

TEST(EditKeys, SequencesOfKeysAndCharacters) {
    // Without shift a move takes both selection ends along; with shift SelStart stays, so <SH>
    // from 4 gives 4 and 1. Backspace without a selection moves the caret alone: from 3 to 2, both
    // ends left at 3. MaxWidth 37 has room for three characters of 10 and not for a fourth. A
    // MaxLength of 0 leaves the selection at 0, 0, while a MaxWidth of 0 still puts it at the
    // caret.
    const TCase Cases[] = {
        {"typing", {}, "abc", "abc", 4, 4, 4},
        {"insert before the caret", {}, "abc<L><L>X", "aXbc", 3, 3, 3},
        {"shift left selects one", {}, "abc<SL>", "abc", 3, 4, 3},
        {"shift home selects to the start", {}, "abc<SH>", "abc", 1, 4, 1},
        {"shift right after home", {}, "abc<H><SR><SR>", "abc", 3, 1, 3},
        {"backspace at the start", {}, "abc<H><BS>", "abc", 1, 1, 1},
        {"delete at the end", {}, "abc<E><DEL>", "abc", 4, 4, 4},
        {"backspace keeps the selection ends", {}, "abc<L><BS>", "ac", 2, 3, 3},
        {"delete at the caret", {}, "abc<H><DEL>", "bc", 1, 1, 1},
        {"backspace deletes the selection", {}, "abcd<SL><SL><BS>", "ab", 3, 3, 3},
        {"typing replaces the selection", {}, "abc<SH>x", "x", 2, 2, 2},
        {"select all then type", {}, "abc^Ax", "x", 2, 2, 2},
        {"up, down and enter do nothing", {}, "ab<U><D><ENTER>", "ab", 3, 3, 3},
        {"length limit", {{"MaxLength", "3"}}, "abcd", "abc", 4, 4, 4},
        {"at the limit control characters too are ignored", {{"MaxLength", "3"}}, "abc^A", "abc", 4, 4, 4},
        {"width limit", {{"MaxWidth", "37"}}, "abcd", "abc", 4, 4, 4},
        {"numbers only", {{"InputMode", "imNumbersOnly"}}, "a1b2", "12", 3, 3, 3},
        {"forbidden characters", {{"ForbiddenChars", ";"}}, "a;b", "ab", 3, 3, 3},
        {"read only", {{"ReadOnly", "True"}}, "abc<BS>", "", 1, 0, 0},
        {"a character the font lacks", {}, "a\xE9", "a", 2, 2, 2},
        {"nothing without a width", {{"MaxWidth", "0"}}, "abc", "", 1, 1, 1},
        {"nothing without a length", {{"MaxLength", "0"}}, "abc", "", 1, 0, 0},
    };
    for (const TCase& Case : Cases) {
        // Adds the row's label to a failure message, which would otherwise give just the line
        // shared by all rows.
        SCOPED_TRACE(Case.Label);
        TEditRig Rig(Case.Props);
        Rig.E().CaretPos = 1;
        PlayKeys(Rig.E(), Case.Keys);
        EXPECT_EQ(Rig.Text(), Case.Text);
        EXPECT_EQ(Rig.E().CaretPos, Case.Caret);
        EXPECT_EQ(Rig.E().SelStart, Case.SelStart);
        EXPECT_EQ(Rig.E().SelEnd, Case.SelEnd);
    }
}

TEST(EditKeys, AnUnfocusedEditTakesNothing) {
    TEditRig Rig;
    Rig.E().Focused = false;
    PlayKeys(Rig.E(), "abc");
    EXPECT_EQ(Rig.Text(), "");
}

TEST(EditKeys, AWindowThatOpensGivesTheKeyboardToItsFirstTextField) {
    TEditRig Rig({{"TabOrder", "0"}});
    // The rig has already focused the edit; this is undone so that the focus checked below can
    // come from ShowModal alone.
    Rig.E().Focused = false;
    Rig.Engine.ShowModal("W");
    EXPECT_TRUE(Rig.E().Focused);
    char Key = 'a';
    // The key goes to the engine and not to the edit, so the "a" arrives only if the engine passes
    // it on to the focused control.
    Rig.Engine.KeyPress(nullptr, Key);
    EXPECT_EQ(Rig.Text(), "a");
}

TEST(EditCaption, FiltersButIgnoresTheLimits) {
    struct TCaptionCase {
        std::initializer_list<std::pair<const char*, std::string>> Props;
        const char* Caption;
        const char* Text;
        int32_t Caret;
    };
    // The filters drop single characters: "a1b2" keeps two, so the caret is at 2 + 1 = 3. The
    // limits that stop typing let a caption through whole: six characters despite MaxLength 2,
    // caret at 7.
    const TCaptionCase Cases[] = {
        {{{"InputMode", "imNumbersOnly"}}, "a1b2", "12", 3},
        {{{"ForbiddenChars", ";"}}, "a;b", "ab", 3},
        {{{"MaxLength", "0"}, {"MaxWidth", "0"}}, "abcdef", "abcdef", 7},
        {{{"MaxLength", "2"}}, "abcdef", "abcdef", 7},
    };
    for (const TCaptionCase& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        TEditRig Rig(Case.Props);
        SetPropertyText(Rig.E(), "Caption", Case.Caption);
        EXPECT_EQ(Rig.Text(), Case.Text);
        EXPECT_EQ(Rig.E().CaretPos, Case.Caret);
        // The property reads back the filtered text, not the string that was set.
        EXPECT_EQ(GetPropertyValue(Rig.E(), "Caption").AsString(), Case.Text);
    }
    // Setting the mode or the forbidden characters later filters the text at once.
    TEditRig Rig;
    // No filter is set yet, so all three characters stay. The next step takes out the ";" and
    // leaves "a1", the last one takes out the "a" and leaves "1".
    SetPropertyText(Rig.E(), "Caption", "a;1");
    SetPropertyText(Rig.E(), "ForbiddenChars", ";");
    EXPECT_EQ(Rig.Text(), "a1");
    SetPropertyText(Rig.E(), "InputMode", "imNumbersOnly");
    EXPECT_EQ(Rig.Text(), "1");
}

TEST(EditKeys, IndexesStayInsideAShorterText) {
    TEditRig Rig;
    SetPropertyText(Rig.E(), "Caption", "abcdef");
    PlayKeys(Rig.E(), "^A");
    SetPropertyText(Rig.E(), "Caption", "ab"); // the selection 1 .. 7 outlives the text
    // The end of "ab" is position 3, so the old end 7 has to be cut down to it before the
    // selection is deleted. Both characters go.
    PlayKeys(Rig.E(), "<BS>");
    EXPECT_EQ(Rig.Text(), "");
    EXPECT_EQ(Rig.E().CaretPos, 1);
    // The fields take positions far outside the text. The x must still land in the empty text and
    // the backspace remove it again.
    Rig.E().SelStart = 50;
    Rig.E().SelEnd = -4;
    Rig.E().CaretPos = 99;
    PlayKeys(Rig.E(), "x<DEL><BS>");
    Rig.E().Draw("");
    EXPECT_EQ(Rig.Text(), "");
}

TEST(EditClipboard, CopyCutAndPasteThroughTheClipboard) {
    struct TClipCase {
        const char* Label;
        std::initializer_list<std::pair<const char*, std::string>> Props;
        std::string Held;
        bool Holds; // false: the clipboard holds nothing
        const char* Keys;
        const char* Text;
        // The clipboard text expected afterwards; null where it is not compared.
        const char* HeldAfter;
        int32_t Caret;
    };
    // "abc<SL><SL>" selects from 4 back to 2, so a cut takes "bc" and leaves the caret at 2. A
    // paste keeps to MaxLength and MaxWidth, shortening "one two" to the five characters "one t",
    // but unlike typing and captions it lets forbidden characters in. The row with a zero byte
    // gives the string its length of 5, because a plain literal would end after "ab".
    const TClipCase Cases[] = {
        {"copy one character", {}, "", false, "abc<SL>^C", "abc", "c", 3},
        {"copy of no selection changes nothing", {}, "old", true, "abc^C", "abc", "old", 4},
        {"cut", {}, "", false, "abc<SL><SL>^X", "a", "bc", 2},
        {"paste at the caret", {}, "xy", true, "ab<L>^V", "axyb", "xy", 4},
        {"paste replaces the selection", {}, "xy", true, "abc^A^V", "xy", "xy", 3},
        {"paste turns line breaks into blanks and keeps the length",
         {{"MaxLength", "5"}},
         "one two\r\n",
         true,
         "^V",
         "one t",
         "one two\r\n",
         6},
        {"paste keeps to the width", {{"MaxWidth", "37"}}, "abcdef", true, "^V", "abc", "abcdef", 4},
        {"paste stops at a zero byte", {}, std::string("ab\0cd", 5), true, "^V", "ab", nullptr, 3},
        {"paste at the length limit", {{"MaxLength", "2"}}, "xy", true, "ab^V", "ab", "xy", 3},
        {"paste without forbidden-character filter",
         {{"ForbiddenChars", ";"}},
         ";;",
         true,
         "^V",
         ";;",
         ";;",
         3},
        {"password: no copy", {{"PasswordChar", "*"}}, "old", true, "abc^A^C", "abc", "old", 4},
        {"password: cut deletes but keeps the clipboard",
         {{"PasswordChar", "*"}},
         "old",
         true,
         "abc^A^X",
         "",
         "old",
         1},
        {"nothing to paste", {}, "", false, "ab^V", "ab", nullptr, 3},
    };
    for (const TClipCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TEditRig Rig(Case.Props);
        Rig.E().CaretPos = 1;
        // Filled before the keys are played, because ^C, ^X and ^V use the clipboard while
        // PlayKeys runs.
        Rig.Clip.HasText = Case.Holds;
        Rig.Clip.Text = Case.Held;
        PlayKeys(Rig.E(), Case.Keys);
        EXPECT_EQ(Rig.Text(), Case.Text);
        EXPECT_EQ(Rig.E().CaretPos, Case.Caret);
        if (Case.HeldAfter) {
            EXPECT_EQ(Rig.Clip.Text, Case.HeldAfter);
        }
    }
}

TEST(EditClipboard, AnUnreachableClipboardChangesNothing) {
    TEditRig Rig;
    Rig.Clip.Reachable = false;
    // With all the text selected, the failed copy below can't be put down to an empty selection.
    PlayKeys(Rig.E(), "abc^A");
    EXPECT_FALSE(Rig.E().CopyToClipboard());
    EXPECT_FALSE(Rig.E().PasteIfAllowed());
    EXPECT_EQ(Rig.Text(), "abc");
    // This clipboard can be reached and holds text; the paste is refused because a MaxLength of 0
    // has room for nothing.
    TEditRig Empty({{"MaxLength", "0"}});
    Empty.Clip.SetText("xy");
    EXPECT_FALSE(Empty.E().PasteIfAllowed());
    EXPECT_EQ(Empty.Text(), "");
}

TEST(EditMouse, ClicksPlaceTheCaretAndSelect) {
    // Text "abc" from x = 12: a is 12 .. 21, b 22 .. 31, c 32 .. 41.
    struct TMouseCase {
        const char* Label;
        TShiftState Shift;
        int32_t X;
        int32_t Caret, SelStart, SelEnd;
    };
    // The position is that of the character under the pointer, not of its nearer edge: 20 lies in
    // the right half of a and still gives 1. Beyond the text it is the end, 3 + 1 = 4. The shift
    // click at 33, in c, selects from 1 to 3 although the caption left the caret at 4.
    const TMouseCase Cases[] = {
        {"on the second character", {TShiftFlag::Left}, 27, 2, 2, 2},
        {"on the first character's right half", {TShiftFlag::Left}, 20, 1, 1, 1},
        {"beyond the text", {TShiftFlag::Left}, 100, 4, 4, 4},
        {"shift click selects from the start", {TShiftFlag::Left, TShiftFlag::Shift}, 33, 3, 1, 3},
        {"double click selects all", {TShiftFlag::Left, TShiftFlag::Double}, 27, 4, 1, 4},
    };
    for (const TMouseCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TEditRig Rig;
        SetPropertyText(Rig.E(), "Caption", "abc");
        Rig.E().MouseDown(nullptr, TMouseButton::Left, Case.Shift, Case.X, 30);
        EXPECT_EQ(Rig.E().CaretPos, Case.Caret);
        EXPECT_EQ(Rig.E().SelStart, Case.SelStart);
        EXPECT_EQ(Rig.E().SelEnd, Case.SelEnd);
    }
}

TEST(EditMouse, DraggingSelectsButNotAfterADoubleClick) {
    TEditRig Rig;
    SetPropertyText(Rig.E(), "Caption", "abcd");
    // 15 lies in a and 37 in c, so the drag runs from 1 to 3.
    Rig.E().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 15, 30);
    Rig.E().MouseMove(nullptr, {TShiftFlag::Left}, 37, 30);
    EXPECT_EQ(Rig.E().SelStart, 1);
    EXPECT_EQ(Rig.E().SelEnd, 3);
    Rig.E().MouseUp(nullptr, TMouseButton::Left, {}, 37, 30);
    // 45 lies in d and would move the end to 4 if the drag were still on.
    Rig.E().MouseMove(nullptr, {TShiftFlag::Left}, 45, 30);
    EXPECT_EQ(Rig.E().SelEnd, 3); // released: no longer pressed
    Rig.E().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left, TShiftFlag::Double}, 15, 30);
    // 25 lies in b, so a drag would pull the end from 5 back to 2.
    Rig.E().MouseMove(nullptr, {TShiftFlag::Left}, 25, 30);
    EXPECT_EQ(Rig.E().SelStart, 1);
    EXPECT_EQ(Rig.E().SelEnd, 5);
    // A click outside clears the selection and the focus.
    Rig.E().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 300, 30);
    EXPECT_EQ(Rig.E().SelStart, 1);
    EXPECT_EQ(Rig.E().SelEnd, 1);
}

TEST(EditFocus, TabFocusSelectsAllAndLeavingClearsTheSelection) {
    TEditRig Rig;
    SetPropertyText(Rig.E(), "Caption", "abc");
    Rig.E().SetFocused(true);
    EXPECT_EQ(Rig.E().SelStart, 1);
    EXPECT_EQ(Rig.E().SelEnd, 4);
    Rig.E().SetFocused(false);
    EXPECT_EQ(Rig.E().SelStart, 0);
    EXPECT_EQ(Rig.E().SelEnd, 0);
}

TEST(EditCaret, BlinksEveryHalfSecondAndStaysWhilePressed) {
    TEditRig Rig;
    // The phase comes from the clock and not from the argument, which stays 0: 1000000000 div 500
    // is 2000000, even, so the caret shows. 500 later the count is odd and it is hidden.
    Rig.Time.Set(1000000000); // an even half second
    Rig.E().TickCaret(0);
    EXPECT_EQ(Rig.E().ShownCursor, "Caret");
    Rig.Time.Advance(500);
    Rig.E().TickCaret(0);
    EXPECT_EQ(Rig.E().ShownCursor, "");
    // The clock has not moved, so this is still the hidden half second and the caret shows because
    // of Pressed alone.
    Rig.E().Pressed = true;
    Rig.E().TickCaret(0);
    EXPECT_EQ(Rig.E().ShownCursor, "Caret");
    Rig.E().Focused = false;
    Rig.E().Pressed = false;
    Rig.E().TickCaret(0);
    EXPECT_EQ(Rig.E().ShownCursor, "Caret"); // not ticked while unfocused
}

TEST(EditDraw, SelectedCharactersAndTheCaret) {
    TEditRig Rig({{"SelectBackColor", "9"}});
    Rig.Graphic->Sizes["Caret"] = {4, 12};
    Rig.E().CaretPos = 1;
    PlayKeys(Rig.E(), "abc<SL><SL>"); // b and c selected, caret before b
    Rig.E().ShownCursor = "Caret";
    // Empties the record of calls, so that the comparison sees what Draw does and nothing from
    // before.
    Rig.Graphic->Take();
    Rig.E().Draw("");
    // A glyph call names the box, x, y and colour in turn. The box is (code - 32) x 10, so a, code
    // 97, is at 650. The selected b and c have SelectColor 2, and the rectangle behind each comes
    // first, or it would cover the glyph.
    const std::vector<std::string> Expected = {
        "Glyph(FixedPic,650,12,20,1,255,0)",
        "DrawRectangle",
        "Glyph(FixedPic,660,22,20,2,255,0)",
        "DrawRectangle",
        "Glyph(FixedPic,670,32,20,2,255,0)",
        "Draw(Caret,19,20,,255)", // 12 + 10 - 4 div 2 - 1
    };
    EXPECT_EQ(Rig.Graphic->Take(), Expected);
}

TEST(EditDraw, APasswordShowsItsCharacterOncePerCharacter) {
    TEditRig Rig({{"PasswordChar", "*"}});
    SetPropertyText(Rig.E(), "Caption", "ab");
    Rig.E().ShownCursor = "Caret";
    Rig.Graphic->Take();
    Rig.E().Draw("");
    // No size is set for the caret picture here, so its width counts as 0 and its x is 12 + 20 - 0
    // - 1 = 31.
    const std::vector<std::string> Expected = {
        "Glyph(FixedPic,100,12,20,1,255,0)",
        "Glyph(FixedPic,100,22,20,1,255,0)", // "*" is code 42
        "Draw(Caret,31,20,,255)",
    };
    EXPECT_EQ(Rig.Graphic->Take(), Expected);
}

} // namespace
