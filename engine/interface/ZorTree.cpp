/*
 * Shows the tags under the document's Items tag as a scrollable tree, where attribute "t" holds a
 * line's text, "p" its picture, "c" whether it is closed and "s" whether it is selected. BuildRows
 * walks the open branches and copies the lines in the window that starts at TopIndex into Rows,
 * which drawing and mouse clicks then work from. Rows keep plain pointers to tags, so a change to
 * the document, the font or the scroll position has to be followed by a rebuild. Clicks write "c"
 * and "s" back into the document, so that state lives there and not in the rows. A linked slider
 * gets its range from the same rebuild.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/core/ZorParser.h"
#include "engine/interface/ZorInputSupport.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/os/CodePage.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/Variants.h"

using namespace ZorInterfaceUtils;
using namespace ZorInputSupport;

namespace {

// The attribute's text read as a Boolean; a failure when it is none.
bool ReadBoolean(const TZorParserAttribute& Attribute) {
    return TVariant(Attribute.Value).AsBoolean();
}

// The same, false where the text is no Boolean: drawing never fails on a bad value.
bool ReadsTrue(const TZorParserAttribute* Attribute) {
    if (!Attribute)
        return false;
    try {
        return ReadBoolean(*Attribute);
    } catch (const std::exception&) {
        return false;
    }
}

// The text as lines each ended by CR LF, a final line break included.
std::string NormaliseLines(const std::string& Value) {
    // A lone CR, a lone LF and a CR LF pair each become one CR LF: "a\rb\n" gives "a\r\nb\r\n".
    // Empty text gives a single line break.
    std::string Text;
    Text.reserve(Value.size() + 2);
    for (size_t I = 0; I < Value.size(); ++I) {
        const char Ch = Value[I];
        if (Ch == '\r' || Ch == '\n') {
            Text += "\r\n";
            // Skips the LF of a pair, which would otherwise count as a second break.
            if (Ch == '\r' && I + 1 < Value.size() && Value[I + 1] == '\n')
                ++I;
        } else {
            Text += Ch;
        }
    }
    // The size test comes first because size() - 2 would wrap around on a shorter text and make
    // compare throw.
    if (Text.size() < 2 || Text.compare(Text.size() - 2, 2, "\r\n") != 0)
        Text += "\r\n";
    return Text;
}

} // namespace

void TZorTree::DeclareProperties(TPropertyTable& Table) {
    using T = TZorTree;
    Table.Inherit<TZorInterfaceObject>();
    Table.Add("FontName", &T::FontName, &T::SetFontName);
    // The colours and alphas have no setter: they are read afresh at each drawing and do not
    // affect the layout. Properties with a setter have rows, sizes or links to keep in step.
    Table.Add("Alpha", &T::Alpha);
    Table.Add("Color", &T::Color);
    Table.Add("ColorSelected", &T::ColorSelected);
    Table.Add("CursorColor", &T::CursorColor);
    Table.Add("CursorAlpha", &T::CursorAlpha);
    Table.Add("DeepIndent", &T::DeepIndent, &T::SetDeepIndent);
    Table.Add("PicIndent", &T::PicIndent, &T::SetPicIndent);
    Table.Add("TextIndent", &T::TextIndent, &T::SetTextIndent);
    Table.Add("LineSpace", &T::LineSpace, &T::SetLineSpace);
    Table.Add("CollapsedImage", &T::CollapsedImage, &T::SetCollapsedImage);
    Table.Add("ExpandedImage", &T::ExpandedImage, &T::SetExpandedImage);
    Table.Add("Text", &T::GetText, &T::SetText);
    Table.Add("LinkedObjectName", &T::LinkedObjectName, &T::SetLinkedObjectName);
}

TZorTree::TZorTree() : Document(std::make_unique<TZorParser>()) {}

TZorTree::~TZorTree() {
    TZorEngine* Owner = GetEngine();
    if (!Owner)
        return;
    // Sliders hold a plain pointer to the tree. The engine's objects are searched instead of using
    // the Slider field, since a slider linked earlier may still point here after another was
    // chosen.
    for (const std::unique_ptr<TZorObject>& Item : Owner->Objects)
        if (auto* Slider = dynamic_cast<TZorSliderBase*>(Item.get()); Slider && Slider->Linked == this)
            Slider->Linked = nullptr;
}

TZorXMLTag* TZorTree::Items() const {
    return Document->FindTag("Items");
}

// Zero means there is no font; a strongly negative LineSpace can also bring the result to zero or
// below. Callers divide by it, so they test for a positive value first.
int32_t TZorTree::LineHeight() const {
    return Font ? Wrap(int64_t{Font->Height} + LineSpace) : 0;
}

// Null for a row outside the window. The pointer leads into Rows and is good only until the next
// BuildRows.
const TTreeItem* TZorTree::Row(int32_t R) const {
    if (R < 0 || R >= static_cast<int32_t>(Rows.size()) || !Rows[static_cast<size_t>(R)].Tag)
        return nullptr;
    return &Rows[static_cast<size_t>(R)];
}

// ---- writers ----

void TZorTree::SetText(const std::string& Value) {
    // Empty text leaves the present document and rows as they are.
    if (Value.empty())
        return;
    // The lines point into the document: they go before it is replaced.
    Rows.clear();
    // BuildRows clears the rows too, but it returns early without a font, and would then leave
    // pointers to tags of the former document.
    ShownCount = 0;
    TMemoryStream Stream(NormaliseLines(Value));
    Document->LoadFromStream(Stream);
    RebuildAfterChange();
}

std::string TZorTree::GetText() const {
    const TZorXMLTag* Root = Items();
    return Root ? Root->GetXMLText(0) : std::string();
}

void TZorTree::UpdateVisibleRows() {
    const int32_t LH = LineHeight();
    if (!Font || Height <= 0 || LH <= 0)
        return;
    // Only whole lines count: a height of 100 with lines of 18 gives 5.
    VisibleRows = std::max(Height / LH, 0);
    BuildRows();
}

void TZorTree::SetFontName(const std::string& Value) {
    FontName = Value;
    Font = FindFontNamed(*this, Value);
    UpdateVisibleRows();
}

void TZorTree::SetHeight(int32_t Value) {
    // The base goes first because the row count below is worked out from Height.
    TZorInterfaceObject::SetHeight(Value);
    UpdateVisibleRows();
}

void TZorTree::SetLineSpace(int32_t Value) {
    LineSpace = Value;
    UpdateVisibleRows();
}

void TZorTree::SetDeepIndent(int32_t Value) {
    DeepIndent = Value;
    BuildRows();
}

void TZorTree::SetPicIndent(int32_t Value) {
    PicIndent = Value;
    BuildRows();
}

void TZorTree::SetTextIndent(int32_t Value) {
    TextIndent = Value;
    BuildRows();
}

void TZorTree::SetExpandedImage(const std::string& Value) {
    ExpandedImage = Value;
    // This one size serves both expander pictures. Its width is also the column kept free on every
    // row, with or without children.
    SurfaceSize(Value, ImageWidth, ImageHeight);
}

void TZorTree::SetLinkedObjectName(const std::string& Value) {
    LinkedObjectName = Value;
    const TZorEngine* Owner = GetEngine();
    // Only a slider can follow the tree.
    auto* Found = Owner ? dynamic_cast<TZorSliderBase*>(Owner->GetObjectByName(Value)) : nullptr;
    // A name that leads to no slider leaves the earlier link in place.
    if (!Found)
        return;
    Slider = Found;
    // The range is the number of lines out of view: 12 open lines with 5 shown give 7, the highest
    // useful TopIndex.
    Found->Max = Wrap(int64_t{TotalCount} - ShownCount);
    Found->Linked = this;
    Found->LinkedObjectName = Name();
}

void TZorTree::Refresh() {
    TZorInterfaceObject::Refresh();
    SurfaceSize(ExpandedImage, ImageWidth, ImageHeight);
    BuildRows();
    // Looks the font up again under its stored name, then recounts the visible rows and lays them
    // out.
    SetFontName(FontName);
}

// ---- pictures ----

std::string TZorTree::GetItemPictures(const TZorXMLTag* Tag) const {
    // The tag's own picture comes first, then those of its children at every depth. Empty results
    // are skipped so that no blank lines arise; duplicates stay.
    std::string List;
    if (const TZorParserAttribute* P = Tag->FindAttribute("p"); P && !P->Value.empty())
        List = P->Value;
    for (const std::unique_ptr<TZorXMLTag>& Child : Tag->Tags) {
        const std::string Below = GetItemPictures(Child.get());
        if (!Below.empty())
            List += (List.empty() ? "" : "\r\n") + Below;
    }
    return List;
}

std::string TZorTree::GetPictureList() const {
    std::string List;
    AppendLine(List, Picture);
    AppendLine(List, CollapsedImage);
    AppendLine(List, ExpandedImage);
    // Closed branches are listed as well, since "c" is not consulted here.
    if (const TZorXMLTag* Root = Items())
        for (const std::unique_ptr<TZorXMLTag>& Item : Root->Tags)
            AppendLine(List, GetItemPictures(Item.get()));
    if (Font)
        AppendLine(List, Font->Picture);
    return List;
}

// ---- laying out ----

void TZorTree::BuildRows() {
    // Without a usable line height the former rows and counts stay untouched.
    const int32_t LH = LineHeight();
    if (!Font || LH <= 0)
        return;
    // LastIndex numbers the open lines from 0 as they are met, including those scrolled off above
    // the window.
    LastIndex = -1;
    Rows.clear();
    ShownCount = 0;
    TotalCount = 0;
    const TZorXMLTag* Root = Items();
    if (!Root)
        return;
    for (const std::unique_ptr<TZorXMLTag>& Item : Root->Tags)
        AddItem(Item.get(), 0);
    // Counted in a separate walk, because AddItem stops at the bottom of the window and never sees
    // the lines below.
    TotalCount = CountOpenItems();
    if (Slider) {
        Slider->Max = Wrap(int64_t{TotalCount} - ShownCount);
        // The position is only ever lowered here, to stay in range when branches close.
        if (Slider->Position > Slider->Max)
            Slider->Position = Slider->Max;
    }
}

void TZorTree::AddItem(TZorXMLTag* Tag, int32_t Level) {
    if (int64_t{LastIndex} + 1 >= int64_t{VisibleRows} + TopIndex)
        return;
    ++LastIndex;
    TTreeItem* Line = nullptr;
    if (LastIndex >= TopIndex) {
        const int64_t R = int64_t{LastIndex} - TopIndex;
        TTreeItem Item;
        Item.Tag = Tag;
        Item.Indent = Wrap(int64_t{Level} * DeepIndent);
        Item.Top = Wrap(R * LineHeight());
        if (const TZorParserAttribute* T = Tag->FindAttribute("t"))
            Item.Text = Utf8ToWide(T->Value);
        Item.TextWidth = Font->TextWidth(Item.Text);
        if (const TZorParserAttribute* P = Tag->FindAttribute("p")) {
            Item.Picture = P->Value;
            int32_t PH = 0;
            SurfaceSize(Item.Picture, Item.PictureWidth, PH);
        }
        Rows.push_back(std::move(Item));
        // Points into the vector, so it must be used before the recursion below adds more rows and
        // may move them.
        Line = &Rows.back();
        ++ShownCount;
    }
    if (Tag->Tags.empty())
        return;
    const TZorParserAttribute* Closed = Tag->FindAttribute("c");
    if (Line) {
        Line->HasChildren = true;
        // An item with children but no "c" attribute counts as closed.
        Line->Collapsed = true;
        if (Closed)
            Line->Collapsed = ReadBoolean(*Closed);
    }
    // Read again for lines above the window too, since their children may reach into it. Unlike
    // "s" in drawing, a value that is no Boolean fails here.
    if (!Closed || ReadBoolean(*Closed))
        return;
    for (const std::unique_ptr<TZorXMLTag>& Child : Tag->Tags)
        AddItem(Child.get(), Level + 1);
}

int32_t TZorTree::CountOpenItems() const {
    const TZorXMLTag* Root = Items();
    if (!Root)
        return 0;
    int64_t Sum = 0;
    for (const std::unique_ptr<TZorXMLTag>& Item : Root->Tags)
        Sum += CountOpenLines(Item.get());
    return Clamp32(Sum);
}

int32_t TZorTree::CountOpenLines(const TZorXMLTag* Tag) const {
    int64_t Count = 1;
    const TZorParserAttribute* Closed = Tag->FindAttribute("c");
    // Must follow the same rule for open branches as AddItem, or the slider range would not match
    // the rows. An open item with three childless children counts 4.
    if (!Tag->Tags.empty() && Closed && !ReadBoolean(*Closed))
        for (const std::unique_ptr<TZorXMLTag>& Child : Tag->Tags)
            Count += Child->Tags.empty() ? 1 : CountOpenLines(Child.get());
    return Clamp32(Count);
}

void TZorTree::RebuildAfterChange() {
    const int32_t Old = TotalCount;
    BuildRows();
    // A list that needed scrolling may now fit. With TopIndex 7 and only 4 lines left, the first
    // build yields no rows, so the window returns to the top and is built again.
    if (TotalCount <= VisibleRows && Old > VisibleRows) {
        TopIndex = 0;
        BuildRows();
    }
}

// ---- scrolling ----

void TZorTree::ScrollDown() {
    const int32_t LH = LineHeight();
    // Stops once the last line is in view: with 12 lines and 5 visible, TopIndex goes no further
    // than 7.
    if (LH <= 0 || ShownCount < Height / LH || int64_t{TopIndex} + VisibleRows >= TotalCount)
        return;
    ++TopIndex;
    BuildRows();
}

void TZorTree::ScrollUp() {
    if (TopIndex <= 0)
        return;
    --TopIndex;
    BuildRows();
}

void TZorTree::ScrollToward(int32_t P) {
    // Moves a single line per call, however far away P is.
    if (P > TopIndex)
        ScrollDown();
    else if (P < TopIndex)
        ScrollUp();
}

// ---- items ----

void TZorTree::ToggleItem(TZorXMLTag* Tag) {
    if (TZorParserAttribute* Closed = Tag->FindAttribute("c"))
        Closed->SetValue(ReadBoolean(*Closed) ? "False" : "True");
    else
        Tag->AddAttribute("c", "False");
}

void TZorTree::ClearSelection() {
    TZorXMLTag* Root = Items();
    if (!Root)
        return;
    // Uses its own stack in place of recursion and enters closed branches too, where a selected
    // item may be hidden. Pushing in reverse keeps the visits in document order.
    std::vector<TZorXMLTag*> Pending;
    for (auto It = Root->Tags.rbegin(); It != Root->Tags.rend(); ++It)
        Pending.push_back(It->get());
    while (!Pending.empty()) {
        TZorXMLTag* Tag = Pending.back();
        Pending.pop_back();
        Tag->DeleteAttributeByName("s");
        for (auto It = Tag->Tags.rbegin(); It != Tag->Tags.rend(); ++It)
            Pending.push_back(It->get());
    }
}

void TZorTree::SelectItem(TZorXMLTag* Tag) {
    // Keeps at most one item selected, and also removes the tag's own "s" before it is added anew.
    ClearSelection();
    Tag->AddAttribute("s", "True");
}

bool TZorTree::IsAncestor(const TZorXMLTag* Tag, const TZorXMLTag* Other) const {
    const TZorXMLTag* Root = Items();
    while (true) {
        // Climbs from Other towards the root. A top-level item has no ancestor below the root, so
        // the answer is false; a tag is not its own ancestor.
        if (!Root || !Tag || !Other || Other == Root || Other->Parent == Root)
            return false;
        if (Other->Parent == Tag)
            return true;
        Other = Other->Parent;
    }
}

void TZorTree::Click(int32_t X, int32_t Y, TShiftState Shift) {
    const int32_t LH = LineHeight();
    if (!Font || LH <= 0)
        return;
    // With AbsY 10 and lines of 18, a click at Y 50 falls on row 2.
    const int64_t R64 = (int64_t{Y} - AbsY) / LH;
    const int32_t R = Clamp32(R64);
    const TTreeItem* Line = Row(R);
    if (!Line)
        return;
    if (Line->HasChildren) {
        const int64_t E = int64_t{AbsX} + Line->Indent;
        const bool OnExpander = E < X && X < E + ImageWidth;
        const bool OnText = E + ImageWidth < X && X < E + ImageWidth + Line->TextWidth;
        if (OnExpander || (OnText && Shift.Has(TShiftFlag::Double))) {
            // Kept apart from the row, because the rebuild below destroys what Line points to.
            TZorXMLTag* Tag = Line->Tag;
            // When the selected row lies inside the toggled branch, the selection moves up to the
            // branch itself so that it does not vanish from view. Descendants always stand below
            // their ancestor, so the row comparison spares a needless climb.
            if (const TTreeItem* Selected = Row(CursorRow);
                Selected && CursorRow > R && IsAncestor(Tag, Selected->Tag))
                SelectItem(Tag);
            ToggleItem(Tag);
            RebuildAfterChange();
        }
    }
    // Fetched again because the rebuild replaced the rows and may have reset TopIndex: row R can
    // now hold another item or none.
    Line = Row(R);
    if (!Line)
        return;
    const int64_t T = int64_t{AbsX} + Line->Indent + ImageWidth;
    if (T < X && X < T + Line->TextWidth) {
        SelectItem(Line->Tag);
        CursorRow = R;
    }
}

// ---- input and drawing ----

void TZorTree::MouseDown(TSender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (Button != TMouseButton::Left || !IsInside(X, Y))
        return;
    QueueEventScript(OnMouseDown, SoundMouseDown);
    Click(X, Y, Shift);
}

void TZorTree::MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                          bool& Handled) {
    TZorInterfaceObject::MouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
    if (!IsInside(MousePos.X, MousePos.Y) || WheelDelta == 0)
        return;
    // One line per event, whatever the size of the delta.
    if (WheelDelta < 0)
        ScrollDown();
    else
        ScrollUp();
    // BuildRows only lowers the position, so the slider has to be told where the window now
    // starts.
    if (Slider)
        Slider->Position = TopIndex;
}

void TZorTree::DrawCursor(int32_t R, const std::string& Dest) {
    const TTreeItem* Line = Row(R);
    IZorGraphic* Drawing = Graphic();
    if (!Line || !Drawing || !Font)
        return;
    const int64_t LH = LineHeight();
    // The smaller height keeps the bar off the next row when LineSpace is negative.
    const int64_t H = std::min<int64_t>(Font->Height, LH);
    // The bar is as wide as the text, but no wider than the room left for it: width 200, picture
    // 16, expander 12 and two indents of 4 leave 164.
    const int64_t W = std::min<int64_t>(Line->TextWidth, int64_t{Width} - Line->PictureWidth - ImageWidth -
                                                             PicIndent - TextIndent);
    const int64_t X = int64_t{AbsX} + Line->Indent + ImageWidth + PicIndent + Line->PictureWidth + TextIndent;
    const int64_t Y = int64_t{AbsY} + R * LH;
    Drawing->DrawRectangle({Wrap(X), Wrap(Y), Wrap(X + W), Wrap(Y + H)}, true, Dest, CursorColor,
                           CursorAlpha);
    // Drawing brings CursorRow back in step after scrolling has moved the selected item to another
    // row; Click relies on it.
    CursorRow = R;
}

void TZorTree::Draw(const std::string& Dest) {
    IZorGraphic* Drawing = Graphic();
    if (!Font || !Drawing)
        return;
    for (int32_t R = 0; R < static_cast<int32_t>(Rows.size()); ++R) {
        const TTreeItem* Line = Row(R);
        if (!Line)
            continue;
        const int64_t X0 = int64_t{AbsX} + Line->Indent;
        const int64_t Y0 = int64_t{AbsY} + Line->Top;
        // Centres the expander on the font height: a font of 16 and an image of 12 give an offset
        // of 2, a taller image a negative one. The item's own picture uses the same offset.
        const int64_t YP = Y0 + (int64_t{Font->Height} - ImageHeight) / 2;
        if (Line->HasChildren) {
            const std::string& Expander = Line->Collapsed ? CollapsedImage : ExpandedImage;
            if (!Expander.empty())
                Drawing->Draw(Expander, Wrap(X0), Wrap(YP), Dest, 255, std::nullopt, 0, 0);
        }
        int32_t TextColor = Color;
        if (ReadsTrue(Line->Tag->FindAttribute("s"))) {
            // Drawn before the picture and text so that they lie on top of the bar.
            DrawCursor(R, Dest);
            TextColor = ColorSelected;
        }
        if (!Line->Picture.empty())
            Drawing->Draw(Line->Picture, Wrap(X0 + ImageWidth + PicIndent), Wrap(YP), Dest, 255, std::nullopt,
                          0, 0);
        // The expander width is added even for items without children, which keeps the texts of
        // one level aligned when their pictures are equally wide.
        Font->DrawText(Wrap(X0 + ImageWidth + PicIndent + Line->PictureWidth + TextIndent), Wrap(Y0),
                       TextColor, Alpha, Line->Text, Dest,
                       Wrap(int64_t{Width} - Line->PictureWidth - ImageWidth - PicIndent - TextIndent), 255,
                       0);
    }
}
