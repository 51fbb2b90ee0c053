#include "engine/core/ZorInterfaces.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/vcl/TextConvert.h"

#include <algorithm>
#include <set>

namespace ZorInterfaceUtils {

int32_t StrToIntChecked(std::string_view Text) {
    const std::optional<int64_t> Value = ParseDecimalInteger(Text);
    if (!Value || *Value < INT32_MIN || *Value > INT32_MAX)
        throw std::invalid_argument("'" + std::string(Text) + "' is not a valid integer value");
    return static_cast<int32_t>(*Value);
}

std::vector<std::string> SplitLines(std::string_view Text) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start <= Text.size()) {
        const size_t End = Text.find("\r\n", Start);
        if (End == std::string_view::npos) {
            Lines.emplace_back(Text.substr(Start));
            break;
        }
        Lines.emplace_back(Text.substr(Start, End - Start));
        Start = End + 2;
    }
    return Lines;
}

std::string ReduceLines(const std::vector<std::string>& Lines) {
    std::string Result;
    std::set<std::string, std::less<>> Seen;
    for (const std::string& Line : Lines) {
        if (Line.empty() || !Seen.insert(Line).second)
            continue;
        AppendLine(Result, Line);
    }
    return Result;
}

void AppendLine(std::string& List, const std::string& Text) {
    if (Text.empty())
        return;
    if (!List.empty())
        List += "\r\n";
    List += Text;
}

} // namespace ZorInterfaceUtils

using namespace ZorInterfaceUtils;

namespace {

constexpr const char* kHAlignNames[] = {"haNone", "haLeft", "haCenter", "haRight", "haJustify"};
constexpr const char* kVAlignNames[] = {"vaNone", "vaTop", "vaCenter", "vaBottom", "vaJustify"};
constexpr const char* kPictureHAlignNames[] = {"phaLeft", "phaCenter", "phaRight"};
constexpr const char* kPictureVAlignNames[] = {"pvaTop", "pvaCenter", "pvaBottom"};
constexpr const char* kAutoSizeNames[] = {"asNone", "asPicture", "asCaption"};

// The aligned position of a span of Size inside a span of Outer (integer halves truncated).
int32_t AlignedStart(int Kind, int32_t Outer, int32_t Shift, int32_t Size) {
    switch (Kind) {
    case 1:
        return Shift;
    case 2:
        return Wrap(int64_t{Outer} / 2 + Shift - Size / 2);
    case 3:
        return Wrap(int64_t{Outer} + Shift - Size);
    default:
        return 0;
    }
}

} // namespace

// ---- TZorInterfaceObject ----

