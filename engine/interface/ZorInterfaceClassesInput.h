#pragma once
#include "engine/interface/ZorInterfaceClasses.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The input widgets of the interface toolkit: the one-line edit and the multi-line memo,
// the track bar and the scroll bar, the selection grid and the scroll grid, and the tree.
// Window files create them by class name; they take the keyboard and the mouse from
// their window and draw through the engine's drawing interface.

class TZorParser;
class TZorXMLTag;
class TZorGrid;
class TZorGridPlus;
class TZorTree;

// ---- text input ----

enum class TInputMode : uint8_t { imNormal, imNumbersOnly };

// A one-line text input with an input mode, forbidden characters, an optional password
// character, limits in characters and pixels, a caret, a selection and the clipboard.
class TZorEdit : public TZorFocusedObject {
    ZOR_DECLARE_CLASS(TZorEdit)
public:
    void Assign(const TZorObject& Source) override;
    std::string GetPictureList() const override;
    std::string GetFontList() const override { return FontName; }
    void Refresh() override;
    void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) override;
    void KeyPress(TSender Sender, char& Key) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    void SetFocused(bool Value) override;
    void TickTimers(int32_t Time) override { TickCaret(Time); }

    void TickCaret(int32_t Time);
    void SelectAll();
    std::u16string FilterText(const std::u16string& S) const;
    void DeleteSelection();
    void InsertText(const std::u16string& S);
    bool CopyToClipboard();
    bool CutToClipboard();
    bool PasteIfAllowed();
    bool PasteFromClipboard();
    bool PutOnClipboard(const std::string& S);

    void SetFontName(const std::string& Value);
    std::u16string GetCaption() const { return Text; }
    void SetCaption(const std::u16string& Value);
    void SetInputMode(TInputMode Value);
    void SetForbiddenChars(const std::string& Value);

    std::string ShownCursor;
    TZorFont* Font = nullptr; // not owned
    int32_t CaretPos = 0;
    int32_t SelStart = 0;
    int32_t SelEnd = 0;
    bool DblClicked = false;
    std::string CursorPicture;
    std::string FontName;
    std::u16string Text;
    uint8_t Alpha = 0;
    int32_t Color = 0;
    int32_t SelectColor = 0;
    int32_t TextShiftLeft = 0;
    int32_t TextShiftTop = 0;
    std::string PasswordChar;
    TInputMode InputMode = TInputMode::imNormal;
    bool ReadOnly = false;
    int32_t MaxLength = 0;
    int32_t MaxWidth = 0;
    std::string ForbiddenChars;
    int32_t SelectBackColor = 0;
    int32_t CursorShiftTop = 0;

private:
    // Keeps the caret and both selection ends within 1 .. length + 1.
    void KeepIndexesInText();
    int32_t WidthOf(const std::u16string& S) const;
    // The text as shown: the password text in place of the text when there is one.
    std::u16string ShownText() const;
    int32_t HitPosition(int32_t X) const;
    std::string SelectedText() const;
};

// One visual line of a memo: its text and the raw offset of its first character.
struct TMemoString {
    std::u16string Text;
    int32_t Start = 0;
};
using TMemoStrings = std::vector<TMemoString>;

