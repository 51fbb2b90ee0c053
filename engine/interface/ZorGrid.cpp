/*
 * Builds grids from texts that describe columns and cells, draws them, and moves through their
 * rows by keys, wheel, mouse and a linked slider. Cells lie row after row in one flat list, so a
 * cell's index divided by the column count gives its row; columns must exist before cells are
 * added. TZorGridBase does the parsing and drawing, and takes the selected and the first row from
 * CursorRow and FirstRow. TZorGrid moves a selection (Position) inside a page that starts at
 * TopRow, while TZorGridPlus scrolls the page itself by Position and keeps a separate Cursor. Grid
 * and slider hold plain pointers to each other, which have to be cleared when either goes away.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/core/ZorParser.h"
#include "engine/interface/ZorInputSupport.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/os/CodePage.h"

#include <stdexcept>

using namespace ZorInterfaceUtils;
using namespace ZorInputSupport;

namespace {

// The order of these names is part of the format: SetEnum casts the place in the table to the
// enum, so "taRight" becomes value 2. A change to an enum's order has to be made in its table too.
constexpr const char* kAlignmentNames[] = {"taLeft", "taCenter", "taRight", "taJustify"};
constexpr const char* kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
constexpr const char* kPictureHAlignNames[] = {"phaLeft", "phaCenter", "phaRight"};
constexpr const char* kPictureVAlignNames[] = {"pvaTop", "pvaCenter", "pvaBottom"};

// A whole number: decimal with an optional sign, or hexadecimal after "$"; a failure
// otherwise.
int32_t GridStrToInt(const std::string& Text) {
    // Throws on every call; the return type only lets it stand in a return statement.
    const auto Fail = [&]() -> int32_t {
        throw std::invalid_argument("'" + Text + "' is not a valid integer value");
    };
    size_t I = 0;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
        Negative = Text[I++] == '-';
    const bool Hex = I < Text.size() && Text[I] == '$';
    if (Hex)
        ++I;
    // An empty text, a lone sign and a lone "$" end up here.
    if (I >= Text.size())
        return Fail();
    int64_t Value = 0;
    for (; I < Text.size(); ++I) {
        const char Ch = Text[I];
        int Digit = -1;
        if (Ch >= '0' && Ch <= '9')
            Digit = Ch - '0';
        else if (Hex && Ch >= 'a' && Ch <= 'f')
            Digit = Ch - 'a' + 10;
        else if (Hex && Ch >= 'A' && Ch <= 'F')
            Digit = Ch - 'A' + 10;
        if (Digit < 0)
            return Fail();
        Value = Value * (Hex ? 16 : 10) + Digit;
        // Checked after each digit, so Value stays far from the 64-bit limit however long the text
        // is. Decimal input may reach 2147483648 at this point because "-2147483648" is valid;
        // without the minus sign the later range check rejects it.
        if (Value > (Hex ? int64_t{UINT32_MAX} : int64_t{INT32_MAX} + 1))
            return Fail();
    }
    if (Negative)
        Value = -Value;
    // Hexadecimal input is exempt, since "$FFFFFFFF" is meant to come out as -1 with all 32 bits
    // set.
    if (!Hex && (Value > INT32_MAX || Value < INT32_MIN))
        return Fail();
    // A hexadecimal value fills the 32 bits, as colours are written.
    return static_cast<int32_t>(static_cast<uint32_t>(Value));
}

// The value's place in Names; nothing when it is not one of them.
template <class TEnum, size_t N>
void SetEnum(TEnum& Field, const std::string& Value, const char* const (&Names)[N]) {
    // An unknown name leaves the field alone, so a cell keeps what it took from its column.
    for (size_t I = 0; I < N; ++I)
        if (Value == Names[I]) {
            Field = static_cast<TEnum>(I);
            return;
        }
}

// The items of a grid text: split at ";" outside double quotes, each read as the inside
// of an element "Cell"; characters after the last ";" are ignored.
std::unique_ptr<TZorXMLTag> ParseItems(const std::u16string& Text) {
    auto Holder = std::make_unique<TZorXMLTag>("Items");
    bool Quoted = false;
    std::u16string Item;
    for (const char16_t Ch : Text) {
        // The quotes stay in the item for the tag parser; here they only stop a ";" from
        // splitting. Text="a;b";Text="c"; yields two items, the first holding a;b.
        if (Ch == u'"')
            Quoted = !Quoted;
        if (Ch == u';' && !Quoted) {
            // An empty item still becomes a tag, without attributes, so it holds its place: in
            // ";Text="x";" the first entry is passed over and the second is set.
            Holder->AddTagByString(Item.empty() ? std::string("Cell") : "Cell " + WideToUtf8(Item));
            Item.clear();
        } else {
            Item += Ch;
        }
    }
    return Holder;
}

// Applies one attribute that columns and cells share; false when it is none of them.
template <class TTarget> bool ApplyShared(TTarget& Target, const TZorParserAttribute& Attribute) {
    // Callers handle their own attributes first and pass on the rest; a name that is unknown here
    // as well has no effect.
    const std::string& Name = Attribute.Name;
    const std::string& Value = Attribute.Value;
    if (Name == "FontName")
        Target.FontName = Value;
    else if (Name == "Color")
        Target.Color = GridStrToInt(Value);
    else if (Name == "Alignment")
        SetEnum(Target.Alignment, Value, kAlignmentNames);
    else if (Name == "Layout")
        SetEnum(Target.Layout, Value, kLayoutNames);
    else if (Name == "TextShiftLeft")
        Target.TextShiftLeft = GridStrToInt(Value);
    else if (Name == "TextShiftTop")
        Target.TextShiftTop = GridStrToInt(Value);
    else if (Name == "PictureHAlign")
        SetEnum(Target.PictureHAlign, Value, kPictureHAlignNames);
    else if (Name == "PictureVAlign")
        SetEnum(Target.PictureVAlign, Value, kPictureVAlignNames);
    else if (Name == "PictureShiftLeft")
        Target.PictureShiftLeft = GridStrToInt(Value);
    else if (Name == "PictureShiftTop")
        Target.PictureShiftTop = GridStrToInt(Value);
    else
        return false;
    return true;
}

// Copies the look only; Text and Picture belong to the cell. Used for a new cell and again when
// SetColumns changes its column.
void TakeColumnDefaults(TCell& Cell, const TColumn& Column) {
    Cell.FontName = Column.FontName;
    Cell.Color = Column.Color;
    Cell.Alignment = Column.Alignment;
    Cell.Layout = Column.Layout;
    Cell.TextShiftLeft = Column.TextShiftLeft;
    Cell.TextShiftTop = Column.TextShiftTop;
    Cell.PictureHAlign = Column.PictureHAlign;
    Cell.PictureVAlign = Column.PictureVAlign;
    Cell.PictureShiftLeft = Column.PictureShiftLeft;
    Cell.PictureShiftTop = Column.PictureShiftTop;
}

} // namespace

// ---- TZorGridBase ----

void TZorGridBase::DeclareProperties(TPropertyTable& Table) {
    using T = TZorGridBase;
    Table.Inherit<TZorFocusedObject>();
    Table.Add("LinkedObjectName", &T::LinkedObjectName, &T::SetLinkedObjectName);
    Table.Add("CursorPicture", &T::CursorPicture);
    Table.Add("NotActiveCursorAlpha", &T::NotActiveCursorAlpha);
    Table.Add("RowsHeight", &T::RowsHeight);
    Table.Add("BorderWidth", &T::BorderWidth);
    Table.Add("FixedRow", &T::FixedRow, &T::SetFixedRow);
    Table.Add("FixedFontName", &T::FixedFontName, &T::SetFixedFontName);
    Table.Add("FixedColor", &T::FixedColor);
    Table.Add("DivisorHeight", &T::DivisorHeight);
    Table.Add("RowMouseOverColor", &T::RowMouseOverColor);
    // AddColumns and AddCells append entries, while Columns and Cells edit existing ones in place,
    // so the adding properties have to be set first.
    Table.Add("AddColumns", &T::AddColumns, &T::SetAddColumns);
    Table.Add("Columns", &T::ColumnsText, &T::SetColumns);
    Table.Add("AddCells", &T::AddCells, &T::SetAddCells);
    Table.Add("Cells", &T::GetCells, &T::SetCells);
    Table.Add("Delimiter", &T::Delimiter);
}

TZorGridBase::TZorGridBase() = default;

TZorGridBase::~TZorGridBase() {
    TZorEngine* Owner = GetEngine();
    if (!Owner)
        return;
    // Sliders point back at their grid, so each one linked to this grid is unlinked before the
    // grid is gone; otherwise it would follow a dangling pointer.
    for (const std::unique_ptr<TZorObject>& Item : Owner->Objects)
        if (auto* Slider = dynamic_cast<TZorSliderBase*>(Item.get()); Slider && Slider->Linked == this)
            Slider->Linked = nullptr;
}

void TZorGridBase::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorGridBase*>(&Source);
    if (!From)
        return;
    RowsHeight = From->RowsHeight;
    NotActiveCursorAlpha = From->NotActiveCursorAlpha;
    BorderWidth = From->BorderWidth;
    SetFixedRow(From->FixedRow);
    SetFixedFontName(From->FixedFontName);
    FixedColor = From->FixedColor;
    DivisorHeight = From->DivisorHeight;
    RowMouseOverColor = From->RowMouseOverColor;
    // The order matters: Columns edits what AddColumns has created, and cells take their defaults
    // and their row division from the finished columns.
    SetAddColumns(From->AddColumns);
    SetColumns(From->ColumnsText);
    SetAddCells(From->AddCells);
    SetCells(From->GetCells());
    Delimiter = From->Delimiter;
}

std::string TZorGridBase::GetPictureList() const {
    std::string List;
    AppendLine(List, Picture);
    AppendLine(List, CursorPicture);
    if (Font)
        AppendLine(List, Font->Picture);
    return List;
}

void TZorGridBase::Refresh() {
    TZorInterfaceObject::Refresh();
    // The font is looked up again by name, which finds one that did not exist when the name was
    // set.
    SetFixedFontName(FixedFontName);
}

void TZorGridBase::SetFixedFontName(const std::string& Value) {
    FixedFontName = Value;
    Font = FindFontNamed(*this, Value);
}

// Puts a separator between groups of three digits, counted from the right in each run of digits.
// The separator is the second character of Delimiter; with a space there, "1234567" becomes "1 234
// 567". A shorter Delimiter gives an empty separator and leaves the text as it is.
std::u16string TZorGridBase::GroupDigits(const std::u16string& S) const {
    const std::u16string Delimiters = Utf8ToWide(Delimiter);
    const std::u16string Separator = Delimiters.size() >= 2 ? Delimiters.substr(1, 1) : std::u16string();
    const auto IsDigit = [](char16_t Ch) { return Ch >= u'0' && Ch <= u'9'; };
    std::u16string Grouped;
    size_t I = 0;
    while (I < S.size()) {
        if (!IsDigit(S[I])) {
            Grouped += S[I++];
            continue;
        }
        size_t End = I;
        while (End < S.size() && IsDigit(S[End]))
            ++End;
        const size_t Run = End - I;
        for (size_t K = I; K < End; ++K) {
            if (Run >= 4 && K != I && (End - K) % 3 == 0)
                Grouped += Separator;
            Grouped += S[K];
        }
        I = End;
    }
    return Grouped;
}

// Counts the rows that fit between the borders, below the header if there is one, capped at
// RowCount. With Height 200, BorderWidth 5, RowsHeight 20 and DivisorHeight 4 a header leaves 166
// pixels, so 8 rows; without it 190 pixels give 9. RowCount includes the header row.
int32_t TZorGridBase::Fit() const {
    if (RowsHeight <= 0)
        return 0;
    const int64_t Room = FixedRow ? int64_t{Height} - 2 * int64_t{BorderWidth} - RowsHeight - DivisorHeight
                                  : int64_t{Height} - 2 * int64_t{BorderWidth};
    return Clamp32(std::min<int64_t>(Room / RowsHeight, RowCount));
}

std::u16string TZorGridBase::CellText(int32_t N) const {
    return HasCell(N) ? CellList[static_cast<size_t>(N)].Text : std::u16string();
}

// ---- filling ----

void TZorGridBase::SetAddColumns(const std::string& Value) {
    if (Value.empty())
        return;
    AddColumns = Value;
    // Column texts are read in the code page, whereas cell texts are read as UTF-8.
    const std::unique_ptr<TZorXMLTag> Items = ParseItems(CodePageToWide(Value));
    for (const std::unique_ptr<TZorXMLTag>& Item : Items->Tags) {
        TColumn Column;
        // A column without a Width attribute spans the whole inside of the grid.
        Column.Width = Wrap(int64_t{Width} - 2 * int64_t{BorderWidth});
        // A malformed number throws out of this loop; columns finished before it stay in the list.
        for (const std::unique_ptr<TZorParserAttribute>& Attribute : Item->Attributes) {
            if (Attribute->Name == "Width")
                Column.Width = GridStrToInt(Attribute->Value);
            else if (ApplyShared(Column, *Attribute) && Attribute->Name == "FontName")
                Font = FindFontNamed(*this, Column.FontName);
        }
        ColumnList.push_back(std::move(Column));
        // ColCount follows the list after each column. Since it divides the flat cell list into
        // rows, adding a column when cells already exist regroups them all.
        ColCount = static_cast<int32_t>(ColumnList.size());
    }
}

// Items pair with columns by position, and those past the last column are ignored. Attributes that
// an item does not name keep their values.
void TZorGridBase::SetColumns(const std::string& Value) {
    ColumnsText = Value;
    if (Value.empty())
        return;
    const std::unique_ptr<TZorXMLTag> Items = ParseItems(CodePageToWide(Value));
    for (size_t I = 0; I < Items->Tags.size() && I < ColumnList.size(); ++I) {
        const TZorXMLTag& Item = *Items->Tags[I];
        TColumn& Column = ColumnList[I];
        for (const std::unique_ptr<TZorParserAttribute>& Attribute : Item.Attributes) {
            if (Attribute->Name == "Width")
                Column.Width = GridStrToInt(Attribute->Value);
            else
                ApplyShared(Column, *Attribute);
        }
        // An item without attributes leaves its column and cells untouched. The ColCount test also
        // protects the loop below, where a step of 0 would not end.
        if (Item.Attributes.empty() || ColCount <= 0)
            continue;
        // Walks down one column of the flat list: with three columns, column 1 covers cells 1, 4,
        // 7 and so on.
        for (size_t N = I; N < CellList.size(); N += static_cast<size_t>(ColCount)) {
            const std::u16string Text = CellList[N].Text;
            const std::string Picture = CellList[N].Picture;
            // The whole column look is applied again, so settings a cell had of its own are
            // replaced; its text and picture stay.
            TakeColumnDefaults(CellList[N], Column);
            CellList[N].Text = Text;
            CellList[N].Picture = Picture;
        }
    }
}

// Adds one cell per item and returns the number of items, from which the callers work out the new
// rows. Without columns the text is remembered but no cell is made, and the result is 0.
int32_t TZorGridBase::AppendCells(const std::string& Value) {
    AddCells = Value;
    CellsText = Utf8ToWide(Value);
    if (ColCount <= 0 || ColumnList.empty())
        return 0;
    const std::unique_ptr<TZorXMLTag> Items = ParseItems(CellsText);
    for (const std::unique_ptr<TZorXMLTag>& Item : Items->Tags) {
        TCell Cell;
        // The next free place decides the column: with 7 cells and 3 columns the new cell belongs
        // to column 1. Defaults go in first so that the cell's own attributes can override them.
        TakeColumnDefaults(Cell, ColumnList[CellList.size() % ColumnList.size()]);
        for (const std::unique_ptr<TZorParserAttribute>& Attribute : Item->Attributes) {
            if (Attribute->Name == "Text")
                Cell.Text = GroupDigits(Utf8ToWide(Attribute->Value));
            else if (Attribute->Name == "Picture")
                Cell.Picture = Attribute->Value;
            else
                ApplyShared(Cell, *Attribute);
        }
        CellList.push_back(std::move(Cell));
    }
    return static_cast<int32_t>(Items->Tags.size());
}

std::string TZorGridBase::GetCells() const {
    // Gives back the last text passed to Cells or AddCells, not a text built from the current
    // cells.
    return WideToUtf8(CellsText);
}

// Changes existing cells by position and does not add any; items past the last cell are ignored.
// An empty text is stored but leaves the cells as they are.
void TZorGridBase::SetCells(const std::string& Value) {
    CellsText = Utf8ToWide(Value);
    if (Value.empty())
        return;
    const std::unique_ptr<TZorXMLTag> Items = ParseItems(CellsText);
    for (size_t I = 0; I < Items->Tags.size() && I < CellList.size(); ++I) {
        TCell& Cell = CellList[I];
        for (const std::unique_ptr<TZorParserAttribute>& Attribute : Items->Tags[I]->Attributes) {
            if (Attribute->Name == "Text")
                Cell.Text = GroupDigits(Utf8ToWide(Attribute->Value));
            else if (Attribute->Name == "Picture")
                Cell.Picture = Attribute->Value;
            else
                ApplyShared(Cell, *Attribute);
        }
    }
}

// ---- drawing ----

void TZorGridBase::Draw(const std::string& Dest) {
    TZorInterfaceObject::Draw(Dest);
    IZorGraphic* Drawing = Graphic();
    if (!Drawing || ColCount <= 0 || RowCount <= 0 || RowsHeight <= 0 || CellList.empty())
        return;
    int32_t CW = 0;
    int32_t CH = 0;
    SurfaceSize(CursorPicture, CW, CH);
    const int64_t C = CursorRow();
    const int64_t T = FirstRow();
    // The cursor picture is centred on its row. For row 5 with first row 3, RowsHeight 20 and CH
    // 16 the offset is 2 * 20 + 2 = 42; a header with DivisorHeight 4 adds one row and the
    // divisor, giving 66.
    const int64_t Yc = FixedRow ? (C - T + 1) * RowsHeight + DivisorHeight + (int64_t{RowsHeight} - CH) / 2
                                : (C - T) * RowsHeight + (int64_t{RowsHeight} - CH) / 2;
    // Drawn before the rows so that cell pictures and texts lie over it. Without focus it uses
    // NotActiveCursorAlpha.
    if (!CursorPicture.empty())
        Drawing->Draw(CursorPicture, Wrap(int64_t{AbsX} + BorderWidth),
                      Wrap(int64_t{AbsY} + BorderWidth + Yc), Dest,
                      Focused ? PictureAlpha : NotActiveCursorAlpha, std::nullopt, 0, 0);
    const int64_t Rows = Fit();
    if (FixedRow) {
        // The header is row 0 and stays in view while the others scroll. FirstRow does not count
        // it, so the first data row is T + 1: with T 0 and 8 fitting rows, rows 1 to 8 are drawn.
        DrawRow(0);
        for (int64_t R = T + 1; R <= T + Rows; ++R)
            DrawRow(Clamp32(R));
    } else {
        for (int64_t R = T; R < T + Rows; ++R)
            DrawRow(Clamp32(R));
    }
}

void TZorGridBase::DrawRow(int32_t Row) {
    for (int64_t C = 0; C < ColCount; ++C) {
        const int64_t N = int64_t{Row} * ColCount + C;
        // Skips places past the end of the list, so an incomplete last row draws the cells it has.
        if (HasCell(N))
            DrawCell(static_cast<int32_t>(N));
    }
}

void TZorGridBase::DrawCell(int32_t N) {
    IZorGraphic* Drawing = Graphic();
    if (!Drawing || !HasCell(N) || ColCount <= 0)
        return;
    const TCell& Cell = CellList[static_cast<size_t>(N)];
    // The row's place on the page. With a header the first data row gets 1, which already leaves
    // room for the header, so only the divisor has to be added to Y below.
    const int64_t R = int64_t{N / ColCount} - FirstRow();
    const int32_t Col = N % ColCount;
    const bool Header = FixedRow && N < ColCount;
    int64_t Y = int64_t{AbsY} + BorderWidth + R * RowsHeight + (FixedRow ? DivisorHeight : 0);
    // Row 0 goes to the top of the grid whatever the first row is; this keeps a header in place.
    if (N < ColCount)
        Y = int64_t{AbsY} + BorderWidth;
    int64_t X = int64_t{AbsX} + BorderWidth;
    // Adds up the widths to the left: widths 50 and 80 put column 2 at 130 from the inner edge.
    for (int32_t I = 0; I < Col && I < static_cast<int32_t>(ColumnList.size()); ++I)
        X += ColumnList[static_cast<size_t>(I)].Width;
    const int64_t ColumnWidth =
        Col < static_cast<int32_t>(ColumnList.size()) ? ColumnList[static_cast<size_t>(Col)].Width : 0;

    int32_t PW = 0;
    int32_t PH = 0;
    SurfaceSize(Cell.Picture, PW, PH);
    // The shift is added to the aligned position: a picture 20 wide, centred in a column of 100
    // with shift 3, starts at 43.
    int64_t PX = Cell.PictureShiftLeft;
    if (Cell.PictureHAlign == TPictureHAlignType::phaCenter)
        PX += (ColumnWidth - PW) / 2;
    else if (Cell.PictureHAlign == TPictureHAlignType::phaRight)
        PX += ColumnWidth - PW;
    int64_t PY = Cell.PictureShiftTop;
    if (Cell.PictureVAlign == TPictureVAlignType::pvaCenter)
        PY += (int64_t{RowsHeight} - PH) / 2;
    else if (Cell.PictureVAlign == TPictureVAlignType::pvaBottom)
        PY += int64_t{RowsHeight} - PH;

    const std::string& FontName = Header ? FixedFontName : Cell.FontName;
    // MouseOverRow uses the same page-relative numbers as R, so the highlight stays under the
    // pointer while the rows scroll. A header ignores it.
    const int32_t Color = Header ? FixedColor : (R == MouseOverRow ? RowMouseOverColor : Cell.Color);
    // Replaces the grid's Font member, so after a draw it is the font of the last cell drawn. If
    // none is found, the whole cell is skipped, its picture too.
    Font = FindFontNamed(*this, FontName);
    if (!Font)
        return;
    const int64_t TW = Font->TextWidth(Cell.Text);
    int64_t TX = 0;
    switch (Cell.Alignment) {
    case TTextAlignment::taLeft:
        TX = Cell.TextShiftLeft;
        break;
    case TTextAlignment::taCenter:
        TX = (ColumnWidth - TW) / 2 + Cell.TextShiftLeft;
        break;
    case TTextAlignment::taRight:
        TX = ColumnWidth - TW + Cell.TextShiftLeft;
        break;
    // Justified text starts at the column's left edge; TextShiftLeft is not applied.
    case TTextAlignment::taJustify:
        break;
    }
    int64_t TY = Cell.TextShiftTop;
    if (Cell.Layout == TTextLayout::tlCenter)
        TY += (int64_t{RowsHeight} - Font->Height) / 2;
    else if (Cell.Layout == TTextLayout::tlBottom)
        TY += int64_t{RowsHeight} - Font->Height;
    if (!Cell.Picture.empty())
        Drawing->Draw(Cell.Picture, Wrap(X + PX), Wrap(Y + PY), "", PictureAlpha, std::nullopt, 0, 0);
    Font->DrawText(Wrap(X + TX), Wrap(Y + TY), Color, 255, Cell.Text, "", 0, 255, 0);
}

// ---- TZorGrid ----

void TZorGrid::DeclareProperties(TPropertyTable& Table) {
    using T = TZorGrid;
    Table.Inherit<TZorGridBase>();
    Table.Add("Position", &T::Position, &T::SetPosition);
}

// Only compares addresses, so it can be called for an object that is being destroyed.
void TZorGrid::ForgetSlider(const TZorObject* Object) {
    if (Slider == Object)
        Slider = nullptr;
}

void TZorGrid::SetAddCells(const std::string& Value) {
    if (Value.empty())
        return;
    const int32_t Added = AppendCells(Value);
    // Only full rows of this call count: 7 items in 3 columns add 2.
    if (ColCount > 0)
        RowCount = Wrap(int64_t{RowCount} + Added / ColCount);
    // Max is the last selectable position, counted from 0 without the header: 11 rows including a
    // header give 9.
    if (Slider)
        Slider->Max = FixedRow ? RowCount - 2 : RowCount - 1;
}

void TZorGrid::SetFixedRow(bool Value) {
    FixedRow = Value;
    if (Slider)
        Slider->Max = Value ? RowCount - 2 : RowCount - 1;
    // With a header, positions count from the row below it, so one less keeps the selection on the
    // same cells. A selection at the top of the page stays where it is.
    if (FixedRow && TopRow < Position)
        --Position;
}

void TZorGrid::SetLinkedObjectName(const std::string& Value) {
    LinkedObjectName = Value;
    const TZorEngine* Owner = GetEngine();
    auto* Found = Owner ? dynamic_cast<TZorSlider*>(Owner->GetObjectByName(Value)) : nullptr;
    // A name that is not found, or that belongs to another kind of object, leaves the earlier link
    // in place.
    if (!Found)
        return;
    Found->Max = RowCount - 1;
    Slider = Found;
    Found->Linked = this;
}

// Keeps the header's cells, which are the first ColCount entries, and counts them as one row.
// Without a header everything goes.
void TZorGrid::ClearRows() {
    if (FixedRow) {
        if (CellList.size() > static_cast<size_t>(std::max(ColCount, 0)))
            CellList.resize(static_cast<size_t>(std::max(ColCount, 0)));
        RowCount = 1;
    } else {
        CellList.clear();
        RowCount = 0;
    }
    Position = 0;
    TopRow = 0;
    if (Slider)
        Slider->Position = 0;
}

std::string TZorGrid::GetSelectedText() const {
    return WideToUtf8(CellText(Position));
}

// Selects a row and scrolls just far enough to show it.
void TZorGrid::SetPosition(int32_t Value) {
    if (RowsHeight <= 0)
        return;
    const int32_t Old = Position;
    const int64_t Rows = Fit();
    if (Value < Position) {
        // Moving above the page makes Value the top row. This must come before the next test,
        // which lets the selection move only if the top row lies above it.
        if (TopRow > 0 && Value < TopRow)
            TopRow = Value;
        if (TopRow < Position)
            Position = Value;
    } else {
        // Moving below the page makes Value its last row: with 8 rows and Value 10, TopRow becomes
        // 3 and rows 3 to 10 show.
        if (Value >= TopRow + Rows)
            TopRow = Clamp32(int64_t{Value} - Rows + 1);
        Position = Value;
    }
    // The script is queued even if the position did not change; only the sound depends on a
    // change.
    QueueEventScript(OnMouseDown, Position != Old ? SoundMouseDown : std::string());
}

void TZorGrid::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    TZorFocusedObject::MouseDown(Sender, Button, Shift, X, Y);
    if (!IsInside(X, Y) || RowsHeight <= 0 || Button != TMouseButton::Left)
        return;
    const int64_t Rows = Fit();
    const int64_t Top =
        FixedRow ? int64_t{AbsY} + BorderWidth + RowsHeight + DivisorHeight : int64_t{AbsY} + BorderWidth;
    // A click outside the fitting rows keeps the selection. With Top 29, RowsHeight 20, Y 75 and
    // TopRow 3 the pointer is 46 pixels down, page row 2, so Position becomes 5.
    if (Top < Y && Y < Top + Rows * RowsHeight)
        Position = Clamp32((Y - Top) / RowsHeight + TopRow);
    if (Slider)
        Slider->SetPosition(Position);
    if (Shift.Has(TShiftFlag::Double)) {
        const int64_t DblTop = int64_t{AbsY} + BorderWidth + DivisorHeight;
        if (DblTop < Y && Y < DblTop + Rows * RowsHeight)
            QueueEventScript(OnDblClick, SoundMouseDown);
    }
}

void TZorGrid::MouseMove(TSender, TShiftState, int32_t X, int32_t Y) {
    // Cleared first, so that leaving the rows in whatever direction removes the highlight.
    MouseOverRow = -1;
    if (!IsInside(X, Y) || RowsHeight <= 0) {
        MouseInside = false;
        return;
    }
    if (FixedRow) {
        // With a header, numbering starts at 1 to match the page rows in DrawCell: for AbsY 0,
        // BorderWidth 5, DivisorHeight 4 and RowsHeight 20, Y 35 gives 26 / 20 = 1. Below the last
        // filled row the number matches no drawn cell.
        const int64_t Top = int64_t{AbsY} + BorderWidth + RowsHeight + DivisorHeight;
        const int64_t Rows =
            (int64_t{Height} - 2 * int64_t{BorderWidth} - RowsHeight - DivisorHeight) / RowsHeight;
        if (Top < Y && Y < Top + Rows * RowsHeight)
            MouseOverRow = Clamp32((int64_t{Y} - AbsY - BorderWidth - DivisorHeight) / RowsHeight);
    } else {
        const int64_t Top = int64_t{AbsY} + BorderWidth;
        const int64_t Rows = (int64_t{Height} - 2 * int64_t{BorderWidth}) / RowsHeight;
        if (Top < Y && Y < Top + Rows * RowsHeight)
            MouseOverRow = Clamp32((Y - Top) / RowsHeight);
    }
    MouseInside = true;
}

void TZorGrid::MouseWheel(TSender, TShiftState, int32_t WheelDelta, TPoint, bool&) {
    if (Focused) {
        const int64_t Rows = Fit();
        if (WheelDelta < 0) {
            // On the page's last row the page scrolls first, which makes room for the selection to
            // follow: with 8 rows, TopRow 0 and Position 7, they become 1 and 8. On the grid's
            // last row neither test passes and nothing moves.
            if (Position < LastRow() && TopRow + Rows == int64_t{Position} + 1)
                ++TopRow;
            if (int64_t{Position} - TopRow < Rows - 1)
                ++Position;
        } else {
            // The mirror case: with TopRow and Position both 3, the page goes to 2 and then the
            // selection to 2.
            if (TopRow > 0 && Position == TopRow)
                --TopRow;
            if (int64_t{Position} - TopRow > 0)
                --Position;
        }
        QueueEventScript(OnMouseDown, SoundMouseDown);
    }
    if (Slider)
        Slider->SetPosition(Position);
}

void TZorGrid::KeyDown(TSender, uint16_t& Key, TShiftState) {
    if (!Focused)
        return;
    const int64_t Rows = Fit();
    const int64_t Count = RowCount;
    // The keys work on 64-bit copies that are stored after the switch, so an unhandled key returns
    // with nothing changed.
    int64_t P = Position;
    int64_t T = TopRow;
    switch (Key) {
    case VK_PRIOR:
        // On the first page the key goes straight to the first row.
        if (T == 0)
            P = 0;
        // A page step is one row less than the page, so one row stays in view: TopRow 10 with 8
        // rows goes to 3. When less than that is left, the page goes to the top and the selection
        // keeps its place on it.
        if ((!FixedRow && T - Rows + 1 > 0) || (FixedRow && T - Rows - 1 > 0)) {
            T -= Rows - 1;
            P -= Rows - 1;
        } else {
            P -= T;
            T = 0;
        }
        break;
    case VK_NEXT:
        // Already on the last page, so the key selects the last row. The last page starts at Count
        // - Rows, or one earlier with a header, because Count includes the header row.
        if ((!FixedRow && T == Count - Rows) || (FixedRow && T >= Count - Rows - 1))
            P = LastRow();
        // With 30 rows and 8 on a page, a full step is taken while T is below 15. From T 20 only 2
        // rows are left, so both T and P move by 2 and T ends at 22.
        if (T < Count - 2 * Rows + 1) {
            T += Rows - 1;
            P += Rows - 1;
        } else if (!FixedRow || Count == Rows) {
            // Also taken with a header when Rows equals Count, which happens when everything fits,
            // because Fit is capped at the row count. The formula below would give a top row of -1
            // then.
            P += Count - Rows - T;
            T = Count - Rows;
        } else {
            P += Count - Rows - T - 1;
            T = Count - Rows - 1;
        }
        break;
    case VK_END:
        T = Rows < Count ? (FixedRow ? Count - Rows - 1 : Count - Rows) : 0;
        P = LastRow();
        break;
    case VK_HOME:
        T = 0;
        P = 0;
        break;
    case VK_UP:
        if (T > 0 && P == T)
            --T;
        if (P - T > 0)
            --P;
        break;
    case VK_DOWN:
        // As with the wheel, the page moves before the selection, which then has room for its
        // step.
        if (P < LastRow() && T + Rows - 1 == P)
            ++T;
        if (P - T < Rows - 1)
            ++P;
        break;
    default:
        return;
    }
    Position = Clamp32(P);
    TopRow = Clamp32(T);
    QueueEventScript(OnMouseDown, SoundMouseDown);
    if (Slider)
        Slider->SetPosition(Position);
}

// ---- TZorGridPlus ----

void TZorGridPlus::DeclareProperties(TPropertyTable& Table) {
    using T = TZorGridPlus;
    Table.Inherit<TZorGridBase>();
    Table.Add("Position", &T::Position, &T::SetPosition);
}

void TZorGridPlus::ForgetSlider(const TZorObject* Object) {
    if (Slider == Object)
        Slider = nullptr;
}

// Counts the rows of the whole inner height; unlike Fit it neither sets the header and divisor
// apart nor stops at the row count.
int32_t TZorGridPlus::PageRows() const {
    if (RowsHeight <= 0)
        return 0;
    return Clamp32((int64_t{Height} - 2 * int64_t{BorderWidth}) / RowsHeight);
}

void TZorGridPlus::SetAddCells(const std::string& Value) {
    if (Value.empty())
        return;
    const int32_t Added = AppendCells(Value);
    if (ColCount > 0)
        RowCount = Wrap(int64_t{RowCount} + Added / ColCount);
    if (Slider) {
        Slider->SetMax(FixedRow ? RowCount - 1 : RowCount);
        // New cells take a grid with a slider back to its first row; without one the scroll
        // position stays.
        Position = 0;
    }
}

void TZorGridPlus::SetFixedRow(bool Value) {
    FixedRow = Value;
    if (Slider)
        Slider->Max = Value ? RowCount - 2 : RowCount - 1;
    if (FixedRow && Position < Cursor)
        --Cursor;
}

void TZorGridPlus::SetLinkedObjectName(const std::string& Value) {
    LinkedObjectName = Value;
    const TZorEngine* Owner = GetEngine();
    // Only a TZorSliderPlus can be linked here, since this grid also calls LayoutBar and ShowRow
    // on it.
    auto* Found = Owner ? dynamic_cast<TZorSliderPlus*>(Owner->GetObjectByName(Value)) : nullptr;
    if (!Found)
        return;
    Found->Max = FixedRow ? RowCount - 1 : RowCount;
    Slider = Found;
    Found->Linked = this;
}

void TZorGridPlus::ClearRows() {
    if (FixedRow) {
        if (CellList.size() > static_cast<size_t>(std::max(ColCount, 0)))
            CellList.resize(static_cast<size_t>(std::max(ColCount, 0)));
        RowCount = 1;
    } else {
        CellList.clear();
        RowCount = 0;
    }
    // Both fields are reset before the slider is called, so a call back into the grid finds them
    // at zero already.
    Cursor = 0;
    Position = 0;
    if (Slider)
        Slider->SetPosition(0);
}

void TZorGridPlus::Refresh() {
    TZorGridBase::Refresh();
    if (RowsHeight <= 0)
        return;
    // The slider bar is laid out from the rows that really show: 9 of a long list, or 4 when there
    // are only 4.
    VisibleRows = std::min(PageRows(), RowCount);
    if (!LinkedObjectName.empty() && Slider)
        Slider->LayoutBar(VisibleRows);
}

void TZorGridPlus::Draw(const std::string& Dest) {
    // While drawing, the count comes from Fit, which leaves out the header, whereas Refresh counts
    // the full page. It is skipped under the same conditions that make the base class draw no
    // rows.
    if (ColCount > 0 && RowCount > 0 && RowsHeight > 0 && !CellList.empty())
        VisibleRows = Fit();
    TZorGridBase::Draw(Dest);
}

void TZorGridPlus::SetPosition(int32_t Value) {
    Position = Value;
    // The last position that still fills the page: 30 rows with 9 on a page give 21. If all rows
    // fit, Last is zero or negative, so the check against 0 has to come after this one.
    const int64_t Last = int64_t{RowCount} - PageRows();
    if (Position > Last)
        Position = Clamp32(Last);
    if (Position < 0)
        Position = 0;
    SyncSlider();
}

// Takes a row from the slider and does not report back through SyncSlider, so the two do not call
// each other in a circle.
void TZorGridPlus::ScrollFromSlider(int32_t Row) {
    Position = std::max(Row, 0);
    const int64_t Last = int64_t{RowCount} - PageRows();
    if (Position > Last)
        Position = Clamp32(Last);
}

void TZorGridPlus::SyncSlider() {
    if (Slider)
        Slider->ShowRow(Position);
}

// The keys scroll the page; Cursor is not changed here.
void TZorGridPlus::KeyDown(TSender, uint16_t& Key, TShiftState) {
    if (!Focused)
        return;
    const int64_t Rows = Fit();
    const int64_t Count = RowCount;
    int64_t P = Position;
    switch (Key) {
    case VK_PRIOR:
        // Steps by one row less than a page and stops at the top: from 10 with 8 rows it goes to
        // 3, and from 5 to 0.
        P = P - Rows + 1 > 0 ? P - Rows + 1 : 0;
        break;
    case VK_NEXT:
        // Near the end it goes to the last full page: 30 rows with 8 on a page give 22. Fit does
        // not exceed Count, so that start is not negative.
        P = P < Count - 2 * Rows + 1 ? P + Rows - 1 : Count - Rows;
        break;
    case VK_END:
        P = Rows < Count ? Count - Rows : 0;
        break;
    case VK_HOME:
        P = 0;
        break;
    case VK_UP:
        P = std::max<int64_t>(P - 1, 0);
        break;
    case VK_DOWN:
        if (P + 1 <= Count - Rows)
            ++P;
        break;
    default:
        return;
    }
    Position = Clamp32(P);
    QueueEventScript(OnMouseDown, SoundMouseDown);
    SyncSlider();
}

void TZorGridPlus::MouseWheel(TSender, TShiftState, int32_t WheelDelta, TPoint, bool&) {
    if (!Focused)
        return;
    const int64_t Rows = Fit();
    // A delta of zero counts as scrolling up.
    if (WheelDelta >= 0) {
        if (Position > 0)
            --Position;
    } else if (!FixedRow) {
        if (int64_t{Position} + 1 <= int64_t{RowCount} - Rows)
            ++Position;
    } else {
        // With a header, Cursor first walks down the page, and the page scrolls once it stands on
        // the last row shown: with 8 rows, Position 0 and Cursor 7 they become 1 and 8. RowCount -
        // 2 is the last data row, because RowCount includes the header.
        if (Cursor < int64_t{RowCount} - 2 && int64_t{Position} + Rows - 1 == Cursor)
            ++Position;
        if (int64_t{Cursor} - Position < Rows - 1)
            ++Cursor;
    }
    // Unlike SyncSlider, this leaves a hidden slider alone.
    if (Slider && Slider->Visible)
        Slider->ShowRow(Position);
    QueueEventScript(OnMouseDown, SoundMouseDown);
}