void TZorInterfaceObject::DeclareProperties(TPropertyTable& Table) {
    using T = TZorInterfaceObject;
    Table.Inherit<TZorObject>();
    Table.Add("Style", &T::Style);
    Table.Add("Left", &T::Left, &T::SetLeft);
    Table.Add("Top", &T::Top, &T::SetTop);
    Table.Add("AutoSize", &T::AutoSize, &T::SetAutoSize, kAutoSizeNames);
    Table.Add("Picture", &T::Picture, &T::SetPicture);
    Table.Add("PictureHAlign", &T::PictureHAlign, &T::SetPictureHAlign, kPictureHAlignNames);
    Table.Add("PictureVAlign", &T::PictureVAlign, &T::SetPictureVAlign, kPictureVAlignNames);
    Table.Add("PictureShiftLeft", &T::PictureShiftLeft, &T::SetPictureShiftLeft);
    Table.Add("PictureShiftTop", &T::PictureShiftTop, &T::SetPictureShiftTop);
    Table.Add("PictureAlpha", &T::PictureAlpha);
    Table.Add("Width", &T::Width, &T::SetWidth);
    Table.Add("Height", &T::Height, &T::SetHeight);
    Table.Add("HAlign", &T::HAlign, &T::SetHAlign, kHAlignNames);
    Table.Add("VAlign", &T::VAlign, &T::SetVAlign, kVAlignNames);
    Table.Add("ShiftLeft", &T::ShiftLeft, &T::SetShiftLeft);
    Table.Add("ShiftTop", &T::ShiftTop, &T::SetShiftTop);
    Table.Add("Visible", &T::Visible, &T::SetVisible);
    Table.Add("OnDblClick", &T::OnDblClick);
    Table.Add("OnKeyDown", &T::OnKeyDown);
    Table.Add("OnKeyPress", &T::OnKeyPress);
    Table.Add("OnKeyUp", &T::OnKeyUp);
    Table.Add("OnMouseDown", &T::OnMouseDown);
    Table.Add("OnMouseMove", &T::OnMouseMove);
    Table.Add("OnMouseGetOut", &T::OnMouseGetOut);
    Table.Add("OnMouseUp", &T::OnMouseUp);
    Table.Add("OnMouseWheel", &T::OnMouseWheel);
    Table.Add("OnMouseUpHotKey", &T::GetOnMouseUpHotKey, &T::SetOnMouseUpHotKey);
    Table.Add("SoundKeyDown", &T::SoundKeyDown);
    Table.Add("SoundKeyPress", &T::SoundKeyPress);
    Table.Add("SoundKeyUp", &T::SoundKeyUp);
    Table.Add("SoundMouseDown", &T::SoundMouseDown);
    Table.Add("SoundMouseMove", &T::SoundMouseMove);
    Table.Add("SoundMouseUp", &T::SoundMouseUp);
    Table.Add("SoundMouseWheel", &T::SoundMouseWheel);
}

TZorInterfaceObject::TZorInterfaceObject() = default;

TZorInterfaceObject::~TZorInterfaceObject() {
    if (TZorInterfaceEngine* Owner = InterfaceEngine())
        Owner->ForgetObject(this);
}

TZorInterfaceEngine* TZorInterfaceObject::InterfaceEngine() const {
    return dynamic_cast<TZorInterfaceEngine*>(GetEngine());
}

IZorGraphic* TZorInterfaceObject::Graphic() const {
    TZorInterfaceEngine* Owner = InterfaceEngine();
    return Owner ? Owner->Graphic.get() : nullptr;
}

TZorInterfaceObject* TZorInterfaceObject::ParentObject() const {
    return dynamic_cast<TZorInterfaceObject*>(Parent);
}

TZorForm* TZorInterfaceObject::ParentForm() const {
    return dynamic_cast<TZorForm*>(Parent);
}

bool TZorInterfaceObject::IsInside(int32_t X, int32_t Y) const {
    return AbsX <= X && X < int64_t{AbsX} + Width && AbsY <= Y && Y < int64_t{AbsY} + Height;
}

void TZorInterfaceObject::SurfaceSize(const std::string& Name, int32_t& W, int32_t& H) const {
    W = 0;
    H = 0;
    if (IZorGraphic* Drawing = Graphic(); Drawing && !Name.empty())
        Drawing->GetSurfaceSize(Name, W, H);
}

void TZorInterfaceObject::QueueEventScript(const std::string& Script, const std::string& Sound) {
    TZorInterfaceEngine* Owner = InterfaceEngine();
    if (!Owner)
        return;
    if (Sound.empty())
        Owner->AddScript(Name(), Script);
    else
        Owner->AddScript(Name(), "PlaySound Sound=\"" + Sound + "\";" + Script);
}