// A multi-line text input: the raw text holds "%." for a line break and is wrapped at
// blanks into visual lines; limits in characters and in lines; caret, selection and
// clipboard as in the edit.
class TZorMemo : public TZorFocusedObject {
    ZOR_DECLARE_CLASS(TZorMemo)
public:
    void Assign(const TZorObject& Source) override;
    std::string GetPictureList() const override;
    std::string GetFontList() const override { return FontName; }
    void Refresh() override;
    void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) override;
    void KeyPress(TSender Sender, char& Key) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    void SetFocused(bool Value) override;
    void TickTimers(int32_t Time) override { TickCaret(Time); }

    void TickCaret(int32_t Time);
    void LayoutLines();
    void SyncCaret();
    void CaretUp();
    void CaretDown();
    void CaretLeft();
    void CaretRight();
    void StepCaretRight();
    void CaretToLineStart();
    void CaretToLineEnd();
    void CaretToTextStart();
    void CaretToTextEnd();
    void InsertLineBreak();
    void DeleteBackward();
    void DeleteAtCaret();
    void DeleteSelection();
    void SelectAll();
    void CaretFromPoint(int32_t X, int32_t Y);
    void FixCaretLine(int32_t Y);
    bool CopyToClipboard();
    bool CutToClipboard();
    bool PasteIfAllowed();
    bool PasteFromClipboard();
    std::u16string PreparePastedText(const std::u16string& S) const;
    bool PutOnClipboard(const std::string& S);

    void SetFontName(const std::string& Value);
    // The text without its line-break pairs.
    std::u16string GetCaption() const;
    void SetCaption(const std::u16string& Value);

    uint8_t Alpha = 0;
    int32_t SelStart = 0;
    std::u16string Text;
    int32_t Color = 0;
    std::string ShownCursor;
    int32_t CaretColumn = 0;
    std::string CursorPicture;
    int32_t CursorPosition = 0;
    int32_t CaretLine = 0;
    int32_t CaretX = 0;
    int32_t CaretY = 0;
    bool DblClicked = false;
    int32_t SelEnd = 0;
    TZorFont* Font = nullptr; // not owned
    std::string FontName;
    int32_t MaxCharsCount = 0;
    int32_t MaxLinesCount = 0;
    bool ReadOnly = false;
    int32_t SelectBackColor = 0;
    int32_t SelectColor = 0;
    TMemoStrings Lines;
    int32_t TextShiftLeft = 0;
    int32_t TextShiftTop = 0;

private:
    int32_t LineHeight() const;
    int32_t CharWidth(char16_t Ch) const;
    int32_t PrefixWidth(const std::u16string& S, int32_t Count) const;
    bool PairAt(int32_t Index) const; // "%." at 0-based raw index
    int32_t LineCount() const { return static_cast<int32_t>(Lines.size()); }
    // Keeps the caret's raw position within the text and its line and column within the
    // lines, so that nothing reads outside them.
    void KeepCaretInText();
    void ClampCaretLine();
    // Moves the caret to line Target, to the character boundary nearest its old x.
    void CaretToLineAtX(int32_t Target);
    std::string SelectedText() const;
    void InsertRaw(int32_t At, const std::u16string& S);
};

// ---- sliders ----

enum class TTrackBarOrientation : uint8_t { trHorizontal, trVertical };

// What the track bar and the scroll bar share: the linked list, the range and steps, the
// bar pictures and two picture buttons that they own, place and draw.
class TZorSliderBase : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorSliderBase)
public:
    TZorSliderBase();
    // Leaves no grid or tree pointing at the slider.
    ~TZorSliderBase() override;

    void Assign(const TZorObject& Source) override;
    void SetWidth(int32_t Value) override;
    std::string GetPictureList() const override;
    void Refresh() override;
    void PointerLeft() override;

    // Places the buttons (and, for the scroll bar, the bar).
    virtual void PlaceParts() = 0;
    virtual void SetPosition(int32_t Value) = 0;
    virtual void SetMax(int32_t Value) = 0;
    virtual void SetLinkedObjectName(const std::string& Value) = 0;
    virtual void SetOrientation(TTrackBarOrientation Value);
    virtual void SetBarPicture(const std::string& Value) { BarPicture = Value; }

    std::string GetUpPicture() const { return UpButton->Picture; }
    void SetUpPicture(const std::string& Value);
    std::string GetDownPicture() const { return DownButton->Picture; }
    void SetDownPicture(const std::string& Value);
    std::string GetUpMouseOverPicture() const { return UpButton->MouseOverPicture; }
    void SetUpMouseOverPicture(const std::string& Value) { UpButton->MouseOverPicture = Value; }
    std::string GetUpMouseDownPicture() const { return UpButton->MouseDownPicture; }
    void SetUpMouseDownPicture(const std::string& Value) { UpButton->MouseDownPicture = Value; }
    std::string GetDownMouseOverPicture() const { return DownButton->MouseOverPicture; }
    void SetDownMouseOverPicture(const std::string& Value) { DownButton->MouseOverPicture = Value; }
    std::string GetDownMouseDownPicture() const { return DownButton->MouseDownPicture; }
    void SetDownMouseDownPicture(const std::string& Value) { DownButton->MouseDownPicture = Value; }

    TZorInterfaceObject* Linked = nullptr; // not owned
    std::string LinkedObjectName;
    bool Dragging = false;
    bool Hovered = false;
    TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;
    int32_t Position = 0;
    int32_t Max = 0;
    int32_t Min = 0;
    std::string MouseOverBarPicture;
    std::string BarPicture;
    int32_t BarShiftLeft = 0;
    int32_t BarShiftTop = 0;
    int32_t Step = 0;
    int32_t BigStep = 0;
    std::string ButtonsSound;
    std::string OnChange;
    std::unique_ptr<TZorLabel> UpButton;
    std::unique_ptr<TZorLabel> DownButton;

