/*
 * Keeps a window's list of child controls and passes drawing, ticks, keys and mouse events down to
 * them, nested windows included. Children are plain pointers to objects held by the engine, so
 * RebuildChildren finds them by ParentName and deletions go through the engine. SetVisible arms
 * the effect for the next change of visibility; EffectTick starts and advances it, and while it
 * runs Draw shows the effect instead of the window. Dragging spans three calls: MouseDown saves
 * positions, MouseMove turns pointer travel into a move through Drag, and MouseUp ends it. Tab
 * forms add groups in which showing one form hides its siblings.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceClassesInput.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"

#include <algorithm>
#include <set>

using namespace ZorInterfaceUtils;

namespace {

// The largest TabOrder a focus list grows to; a larger one (or a negative one) from a
// window file would only allocate empty entries, so the control is left out of the list.
constexpr int32_t kMaxTabOrder = 4096;

// "L;T;R;B;" into a rectangle, field by field; numbers past the fourth are ignored and so
// are characters after the last ";".
void ParseBox(const std::string& Value, TRect& Box) {
    // The pointers stand in text order, so the field counter picks the side to write.
    // "10;20;110;45;" gives Left 10, Top 20, Right 110 and Bottom 45, while "5;" changes Left
    // alone and the other sides keep their old values.
    int32_t* Fields[] = {&Box.Left, &Box.Top, &Box.Right, &Box.Bottom};
    std::string Number;
    size_t Field = 0;
    for (const char Ch : Value) {
        if (Ch != ';') {
            Number += Ch;
            continue;
        }
        if (Field < 4)
            *Fields[Field++] = StrToIntChecked(Number);
        Number.clear();
    }
}

// The last number gets its ";" as well, because ParseBox stores a number only on reaching one;
// without it Bottom would be lost when the text is read back.
std::string BoxText(const TRect& Box) {
    return std::to_string(Box.Left) + ";" + std::to_string(Box.Top) + ";" + std::to_string(Box.Right) + ";" +
           std::to_string(Box.Bottom) + ";";
}

// Frees the object through the engine that owns it.
void FreeFromEngine(TZorObject* Object) {
    TZorEngine* Owner = Object->GetEngine();
    if (!Owner)
        return;
    for (size_t I = 0; I < Owner->Objects.size(); ++I)
        if (Owner->Objects[I].get() == Object) {
            // The qualified name runs the base engine's version directly, bypassing an override in
            // a derived engine. The function returns at once, so the index is not used again after
            // the deletion.
            Owner->TZorEngine::DeleteObject(static_cast<int>(I));
            return;
        }
}

// Whether Target is Window or lies in its subtree of children.
bool InSubtree(const TZorForm* Window, const TZorInterfaceObject* Target) {
    // Windows that name each other as parents can form a ring. Seen lets each window be expanded
    // once, so the walk ends even then.
    std::set<const TZorForm*> Seen;
    std::vector<const TZorForm*> Pending{Window};
    while (!Pending.empty()) {
        const TZorForm* Current = Pending.back();
        Pending.pop_back();
        if (Current == Target)
            return true;
        if (!Seen.insert(Current).second)
            continue;
        for (const TZorInterfaceObject* Child : Current->Children) {
            if (Child == Target)
                return true;
            if (const auto* Nested = dynamic_cast<const TZorForm*>(Child))
                Pending.push_back(Nested);
        }
    }
    return false;
}

} // namespace

// ---- TZorForm ----

void TZorForm::DeclareProperties(TPropertyTable& Table) {
    using T = TZorForm;
    Table.Inherit<TZorInterfaceObject>();
    // The boxes travel as text, and the effect names go through setters because storing a name
    // must also arm or disarm its effect.
    Table.Add("HeadLine", &T::GetHeadLine, &T::SetHeadLine);
    Table.Add("OpaqueRect", &T::GetOpaqueRect, &T::SetOpaqueRect);
    Table.Add("UseOpaqueRect", &T::UseOpaqueRect);
    Table.Add("ClimbOut", &T::ClimbOut);
    Table.Add("OpeningEffectName", &T::OpeningEffectName, &T::SetOpeningEffectName);
    Table.Add("ClosingEffectName", &T::ClosingEffectName, &T::SetClosingEffectName);
}

TZorForm::~TZorForm() {
    // The interface engine is told while the object still exists, so that it does not keep a
    // pointer to a destroyed window.
    if (TZorInterfaceEngine* Owner = InterfaceEngine())
        Owner->ForgetForm(this);
}

std::string TZorForm::GetHeadLine() const {
    return BoxText(HeadLineBox);
}

void TZorForm::SetHeadLine(const std::string& Value) {
    ParseBox(Value, HeadLineBox);
}

std::string TZorForm::GetOpaqueRect() const {
    return BoxText(OpaqueBox);
}

void TZorForm::SetOpaqueRect(const std::string& Value) {
    ParseBox(Value, OpaqueBox);
}

// A non-empty name arms the effect for the next EffectTick in the visible state; an empty one
// disarms it. A run already in progress keeps its running flag.
void TZorForm::SetOpeningEffectName(const std::string& Value) {
    OpeningEffectName = Value;
    OpeningPending = !Value.empty();
}

void TZorForm::SetClosingEffectName(const std::string& Value) {
    ClosingEffectName = Value;
    ClosingPending = !Value.empty();
}

// RebuildChildren matches a child's ParentName against this name, so a rename has to reach the
// listed children or the next rebuild would drop them.
void TZorForm::SetName(const std::string& Value) {
    TZorInterfaceObject::SetName(Value);
    for (TZorInterfaceObject* Child : Children)
        Child->ParentName = Value;
}

// Copies the children as well as the window: each one becomes a new object in this window's
// engine, with the window's name put before the child's own. A source that is not a window, or a
// target without an engine, gets only the inherited part.
void TZorForm::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorForm*>(&Source);
    TZorEngine* Owner = GetEngine();
    if (!From || !Owner)
        return;
    // Taken by value before Children is cleared; if the source is this very window, clearing would
    // otherwise empty the list about to be walked.
    const std::vector<TZorInterfaceObject*> SourceChildren = From->Children;
    Children.clear();
    for (const TZorInterfaceObject* Child : SourceChildren) {
        // A negative index means that no object was added, and that child is left out while the
        // rest are still copied.
        const int Index = Owner->AddObject(Name() + Child->Name(), Name(), Child->ClassName());
        if (Index < 0)
            continue;
        auto* Copy = dynamic_cast<TZorInterfaceObject*>(Owner->Objects[static_cast<size_t>(Index)].get());
        if (!Copy)
            continue;
        Copy->Assign(*Child);
        Children.push_back(Copy);
    }
    // Runs once after the loop, when all the copies exist under their final names.
    Owner->SetParents();
}

// Each change of visibility prepares the opposite effect: showing arms the closing one, so it is
// ready when the window is hidden, and hiding arms the opening one for the next show.
void TZorForm::SetVisible(bool Value) {
    Visible = Value;
    TZorInterfaceEngine* Owner = InterfaceEngine();
    if (Value) {
        // Stays false until EffectTick has run for the newly shown window.
        Ticked = false;
        FocusFirstTextField();
        if (!ClosingEffectName.empty()) {
            ClosingPending = true;
            ClosingRunning = false;
            if (Owner)
                Owner->SetEffectForm(this, true);
        }
        return;
    }
    if (!OpeningEffectName.empty()) {
        OpeningPending = true;
        OpeningRunning = false;
        if (Owner)
            Owner->SetEffectForm(this, false);
    }
    // Hidden children are told as well, since the loop does not look at their Visible flag.
    for (TZorInterfaceObject* Child : Children)
        Child->WindowHidden();
    PointerLeft();
}

void TZorForm::PointerLeft() {
    for (TZorInterfaceObject* Child : Children)
        Child->PointerLeft();
}

// Leaves the focus alone if a listed control already holds it. Otherwise the first visible edit or
// memo gets it, in TabOrder order, because a control's place in FocusList is its TabOrder; null
// entries are gaps in that order.
void TZorForm::FocusFirstTextField() {
    const auto Holds = [](const TZorFocusedObject* Control) { return Control && Control->Focused; };
    if (std::any_of(FocusList.begin(), FocusList.end(), Holds))
        return;
    for (TZorFocusedObject* Control : FocusList) {
        if (Control && Control->Visible &&
            (dynamic_cast<TZorEdit*>(Control) || dynamic_cast<TZorMemo*>(Control))) {
            Control->SetFocused(true);
            return;
        }
    }
}

std::string TZorForm::GetPictureList() const {
    std::string List = Picture;
    AppendLine(List, GetChildrenPictureList());
    return List;
}

// The window's own position is settled before the children are refreshed, so a child that reads it
// during Refresh sees the new one.
void TZorForm::CalcAbsolutePos() {
    TZorInterfaceObject::CalcAbsolutePos();
    RefreshChildren();
}

// Children come out in the order of the engine's object list, which is therefore also the order in
// which they are drawn and receive input.
void TZorForm::RebuildChildren() {
    Children.clear();
    TZorEngine* Owner = GetEngine();
    if (!Owner)
        return;
    for (const std::unique_ptr<TZorObject>& Object : Owner->Objects) {
        auto* Child = dynamic_cast<TZorInterfaceObject*>(Object.get());
        if (!Child || Child->ParentName != Name())
            continue;
        // A window never becomes a child of itself or of its own subtree.
        if (auto* Nested = dynamic_cast<TZorForm*>(Child); Nested && InSubtree(Nested, this))
            continue;
        Children.push_back(Child);
    }
}

// Places each control at the index equal to its TabOrder, leaving nulls in between: orders 0 and 3
// give four entries with 1 and 2 empty. When two children share an order, the later one in
// Children takes the place.
void TZorForm::BuildFocusList() {
    FocusList.clear();
    for (TZorInterfaceObject* Child : Children) {
        auto* Control = dynamic_cast<TZorFocusedObject*>(Child);
        // Negative orders must be dropped before the conversion to size_t, where -1 would turn
        // into a huge index.
        if (!Control || Control->TabOrder < 0 || Control->TabOrder > kMaxTabOrder)
            continue;
        const auto Index = static_cast<size_t>(Control->TabOrder);
        if (FocusList.size() <= Index)
            FocusList.resize(Index + 1, nullptr);
        FocusList[Index] = Control;
    }
}

// Later controls move up one place and their TabOrder follows: inserting at 1 in a list of three
// gives the old second and third entries the orders 2 and 3. An index outside the list appends
// instead. The inserted control's own TabOrder is not written here.
void TZorForm::InsertFocused(int32_t Index, TZorFocusedObject* Control) {
    if (Index < 0 || Index >= static_cast<int32_t>(FocusList.size())) {
        FocusList.push_back(Control);
        return;
    }
    FocusList.insert(FocusList.begin() + Index, Control);
    for (size_t I = static_cast<size_t>(Index) + 1; I < FocusList.size(); ++I)
        if (FocusList[I])
            FocusList[I]->TabOrder = static_cast<int32_t>(I);
}

// Closes the gap and renumbers what follows, so after removing entry 1 the former entry 2 has
// TabOrder 1. The control itself is not freed, and an index outside the list does nothing.
void TZorForm::RemoveFocused(int32_t Index) {
    if (Index < 0 || Index >= static_cast<int32_t>(FocusList.size()))
        return;
    FocusList.erase(FocusList.begin() + Index);
    for (size_t I = static_cast<size_t>(Index); I < FocusList.size(); ++I)
        if (FocusList[I])
            FocusList[I]->TabOrder = static_cast<int32_t>(I);
}

namespace {

// One step of TAB (+1) or Shift+TAB (-1) over the focus list; empty entries are passed over.
void StepFocus(std::vector<TZorFocusedObject*>& List, int Direction) {
    const auto Count = static_cast<int32_t>(List.size());
    if (Count == 0)
        return;
    // Entry 0 is the starting point when no control holds the focus.
    int32_t Current = 0;
    for (int32_t I = 0; I < Count; ++I)
        if (List[static_cast<size_t>(I)] && List[static_cast<size_t>(I)]->Focused) {
            Current = I;
            break;
        }
    int32_t Next = Current;
    // Stopping at Count - 1 steps visits each other entry once and does not come back to Current.
    for (int32_t Step = 1; Step < Count; ++Step) {
        // The second modulo brings negative results back into range: with four entries, stepping
        // back from 0 gives (-1 % 4 + 4) % 4 = 3, the last entry.
        const int32_t Candidate = ((Current + Direction * Step) % Count + Count) % Count;
        if (List[static_cast<size_t>(Candidate)]) {
            Next = Candidate;
            break;
        }
    }
    if (Next == Current)
        return;
    // Null when nothing was focused and entry 0 is a gap, hence the check before the focus is
    // taken away.
    TZorFocusedObject* Leaving = List[static_cast<size_t>(Current)];
    List[static_cast<size_t>(Next)]->SetFocused(true);
    if (Leaving)
        Leaving->SetFocused(false);
}

} // namespace

void TZorForm::FocusNext() {
    StepFocus(FocusList, 1);
}

void TZorForm::FocusPrev() {
    StepFocus(FocusList, -1);
}

void TZorForm::RefreshChildren() {
    // Walks by index and reads the size anew each round, so the loop stays within bounds if a
    // child's Refresh changes the list. The other loops that call into children by index work the
    // same way.
    for (size_t I = 0; I < Children.size(); ++I)
        Children[I]->Refresh();
}

// Works from the saved positions, not the current ones, so repeated calls during one drag do not
// add up. A child saved at 100 with DX -30 lands at 130, however often this runs.
// SaveChildrenPositions must have run first.
void TZorForm::ShiftChildren(int32_t DX, int32_t DY) {
    for (TZorInterfaceObject* Child : Children) {
        Child->AbsX = Wrap(int64_t{Child->SavedX} - DX);
        Child->AbsY = Wrap(int64_t{Child->SavedY} - DY);
        if (auto* Nested = dynamic_cast<TZorForm*>(Child))
            Nested->ShiftChildren(DX, DY);
    }
}

// Goes down into nested windows too, because ShiftChildren moves the whole subtree by the same
// amount.
void TZorForm::SaveChildrenPositions() {
    for (TZorInterfaceObject* Child : Children) {
        Child->SavedX = Child->AbsX;
        Child->SavedY = Child->AbsY;
        if (auto* Nested = dynamic_cast<TZorForm*>(Child))
            Nested->SaveChildrenPositions();
    }
}

void TZorForm::RemoveChild(const std::string& ChildName) {
    const auto Found = std::find_if(Children.begin(), Children.end(), [&](const TZorInterfaceObject* Child) {
        return Child->Name() == ChildName;
    });
    if (Found == Children.end())
        return;
    TZorInterfaceObject* Child = *Found;
    if (auto* Nested = dynamic_cast<TZorForm*>(Child); Nested && !Nested->Children.empty())
        Nested->DeleteAllChildren();
    // The place is looked up again because the nested deletion above runs engine code that could
    // leave Found stale. The pointer leaves the list before the object is freed, so Children does
    // not hold a dangling entry.
    Children.erase(std::find(Children.begin(), Children.end(), Child));
    FreeFromEngine(Child);
}

void TZorForm::DeleteAllChildren() {
    // The list is moved out first, so a deletion that leads back to this window finds no children
    // to delete twice.
    const std::vector<TZorInterfaceObject*> Old = std::move(Children);
    Children.clear();
    for (TZorInterfaceObject* Child : Old) {
        // A child freed meanwhile (through a nested window) is gone from the engine.
        TZorEngine* Owner = GetEngine();
        // Compares addresses only; Child must not be dereferenced until it is known to be still in
        // the engine.
        const bool Alive =
            Owner && std::any_of(Owner->Objects.begin(), Owner->Objects.end(),
                                 [Child](const auto& Object) { return Object.get() == Child; });
        if (!Alive)
            continue;
        // The nested window's children go first, while the window that lists them still exists.
        if (auto* Nested = dynamic_cast<TZorForm*>(Child))
            Nested->DeleteAllChildren();
        FreeFromEngine(Child);
    }
}

std::string TZorForm::GetChildrenPictureList() const {
    std::vector<std::string> Lines;
    // One child may answer with several lines, as a nested window does for its own children, so
    // each answer is split before the lines are reduced together.
    for (const TZorInterfaceObject* Child : Children)
        for (std::string& Line : SplitLines(Child->GetPictureList()))
            Lines.push_back(std::move(Line));
    return ReduceLines(Lines);
}

std::string TZorForm::GetChildrenFontList() const {
    std::vector<std::string> Lines;
    for (const TZorInterfaceObject* Child : Children)
        for (std::string& Line : SplitLines(Child->GetFontList()))
            Lines.push_back(std::move(Line));
    return ReduceLines(Lines);
}

// ---- effects ----

void TZorForm::DrawPictureToSurface() {
    if (IZorGraphic* Drawing = Graphic())
        Drawing->DrawWithAlphaChannel(Picture, SurfaceName(), 0, 0, PictureAlpha, 0, 0);
}

// Composes a still of the window on its own surface, picture first and children over it, and hands
// that surface to the effect as its picture. The drawing must come before the effect starts, or
// the effect would show the surface's earlier content.
void TZorForm::StartOpeningEffect(int32_t Time) {
    DrawPictureToSurface();
    DrawChildren(SurfaceName());
    if (IZorGraphic* Drawing = Graphic()) {
        Drawing->ReStartEffect(OpeningEffectName, Time);
        Drawing->SetResourceForEffect(OpeningEffectName, "Picture", "%Picture;" + SurfaceName());
    }
    OpeningRunning = true;
}

void TZorForm::StartClosingEffect(int32_t Time) {
    // The window is already hidden at this point, but the still can be drawn because DrawChildren
    // looks at each child's own Visible flag and not at the window's.
    DrawPictureToSurface();
    DrawChildren(SurfaceName());
    if (IZorGraphic* Drawing = Graphic()) {
        Drawing->ReStartEffect(ClosingEffectName, Time);
        Drawing->SetResourceForEffect(ClosingEffectName, "Picture", "%Picture;" + SurfaceName());
    }
    ClosingRunning = true;
}

// The current visibility picks which effect is driven. A true result from UpdateEffect is taken as
// its end: both flags are cleared and the engine's effect form is released.
void TZorForm::EffectTick(int32_t Time) {
    IZorGraphic* Drawing = Graphic();
    TZorInterfaceEngine* Owner = InterfaceEngine();
    if (Visible) {
        // The running flag keeps an effect that is still pending from being restarted on each
        // tick.
        if (OpeningPending && !OpeningRunning)
            StartOpeningEffect(Time);
        if (Drawing && Drawing->UpdateEffect(OpeningEffectName, Time)) {
            OpeningPending = false;
            OpeningRunning = false;
            if (Owner)
                Owner->SetEffectForm(nullptr, false);
        }
    } else {
        if (ClosingPending && !ClosingRunning)
            StartClosingEffect(Time);
        if (Drawing && Drawing->UpdateEffect(ClosingEffectName, Time)) {
            ClosingPending = false;
            ClosingRunning = false;
            if (Owner)
                Owner->SetEffectForm(nullptr, false);
        }
    }
    Ticked = true;
}

void TZorForm::TickChildren(int32_t Time) {
    // All animations advance before the first timer runs, so a timer handler sees its siblings
    // already at the new time.
    for (size_t I = 0; I < Children.size(); ++I)
        Children[I]->TickAnimation(Time);
    for (size_t I = 0; I < Children.size(); ++I)
        Children[I]->TickTimers(Time);
}

// ---- drawing ----

void TZorForm::Draw(const std::string& Dest) {
    IZorGraphic* Drawing = Graphic();
    // The effect is placed by the window's middle: AbsX 100 with Width 300 gives 250.
    if (Drawing && OpeningRunning)
        Drawing->DrawEffect(OpeningEffectName, Wrap(int64_t{AbsX} + Width / 2),
                            Wrap(int64_t{AbsY} + Height / 2));
    if (Drawing && ClosingRunning)
        Drawing->DrawEffect(ClosingEffectName, Wrap(int64_t{AbsX} + Width / 2),
                            Wrap(int64_t{AbsY} + Height / 2));
    // The effect's picture already holds the window and its children, so drawing them here would
    // show them twice.
    if (OpeningRunning || ClosingRunning)
        return;
    TZorInterfaceObject::Draw(Dest);
    // Drawn into a window surface, this window stands at AbsX, AbsY of that surface (its
    // parent put it there), and its children are placed from there.
    if (Dest.empty())
        DrawChildren(Dest);
    else
        DrawChildrenAt(Dest, AbsX, AbsY);
}

void TZorForm::DrawChildren(const std::string& Dest) {
    DrawChildrenAt(Dest, 0, 0);
}

void TZorForm::DrawChildrenAt(const std::string& Dest, int32_t OriginX, int32_t OriginY) {
    for (size_t I = 0; I < Children.size(); ++I) {
        TZorInterfaceObject* Child = Children[I];
        if (!Child->Visible && !Child->DrawnWhenHidden())
            continue;
        if (Dest.empty()) {
            Child->Draw(Dest);
            continue;
        }
        // Into a window surface the child lands at its place inside the window, nested
        // windows included.
        const int32_t OldX = Child->AbsX;
        const int32_t OldY = Child->AbsY;
        // Draw reads AbsX and AbsY, so they are replaced for the length of the call. With OriginX
        // 50 and Left 20 the child draws at 70, and a nested window passes that 70 on as the
        // origin for its own children.
        Child->AbsX = Wrap(int64_t{OriginX} + Child->Left);
        Child->AbsY = Wrap(int64_t{OriginY} + Child->Top);
        Child->Draw(Dest);
        // The screen position has to return, because mouse handling compares the pointer with it.
        Child->AbsX = OldX;
        Child->AbsY = OldY;
    }
}

// The window and its children are tested separately, since a child can lie outside the covered
// part. The inherited Draw is named explicitly because this class's Draw would also draw the
// children, covered or not.
void TZorForm::DrawOutsideOpaqueRects() {
    const TZorInterfaceEngine* Owner = InterfaceEngine();
    if (!Owner || !Owner->IsCoveredByOpaqueRect(Bounds))
        TZorInterfaceObject::Draw("");
    DrawChildrenOutsideOpaqueRects();
}

void TZorForm::DrawChildrenOutsideOpaqueRects() {
    const TZorInterfaceEngine* Owner = InterfaceEngine();
    for (size_t I = 0; I < Children.size(); ++I) {
        TZorInterfaceObject* Child = Children[I];
        if (Child->Visible && (!Owner || !Owner->IsCoveredByOpaqueRect(Child->Bounds)))
            Child->Draw("");
    }
}

// ---- input ----

void TZorForm::KeyDown(TSender Sender, uint16_t& Key, TShiftState Shift) {
    // TAB ends here even when the focus list is empty, so it is not passed on to children or
    // nested windows.
    if (Key == VK_TAB) {
        if (!FocusList.empty()) {
            if (Shift.Has(TShiftFlag::Shift))
                FocusPrev();
            else
                FocusNext();
        }
        return;
    }
    for (size_t I = 0; I < Children.size(); ++I) {
        // A child's handler can raise this flag to keep the key from the children after it; it is
        // cleared as it takes effect.
        if (HotKeyStop) {
            HotKeyStop = false;
            break;
        }
        TZorInterfaceObject* Child = Children[I];
        if (!Child->Visible)
            continue;
        // Labels and nested windows get the key without holding focus; other controls must be
        // focused.
        if (IsExactly<TZorLabel>(Child) || dynamic_cast<TZorForm*>(Child))
            Child->KeyDown(Sender, Key, Shift);
        else if (auto* Control = dynamic_cast<TZorFocusedObject*>(Child); Control && Control->Focused)
            Control->KeyDown(Sender, Key, Shift);
    }
}

void TZorForm::KeyPress(TSender Sender, char& Key) {
    // Unlike KeyDown this does not filter: hidden and unfocused children get the character too and
    // have to decide for themselves.
    for (size_t I = 0; I < Children.size(); ++I)
        Children[I]->KeyPress(Sender, Key);
}

void TZorForm::KeyUp(TSender Sender, uint16_t& Key, TShiftState Shift) {
    for (size_t I = 0; I < Children.size(); ++I)
        Children[I]->KeyUp(Sender, Key, Shift);
}

void TZorForm::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    const int64_t X64 = X;
    const int64_t Y64 = Y;
    // The head line box is relative to the window and its edges do not count: with AbsX 100, Left
    // 0 and Right 200 a drag starts for X from 101 to 299. A box of zeros contains no point. The
    // sums are 64-bit so that they cannot overflow.
    if (Button == TMouseButton::Left && int64_t{AbsX} + HeadLineBox.Left < X64 &&
        X64 < int64_t{AbsX} + HeadLineBox.Right && int64_t{AbsY} + HeadLineBox.Top < Y64 &&
        Y64 < int64_t{AbsY} + HeadLineBox.Bottom) {
        Dragging = true;
        DragStartX = X;
        DragStartY = Y;
        // The window saves its Left and Top, which Drag later hands to MoveTo, while the children
        // save their absolute positions.
        SavedX = Left;
        SavedY = Top;
        SaveChildrenPositions();
    }
    // The press still reaches the children when it has started a drag.
    for (size_t I = 0; I < Children.size(); ++I)
        if (Children[I]->Visible)
            Children[I]->MouseDown(Sender, Button, Shift, X, Y);
}

void TZorForm::MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) {
    // Both the flag and the held button are needed, so a release that did not arrive here does not
    // leave the window stuck to the pointer. Children get no moves during a drag.
    if (Dragging && Shift.Has(TShiftFlag::Left)) {
        Drag(X, Y);
        return;
    }
    for (size_t I = 0; I < Children.size(); ++I)
        if (Children[I]->Visible)
            Children[I]->MouseMove(Sender, Shift, X, Y);
}

void TZorForm::MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    Dragging = false;
    for (size_t I = 0; I < Children.size(); ++I)
        if (Children[I]->Visible)
            Children[I]->MouseUp(Sender, Button, Shift, X, Y);
}

void TZorForm::MouseWheel(TSender Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos,
                          bool& Handled) {
    for (size_t I = 0; I < Children.size(); ++I)
        if (Children[I]->Visible)
            Children[I]->MouseWheel(Sender, Shift, WheelDelta, MousePos, Handled);
}

// Moves the window to the saved start plus the pointer's travel since MouseDown, one axis at a
// time, and shifts the children by the same distance.
void TZorForm::Drag(int32_t X, int32_t Y) {
    const TZorInterfaceEngine* Owner = InterfaceEngine();
    const int32_t SW = Owner ? Owner->ScreenWidth : 800;
    const int32_t SH = Owner ? Owner->ScreenHeight : 600;
    int32_t NewLeft = Left;
    int32_t NewTop = Top;
    int32_t DX = 0;
    int32_t DY = 0;
    // One axis: the new start and the shift handed to the children.
    const auto Axis = [this](int32_t Start, int32_t Pointer, int32_t Saved, int32_t Size, int32_t Screen,
                             int32_t& NewStart, int32_t& Delta) {
        // Start minus pointer, so moving right gives a negative value: start 50 and pointer 80
        // give -30, and a window saved at 100 goes to 130.
        Delta = Wrap(int64_t{Start} - Pointer);
        if (0 < Pointer && Pointer < Screen)
            NewStart = Wrap(int64_t{Saved} - Delta);
        if (ClimbOut)
            return;
        // At an edge Delta is rewritten to the distance really moved, so the children stay in step
        // with the window. Saved 500, Size 200, Screen 800 and Delta -150 would end at 850, so the
        // start becomes 600 and Delta -100.
        if (int64_t{Saved} - Delta < 0) {
            NewStart = 0;
            Delta = Saved;
        } else if (int64_t{Saved} - Delta + Size >= Screen) {
            NewStart = Wrap(int64_t{Screen} - Size);
            Delta = Wrap(int64_t{Saved} + Size - Screen);
        } else {
            NewStart = Wrap(int64_t{Saved} - Delta);
        }
    };
    // An aligned axis keeps its place, and its shift stays 0.
    if (HAlign == THAlignType::haNone)
        Axis(DragStartX, X, SavedX, Width, SW, NewLeft, DX);
    if (VAlign == TVAlignType::vaNone)
        Axis(DragStartY, Y, SavedY, Height, SH, NewTop, DY);
    MoveTo(NewLeft, NewTop);
    if (0 < X && X < SW && 0 < Y && Y < SH)
        ShiftChildren(DX, DY);
}

// ---- TZorTabForm ----

void TZorTabForm::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorForm>();
    Table.Add("TabGroup", &TZorTabForm::TabGroup);
}

void TZorTabForm::Assign(const TZorObject& Source) {
    TZorForm::Assign(Source);
    if (const auto* From = dynamic_cast<const TZorTabForm*>(&Source))
        TabGroup = From->TabGroup;
}

// Showing a form hides the forms of its group under the same parent, itself included, so its own
// flag must be set last. The flags are written directly, so none of the effects, focus changes or
// notices of TZorForm::SetVisible happen. Hiding leaves the siblings as they are.
void TZorTabForm::SetVisible(bool Value) {
    if (Value) {
        if (const TZorForm* Window = ParentForm())
            for (TZorInterfaceObject* Sibling : Window->Children)
                if (IsExactly<TZorTabForm>(Sibling) &&
                    static_cast<TZorTabForm*>(Sibling)->TabGroup == TabGroup)
                    Sibling->Visible = false;
    }
    Visible = Value;
}