void TZorInterfaceObject::Assign(const TZorObject& Source) {
    TZorObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorInterfaceObject*>(&Source);
    if (!From)
        return;
    Left = From->Left;
    Top = From->Top;
    AbsX = From->AbsX;
    AbsY = From->AbsY;
    AutoSize = From->AutoSize;
    Picture = From->Picture;
    PictureHAlign = From->PictureHAlign;
    PictureVAlign = From->PictureVAlign;
    PictureX = From->PictureX;
    PictureY = From->PictureY;
    PictureAlpha = From->PictureAlpha;
    Width = From->Width;
    Height = From->Height;
    HAlign = From->HAlign;
    VAlign = From->VAlign;
    ShiftLeft = From->ShiftLeft;
    ShiftTop = From->ShiftTop;
    Visible = From->Visible;
    OnKeyDown = From->OnKeyDown;
    OnKeyPress = From->OnKeyPress;
    OnKeyUp = From->OnKeyUp;
    OnMouseDown = From->OnMouseDown;
    OnMouseMove = From->OnMouseMove;
    OnMouseUp = From->OnMouseUp;
    OnMouseWheel = From->OnMouseWheel;
    SoundKeyDown = From->SoundKeyDown;
    SoundKeyPress = From->SoundKeyPress;
    SoundKeyUp = From->SoundKeyUp;
    SoundMouseDown = From->SoundMouseDown;
    SoundMouseMove = From->SoundMouseMove;
    SoundMouseUp = From->SoundMouseUp;
    SoundMouseWheel = From->SoundMouseWheel;
}

void TZorInterfaceObject::SetLeft(int32_t Value) {
    if (HAlign != THAlignType::haNone)
        return;
    Left = Value;
    CalcAbsolutePos();
}

void TZorInterfaceObject::SetTop(int32_t Value) {
    if (VAlign != TVAlignType::vaNone)
        return;
    Top = Value;
    CalcAbsolutePos();
}

void TZorInterfaceObject::SetWidth(int32_t Value) {
    if (AutoSize == TAutoSizeType::asPicture)
        return;
    Width = Value;
    ApplyAlign();
    CalcAbsolutePos();
    CalcPicturePos();
}

void TZorInterfaceObject::SetHeight(int32_t Value) {
    if (AutoSize == TAutoSizeType::asPicture)
        return;
    Height = Value;
    ApplyAlign();
    CalcAbsolutePos();
    CalcPicturePos();
}

void TZorInterfaceObject::SetAutoSize(TAutoSizeType Value) {
    AutoSize = Value;
    AutoSizeFromPicture();
    if (Value == TAutoSizeType::asCaption)
        return;
    ApplyAlign();
    CalcAbsolutePos();
    CalcPicturePos();
}

void TZorInterfaceObject::SetPicture(const std::string& Value) {
    Picture = Value;
    if (AutoSize == TAutoSizeType::asCaption)
        return;
    AutoSizeFromPicture();
    ApplyAlign();
    CalcAbsolutePos();
    CalcPicturePos();
    SurfaceSize(Value, PictureWidth, PictureHeight);
}

void TZorInterfaceObject::SetVisible(bool Value) {
    Visible = Value;
}

void TZorInterfaceObject::SetPictureHAlign(TPictureHAlignType Value) {
    PictureHAlign = Value;
    CalcPicturePos();
}

void TZorInterfaceObject::SetPictureVAlign(TPictureVAlignType Value) {
    PictureVAlign = Value;
    CalcPicturePos();
}

void TZorInterfaceObject::SetPictureShiftLeft(int32_t Value) {
    PictureShiftLeft = Value;
    CalcPicturePos();
}

void TZorInterfaceObject::SetPictureShiftTop(int32_t Value) {
    PictureShiftTop = Value;
    CalcPicturePos();
}

void TZorInterfaceObject::SetHAlign(THAlignType Value) {
    HAlign = Value;
    ApplyAlign();
    CalcAbsolutePos();
}

void TZorInterfaceObject::SetVAlign(TVAlignType Value) {
    VAlign = Value;
    ApplyAlign();
    CalcAbsolutePos();
}

void TZorInterfaceObject::SetShiftLeft(int32_t Value) {
    ShiftLeft = Value;
    ApplyAlign();
    CalcAbsolutePos();
}

void TZorInterfaceObject::SetShiftTop(int32_t Value) {
    ShiftTop = Value;
    ApplyAlign();
    CalcAbsolutePos();
}

std::string TZorInterfaceObject::GetPictureList() const {
    return Picture;
}

std::string TZorInterfaceObject::GetFontList() const {
    return {};
}