protected:
    // Both buttons take the engine, PictureAlpha and the size of their picture.
    void PrepareButtons();
    void PlaceButton(TZorLabel& Button, int32_t X, int32_t Y);
    void DrawButtons();
    // The tree or grid of that name in the engine, or null.
    TZorObject* FindLinked(const std::string& Value) const;
    // The bar's picture while the pointer is over it: its own hover picture, or the plain
    // bar when it has none, so that the bar never vanishes under the pointer.
    const std::string& HoverBarPicture() const;
};

// A track bar over Min .. Max, horizontal or vertical; queues OnChange when its Position
// changes and drives a linked grid or tree.
class TZorSlider : public TZorSliderBase {
    ZOR_DECLARE_CLASS(TZorSlider)
public:
    void PlaceParts() override { PlaceButtons(); }
    void SetPosition(int32_t Value) override;
    void SetMax(int32_t Value) override;
    void SetLinkedObjectName(const std::string& Value) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;

    void PlaceButtons();
    // The bar's offset from the track picture's edge along the track.
    int32_t BarOffset() const;

private:
    bool Vertical() const { return Orientation == TTrackBarOrientation::trVertical; }
};

// A vertical scroll bar whose bar is as long as the shown share of the linked scroll
// grid's rows; its positions are a table of pixel offsets. It hides itself while the
// whole list fits.
class TZorSliderPlus : public TZorSliderBase {
    ZOR_DECLARE_CLASS(TZorSliderPlus)
public:
    void PlaceParts() override;
    void SetPosition(int32_t Value) override;
    void SetMax(int32_t Value) override;
    void SetLinkedObjectName(const std::string& Value) override;
    void SetBarPicture(const std::string& Value) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    void PointerLeft() override;

    void LayoutBar(int32_t Rows);
    void ScrollTo(int32_t Row);
    void ShowRow(int32_t Row);
    void SetBarShiftLeft(int32_t Value);
    void SetBarShiftTop(int32_t Value);
    void SetBarMinHeight(int32_t Value);
    void SetUpShiftLeft(int32_t Value);
    void SetUpShiftTop(int32_t Value);
    void SetDownShiftLeft(int32_t Value);
    void SetDownShiftTop(int32_t Value);

    int32_t ScrollRow = 0;
    int32_t BarLength = 0;
    int32_t PageSize = 0;
    int32_t BarWidth = 0;
    int32_t BarHeight = 0;
    int32_t UpShiftLeft = 0;
    int32_t UpShiftTop = 0;
    int32_t DownShiftLeft = 0;
    int32_t DownShiftTop = 0;
    std::string ShownBar;
    int32_t StepPixels = 0;
    int32_t DragY = 0;
    std::vector<int32_t> Positions;
    int32_t BarTop = 0;
    int32_t BarTopAtPress = 0;
    int32_t DragSum = 0;
    int32_t BarMinHeight = 0;

private:
    bool OnBar(int32_t X, int32_t Y) const;
    int32_t PositionCount() const { return static_cast<int32_t>(Positions.size()); }
};

// ---- grids ----

struct TColumn {
    int32_t Width = 0;
    std::string FontName;
    int32_t Color = 0;
    TTextAlignment Alignment = TTextAlignment::taLeft;
    TTextLayout Layout = TTextLayout::tlTop;
    int32_t TextShiftLeft = 0;
    int32_t TextShiftTop = 0;
    TPictureHAlignType PictureHAlign = TPictureHAlignType::phaLeft;
    TPictureVAlignType PictureVAlign = TPictureVAlignType::pvaTop;
    int32_t PictureShiftLeft = 0;
    int32_t PictureShiftTop = 0;
};
using TColumns = std::vector<TColumn>;

struct TCell {
    std::string FontName;
    int32_t Color = 0;
    std::u16string Text;
    TTextAlignment Alignment = TTextAlignment::taLeft;
    TTextLayout Layout = TTextLayout::tlTop;
    int32_t TextShiftLeft = 0;
    int32_t TextShiftTop = 0;
    std::string Picture;
    TPictureHAlignType PictureHAlign = TPictureHAlignType::phaLeft;
    TPictureVAlignType PictureVAlign = TPictureVAlignType::pvaTop;
    int32_t PictureShiftLeft = 0;
    int32_t PictureShiftTop = 0;
};
using TCells = std::vector<TCell>;

