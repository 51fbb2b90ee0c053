/*
 * Holds an editable multi-line text box: one flat string, Text, in which the two characters "%."
 * stand for a line break, and a list of wrapped lines, Lines, derived from it. Editing changes
 * Text, then LayoutLines rebuilds Lines, then SyncCaret or one of the caret moves brings
 * CaretLine, CaretColumn, CaretX and CaretY back in step with CursorPosition. CursorPosition is a
 * zero-based index into Text, while SelStart and SelEnd are one-based, so a collapsed selection at
 * the caret is CursorPosition + 1 in both. Keys, mouse and clipboard end in the same few editing
 * and caret methods, and Draw reads only the state they leave.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/interface/ZorInputSupport.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/display/Clipboard.h"
#include "platform/os/CodePage.h"

using namespace ZorInterfaceUtils;
using namespace ZorInputSupport;

// FontName and Caption are written through setters because a new value needs a font lookup or a
// fresh layout. The others are bound straight to their fields, so writing TextShiftLeft, for
// instance, changes the wrapping only when LayoutLines next runs.
void TZorMemo::DeclareProperties(TPropertyTable& Table) {
    using T = TZorMemo;
    Table.Inherit<TZorFocusedObject>();
    Table.Add("CursorPosition", &T::CursorPosition);
    Table.Add("CursorPicture", &T::CursorPicture);
    Table.Add("FontName", &T::FontName, &T::SetFontName);
    Table.Add("Caption", &T::GetCaption, &T::SetCaption);
    Table.Add("Alpha", &T::Alpha);
    Table.Add("Color", &T::Color);
    Table.Add("SelectColor", &T::SelectColor);
    Table.Add("SelectBackColor", &T::SelectBackColor);
    Table.Add("TextShiftLeft", &T::TextShiftLeft);
    Table.Add("TextShiftTop", &T::TextShiftTop);
    Table.Add("MaxCharsCount", &T::MaxCharsCount);
    Table.Add("MaxLinesCount", &T::MaxLinesCount);
    Table.Add("ReadOnly", &T::ReadOnly);
}

// A source of another class gives only its base part. The Font pointer is not copied along with
// FontName; Refresh looks it up again by name.
void TZorMemo::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorMemo*>(&Source);
    if (!From)
        return;
    CursorPosition = From->CursorPosition;
    CursorPicture = From->CursorPicture;
    FontName = From->FontName;
    Text = From->Text;
    Alpha = From->Alpha;
    Color = From->Color;
    SelectColor = From->SelectColor;
    TextShiftLeft = From->TextShiftLeft;
    TextShiftTop = From->TextShiftTop;
    MaxCharsCount = From->MaxCharsCount;
    MaxLinesCount = From->MaxLinesCount;
    ReadOnly = From->ReadOnly;
}

std::string TZorMemo::GetPictureList() const {
    std::string List;
    AppendLine(List, Picture);
    AppendLine(List, CursorPicture);
    // The font's picture can be listed only once the lookup by name has succeeded.
    if (Font)
        AppendLine(List, Font->Picture);
    return List;
}

void TZorMemo::Refresh() {
    TZorInterfaceObject::Refresh();
    SetFontName(FontName);
}

// Gaining focus selects the whole text and puts the caret at its end. Losing it sets both ends to
// 0, which is equal and so means no selection; DeleteSelection and SelectedText clamp that 0 up to
// 1 before using it as an index.
void TZorMemo::SetFocused(bool Value) {
    TZorFocusedObject::SetFocused(Value);
    if (Value) {
        SelectAll();
    } else {
        SelStart = 0;
        SelEnd = 0;
    }
}

// Does not lay out the text again: Lines keep the wrapping measured with the former font until
// LayoutLines runs.
void TZorMemo::SetFontName(const std::string& Value) {
    FontName = Value;
    Font = FindFontNamed(*this, Value);
}

// Takes the text in its stored form, so "%." in Value becomes a line break. The layout must come
// before SyncCaret, which searches Lines for the caret's row.
void TZorMemo::SetCaption(const std::u16string& Value) {
    Text = Value;
    LayoutLines();
    SyncCaret();
}

// Drops the "%." pairs without putting anything in their place: "ab%.cd" is returned as "abcd".
// Reading the caption and setting it again therefore loses the line breaks.
std::u16string TZorMemo::GetCaption() const {
    std::u16string Result;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == u'%' && I + 1 < Text.size() && Text[I + 1] == u'.') {
            ++I;
            continue;
        }
        Result += Text[I];
    }
    return Result;
}

// ---- measuring and guarding ----

int32_t TZorMemo::LineHeight() const {
    return Font ? Font->Height : 0;
}

int32_t TZorMemo::CharWidth(char16_t Ch) const {
    return Font ? Font->TextWidth(std::u16string(1, Ch)) : 0;
}

// Adds up single characters, just as Draw advances, so the caret x falls on the edges of the drawn
// characters. Count is clamped to the string, and the sum is kept in 64 bits until the end so that
// it cannot overflow on the way.
int32_t TZorMemo::PrefixWidth(const std::u16string& S, int32_t Count) const {
    int64_t Sum = 0;
    const int32_t N = std::clamp<int32_t>(Count, 0, static_cast<int32_t>(S.size()));
    for (int32_t I = 0; I < N; ++I)
        Sum += CharWidth(S[static_cast<size_t>(I)]);
    return Clamp32(Sum);
}

// Accepts any index, negative ones too, since callers ask about CursorPosition - 2 close to the
// start of the text.
bool TZorMemo::PairAt(int32_t Index) const {
    return Index >= 0 && static_cast<size_t>(Index) + 1 < Text.size() &&
           Text[static_cast<size_t>(Index)] == u'%' && Text[static_cast<size_t>(Index) + 1] == u'.';
}

// Only forces the values into range. It does not work out the row from CursorPosition or refresh
// CaretX and CaretY; that is SyncCaret's work.
void TZorMemo::KeepCaretInText() {
    CursorPosition = std::clamp<int32_t>(CursorPosition, 0, static_cast<int32_t>(Text.size()));
    ClampCaretLine();
}

void TZorMemo::ClampCaretLine() {
    if (Lines.empty()) {
        CaretLine = 0;
        CaretColumn = 0;
        return;
    }
    CaretLine = std::clamp(CaretLine, 0, LineCount() - 1);
    CaretColumn = std::clamp<int32_t>(CaretColumn, 0, static_cast<int32_t>(Lines[CaretLine].Text.size()));
}

// Changes Text alone, so Lines and the caret are stale until the caller moves CursorPosition and
// lays out again.
void TZorMemo::InsertRaw(int32_t At, const std::u16string& S) {
    Text.insert(static_cast<size_t>(std::clamp<int32_t>(At, 0, static_cast<int32_t>(Text.size()))), S);
}

// ---- layout ----

void TZorMemo::LayoutLines() {
    if (!Font) {
        Font = FindFontNamed(*this, FontName);
        return;
    }
    Lines.clear();
    // An empty text gives no lines at all, not one empty line, which is why the caret methods have
    // to test for empty Lines before indexing.
    if (Text.empty() || FontName.empty() || Width == 0 || Height == 0)
        return;
    // Offsets counted in Plain are stored as indexes into Text, so this replacement has to keep
    // the length unchanged.
    const std::u16string Plain = LineBreaksToSpaces16(Text);
    const int64_t Room = int64_t{Width} - TextShiftLeft;
    int32_t Offset = 0;
    size_t From = 0;
    // Each pass takes the stretch up to the next "%." pair. When the text ends with a pair, the
    // last stretch is empty and still gives a line, so the caret has a row to stand on after a
    // final break.
    while (true) {
        size_t End = From;
        while (End < Plain.size() &&
               !(Plain[End] == u'%' && End + 1 < Plain.size() && Plain[End + 1] == u'.'))
            ++End;
        const std::u16string Raw = Plain.substr(From, End - From);
        const bool More = End < Plain.size();
        if (Raw.empty()) {
            Lines.push_back({u"", Offset});
        } else {
            // Wrapped at the last blank that fits; a line without a blank is cut where it
            // overflows.
            const auto Length = static_cast<int32_t>(Raw.size());
            int64_t Acc = 0;
            // Seg, Brk and Pos are one-based positions in Raw: the start of the current line, the
            // place to break, and the character being measured. Brk equal to Seg means that no
            // blank has been met on this line. Start is the zero-based index in Text of the same
            // line.
            int32_t Seg = 1;
            int32_t Brk = 1;
            int32_t Pos = 1;
            int32_t Start = Offset;
            while (Pos <= Length) {
                Acc += CharWidth(Raw[static_cast<size_t>(Pos - 1)]);
                // A segment's first character stays on its line even when it alone is
                // wider than the room, so that every line takes at least one character.
                if (Acc <= Room || Pos == Seg) {
                    ++Pos;
                    // The break is set after the blank, so the blank stays at the end of the upper
                    // line and no character of Text is lost between wrapped lines. With characters
                    // 10 wide and a room of 40, "ab cd" sets Brk to 4, overflows at "d" and gives
                    // "ab " at 0 and "cd" at 3.
                    if (Pos <= Length && Raw[static_cast<size_t>(Pos - 1)] == u' ')
                        Brk = Pos + 1;
                    continue;
                }
                if (Brk == Seg) {
                    Lines.push_back(
                        {Raw.substr(static_cast<size_t>(Seg - 1), static_cast<size_t>(Pos - Seg)), Start});
                    Start += Pos - Seg;
                    Seg = Brk = Pos;
                } else {
                    Lines.push_back(
                        {Raw.substr(static_cast<size_t>(Seg - 1), static_cast<size_t>(Brk - Seg)), Start});
                    Start += Brk - Seg;
                    // Goes back to the break, so characters already measured after the blank are
                    // measured again as part of the next line.
                    Pos = Seg = Brk;
                }
                Acc = 0;
            }
            Lines.push_back(
                {Raw.substr(static_cast<size_t>(Seg - 1), static_cast<size_t>(Pos - Seg)), Start});
        }
        // The 2 skips the "%." pair, which belongs to no line. For "ab%.cd" the second line starts
        // at 4.
        Offset += static_cast<int32_t>(Raw.size()) + 2;
        if (!More)
            break;
        From = End + 2;
    }
}

// ---- caret ----

void TZorMemo::SyncCaret() {
    if (Lines.empty()) {
        CursorPosition = CaretLine = CaretColumn = CaretX = CaretY = 0;
        return;
    }
    if (CursorPosition >= static_cast<int32_t>(Text.size())) {
        CaretToTextEnd();
        return;
    }
    CursorPosition = std::max(CursorPosition, 0);
    // Both ends of a line count as inside it, so an index shared by the end of one wrapped line
    // and the start of the next is given to the upper one. An empty line has no characters, so its
    // range is widened by the two of its pair.
    for (int32_t I = 0; I < LineCount(); ++I) {
        const TMemoString& Line = Lines[I];
        const int32_t N = Line.Text.empty() ? 2 : static_cast<int32_t>(Line.Text.size());
        if (!(Line.Start <= CursorPosition && CursorPosition <= int64_t{Line.Start} + N))
            continue;
        // InsertLineBreak moves CaretLine on before the new layout exists, so the row can be one
        // past the last line here. On an empty line the row is otherwise kept as the caller left
        // it, and only the column is reset.
        if (CaretLine == LineCount())
            --CaretLine;
        else if (!Line.Text.empty())
            CaretLine = I;
        ClampCaretLine();
        CaretColumn = Line.Text.empty() ? 0 : CursorPosition - Lines[CaretLine].Start;
        ClampCaretLine();
        CaretY = CaretLine * LineHeight();
        CaretX = PrefixWidth(Lines[CaretLine].Text, CaretColumn);
        return;
    }
    ClampCaretLine();
}

void TZorMemo::CaretToTextEnd() {
    if (Lines.empty())
        return;
    const TMemoString& Last = Lines.back();
    CursorPosition = static_cast<int32_t>(Text.size());
    CaretLine = LineCount() - 1;
    CaretColumn = static_cast<int32_t>(Last.Text.size());
    CaretX = PrefixWidth(Last.Text, CaretColumn);
    CaretY = CaretLine * LineHeight();
}

void TZorMemo::CaretToTextStart() {
    CursorPosition = CaretLine = CaretColumn = CaretX = CaretY = 0;
}

// At the end of a wrapped line CursorPosition is also the start of the next line; CaretLine is
// what keeps the caret on the upper row. The row does not change, so CaretY is left alone.
void TZorMemo::CaretToLineEnd() {
    if (Lines.empty())
        return;
    ClampCaretLine();
    const TMemoString& Line = Lines[CaretLine];
    CaretColumn = static_cast<int32_t>(Line.Text.size());
    CursorPosition = Line.Start + CaretColumn;
    CaretX = PrefixWidth(Line.Text, CaretColumn);
}

void TZorMemo::CaretToLineStart() {
    if (Lines.empty())
        return;
    ClampCaretLine();
    CursorPosition = Lines[CaretLine].Start;
    CaretColumn = 0;
    CaretX = 0;
}

// Target must be a valid index into Lines; CaretUp and CaretDown check that first. CaretX becomes
// the edge that was chosen, so the next vertical move starts from there and not from the original
// x.
void TZorMemo::CaretToLineAtX(int32_t Target) {
    const int32_t OldX = CaretX;
    CaretLine = Target;
    CaretY = CaretLine * LineHeight();
    const TMemoString& Line = Lines[CaretLine];
    if (Line.Text.empty()) {
        CaretColumn = CaretX = 0;
        CursorPosition = Line.Start;
        return;
    }
    // The characters are summed until they reach the old x; the caret goes to the nearer
    // side of the character reached, a tie before it.
    int64_t Acc = 0;
    int32_t I = 0;
    const auto Length = static_cast<int32_t>(Line.Text.size());
    while (I < Length) {
        Acc += CharWidth(Line.Text[static_cast<size_t>(I)]);
        ++I;
        if (Acc >= OldX)
            break;
    }
    // With characters 10 wide and an old x of 14, the sum stops at 20 with Before at 10; 6 is not
    // less than 4, so the caret goes to column 1. At 16 it goes to column 2. If the line is
    // shorter than the old x, the difference is negative and the caret lands at the line's end.
    const int64_t Before = Acc - CharWidth(Line.Text[static_cast<size_t>(I - 1)]);
    if (Acc - OldX < OldX - Before) {
        CaretColumn = I;
        CaretX = Clamp32(Acc);
    } else {
        CaretColumn = I - 1;
        CaretX = Clamp32(Before);
    }
    CursorPosition = Line.Start + CaretColumn;
}

void TZorMemo::CaretUp() {
    ClampCaretLine();
    if (!Lines.empty() && CaretLine > 0)
        CaretToLineAtX(CaretLine - 1);
}

// With no lines, CaretLine is 0 and LineCount() - 1 is -1, so the test fails and nothing is
// indexed.
void TZorMemo::CaretDown() {
    ClampCaretLine();
    if (CaretLine < LineCount() - 1)
        CaretToLineAtX(CaretLine + 1);
}

void TZorMemo::CaretLeft() {
    KeepCaretInText();
    if (Text.empty() || Lines.empty() || (CaretLine == 0 && CaretColumn == 0))
        return;
    const int32_t H = LineHeight();
    // Leaving a row at its first column has two cases. Across a pair, the caret steps over both
    // characters to the end of the row above. Across a wrap, that end is the same index as the
    // present one, so the caret goes before the last character: with "ab " at 0 and "cd" at 3, it
    // moves from 3 to 2, column 2 of the upper row.
    if (CaretColumn == 0) {
        const TMemoString& Above = Lines[CaretLine - 1];
        const auto AboveLength = static_cast<int32_t>(Above.Text.size());
        --CaretLine;
        CaretY -= H;
        if (Above.Text.empty()) {
            CaretColumn = 0;
            CursorPosition -= 2;
            CaretX = 0;
        } else if (PairAt(CursorPosition - 2)) {
            CursorPosition -= 2;
            CaretColumn = AboveLength;
            CaretX = PrefixWidth(Above.Text, AboveLength);
        } else {
            CursorPosition -= 1;
            CaretColumn = AboveLength - 1;
            CaretX = PrefixWidth(Above.Text, AboveLength - 1);
        }
        KeepCaretInText();
        return;
    }
    --CaretColumn;
    --CursorPosition;
    CaretX -= CharWidth(Lines[CaretLine].Text[static_cast<size_t>(CaretColumn)]);
}

// Does nothing at the end of the last line. A pair at the caret, or an empty line, is crossed by
// the lower part, which advances by 2; other steps advance by one character.
void TZorMemo::CaretRight() {
    KeepCaretInText();
    if (Lines.empty())
        return;
    const TMemoString& Line = Lines[CaretLine];
    const auto Length = static_cast<int32_t>(Line.Text.size());
    if (CaretLine == LineCount() - 1 && CaretColumn == Length)
        return;
    const int32_t H = LineHeight();
    if (!Line.Text.empty() && !PairAt(CursorPosition)) {
        if (CaretColumn < Length) {
            CaretX += CharWidth(Line.Text[static_cast<size_t>(CaretColumn)]);
            ++CaretColumn;
            ++CursorPosition;
            return;
        }
        // The end of a wrapped line: past the first character of the next.
        ++CaretLine;
        CaretY += H;
        const TMemoString& Next = Lines[CaretLine];
        CaretColumn = Next.Text.empty() ? 0 : 1;
        CursorPosition += CaretColumn;
        CaretX = PrefixWidth(Next.Text, CaretColumn);
        KeepCaretInText();
        return;
    }
    if (CaretLine >= LineCount() - 1)
        return;
    ++CaretLine;
    CaretColumn = 0;
    CursorPosition += 2;
    CaretX = 0;
    CaretY += H;
    KeepCaretInText();
}

// Used after a typed character is inserted and laid out, while the caret still has its old place.
// The end test therefore compares that old place with the new last line, which is already longer
// when typing at the end.
void TZorMemo::StepCaretRight() {
    if (Lines.empty())
        return;
    ClampCaretLine();
    if (CaretLine == LineCount() - 1 && CaretColumn == static_cast<int32_t>(Lines.back().Text.size()))
        return;
    ++CursorPosition;
    SyncCaret();
}

// Leaves CaretLine ahead of Lines, possibly one past the last, so LayoutLines has to follow before
// the row is used as an index.
void TZorMemo::InsertLineBreak() {
    KeepCaretInText();
    InsertRaw(CursorPosition, u"%.");
    CursorPosition += 2;
    ++CaretLine;
    CaretY += LineHeight();
    CaretColumn = 0;
    CaretX = 0;
}

// ---- deleting ----

void TZorMemo::DeleteBackward() {
    KeepCaretInText();
    if (CaretLine == 0 && CaretColumn == 0)
        return;
    CursorPosition -= PairAt(CursorPosition - 2) ? 2 : 1;
    CursorPosition = std::max(CursorPosition, 0);
    DeleteAtCaret();
    LayoutLines();
    SyncCaret();
}

// Removes a pair as a whole, so that no half of a line break stays behind as visible text. The
// caret index stays the same; laying out again is left to the caller.
void TZorMemo::DeleteAtCaret() {
    if (CursorPosition < 0 || CursorPosition >= static_cast<int32_t>(Text.size()))
        return;
    const auto At = static_cast<size_t>(CursorPosition);
    if (PairAt(CursorPosition))
        Text.erase(At, 2);
    else if (!(Text[At] == u'%' && At + 1 == Text.size()))
        Text.erase(At, 1);
}

// The larger end is exclusive: in "abcd", ends 2 and 4 erase "bc" and leave the caret at 1 with
// both ends at 2. Callers also use this with nothing selected; the text is then unchanged, but the
// layout and caret are still refreshed.
void TZorMemo::DeleteSelection() {
    const int32_t Last = static_cast<int32_t>(Text.size()) + 1;
    SelStart = std::clamp(SelStart, 1, Last);
    SelEnd = std::clamp(SelEnd, 1, Last);
    if (SelStart != SelEnd) {
        const int32_t From = std::min(SelStart, SelEnd);
        const int32_t To = std::max(SelStart, SelEnd);
        Text.erase(static_cast<size_t>(From - 1), static_cast<size_t>(To - From));
        CursorPosition = From - 1;
        SelStart = SelEnd = From;
    }
    LayoutLines();
    SyncCaret();
}

void TZorMemo::SelectAll() {
    SelStart = 1;
    SelEnd = static_cast<int32_t>(Text.size()) + 1;
    CursorPosition = static_cast<int32_t>(Text.size());
    SyncCaret();
}

// ---- clipboard ----

std::string TZorMemo::SelectedText() const {
    const int32_t Last = static_cast<int32_t>(Text.size()) + 1;
    const int32_t From = std::clamp(std::min(SelStart, SelEnd), 1, Last);
    const int32_t To = std::clamp(std::max(SelStart, SelEnd), 1, Last);
    return WideToCodePage(
        std::u16string_view(Text).substr(static_cast<size_t>(From - 1), static_cast<size_t>(To - From)));
}

bool TZorMemo::PutOnClipboard(const std::string& S) {
    return Clipboard().SetText(S);
}

// Copy, cut and paste need both limits above zero, whereas typing takes a limit of zero as no
// limit.
bool TZorMemo::CopyToClipboard() {
    if (MaxCharsCount <= 0 || MaxLinesCount <= 0)
        return false;
    const std::string Selected = SelectedText();
    return !Selected.empty() && PutOnClipboard(Selected);
}

bool TZorMemo::CutToClipboard() {
    if (MaxCharsCount <= 0 || MaxLinesCount <= 0)
        return false;
    // Has to be read before DeleteSelection, which collapses the selection.
    const std::string Selected = SelectedText();
    DeleteSelection();
    return !Selected.empty() && PutOnClipboard(Selected);
}

bool TZorMemo::PasteIfAllowed() {
    if (MaxCharsCount <= 0 || MaxLinesCount <= 0 || static_cast<int64_t>(Text.size()) == MaxCharsCount)
        return false;
    return PasteFromClipboard();
}

// Cuts the pasted text to the characters still free: with a limit of 10 and 7 in use, "hello" is
// shortened to "hel".
std::u16string TZorMemo::PreparePastedText(const std::u16string& S) const {
    std::u16string Result = LineBreaksToSpaces16(S);
    const int64_t Free = std::max<int64_t>(int64_t{MaxCharsCount} - static_cast<int64_t>(Text.size()), 0);
    if (static_cast<int64_t>(Result.size()) > Free)
        Result.resize(static_cast<size_t>(Free));
    return Result;
}

// Returns false only when the clipboard gives no text; a paste undone for the line limit still
// returns true.
bool TZorMemo::PasteFromClipboard() {
    std::string Held;
    if (!Clipboard().GetText(Held))
        return false;
    const std::u16string Added = PreparePastedText(CodePageToWide(UpToZero(Held)));
    KeepCaretInText();
    // The line count is known only after wrapping, so the text is changed first and put back if
    // the layout turns out too long.
    const std::u16string SavedText = Text;
    const int32_t SavedPosition = CursorPosition;
    InsertRaw(CursorPosition, Added);
    CursorPosition += static_cast<int32_t>(Added.size());
    LayoutLines();
    if (MaxLinesCount > 0 && LineCount() > MaxLinesCount) {
        // A paste that would pass the line limit is undone, as typing is.
        Text = SavedText;
        CursorPosition = SavedPosition;
        LayoutLines();
        SyncCaret();
        return true;
    }
    SyncCaret();
    SelStart = SelEnd = CursorPosition + 1;
    return true;
}

// ---- keys ----

void TZorMemo::KeyDown(TSender, uint16_t& Key, TShiftState Shift) {
    if (ReadOnly || !Focused)
        return;
    KeepCaretInText();
    const bool HasSelection = SelStart != SelEnd;
    // Stays true only for the keys that move the caret; the selection is then adjusted in one
    // place after the switch.
    bool Moved = true;
    switch (Key) {
    case VK_BACK:
        Moved = false;
        if (HasSelection)
            DeleteSelection();
        else
            DeleteBackward();
        break;
    case VK_RETURN: {
        Moved = false;
        if (MaxCharsCount != 0 && static_cast<int64_t>(Text.size()) >= int64_t{MaxCharsCount} - 2)
            break;
        // Saved before the selection is deleted, so undoing the break also brings back the deleted
        // text.
        const std::u16string SavedText = Text;
        const int32_t SavedPosition = CursorPosition;
        DeleteSelection();
        InsertLineBreak();
        LayoutLines();
        if (MaxLinesCount > 0 && LineCount() > MaxLinesCount) {
            Text = SavedText;
            CursorPosition = SavedPosition;
            LayoutLines();
            SyncCaret();
            break;
        }
        SelStart = SelEnd = CursorPosition + 1;
        break;
    }
    case VK_END:
        if (Shift.Has(TShiftFlag::Ctrl))
            CaretToTextEnd();
        else
            CaretToLineEnd();
        break;
    case VK_HOME:
        if (Shift.Has(TShiftFlag::Ctrl))
            CaretToTextStart();
        else
            CaretToLineStart();
        break;
    case VK_LEFT:
        CaretLeft();
        break;
    case VK_UP:
        CaretUp();
        break;
    case VK_RIGHT:
        CaretRight();
        break;
    case VK_DOWN:
        CaretDown();
        break;
    case VK_DELETE:
        Moved = false;
        if (HasSelection)
            DeleteSelection();
        else
            DeleteAtCaret();
        LayoutLines();
        break;
    default:
        Moved = false;
        break;
    }
    // SelEnd follows the caret. With Shift held, SelStart stays as the anchor and the selection
    // grows or shrinks; without it, both ends meet at the caret.
    if (Moved) {
        SelEnd = CursorPosition + 1;
        if (!Shift.Has(TShiftFlag::Shift))
            SelStart = SelEnd;
    }
    KeepCaretInText();
}

// Inserts printable characters and handles the control codes of Ctrl+A, C, V and X. Backspace,
// Enter and Delete are handled in KeyDown and fall through to the default here.
void TZorMemo::KeyPress(TSender, char& Key) {
    if (ReadOnly || !Focused || (MaxCharsCount != 0 && static_cast<int64_t>(Text.size()) >= MaxCharsCount))
        return;
    // Without the cast, codes from 128 up would be negative where char is signed, and would fail
    // the test against 32.
    const auto Code = static_cast<unsigned char>(Key);
    if (Code >= 32 && Font && Font->HasChar(Code)) {
        const std::u16string W = CodePageToWide(std::string(1, Key));
        if (!Font->HasFirstChar(W))
            return;
        DeleteSelection();
        KeepCaretInText();
        // Taken after the selection is deleted, so an undo removes just the typed character.
        // CursorPosition has not moved yet and needs no restoring.
        const std::u16string SavedText = Text;
        InsertRaw(CursorPosition, W);
        LayoutLines();
        if (MaxLinesCount > 0 && LineCount() > MaxLinesCount) {
            Text = SavedText;
            LayoutLines();
            KeepCaretInText();
            return;
        }
        StepCaretRight();
        SelStart = SelEnd = CursorPosition + 1;
        return;
    }
    switch (Code) {
    case 1:
        SelectAll();
        break;
    case 3:
        CopyToClipboard();
        break;
    case 22:
        // The selection goes first so that the room it frees counts towards the character limit
        // checked by the paste.
        DeleteSelection();
        PasteIfAllowed();
        break;
    case 24:
        CutToClipboard();
        break;
    default:
        break;
    }
}

// ---- mouse ----

void TZorMemo::CaretFromPoint(int32_t X, int32_t Y) {
    if (Lines.empty()) {
        CursorPosition = CaretLine = CaretColumn = CaretX = CaretY = 0;
        return;
    }
    const int64_t H = LineHeight();
    for (int32_t I = 0; I < LineCount(); ++I) {
        if (!(I * H <= Y && Y <= (I + 1) * H))
            continue;
        const TMemoString& Line = Lines[I];
        const auto Length = static_cast<int32_t>(Line.Text.size());
        if (Line.Text.empty()) {
            CursorPosition = Line.Start;
        } else if (X >= PrefixWidth(Line.Text, Length)) {
            CursorPosition = Line.Start + Length;
        } else {
            int64_t Acc = 0;
            for (int32_t J = 1; J <= Length; ++J) {
                const int32_t W = CharWidth(Line.Text[static_cast<size_t>(J - 1)]);
                Acc += W;
                if (X >= Acc)
                    continue;
                // The caret goes to the nearer side of the character hit, a tie after it, unlike
                // CaretToLineAtX. With characters 10 wide, an X of 13 gives the place after the
                // first character, and 15 the place after the second.
                if (J == 1)
                    CursorPosition = X < Acc / 2 ? Line.Start : Line.Start + 1;
                else
                    CursorPosition = X - (Acc - W) < Acc - X ? Line.Start + J - 1 : Line.Start + J;
                break;
            }
        }
        FixCaretLine(Y);
        return;
    }
}

// An index where a line wraps belongs to two rows, and Y decides between them. With "ab " at 0,
// "cd" at 3 and rows 10 high, a click at Y 5 past the upper line gives index 3; the search picks
// the lower row at 10, and since 5 is above it the caret moves up to column 3 of the first row.
void TZorMemo::FixCaretLine(int32_t Y) {
    if (Lines.empty())
        return;
    if (CursorPosition == static_cast<int32_t>(Text.size())) {
        CaretToTextEnd();
        return;
    }
    const auto Place = [this] {
        const TMemoString& Line = Lines[CaretLine];
        CaretColumn = Line.Text.empty() ? 0 : CursorPosition - Line.Start;
        ClampCaretLine();
        CaretY = CaretLine * LineHeight();
        CaretX = PrefixWidth(Line.Text, CaretColumn);
    };
    CaretLine = LineCount() - 1;
    for (int32_t I = 0; I < LineCount(); ++I)
        if (Lines[I].Start > CursorPosition) {
            CaretLine = std::max(I - 1, 0);
            break;
        }
    Place();
    if (Y < CaretY && CaretLine > 0) {
        --CaretLine;
        Place();
    }
}

void TZorMemo::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    TZorFocusedObject::MouseDown(Sender, Button, Shift, X, Y);
    // Has to follow the base call: if that gives the memo focus, SetFocused has just selected the
    // whole text.
    SelStart = SelEnd = 1;
    if (!IsInside(X, Y) || Button != TMouseButton::Left)
        return;
    if (Shift.Has(TShiftFlag::Double)) {
        // Keeps MouseMove from shrinking the full selection while the button is still down;
        // MouseUp clears it.
        DblClicked = true;
        SelectAll();
        return;
    }
    CaretFromPoint(Wrap(int64_t{X} - AbsX - TextShiftLeft), Wrap(int64_t{Y} - AbsY - TextShiftTop));
    if (!Shift.Has(TShiftFlag::Shift))
        SelStart = CursorPosition + 1;
    SelEnd = CursorPosition + 1;
}

// Dragging moves only SelEnd, so SelStart from the press stays as the anchor.
void TZorMemo::MouseMove(TSender, TShiftState Shift, int32_t X, int32_t Y) {
    if (!Focused || !Pressed || !Shift.Has(TShiftFlag::Left) || DblClicked)
        return;
    CaretFromPoint(Wrap(int64_t{X} - AbsX - TextShiftLeft), Wrap(int64_t{Y} - AbsY - TextShiftTop));
    SelEnd = CursorPosition + 1;
}

void TZorMemo::MouseUp(TSender, TMouseButton, TShiftState, int32_t, int32_t) {
    DblClicked = false;
    Pressed = false;
}

// ---- caret and drawing ----

void TZorMemo::TickCaret(int32_t) {
    if (!Focused)
        return;
    ShownCursor = CaretPhaseOn(Pressed) ? CursorPicture : std::string();
}

void TZorMemo::Draw(const std::string& Dest) {
    IZorGraphic* Drawing = Graphic();
    if (!Drawing)
        return;
    if (!Picture.empty())
        Drawing->Draw(Picture, AbsX, AbsY, Dest, PictureAlpha, std::nullopt, 0, 0);
    if (!Font)
        return;
    const int32_t From = std::min(SelStart, SelEnd);
    // Turns the exclusive end into an inclusive one. Equal ends give To below From, so no
    // character counts as selected; ends 2 and 4 mark the second and third characters, the same
    // ones DeleteSelection erases.
    const int32_t To = std::max(SelStart, SelEnd) - 1;
    const int32_t H = Font->Height;
    for (int32_t I = 0; I < LineCount(); ++I) {
        const TMemoString& Line = Lines[I];
        int64_t X = int64_t{AbsX} + TextShiftLeft;
        const int32_t Y = Wrap(int64_t{AbsY} + TextShiftTop + int64_t{I} * H);
        for (int32_t J = 1; J <= static_cast<int32_t>(Line.Text.size()); ++J) {
            const std::u16string Ch(1, Line.Text[static_cast<size_t>(J - 1)]);
            const int32_t W = Font->TextWidth(Ch);
            // The one-based place of the character in Text, comparable with the selection ends.
            const int64_t C = int64_t{Line.Start} + J;
            const bool Selected = From <= C && C <= To;
            if (Selected)
                Drawing->DrawRectangle({Wrap(X), Y, Wrap(X + W), Wrap(int64_t{Y} + H)}, true, Dest,
                                       SelectBackColor, Alpha);
            Font->DrawText(Wrap(X), Y, Selected ? SelectColor : Color, Alpha, Ch, Dest, 0, 255, 0);
            X += W;
        }
    }
    if (!Focused || ShownCursor.empty())
        return;
    const int64_t BaseX = Dest.empty() ? AbsX : Left;
    const int64_t BaseY = Dest.empty() ? AbsY : Top;
    Drawing->Draw(ShownCursor, Wrap(BaseX + CaretX + TextShiftLeft - 2), Wrap(BaseY + CaretY + TextShiftTop),
                  Dest, PictureAlpha, std::nullopt, 0, 0);
}