void TZorInterfaceObject::AutoSizeFromPicture() {
    if (AutoSize != TAutoSizeType::asPicture || Picture.empty())
        return;
    int32_t W = 0;
    int32_t H = 0;
    SurfaceSize(Picture, W, H);
    if (W > 0 && H > 0) {
        Width = W;
        Height = H;
    }
}

void TZorInterfaceObject::ApplyAlign() {
    int32_t W = 0;
    int32_t H = 0;
    if (const TZorInterfaceObject* Owner = ParentObject()) {
        W = Owner->Width;
        H = Owner->Height;
    } else if (const TZorInterfaceEngine* Engine = InterfaceEngine()) {
        W = Engine->ScreenWidth;
        H = Engine->ScreenHeight;
    }
    if (HAlign == THAlignType::haJustify) {
        if (AutoSize == TAutoSizeType::asNone) {
            Left = 0;
            Width = W;
        }
    } else if (HAlign != THAlignType::haNone) {
        Left = AlignedStart(static_cast<int>(HAlign), W, ShiftLeft, Width);
    }
    if (VAlign == TVAlignType::vaJustify) {
        if (AutoSize == TAutoSizeType::asNone) {
            Top = 0;
            Height = H;
        }
    } else if (VAlign != TVAlignType::vaNone) {
        Top = AlignedStart(static_cast<int>(VAlign), H, ShiftTop, Height);
    }
}

void TZorInterfaceObject::CalcAbsolutePos() {
    if (const TZorInterfaceObject* Owner = ParentObject()) {
        AbsX = Wrap(int64_t{Owner->AbsX} + Left);
        AbsY = Wrap(int64_t{Owner->AbsY} + Top);
    } else {
        AbsX = Left;
        AbsY = Top;
    }
    Bounds = {AbsX, AbsY, Wrap(int64_t{AbsX} + Width - 1), Wrap(int64_t{AbsY} + Height - 1)};
}

void TZorInterfaceObject::PlacePicture(int32_t W, int32_t H, int32_t& X, int32_t& Y) const {
    X = AlignedStart(static_cast<int>(PictureHAlign) + 1, Width, PictureShiftLeft, W);
    Y = AlignedStart(static_cast<int>(PictureVAlign) + 1, Height, PictureShiftTop, H);
}

void TZorInterfaceObject::CalcPicturePos() {
    if (Picture.empty())
        return;
    int32_t W = 0;
    int32_t H = 0;
    SurfaceSize(Picture, W, H);
    if (W < 1 || H < 1)
        return;
    PlacePicture(W, H, PictureX, PictureY);
}

void TZorInterfaceObject::Refresh() {
    AutoSizeFromPicture();
    ApplyAlign();
    CalcAbsolutePos();
    CalcPicturePos();
    SurfaceSize(Picture, PictureWidth, PictureHeight);
}

void TZorInterfaceObject::MoveTo(int32_t X, int32_t Y) {
    bool Moved = false;
    if (HAlign == THAlignType::haNone) {
        Left = X;
        Moved = true;
    }
    if (VAlign == TVAlignType::vaNone) {
        Top = Y;
        Moved = true;
    }
    if (Moved)
        CalcAbsolutePos();
}

void TZorInterfaceObject::KeyDown(TSender, uint16_t&, TShiftState) {}
void TZorInterfaceObject::KeyPress(TSender, char&) {}
void TZorInterfaceObject::KeyUp(TSender, uint16_t&, TShiftState) {}
void TZorInterfaceObject::MouseDown(TSender, TMouseButton, TShiftState, int32_t, int32_t) {}
void TZorInterfaceObject::MouseUp(TSender, TMouseButton, TShiftState, int32_t, int32_t) {}
void TZorInterfaceObject::MouseWheel(TSender, TShiftState, int32_t, TPoint, bool&) {}

void TZorInterfaceObject::MouseMove(TSender, TShiftState, int32_t X, int32_t Y) {
    MouseInside = IsInside(X, Y);
}