// What the selection grid and the scroll grid share: columns and cells filled from their
// text properties, an optional header row, a cursor picture and the drawing of rows.
class TZorGridBase : public TZorFocusedObject {
    ZOR_DECLARE_CLASS(TZorGridBase)
public:
    TZorGridBase();
    // Leaves no slider pointing at the grid.
    ~TZorGridBase() override;

    void Assign(const TZorObject& Source) override;
    std::string GetPictureList() const override;
    std::string GetFontList() const override { return FixedFontName; }
    void Refresh() override;
    void Draw(const std::string& Dest) override;

    // The cursor row and the first data row shown.
    virtual int32_t CursorRow() const = 0;
    virtual int32_t FirstRow() const = 0;
    virtual void SetFixedRow(bool Value) = 0;
    virtual void SetAddCells(const std::string& Value) = 0;
    virtual void SetLinkedObjectName(const std::string& Value) = 0;
    virtual void ClearRows() = 0;

    void SetAddColumns(const std::string& Value);
    void SetColumns(const std::string& Value);
    std::string GetCells() const;
    void SetCells(const std::string& Value);
    void SetFixedFontName(const std::string& Value);
    // The text with its runs of four or more digits grouped by the delimiter.
    std::u16string GroupDigits(const std::u16string& S) const;
    // The data rows that fit, at most RowCount.
    int32_t Fit() const;
    // The text of cell N; empty when there is no such cell.
    std::u16string CellText(int32_t N) const;

    TZorFont* Font = nullptr; // not owned
    std::string LinkedObjectName;
    std::string AddCells;
    std::string AddColumns;
    TColumns ColumnList;
    std::string ColumnsText;
    TCells CellList;
    std::u16string CellsText;
    int32_t MouseOverRow = -1;
    std::string CursorPicture;
    uint8_t NotActiveCursorAlpha = 0;
    int32_t ColCount = 0;
    int32_t RowCount = 0;
    int32_t RowsHeight = 0;
    int32_t BorderWidth = 0;
    bool FixedRow = false;
    std::string FixedFontName;
    int32_t FixedColor = 0;
    int32_t DivisorHeight = 0;
    int32_t RowMouseOverColor = 0;
    std::string Delimiter;

protected:
    // Appends the cells of the items; the number of items added.
    int32_t AppendCells(const std::string& Value);
    // Draws the existing cells of cell row Row.
    void DrawRow(int32_t Row);
    void DrawCell(int32_t N);
    bool HasCell(int64_t N) const { return N >= 0 && N < static_cast<int64_t>(CellList.size()); }
    // The last data row.
    int32_t LastRow() const { return FixedRow ? RowCount - 2 : RowCount - 1; }
    virtual void ForgetSlider(const TZorObject* Object) = 0;
    friend class TZorSliderBase;
};

// A selection list: Position is the cursor row, moved by the mouse, the keys and the
// wheel; drives a linked track bar.
class TZorGrid : public TZorGridBase {
    ZOR_DECLARE_CLASS(TZorGrid)
public:
    int32_t CursorRow() const override { return Position; }
    int32_t FirstRow() const override { return TopRow; }
    void SetFixedRow(bool Value) override;
    void SetAddCells(const std::string& Value) override;
    void SetLinkedObjectName(const std::string& Value) override;
    void ClearRows() override;
    void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                    bool& Handled) override;

    void SetPosition(int32_t Value);
    // The text of the cell whose index is Position, as UTF-8.
    std::string GetSelectedText() const;

    TZorSlider* Slider = nullptr; // not owned
    int32_t Position = 0;
    int32_t TopRow = 0;

protected:
    void ForgetSlider(const TZorObject* Object) override;
};

