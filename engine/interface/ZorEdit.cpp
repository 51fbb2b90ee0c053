/*
 * Holds one line of editable text and turns keys, mouse and clipboard into changes of Text,
 * CaretPos, SelStart and SelEnd. The three indexes are 1-based places between characters, from 1
 * before the first to the length plus 1 after the last; SelStart is the fixed end of a selection
 * and SelEnd the moving one. Text can shrink without the indexes being moved, so editing and
 * drawing run KeepIndexesInText before they use them. Typed and pasted text is measured with Font
 * before it is accepted, and without a font neither goes in.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/interface/ZorInputSupport.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/display/Clipboard.h"
#include "platform/os/CodePage.h"

using namespace ZorInterfaceUtils;
using namespace ZorInputSupport;

namespace {

constexpr const char* kInputModeNames[] = {"imNormal", "imNumbersOnly"};

bool IsDigit(char16_t Ch) {
    return Ch >= u'0' && Ch <= u'9';
}

} // namespace

void TZorEdit::DeclareProperties(TPropertyTable& Table) {
    using T = TZorEdit;
    Table.Inherit<TZorFocusedObject>();
    Table.Add("CursorPicture", &T::CursorPicture);
    Table.Add("CursorShiftTop", &T::CursorShiftTop);
    Table.Add("FontName", &T::FontName, &T::SetFontName);
    Table.Add("Caption", &T::GetCaption, &T::SetCaption);
    Table.Add("Alpha", &T::Alpha);
    Table.Add("Color", &T::Color);
    Table.Add("PasswordChar", &T::PasswordChar);
    Table.Add("InputMode", &T::InputMode, &T::SetInputMode, kInputModeNames);
    Table.Add("ForbiddenChars", &T::ForbiddenChars, &T::SetForbiddenChars);
    Table.Add("SelectColor", &T::SelectColor);
    Table.Add("SelectBackColor", &T::SelectBackColor);
    Table.Add("TextShiftLeft", &T::TextShiftLeft);
    Table.Add("TextShiftTop", &T::TextShiftTop);
    Table.Add("MaxLength", &T::MaxLength);
    Table.Add("MaxWidth", &T::MaxWidth);
    Table.Add("ReadOnly", &T::ReadOnly);
}

// FontName is copied as a plain field, without the font lookup that its setter does. Refresh does
// that lookup by passing the name through SetFontName.
void TZorEdit::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorEdit*>(&Source);
    if (!From)
        return;
    CaretPos = From->CaretPos;
    CursorPicture = From->CursorPicture;
    FontName = From->FontName;
    Text = From->Text;
    Alpha = From->Alpha;
    Color = From->Color;
    SelectColor = From->SelectColor;
    TextShiftLeft = From->TextShiftLeft;
    TextShiftTop = From->TextShiftTop;
    ReadOnly = From->ReadOnly;
    MaxLength = From->MaxLength;
    MaxWidth = From->MaxWidth;
}

std::string TZorEdit::GetPictureList() const {
    std::string List;
    AppendLine(List, Picture);
    AppendLine(List, CursorPicture);
    if (Font)
        AppendLine(List, Font->Picture);
    return List;
}

void TZorEdit::Refresh() {
    TZorInterfaceObject::Refresh();
    SetFontName(FontName);
}

// Taking focus selects the whole text and puts the caret after it. Losing focus makes both ends
// equal, which means no selection; the 0 lies below the 1-based range, and KeepIndexesInText lifts
// it to 1.
void TZorEdit::SetFocused(bool Value) {
    TZorFocusedObject::SetFocused(Value);
    if (Value) {
        SelectAll();
    } else {
        SelStart = 0;
        SelEnd = 0;
    }
}

// ---- writers ----

void TZorEdit::SetFontName(const std::string& Value) {
    FontName = Value;
    Font = FindFontNamed(*this, Value);
}

// The caret goes behind the filtered text, not the given one: "12a" in numbers-only mode leaves
// "12" and caret 3. MaxLength and MaxWidth are not applied here.
void TZorEdit::SetCaption(const std::u16string& Value) {
    Text = FilterText(Value);
    CaretPos = static_cast<int32_t>(Text.size()) + 1;
}

void TZorEdit::SetInputMode(TInputMode Value) {
    InputMode = Value;
    if (Value == TInputMode::imNumbersOnly)
        Text = FilterText(Text);
}

// Filters the text already held, so the text comes out the same whether the caption or the
// forbidden set is written first.
void TZorEdit::SetForbiddenChars(const std::string& Value) {
    ForbiddenChars = Value;
    if (!Value.empty())
        Text = FilterText(Text);
}

std::u16string TZorEdit::FilterText(const std::u16string& S) const {
    std::u16string Result;
    for (const char16_t Ch : S) {
        if (InputMode == TInputMode::imNumbersOnly && !IsDigit(Ch))
            continue;
        if (!ForbiddenChars.empty() &&
            ForbiddenChars.find(WideToCodePage(std::u16string_view(&Ch, 1))) != std::string::npos)
            continue;
        Result += Ch;
    }
    return Result;
}

// ---- text and selection ----

void TZorEdit::KeepIndexesInText() {
    const int32_t Last = static_cast<int32_t>(Text.size()) + 1;
    CaretPos = std::clamp(CaretPos, 1, Last);
    SelStart = std::clamp(SelStart, 1, Last);
    SelEnd = std::clamp(SelEnd, 1, Last);
}

int32_t TZorEdit::WidthOf(const std::u16string& S) const {
    return Font ? Font->TextWidth(S) : 0;
}

std::u16string TZorEdit::ShownText() const {
    if (PasswordChar.empty())
        return Text;
    const std::u16string Mask = CodePageToWide(PasswordChar);
    std::u16string Shown;
    for (size_t I = 0; I < Text.size(); ++I)
        Shown += Mask;
    return Shown;
}

void TZorEdit::SelectAll() {
    SelStart = 1;
    SelEnd = static_cast<int32_t>(Text.size()) + 1;
    CaretPos = SelEnd;
}

// Handles a selection made in either direction and leaves both ends and the caret at its lower
// end. In "hello" with SelStart 2 and SelEnd 4, two characters go from offset 1, giving "hlo" with
// the caret at 2. Equal ends remove nothing.
void TZorEdit::DeleteSelection() {
    KeepIndexesInText();
    if (SelStart < SelEnd) {
        Text.erase(static_cast<size_t>(SelStart - 1), static_cast<size_t>(SelEnd - SelStart));
        CaretPos = SelEnd = SelStart;
    } else if (SelEnd < SelStart) {
        Text.erase(static_cast<size_t>(SelEnd - 1), static_cast<size_t>(SelStart - SelEnd));
        CaretPos = SelStart = SelEnd;
    }
}

std::string TZorEdit::SelectedText() const {
    const int32_t Last = static_cast<int32_t>(Text.size()) + 1;
    const int32_t From = std::clamp(std::min(SelStart, SelEnd), 1, Last);
    const int32_t To = std::clamp(std::max(SelStart, SelEnd), 1, Last);
    return WideToCodePage(
        std::u16string_view(Text).substr(static_cast<size_t>(From - 1), static_cast<size_t>(To - From)));
}

// Inserts at the caret without removing a selection, so KeyPress calls DeleteSelection before
// PasteIfAllowed. Text over a limit is shortened where possible, first to MaxLength and then to
// the width.
void TZorEdit::InsertText(const std::u16string& S) {
    // Without a font nothing can be measured against the width limit.
    if (!Font)
        return;
    KeepIndexesInText();
    std::u16string Added = LineBreaksToSpaces16(S);
    const int64_t Length = static_cast<int64_t>(Text.size());
    // Held at 0 because a caption may be longer than MaxLength, and a negative count would turn
    // into a huge size in the cast.
    const int64_t Free = std::max<int64_t>(int64_t{MaxLength} - Length, 0);
    if (static_cast<int64_t>(Added.size()) > Free)
        Added.resize(static_cast<size_t>(Free));
    // With MaxWidth 200, existing text 150 wide and TextShiftLeft 5, the new text may take up to
    // 45.
    const int64_t Room = int64_t{MaxWidth} - WidthOf(Text) - TextShiftLeft;
    if (WidthOf(Added) > Room) {
        // The longest head of the text that fits, tried from one character short of the
        // free room downwards.
        int64_t N = Free - 1;
        while (true) {
            if (N <= 0)
                return;
            const std::u16string Head = Added.substr(0, static_cast<size_t>(N));
            if (WidthOf(Head) <= Room) {
                Added = Head;
                break;
            }
            --N;
        }
    }
    Text.insert(static_cast<size_t>(CaretPos - 1), Added);
    CaretPos += static_cast<int32_t>(Added.size());
    SelStart = SelEnd = CaretPos;
}

// ---- clipboard ----

bool TZorEdit::PutOnClipboard(const std::string& S) {
    return Clipboard().SetText(S);
}

// Masked text is not given out: a non-empty PasswordChar stops the copy. The result is also false
// when nothing is selected.
bool TZorEdit::CopyToClipboard() {
    if (MaxLength <= 0 || MaxWidth <= 0 || !PasswordChar.empty())
        return false;
    const std::string Selected = SelectedText();
    return !Selected.empty() && PutOnClipboard(Selected);
}

// The text is taken before DeleteSelection, which collapses the selection. Under a password mask
// the selection is still deleted, but it does not reach the clipboard and the result is false.
bool TZorEdit::CutToClipboard() {
    if (MaxLength <= 0 || MaxWidth <= 0)
        return false;
    const std::string Selected = SelectedText();
    DeleteSelection();
    return !Selected.empty() && PasswordChar.empty() && PutOnClipboard(Selected);
}

bool TZorEdit::PasteIfAllowed() {
    if (MaxLength <= 0 || MaxWidth <= 0 || static_cast<int64_t>(Text.size()) == MaxLength)
        return false;
    return PasteFromClipboard();
}

bool TZorEdit::PasteFromClipboard() {
    std::string Held;
    if (!Clipboard().GetText(Held))
        return false;
    InsertText(CodePageToWide(UpToZero(Held)));
    return true;
}

// ---- keys ----

void TZorEdit::KeyDown(TSender, uint16_t& Key, TShiftState Shift) {
    if (ReadOnly || !Focused)
        return;
    KeepIndexesInText();
    const int32_t Length = static_cast<int32_t>(Text.size());
    bool Moved = false;
    // Arrow keys move the caret and SelEnd together while SelStart waits. With all three at 3,
    // Shift and Right give SelStart 3 and SelEnd 4, so character 3 is selected.
    switch (Key) {
    case VK_LEFT:
        if (CaretPos > 1)
            SelEnd = --CaretPos;
        // Set even at the edge of the text, where an arrow key without Shift still has to drop the
        // selection.
        Moved = true;
        break;
    case VK_RIGHT:
        if (CaretPos < Length + 1)
            SelEnd = ++CaretPos;
        Moved = true;
        break;
    case VK_HOME:
        CaretPos = SelEnd = 1;
        Moved = true;
        break;
    case VK_END:
        CaretPos = SelEnd = Length + 1;
        Moved = true;
        break;
    case VK_BACK:
        if (SelStart == SelEnd && CaretPos > 1) {
            Text.erase(static_cast<size_t>(CaretPos - 2), 1);
            --CaretPos;
        }
        DeleteSelection();
        KeepIndexesInText();
        break;
    case VK_DELETE:
        if (SelStart == SelEnd && CaretPos <= Length)
            Text.erase(static_cast<size_t>(CaretPos - 1), 1);
        DeleteSelection();
        KeepIndexesInText();
        break;
    default:
        break;
    }
    if (Moved && !Shift.Has(TShiftFlag::Shift))
        SelStart = SelEnd;
}

void TZorEdit::KeyPress(TSender, char& Key) {
    if (ReadOnly || !Focused || static_cast<int64_t>(Text.size()) >= MaxLength)
        return;
    KeepIndexesInText();
    const auto Code = static_cast<unsigned char>(Key);
    if (Code >= 32 && Font && Font->HasChar(Code)) {
        const std::u16string W = CodePageToWide(std::string(1, Key));
        // These refusals come before DeleteSelection, so a character that is not allowed leaves
        // the selection in place.
        if (!Font->HasFirstChar(W))
            return;
        if (InputMode == TInputMode::imNumbersOnly && !(Key >= '0' && Key <= '9'))
            return;
        if (ForbiddenChars.find(Key) != std::string::npos)
            return;
        DeleteSelection();
        // Built as a copy, so the character can be given up if the longer line proves too wide. A
        // masked field is measured by its mask, since that is what gets drawn.
        std::u16string New = Text;
        New.insert(static_cast<size_t>(CaretPos - 1), W);
        const std::u16string Measured = PasswordChar.empty() ? New : [&] {
            std::u16string Mask;
            for (size_t I = 0; I < New.size(); ++I)
                Mask += CodePageToWide(PasswordChar);
            return Mask;
        }();
        if (WidthOf(Measured) < int64_t{MaxWidth} - TextShiftLeft) {
            Text = std::move(New);
            ++CaretPos;
            SelStart = SelEnd = CaretPos;
        }
        return;
    }
    // Ctrl with a letter arrives as the letter's place in the alphabet: A is 1, C is 3, V is 22
    // and X is 24.
    switch (Code) {
    case 1:
        SelectAll();
        break;
    case 3:
        CopyToClipboard();
        break;
    case 22:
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

int32_t TZorEdit::HitPosition(int32_t X) const {
    // Finds the caret place before the character under X. With text starting at 100 and characters
    // 10 wide, X 115 is past the first right edge at 110 but short of the second at 120, which
    // gives 2. A point beyond the text gives the place after the last character.
    const int64_t Left = int64_t{AbsX} + TextShiftLeft;
    const int32_t Length = static_cast<int32_t>(Text.size());
    if (X >= Left + WidthOf(Text))
        return Length + 1;
    int64_t Right = Left;
    for (int32_t I = 1; I <= Length; ++I) {
        Right += WidthOf(std::u16string(1, Text[static_cast<size_t>(I - 1)]));
        if (X < Right)
            return I;
    }
    return Length + 1;
}

void TZorEdit::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    TZorFocusedObject::MouseDown(Sender, Button, Shift, X, Y);
    SelStart = SelEnd = 1;
    if (!IsInside(X, Y) || Button != TMouseButton::Left)
        return;
    // DblClicked makes MouseMove ignore the pointer until the release; otherwise a slight movement
    // would shrink the full selection.
    if (Shift.Has(TShiftFlag::Double)) {
        DblClicked = true;
        SelectAll();
        return;
    }
    CaretPos = HitPosition(X);
    if (!Shift.Has(TShiftFlag::Shift))
        SelStart = CaretPos;
    SelEnd = CaretPos;
}

void TZorEdit::MouseMove(TSender, TShiftState Shift, int32_t X, int32_t) {
    if (!Focused || !Pressed || !Shift.Has(TShiftFlag::Left) || DblClicked)
        return;
    CaretPos = HitPosition(X);
    SelEnd = CaretPos;
}

void TZorEdit::MouseUp(TSender, TMouseButton, TShiftState, int32_t, int32_t) {
    DblClicked = false;
    Pressed = false;
}

// ---- caret and drawing ----

void TZorEdit::TickCaret(int32_t) {
    if (!Focused)
        return;
    // An empty name is the off phase of the blink, and Draw then leaves the caret out.
    ShownCursor = CaretPhaseOn(Pressed) ? CursorPicture : std::string();
}

void TZorEdit::Draw(const std::string& Dest) {
    IZorGraphic* Drawing = Graphic();
    if (!Drawing)
        return;
    if (!Picture.empty())
        Drawing->Draw(Picture, AbsX, AbsY, Dest, PictureAlpha, std::nullopt, 0, 0);
    if (!Font)
        return;
    KeepIndexesInText();
    const int32_t X0 = Wrap(int64_t{AbsX} + TextShiftLeft);
    const int32_t Y0 = Wrap(int64_t{AbsY} + TextShiftTop);
    if (!PasswordChar.empty()) {
        Font->DrawText(X0, Y0, Color, Alpha, ShownText(), Dest, 0, 255, 0);
    } else {
        // Turns the two ends into the first and last selected character: 2 and 4 give characters 2
        // and 3. Equal ends put To below From, so nothing is marked.
        const int32_t From = std::min(SelStart, SelEnd);
        const int32_t To = std::max(SelStart, SelEnd) - 1;
        int64_t X = X0;
        // Characters are drawn one at a time so that selected ones can take another colour. X
        // advances by single widths as in HitPosition, which keeps clicks in line with the
        // drawing.
        for (int32_t I = 1; I <= static_cast<int32_t>(Text.size()); ++I) {
            const std::u16string Ch(1, Text[static_cast<size_t>(I - 1)]);
            const int32_t W = Font->TextWidth(Ch);
            const bool Selected = From <= I && I <= To;
            if (Selected)
                Drawing->DrawRectangle({Wrap(X), Y0, Wrap(X + W), Wrap(int64_t{Y0} + Font->Height)}, true,
                                       Dest, SelectBackColor, Alpha);
            Font->DrawText(Wrap(X), Y0, Selected ? SelectColor : Color, Alpha, Ch, Dest, 0, 255, 0);
            X += W;
        }
    }
    if (!Focused || ShownCursor.empty())
        return;
    int32_t CW = 0;
    int32_t CH = 0;
    SurfaceSize(ShownCursor, CW, CH);
    const std::u16string Shown = ShownText();
    // Measures the shown text before the caret, so in a masked field the caret follows the mask.
    // With B 30 and a picture 5 wide, the picture starts 27 past the text start, roughly centred
    // on the gap.
    const int32_t B = Font->TextWidth(Shown.substr(0, static_cast<size_t>(CaretPos - 1)));
    const int64_t BaseX = Dest.empty() ? AbsX : Left;
    const int64_t BaseY = Dest.empty() ? AbsY : Top;
    Drawing->Draw(ShownCursor, Wrap(BaseX + TextShiftLeft + B - CW / 2 - 1),
                  Wrap(BaseY + TextShiftTop + CursorShiftTop), Dest, PictureAlpha, std::nullopt, 0, 0);
}