void TZorInterfaceObject::Draw(const std::string& Dest) {
    if (IZorGraphic* Drawing = Graphic(); Drawing && !Picture.empty())
        Drawing->Draw(Picture, Wrap(int64_t{AbsX} + PictureX), Wrap(int64_t{AbsY} + PictureY), Dest,
                      PictureAlpha, std::nullopt, 0, 0);
}

std::string TZorInterfaceObject::GetOnMouseUpHotKey() const {
    std::string Text;
    for (const THotKey& Entry : HotKeys)
        Text += std::to_string(Entry.Key) + (Entry.Stop ? ";" : ",");
    return Text;
}

void TZorInterfaceObject::SetOnMouseUpHotKey(const std::string& Value) {
    HotKeys.clear();
    std::string Number;
    for (const char Ch : Value) {
        if (Ch != ',' && Ch != ';') {
            Number += Ch;
            continue;
        }
        // A key keeps its low 16 bits, as the key codes it is compared with.
        const auto Key = static_cast<uint16_t>(StrToIntChecked(Number));
        HotKeys.push_back({Key, Ch == ';'});
        Number.clear();
    }
}

// ---- TZorFocusedObject ----

void TZorFocusedObject::DeclareProperties(TPropertyTable& Table) {
    using T = TZorFocusedObject;
    Table.Inherit<TZorInterfaceObject>();
    Table.Add("Focused", &T::Focused, &T::SetFocused);
    Table.Add("TabOrder", &T::TabOrder, &T::SetTabOrder);
}

TZorFocusedObject::~TZorFocusedObject() {
    if (TZorInterfaceEngine* Owner = InterfaceEngine())
        Owner->ForgetFocused(this);
}

void TZorFocusedObject::SetTabOrder(int32_t Value) {
    const TZorInterfaceEngine* Owner = InterfaceEngine();
    if (Owner && Owner->ObjectsState == "osReadingState")
        TabOrder = Value;
    else
        TabOrder = ChangeTabOrder(Value);
}

int32_t TZorFocusedObject::ChangeTabOrder(int32_t NewOrder) {
    TZorForm* Window = ParentForm();
    // A control outside any window's focus list has no place to move to: it only keeps
    // the number.
    if (!Window || Window->FocusList.empty())
        return NewOrder;
    const auto Count = static_cast<int32_t>(Window->FocusList.size());
    NewOrder = std::clamp(NewOrder, 0, Count - 1);
    if (NewOrder != TabOrder) {
        const auto Found = std::find(Window->FocusList.begin(), Window->FocusList.end(), this);
        if (Found == Window->FocusList.end())
            return NewOrder;
        Window->RemoveFocused(static_cast<int32_t>(Found - Window->FocusList.begin()));
        Window->InsertFocused(NewOrder, this);
    }
    return NewOrder;
}

void TZorFocusedObject::MouseDown(TSender, TMouseButton, TShiftState, int32_t X, int32_t Y) {
    Pressed = IsInside(X, Y);
    if (!Pressed)
        return;
    TZorForm* Window = ParentForm();
    if (Window && Window->FocusList.size() != 1) {
        for (TZorFocusedObject* Entry : Window->FocusList) {
            if (Entry && Entry->Focused) {
                Entry->SetFocused(false);
                break;
            }
        }
    }
    Focused = true;
}

// ---- wide text ----

std::u16string WideTrimRight(std::u16string_view S) {
    size_t End = S.size();
    while (End > 0 && S[End - 1] < 33)
        --End;
    return std::u16string(S.substr(0, End));
}

int32_t WidePosFromOffset(std::u16string_view SubStr, std::u16string_view S, int32_t Offset) {
    if (SubStr.size() != 1 || Offset > static_cast<int32_t>(S.size()))
        return 0;
    for (int32_t P = std::max(Offset, 1); P <= static_cast<int32_t>(S.size()); ++P)
        if (S[static_cast<size_t>(P - 1)] == SubStr[0])
            return P;
    return 0;
}