// A scroll list: Position is the first data row shown, moved by the keys, the wheel and
// a linked scroll bar; the mouse neither selects nor highlights.
class TZorGridPlus : public TZorGridBase {
    ZOR_DECLARE_CLASS(TZorGridPlus)
public:
    int32_t CursorRow() const override { return Cursor; }
    int32_t FirstRow() const override { return Position; }
    void SetFixedRow(bool Value) override;
    void SetAddCells(const std::string& Value) override;
    void SetLinkedObjectName(const std::string& Value) override;
    void ClearRows() override;
    void Refresh() override;
    void Draw(const std::string& Dest) override;
    void KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) override;
    void MouseDown(TSender, TMouseButton, TShiftState, int32_t, int32_t) override {}
    void MouseMove(TSender, TShiftState, int32_t, int32_t) override {}
    void MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                    bool& Handled) override;

    void SetPosition(int32_t Value);
    void ScrollFromSlider(int32_t Row);
    void SyncSlider();

    TZorSliderPlus* Slider = nullptr; // not owned
    int32_t Cursor = 0;
    int32_t Position = 0;
    int32_t VisibleRows = 0;

protected:
    void ForgetSlider(const TZorObject* Object) override;

private:
    // The rows a page holds, header not counted off.
    int32_t PageRows() const;
};

// ---- tree ----

// One laid-out line of a tree.
struct TTreeItem {
    TZorXMLTag* Tag = nullptr; // not owned; none for a line without an item
    bool HasChildren = false;
    bool Collapsed = false;
    int32_t Indent = 0;
    int32_t Top = 0;
    int32_t TextWidth = 0;
    std::u16string Text;
    std::string Picture;
    int32_t PictureWidth = 0;
};
using TTreeItems = std::vector<TTreeItem>;

// A collapsible tree list whose items, open state and selection live in an XML text;
// lays out only the lines that fit and scrolls by whole lines.
class TZorTree : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorTree)
public:
    TZorTree();
    // Leaves no slider pointing at the tree.
    ~TZorTree() override;

    void SetHeight(int32_t Value) override;
    std::string GetPictureList() const override;
    std::string GetFontList() const override { return FontName; }
    void Refresh() override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                    bool& Handled) override;
    void Draw(const std::string& Dest) override;

    void SetText(const std::string& Value);
    std::string GetText() const;
    void SetFontName(const std::string& Value);
    void SetLineSpace(int32_t Value);
    void SetDeepIndent(int32_t Value);
    void SetPicIndent(int32_t Value);
    void SetTextIndent(int32_t Value);
    void SetCollapsedImage(const std::string& Value) { CollapsedImage = Value; }
    void SetExpandedImage(const std::string& Value);
    void SetLinkedObjectName(const std::string& Value);

    void BuildRows();
    int32_t CountOpenItems() const;
    void ScrollDown();
    void ScrollUp();
    void ScrollToward(int32_t P);
    void Click(int32_t X, int32_t Y, TShiftState Shift);
    void ToggleItem(TZorXMLTag* Tag);
    void SelectItem(TZorXMLTag* Tag);
    void ClearSelection();
    bool IsAncestor(const TZorXMLTag* Tag, const TZorXMLTag* Other) const;
    std::string GetItemPictures(const TZorXMLTag* Tag) const;
    // The laid-out line R; null when it holds no item.
    const TTreeItem* Row(int32_t R) const;

    std::unique_ptr<TZorParser> Document;
    TTreeItems Rows;          // the lines with items, from the first shown line; lines past them are empty
    TZorFont* Font = nullptr; // not owned
    std::string FontName;
    uint8_t Alpha = 255;
    int32_t Color = 0;
    int32_t DeepIndent = 30;
    std::string CollapsedImage;
    std::string ExpandedImage;
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    int32_t LastIndex = 0;
    int32_t CursorRow = -1;
    int32_t CursorColor = 0;
    int32_t ColorSelected = 0;
    int32_t ShownCount = 0;
    int32_t TopIndex = 0;
    int32_t VisibleRows = 0;
    std::string LinkedObjectName;
    TZorSliderBase* Slider = nullptr; // not owned
    int32_t TotalCount = 0;
    uint8_t CursorAlpha = 255;
    int32_t TextIndent = 3;
    int32_t PicIndent = 3;
    int32_t LineSpace = 0;

private:
    int32_t LineHeight() const;
    void UpdateVisibleRows();
    void AddItem(TZorXMLTag* Tag, int32_t Level);
    int32_t CountOpenLines(const TZorXMLTag* Tag) const;
    void RebuildAfterChange();
    void DrawCursor(int32_t R, const std::string& Dest);
    TZorXMLTag* Items() const;
    friend class TZorSliderBase;
};

// Enters the input widgets into ClassReg (which must exist); a class already entered is
// not entered again.
void InitializeZorInputClasses();
