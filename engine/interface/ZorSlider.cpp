/*
 * Runs two kinds of scroll bar that share two button labels and a link to a grid or tree.
 * TZorSlider computes the bar's place from Position whenever it is needed; TZorSliderPlus prepares
 * a list of screen positions in LayoutBar and keeps the current one in BarTop. A press steps the
 * position or starts a drag, mouse moves turn into positions while Dragging is set, and a release
 * ends the drag. SetPosition limits the value and passes it on to a linked grid. Linking sets a
 * pointer on both sides, so destroying a slider has to clear the list's one.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/interface/ZorInputSupport.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceUtils.h"

using namespace ZorInterfaceUtils;
using namespace ZorInputSupport;

namespace {

constexpr const char* kOrientationNames[] = {"trHorizontal", "trVertical"};

// The most positions a scroll bar lays out: one per pixel of a track far longer than any
// screen.
constexpr int64_t kMaxPositions = 1 << 16;

} // namespace

// ---- TZorSliderBase ----

void TZorSliderBase::DeclareProperties(TPropertyTable& Table) {
    using T = TZorSliderBase;
    Table.Inherit<TZorInterfaceObject>();
    Table.Add("LinkedObjectName", &T::LinkedObjectName, &T::SetLinkedObjectName);
    Table.Add("BarPicture", &T::BarPicture, &T::SetBarPicture);
    Table.Add("MouseOverBarPicture", &T::MouseOverBarPicture);
    Table.Add("Max", &T::Max, &T::SetMax);
    Table.Add("Min", &T::Min);
    Table.Add("Step", &T::Step);
    Table.Add("BigStep", &T::BigStep);
    Table.Add("Orientation", &T::Orientation, &T::SetOrientation, kOrientationNames);
    Table.Add("Position", &T::Position, &T::SetPosition);
    Table.Add("UpPicture", &T::GetUpPicture, &T::SetUpPicture);
    Table.Add("DownPicture", &T::GetDownPicture, &T::SetDownPicture);
    Table.Add("UpMouseOverPicture", &T::GetUpMouseOverPicture, &T::SetUpMouseOverPicture);
    Table.Add("UpMouseDownPicture", &T::GetUpMouseDownPicture, &T::SetUpMouseDownPicture);
    Table.Add("DownMouseOverPicture", &T::GetDownMouseOverPicture, &T::SetDownMouseOverPicture);
    Table.Add("DownMouseDownPicture", &T::GetDownMouseDownPicture, &T::SetDownMouseDownPicture);
    Table.Add("ButtonsSound", &T::ButtonsSound);
    Table.Add("OnChange", &T::OnChange);
}

TZorSliderBase::TZorSliderBase()
    : UpButton(std::make_unique<TZorLabel>()), DownButton(std::make_unique<TZorLabel>()) {}

TZorSliderBase::~TZorSliderBase() {
    // A linked list holds a plain pointer to this slider; clearing it here keeps the list from
    // using the slider after it is gone.
    TZorEngine* Owner = GetEngine();
    if (!Owner)
        return;
    for (const std::unique_ptr<TZorObject>& Item : Owner->Objects) {
        if (auto* Grid = dynamic_cast<TZorGridBase*>(Item.get()))
            Grid->ForgetSlider(this);
        else if (auto* Tree = dynamic_cast<TZorTree*>(Item.get()); Tree && Tree->Slider == this)
            Tree->Slider = nullptr;
    }
}

void TZorSliderBase::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorSliderBase*>(&Source);
    if (!From)
        return;
    // Written straight to the fields, so these copies queue no OnChange script and move no linked
    // list. The link itself is not copied.
    Orientation = From->Orientation;
    Position = From->Position;
    Max = From->Max;
    Min = From->Min;
    Step = From->Step;
    BigStep = From->BigStep;
    MouseOverBarPicture = From->MouseOverBarPicture;
    BarPicture = From->BarPicture;
}

// The parts' places are stored rather than computed while drawing, so they must follow a change of
// size.
void TZorSliderBase::SetWidth(int32_t Value) {
    TZorInterfaceObject::SetWidth(Value);
    PlaceParts();
}

void TZorSliderBase::Refresh() {
    TZorInterfaceObject::Refresh();
    PlaceParts();
}

// Ends a drag as well, so a pointer that comes back does not move the bar without a new press.
void TZorSliderBase::PointerLeft() {
    Hovered = false;
    Dragging = false;
    UpButton->PointerLeft();
    DownButton->PointerLeft();
}

std::string TZorSliderBase::GetPictureList() const {
    std::string List;
    AppendLine(List, Picture);
    AppendLine(List, MouseOverBarPicture);
    AppendLine(List, BarPicture);
    AppendLine(List, UpButton->GetPictureList());
    AppendLine(List, DownButton->GetPictureList());
    return List;
}

void TZorSliderBase::SetOrientation(TTrackBarOrientation Value) {
    Orientation = Value;
    PlaceParts();
}

void TZorSliderBase::SetUpPicture(const std::string& Value) {
    UpButton->Picture = Value;
    PlaceParts();
}

void TZorSliderBase::SetDownPicture(const std::string& Value) {
    DownButton->Picture = Value;
    PlaceParts();
}

// Buttons take their size from their pictures, so this has to run before they are placed or their
// height is used in a layout.
void TZorSliderBase::PrepareButtons() {
    for (TZorLabel* Button : {UpButton.get(), DownButton.get()}) {
        Button->SetEngine(GetEngine());
        Button->PictureAlpha = PictureAlpha;
        SurfaceSize(Button->Picture, Button->Width, Button->Height);
    }
}

// X and Y are screen coordinates. Left and Top must be set before the absolute and picture
// positions are worked out.
void TZorSliderBase::PlaceButton(TZorLabel& Button, int32_t X, int32_t Y) {
    Button.Left = X;
    Button.Top = Y;
    Button.CalcAbsolutePos();
    Button.CalcPicturePos();
}

void TZorSliderBase::DrawButtons() {
    for (TZorLabel* Button : {UpButton.get(), DownButton.get()})
        if (!Button->Picture.empty())
            Button->Draw("");
}

TZorObject* TZorSliderBase::FindLinked(const std::string& Value) const {
    const TZorEngine* Owner = GetEngine();
    return Owner ? Owner->GetObjectByName(Value) : nullptr;
}

// Without a hover picture the normal one stays, so the bar does not vanish under the mouse.
const std::string& TZorSliderBase::HoverBarPicture() const {
    return MouseOverBarPicture.empty() ? BarPicture : MouseOverBarPicture;
}

// ---- TZorSlider ----

void TZorSlider::DeclareProperties(TPropertyTable& Table) {
    using T = TZorSlider;
    Table.Inherit<TZorSliderBase>();
    Table.Add("BarShiftLeft", &T::BarShiftLeft);
    Table.Add("BarShiftTop", &T::BarShiftTop);
}

void TZorSlider::PlaceButtons() {
    PrepareButtons();
    TZorLabel& Up = *UpButton;
    TZorLabel& Down = *DownButton;
    if (Vertical()) {
        PlaceButton(Up, Wrap(int64_t{AbsX} + (int64_t{Width} - Up.Width) / 2), AbsY);
        PlaceButton(Down, Wrap(int64_t{AbsX} + (int64_t{Width} - Down.Width) / 2),
                    Wrap(int64_t{AbsY} + Height - Down.Height));
    } else {
        PlaceButton(Up, AbsX, Wrap(int64_t{AbsY} + (int64_t{Height} - Up.Height) / 2));
        PlaceButton(Down, Wrap(int64_t{AbsX} + Width - Down.Width),
                    Wrap(int64_t{AbsY} + (int64_t{Height} - Down.Height) / 2));
    }
}

// Distance of the bar from the start of the track picture. A picture 220 wide, a margin of 10 and
// a bar of 20 leave 180 pixels of travel; Position 50 in 0 to 100 gives 90 + 10 = 100, and the two
// ends give 10 and 190.
int32_t TZorSlider::BarOffset() const {
    if (Max == Min)
        return 0;
    int32_t PW = 0, PH = 0, BW = 0, BH = 0;
    SurfaceSize(Picture, PW, PH);
    SurfaceSize(BarPicture, BW, BH);
    const double Share =
        static_cast<double>(int64_t{Position} - Min) / static_cast<double>(int64_t{Max} - Min);
    if (Vertical())
        return Wrap(
            int64_t{Nearest(Share * static_cast<double>(int64_t{PH} - 2 * int64_t{BarShiftTop} - BH))} +
            BarShiftTop);
    return Wrap(int64_t{Nearest(Share * static_cast<double>(int64_t{PW} - 2 * int64_t{BarShiftLeft} - BW))} +
                BarShiftLeft);
}

// The script is queued only when the limited value differs from the old one, but the linked list
// is told each time, so setting the same position again still reaches it.
void TZorSlider::SetPosition(int32_t Value) {
    const int32_t Old = Position;
    Position = Value;
    if (Value < Min)
        Position = Min;
    if (Value > Max)
        Position = Max;
    if (Position != Old)
        if (TZorInterfaceEngine* Owner = InterfaceEngine())
            Owner->AddScript(Name(), OnChange);
    if (auto* Grid = dynamic_cast<TZorGrid*>(Linked))
        Grid->SetPosition(Position);
    else if (auto* Tree = dynamic_cast<TZorTree*>(Linked))
        Tree->ScrollToward(Position);
}

// A linked grid overrides Value with a limit from its rows: 20 rows give 19, or 18 when one of
// them is fixed.
void TZorSlider::SetMax(int32_t Value) {
    Max = Value;
    if (const auto* Grid = dynamic_cast<const TZorGrid*>(Linked))
        Max = Grid->FixedRow ? Grid->RowCount - 2 : Grid->RowCount - 1;
}

// An unknown name is stored but leaves the earlier link and Max in place. Otherwise slider and
// list learn of each other, and Max comes from the list: a tree with 30 open items and 12 visible
// rows gives 18.
void TZorSlider::SetLinkedObjectName(const std::string& Value) {
    LinkedObjectName = Value;
    TZorObject* Found = FindLinked(Value);
    if (!Found)
        return;
    Linked = dynamic_cast<TZorInterfaceObject*>(Found);
    if (IsExactly<TZorGrid>(Found)) {
        auto* Grid = static_cast<TZorGrid*>(Found);
        Grid->LinkedObjectName = Name();
        Grid->Slider = this;
        Max = Grid->RowCount - 1;
    } else if (IsExactly<TZorTree>(Found)) {
        auto* Tree = static_cast<TZorTree*>(Found);
        Tree->LinkedObjectName = Name();
        Tree->Slider = this;
        Max = Wrap(int64_t{Tree->CountOpenItems()} - Tree->VisibleRows);
    }
}

void TZorSlider::Draw(const std::string& Dest) {
    TZorInterfaceObject::Draw(Dest);
    IZorGraphic* Drawing = Graphic();
    if (!Drawing)
        return;
    int32_t BW = 0, BH = 0;
    // The normal picture's size serves for both looks, so a hover picture of another size does not
    // shift the bar.
    SurfaceSize(BarPicture, BW, BH);
    const std::string& Bar = Hovered ? HoverBarPicture() : BarPicture;
    const int64_t Offset = BarOffset();
    if (!Bar.empty()) {
        if (Vertical())
            Drawing->Draw(Bar, Wrap(int64_t{AbsX} + BarShiftLeft + (int64_t{Width} - BW) / 2),
                          Wrap(int64_t{AbsY} + PictureY + Offset), Dest, PictureAlpha, std::nullopt, 0, 0);
        else
            Drawing->Draw(Bar, Wrap(int64_t{AbsX} + PictureX + Offset),
                          Wrap(int64_t{AbsY} + BarShiftTop + (int64_t{Height} - BH) / 2), Dest, PictureAlpha,
                          std::nullopt, 0, 0);
    }
    DrawButtons();
}

// A press on the bar only starts a drag; elsewhere on the track it moves by BigStep, and on a
// button by Step. With a track starting at 100, 220 long, a margin of 10 and a bar of 20 at offset
// 100, pixels 110 to 199 step back, 200 to 220 drag and 221 to 310 step forward.
void TZorSlider::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    Dragging = false;
    UpButton->Pressed = false;
    DownButton->Pressed = false;
    if (!IsInside(X, Y) || Button != TMouseButton::Left)
        return;
    // Taken before any step, so the later tests still compare with the bar as it stood when
    // pressed.
    const int64_t Offset = BarOffset();
    UpButton->MouseDown(Sender, Button, Shift, X, Y);
    DownButton->MouseDown(Sender, Button, Shift, X, Y);
    int32_t PW = 0, PH = 0, BW = 0, BH = 0;
    SurfaceSize(Picture, PW, PH);
    SurfaceSize(BarPicture, BW, BH);
    // Along the track: the coordinate, the track's start, its margin, its length, the
    // bar's length, the slider's start and length, and the buttons' lengths.
    const bool V = Vertical();
    const int64_t P = V ? Y : X;
    const int64_t T = V ? int64_t{AbsY} + PictureY : int64_t{AbsX} + PictureX;
    const int64_t Shift0 = V ? BarShiftTop : BarShiftLeft;
    const int64_t Track = V ? PH : PW;
    const int64_t Bar = V ? BH : BW;
    const int64_t Start = V ? AbsY : AbsX;
    const int64_t Length = V ? Height : Width;
    const int64_t UpLength = V ? UpButton->Height : UpButton->Width;
    const int64_t DownLength = V ? DownButton->Height : DownButton->Width;
    if (T + Offset <= P && P <= T + Offset + Bar) {
        Dragging = true;
        return;
    }
    if (T + Shift0 <= P && P < T + Offset)
        SetPosition(Clamp32(int64_t{Position} - BigStep));
    if (T + Offset + Bar < P && P <= T + Track - Shift0)
        SetPosition(Clamp32(int64_t{Position} + BigStep));
    if (Start <= P && P <= Start + UpLength)
        SetPosition(Clamp32(int64_t{Position} - Step));
    if (Start + Length - DownLength < P && P < Start + Length)
        SetPosition(Clamp32(int64_t{Position} + Step));
}

void TZorSlider::MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) {
    UpButton->MouseOver = false;
    DownButton->MouseOver = false;
    // A drag is followed outside the slider's area too.
    if (!Dragging && !IsInside(X, Y)) {
        Hovered = false;
        return;
    }
    Hovered = true;
    UpButton->MouseMove(Sender, Shift, X, Y);
    DownButton->MouseMove(Sender, Shift, X, Y);
    if (!Shift.Has(TShiftFlag::Left) || !Dragging || Max == Min)
        return;
    int32_t PW = 0, PH = 0, BW = 0, BH = 0;
    SurfaceSize(Picture, PW, PH);
    SurfaceSize(BarPicture, BW, BH);
    const bool V = Vertical();
    const int64_t Track =
        V ? int64_t{PH} - 2 * int64_t{BarShiftTop} - BH : int64_t{PW} - 2 * int64_t{BarShiftLeft} - BW;
    // Without room to travel or a step to snap to, the bar cannot follow the mouse.
    if (Track == 0 || Step == 0)
        return;
    // The mouse measured from where the bar's middle stands at Min, so the bar is centred under
    // the mouse.
    const int64_t C = V ? int64_t{Y} - AbsY - PictureY - BH / 2 - BarShiftTop
                        : int64_t{X} - AbsX - PictureX - BW / 2 - BarShiftLeft;
    // With 180 pixels for 0 to 100 there are 1.8 per value: C = 94 gives 52, and a Step of 5 snaps
    // that to 50. Snapping counts from zero, not from Min; SetPosition then limits what falls
    // outside.
    const double PerValue = static_cast<double>(Track) / static_cast<double>(int64_t{Max} - Min);
    const int64_t Value = int64_t{Nearest(static_cast<double>(C) / PerValue)} + Min;
    SetPosition(Clamp32(int64_t{Nearest(static_cast<double>(Value) / Step)} * Step));
}

void TZorSlider::MouseUp(TSender, TMouseButton, TShiftState, int32_t, int32_t) {
    Dragging = false;
    UpButton->Pressed = false;
    DownButton->Pressed = false;
}

// ---- TZorSliderPlus ----

void TZorSliderPlus::DeclareProperties(TPropertyTable& Table) {
    using T = TZorSliderPlus;
    Table.Inherit<TZorSliderBase>();
    Table.Add("BarShiftLeft", &T::BarShiftLeft, &T::SetBarShiftLeft);
    Table.Add("BarShiftTop", &T::BarShiftTop, &T::SetBarShiftTop);
    Table.Add("BarMinHeight", &T::BarMinHeight, &T::SetBarMinHeight);
    Table.Add("UpShiftLeft", &T::UpShiftLeft, &T::SetUpShiftLeft);
    Table.Add("UpShiftTop", &T::UpShiftTop, &T::SetUpShiftTop);
    Table.Add("DownShiftLeft", &T::DownShiftLeft, &T::SetDownShiftLeft);
    Table.Add("DownShiftTop", &T::DownShiftTop, &T::SetDownShiftTop);
}

// Like the setters after it, lays the parts out again, because the list of bar positions and the
// buttons' places are stored results.
void TZorSliderPlus::SetBarShiftLeft(int32_t Value) {
    BarShiftLeft = Value;
    PlaceParts();
}

void TZorSliderPlus::SetBarShiftTop(int32_t Value) {
    BarShiftTop = Value;
    PlaceParts();
}

void TZorSliderPlus::SetBarMinHeight(int32_t Value) {
    BarMinHeight = Value;
    PlaceParts();
}

void TZorSliderPlus::SetUpShiftLeft(int32_t Value) {
    UpShiftLeft = Value;
    PlaceParts();
}

void TZorSliderPlus::SetUpShiftTop(int32_t Value) {
    UpShiftTop = Value;
    PlaceParts();
}

void TZorSliderPlus::SetDownShiftLeft(int32_t Value) {
    DownShiftLeft = Value;
    PlaceParts();
}

void TZorSliderPlus::SetDownShiftTop(int32_t Value) {
    DownShiftTop = Value;
    PlaceParts();
}

void TZorSliderPlus::SetBarPicture(const std::string& Value) {
    BarPicture = Value;
    ShownBar = Value;
    // An empty name keeps the last measured size.
    if (!Value.empty())
        SurfaceSize(Value, BarWidth, BarHeight);
}

// LayoutBar needs the down button's height, so the buttons are measured first. The button shifts
// count only when the slider is vertical; otherwise the buttons sit at its two ends.
void TZorSliderPlus::PlaceParts() {
    PrepareButtons();
    SetBarPicture(BarPicture);
    LayoutBar(PageSize);
    TZorLabel& Up = *UpButton;
    TZorLabel& Down = *DownButton;
    if (Orientation == TTrackBarOrientation::trVertical) {
        PlaceButton(Up, Wrap(int64_t{AbsX} + (int64_t{Width} - Up.Width) / 2 + UpShiftLeft),
                    Wrap(int64_t{AbsY} + UpShiftTop));
        PlaceButton(Down, Wrap(int64_t{AbsX} + (int64_t{Width} - Down.Width) / 2 + DownShiftLeft),
                    Wrap(int64_t{AbsY} + Height - Down.Height + DownShiftTop));
    } else {
        PlaceButton(Up, AbsX, Wrap(int64_t{AbsY} + (int64_t{Height} - Up.Height) / 2));
        PlaceButton(Down, Wrap(int64_t{AbsX} + Width - Down.Width),
                    Wrap(int64_t{AbsY} + (int64_t{Height} - Down.Height) / 2));
    }
}

// Turns Max rows, with Rows of them visible, into the bar's length and the list of screen tops it
// may take. StepPixels tells the other methods which layout holds: 0 when everything fits, 1 when
// a position may stand for several rows, and more when rows are at least two pixels apart.
void TZorSliderPlus::LayoutBar(int32_t Rows) {
    PageSize = Rows;
    if (Max <= 0)
        return;
    const int64_t Track = int64_t{Height} - BarShiftTop - DownButton->Height + DownShiftTop;
    // All rows fit, so there is nothing to scroll and the slider hides itself.
    if (PageSize >= Max) {
        StepPixels = 0;
        BarLength = Clamp32(Track);
        Visible = false;
        return;
    }
    Visible = true;
    const int64_t Pixels = Track / Max;
    const int64_t Base = int64_t{AbsY} + BarShiftTop;
    const int64_t DownY = DownButton->AbsY;
    Positions.clear();
    // With a Track of 320 and the down button 320 below Base, Max 50 and a page of 10 give 6
    // pixels per row, a bar of 60 and 41 positions. Without the slack the last would start at 240
    // and end at 300; the 20 pixels left are spread so that it ends at 320.
    if (Pixels > 0) {
        StepPixels = Clamp32(Pixels);
        BarLength = Clamp32(Pixels * PageSize);
        const int64_t Count = std::min<int64_t>(int64_t{Max} - PageSize + 1, kMaxPositions);
        // The pixels left over go to the later positions, so that the last one puts the
        // bar's end at the down button: pass after pass, entries from 1 to the slack
        // onwards each take one more pixel, and each pass takes the entries - 1 from it.
        const int64_t Slack = DownY - (Base + Pixels * (Count - 1)) - BarLength;
        const int64_t Spread = Count - 1;
        for (int64_t K = 0; K < Count; ++K) {
            int64_t Extra = 0;
            if (Slack > 0 && Spread > 0) {
                // Passes p = 0, 1, ... with slack S_p = Slack - p * Spread > 0 add min(K, S_p).
                const int64_t Passes = (Slack + Spread - 1) / Spread;
                // For a slack of 5 and a Spread of 2 the passes have 5, 3 and 1 left. Entry 1
                // gains 1 from each, 3 in all; entry 2 gains 2 + 2 from the full passes and 1 from
                // the last, which is the whole slack.
                const int64_t Full = Slack >= K ? (Slack - K) / Spread + 1 : 0; // passes with S_p >= K
                const int64_t FullPasses = std::min(Full, Passes);
                Extra = FullPasses * K;
                const int64_t Rest = Passes - FullPasses; // S_p from Slack - FullPasses * Spread down
                if (Rest > 0) {
                    // The remaining passes give all they have left, a series falling by Spread, so
                    // the sum is the mean of its ends times their number.
                    const int64_t First = Slack - FullPasses * Spread;
                    const int64_t Last = Slack - (Passes - 1) * Spread;
                    Extra += (First + Last) * Rest / 2;
                }
            }
            Positions.push_back(Clamp32(Base + Pixels * K + Extra));
        }
    } else {
        // More rows than pixels: the bar takes its set length and may stand at each pixel down to
        // the button. With 100 pixels and a bar of 20 that makes 81 positions. A bar longer than
        // the track gives a count of zero or less and so an empty list, which code that indexes
        // Positions has to check for.
        BarLength = BarMinHeight;
        StepPixels = 1;
        const int64_t Count = std::min<int64_t>(DownY - Base - BarLength + 1, kMaxPositions);
        for (int64_t K = 0; K < Count; ++K)
            Positions.push_back(Clamp32(Base + K));
    }
    // A drag adds the mouse's travel to BarTopAtPress, so it is set together with BarTop.
    BarTop = BarTopAtPress = Clamp32(Base);
}

void TZorSliderPlus::ScrollTo(int32_t Row) {
    ScrollRow = Row;
    if (ScrollRow < 0)
        ScrollRow = 0;
    // The first row shown goes no further than this, which puts the last row at the foot of the
    // page: 50 rows and a page of 10 stop at 40.
    const int64_t Last = int64_t{Max} - PageSize;
    if (ScrollRow > Last)
        ScrollRow = Clamp32(Last);
    if (auto* Grid = dynamic_cast<TZorGridPlus*>(Linked))
        Grid->ScrollFromSlider(ScrollRow);
}

// Value is an index into Positions, not a row. With one-pixel steps it is scaled to rows: 81
// positions for a range of 980 rows turn Position 40 into row 490. With larger steps the index is
// handed on as the row. BarTop is not set here, so MouseDown moves the bar itself afterwards.
void TZorSliderPlus::SetPosition(int32_t Value) {
    const int32_t Count = PositionCount();
    Position = std::clamp(Value, 0, std::max(Count - 1, 0));
    if (StepPixels == 1 && Count >= 2)
        ScrollTo(Nearest(static_cast<double>(int64_t{Max} - PageSize) * Position / (Count - 1)));
    else
        ScrollTo(Position);
}

// The reverse of SetPosition: in the same example row 490 gives index 40. It moves the bar but
// does not call ScrollTo, so the list is not scrolled in return.
void TZorSliderPlus::ShowRow(int32_t Row) {
    const int64_t Range = int64_t{Max} - PageSize;
    if (Positions.empty() || Range <= 0)
        return;
    int64_t Index = Row;
    if (StepPixels == 1)
        Index = Nearest(static_cast<double>(Row) * (PositionCount() - 1) / static_cast<double>(Range));
    Position = Clamp32(std::clamp<int64_t>(Index, 0, PositionCount() - 1));
    BarTop = BarTopAtPress = Positions[static_cast<size_t>(Position)];
}

void TZorSliderPlus::SetMax(int32_t Value) {
    Max = Value;
    LayoutBar(PageSize);
    if (const auto* Grid = dynamic_cast<const TZorGridPlus*>(Linked))
        Max = Grid->FixedRow ? Grid->RowCount - 2 : Grid->RowCount;
}

void TZorSliderPlus::SetLinkedObjectName(const std::string& Value) {
    LinkedObjectName = Value;
    TZorObject* Found = FindLinked(Value);
    if (!Found)
        return;
    Linked = dynamic_cast<TZorInterfaceObject*>(Found);
    if (IsExactly<TZorGridPlus>(Found)) {
        auto* Grid = static_cast<TZorGridPlus*>(Found);
        Grid->LinkedObjectName = Name();
        Grid->Slider = this;
        Max = Grid->RowCount - 1;
        // Only stored here; the bar's length and positions follow at the next LayoutBar.
        PageSize = Grid->VisibleRows;
    } else if (IsExactly<TZorTree>(Found)) {
        auto* Tree = static_cast<TZorTree*>(Found);
        Tree->LinkedObjectName = Name();
        Tree->Slider = this;
        Max = Wrap(int64_t{Tree->CountOpenItems()} - Tree->VisibleRows);
    }
}

void TZorSliderPlus::Draw(const std::string& Dest) {
    IZorGraphic* Drawing = Graphic();
    if (!Drawing)
        return;
    if (!Picture.empty())
        Drawing->DrawCorners(Picture, Wrap(int64_t{AbsX} + PictureX), Wrap(int64_t{AbsY} + PictureY),
                             Wrap(int64_t{PictureWidth} + 1), Wrap(int64_t{Height} + 1), Dest, PictureAlpha,
                             0, 0);
    DrawButtons();
    // The bar comes last and so lies on top. BarTop is a screen coordinate already, hence no AbsY.
    if (!ShownBar.empty())
        Drawing->DrawCorners(ShownBar, Wrap(int64_t{AbsX} + BarShiftLeft), BarTop,
                             Wrap(int64_t{BarWidth} + 1), Wrap(int64_t{BarLength} + 1), Dest, PictureAlpha, 0,
                             0);
}

bool TZorSliderPlus::OnBar(int32_t X, int32_t Y) const {
    const int64_t Left = int64_t{AbsX} + BarShiftLeft;
    return Left <= X && X < Left + BarWidth - 1 && BarTop <= Y && Y < int64_t{BarTop} + BarLength;
}

void TZorSliderPlus::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    Dragging = false;
    UpButton->Pressed = false;
    DownButton->Pressed = false;
    if (!IsInside(X, Y) || Button != TMouseButton::Left)
        return;
    UpButton->MouseDown(Sender, Button, Shift, X, Y);
    DownButton->MouseDown(Sender, Button, Shift, X, Y);
    // Bar positions are laid out along the height, so a horizontal slider only passes the press to
    // its buttons.
    if (Orientation != TTrackBarOrientation::trVertical)
        return;
    if (OnBar(X, Y)) {
        Dragging = true;
        DragY = Y;
        return;
    }
    const int64_t UpY = UpButton->AbsY;
    const int64_t UpH = UpButton->Height;
    const int64_t DownY = DownButton->AbsY;
    const int64_t DownH = DownButton->Height;
    if (UpY + UpH < Y && Y < BarTop)
        SetPosition(Clamp32(int64_t{Position} - BigStep));
    if (int64_t{BarTop} + BarLength < Y && Y < DownY)
        SetPosition(Clamp32(int64_t{Position} + BigStep));
    if (UpY < Y && Y < UpY + UpH)
        SetPosition(Clamp32(int64_t{Position} - Step));
    if (DownY < Y && Y < DownY + DownH)
        SetPosition(Clamp32(int64_t{Position} + Step));
    // SetPosition changed the index; this moves the bar to it. The test also covers an empty list.
    if (Position >= 0 && Position < PositionCount())
        BarTop = Positions[static_cast<size_t>(Position)];
}

void TZorSliderPlus::PointerLeft() {
    TZorSliderBase::PointerLeft();
    ShownBar = BarPicture;
}

void TZorSliderPlus::MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) {
    UpButton->MouseOver = false;
    DownButton->MouseOver = false;
    ShownBar = BarPicture;
    if (!Dragging && !IsInside(X, Y)) {
        Hovered = false;
        return;
    }
    Hovered = true;
    UpButton->MouseMove(Sender, Shift, X, Y);
    DownButton->MouseMove(Sender, Shift, X, Y);
    if (OnBar(X, Y) || Dragging)
        ShownBar = HoverBarPicture();
    if (!Shift.Has(TShiftFlag::Left) || !Dragging || Max == Min ||
        Orientation != TTrackBarOrientation::trVertical)
        return;
    // Dragging needs at least two positions to choose between.
    const int32_t Count = PositionCount();
    if (Count < 2)
        return;
    DragSum = Clamp32(int64_t{BarTopAtPress} + Y);
    // For a positive DragSum this is the top at the press plus the mouse's travel: a bar at 100,
    // taken at 110 and moved to 130, goes to 120.
    const int64_t Top = DragSum < 1 ? int64_t{DragSum} + DragY : int64_t{DragSum} - DragY;
    // The bar itself follows the mouse pixel by pixel between the first and last position; only
    // Position moves in steps.
    BarTop = Clamp32(std::clamp<int64_t>(Top, Positions.front(), Positions.back()));
    if (DragSum < 1)
        return;
    const int64_t Half = (int64_t{Positions[1]} - Positions[0]) / 2;
    const int32_t LastIndex = Count - 1;
    const auto P = [this](int32_t K) { return int64_t{Positions[static_cast<size_t>(K)]}; };
    // Finds the position nearest to the bar by the midpoints between neighbours; the inner tests
    // are doubled to avoid halves. With tops 100, 106 and 112 a bar at 105 has 206 < 210 < 218 and
    // takes index 1. At 103, midway between the first two, nothing is chosen and Position stays.
    for (int32_t K = 0; K <= LastIndex; ++K) {
        bool Chosen = false;
        if (K == 0)
            Chosen = BarTop < P(1) - Half;
        else if (K == LastIndex)
            Chosen = BarTop > P(LastIndex - 1) + Half;
        else
            Chosen = P(K) + P(K - 1) < 2 * int64_t{BarTop} && 2 * int64_t{BarTop} < P(K) + P(K + 1);
        if (Chosen) {
            SetPosition(K);
            return;
        }
    }
}

void TZorSliderPlus::MouseUp(TSender, TMouseButton, TShiftState, int32_t, int32_t) {
    Dragging = false;
    UpButton->Pressed = false;
    DownButton->Pressed = false;
    BarTopAtPress = BarTop;
    const int32_t Count = PositionCount();
    // Steps of one pixel get no snapping: the bar stays where it was dropped.
    if (StepPixels < 2 || DragSum <= 0 || Count < 2)
        return;
    const int64_t Half = (int64_t{Positions[1]} - Positions[0]) / 2;
    const int32_t LastIndex = Count - 1;
    const auto P = [this](int32_t K) { return int64_t{Positions[static_cast<size_t>(K)]}; };
    // Settles the bar on a position: with tops 100, 106 and 112, one dropped at 105 moves to 106,
    // since 106 < 3 + 105 and 112 >= 3 + 105. Only the bar moves here; MouseMove has already set
    // Position during the drag.
    for (int32_t K = 0; K <= LastIndex; ++K) {
        bool Chosen = false;
        if (K == 0)
            Chosen = BarTop < P(1) - Half;
        else if (K == LastIndex)
            Chosen = P(LastIndex - 1) + Half < BarTop;
        else
            Chosen = P(K) < (P(K) - P(K - 1)) / 2 + BarTop && P(K + 1) >= (P(K + 1) - P(K)) / 2 + BarTop;
        if (Chosen) {
            BarTopAtPress = Positions[static_cast<size_t>(K)];
            break;
        }
    }
    BarTop = BarTopAtPress;
}
