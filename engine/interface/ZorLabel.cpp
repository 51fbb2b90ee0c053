#include "engine/core/ZorLogEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/os/CodePage.h"

#include <algorithm>

using namespace ZorInterfaceUtils;

namespace {

constexpr const char* kAlignmentNames[] = {"taLeft", "taCenter", "taRight", "taJustify"};
constexpr const char* kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};

bool IsDigit(char16_t Ch) {
    return Ch >= u'0' && Ch <= u'9';
}

} // namespace

void TZorLabel::DeclareProperties(TPropertyTable& Table) {
    using T = TZorLabel;
    Table.Inherit<TZorInterfaceObject>();
    Table.Add("MouseOverPicture", &T::MouseOverPicture, &T::SetMouseOverPicture);
    Table.Add("MouseDownPicture", &T::MouseDownPicture);
    Table.Add("SourcesList", &T::SourcesList, &T::SetSourceName);
    Table.Add("FontName", &T::FontName, &T::SetFontName);
    Table.Add("Caption", &T::GetCaption, &T::SetCaption);
    Table.Add("FormatCaption", &T::GetFormatCaption, &T::SetFormatCaption);
    Table.Add("Alpha", &T::GetAlpha, &T::SetAlpha);
    Table.Add("Color", &T::Color);
    Table.Add("MouseOverColor", &T::MouseOverColor);
    Table.Add("ColorPower", &T::ColorPower);
    Table.Add("Alignment", &T::Alignment, &T::SetAlignment, kAlignmentNames);
    Table.Add("Layout", &T::Layout, &T::SetLayout, kLayoutNames);
    Table.Add("TextShiftLeft", &T::TextShiftLeft, &T::SetTextShiftLeft);
    Table.Add("TextShiftTop", &T::TextShiftTop, &T::SetTextShiftTop);
    Table.Add("LineSpace", &T::LineSpace, &T::SetLineSpace);
    Table.Add("LetterSpace", &T::LetterSpace, &T::SetLetterSpace);
    Table.Add("TextDownShiftLeft", &T::TextDownShiftLeft);
    Table.Add("TextDownShiftTop", &T::TextDownShiftTop);
    Table.Add("Floating", &T::Floating, &T::SetFloating);
    Table.Add("CharShiftAngle", &T::CharShiftAngle);
    Table.Add("Enabled", &T::Enabled);
    Table.Add("DisabledColor", &T::DisabledColor);
    Table.Add("DisabledPicture", &T::DisabledPicture);
    Table.Add("Delimiter", &T::Delimiter, &T::SetDelimiter);
    Table.Add("Hint", &T::GetHint, &T::SetHint);
    Table.Add("Shadow", &T::Shadow);
    Table.Add("ShadowColor", &T::ShadowColor);
    Table.Add("ShadowAlpha", &T::ShadowAlpha);
    Table.Add("ShadowShiftX", &T::ShadowShiftX);
    Table.Add("ShadowShiftY", &T::ShadowShiftY);
}

TZorLabel::TZorLabel() {
    Width = 200;
    Height = 30;
}

TZorLabel::~TZorLabel() {
    for (TZorLabel* Destination : Destinations)
        std::erase(Destination->Sources, this);
    for (TZorLabel* Source : Sources)
        std::erase(Source->Destinations, this);
}

void TZorLabel::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorLabel*>(&Source);
    if (!From)
        return;
    Pressed = From->Pressed;
    MouseOver = From->MouseOver;
    MouseOverPicture = From->MouseOverPicture;
    MouseDownPicture = From->MouseDownPicture;
    Enabled = From->Enabled;
    SetFontName(From->FontName);
    Alpha = From->Alpha;
    Color = From->Color;
    MouseOverColor = From->MouseOverColor;
    Alignment = From->Alignment;
    Layout = From->Layout;
    TextShiftLeft = From->TextShiftLeft;
    TextShiftTop = From->TextShiftTop;
    LineSpace = From->LineSpace;
    TextDownShiftLeft = From->TextDownShiftLeft;
    TextDownShiftTop = From->TextDownShiftTop;
    SetCaption(WideToUtf8(From->Text));
}

// ---- writers ----

void TZorLabel::SetMouseOverPicture(const std::string& Value) {
    MouseOverPicture = Value;
    if (Value.empty())
        return;
    int32_t W = 0;
    int32_t H = 0;
    SurfaceSize(Value, W, H);
    if (W >= 1 && H >= 1)
        PlacePicture(W, H, MouseOverPictureX, MouseOverPictureY);
}

void TZorLabel::SetCaption(const std::string& Value) {
    Text = Utf8ToWide(Value);
    PlainCaption = Text;
    if (Width > 0 && Height > 0) {
        LayoutText();
        RecalcTextPos();
        ApplyDelimiter();
    }
    if (!Destinations.empty())
        UpdateDestination();
}

std::string TZorLabel::GetCaption() const {
    return WideToUtf8(Delimiter.empty() ? Text : PlainCaption);
}

void TZorLabel::SetFormatCaption(const std::string& Value) {
    Guarded("Exception error in [TZorLabel.SetFormatCaption]", [&] {
        FormatText = Utf8ToWide(Value);
        Update();
    });
}

std::string TZorLabel::GetFormatCaption() const {
    return WideToUtf8(FormatText);
}

std::string TZorLabel::GetHint() const {
    return WideToUtf8(HintText);
}

void TZorLabel::SetHint(const std::string& Value) {
    HintText = Utf8ToWide(Value);
}

void TZorLabel::SetWidth(int32_t Value) {
    TZorInterfaceObject::SetWidth(Value);
    LayoutText();
    RecalcTextPos();
}

void TZorLabel::SetPicture(const std::string& Value) {
    TZorInterfaceObject::SetPicture(Value);
    if (Width > 0 && Height > 0) {
        LayoutText();
        RecalcTextPos();
    }
}

void TZorLabel::SetAlignment(TTextAlignment Value) {
    Alignment = Value;
    RecalcTextPos();
}

void TZorLabel::SetLayout(TTextLayout Value) {
    Layout = Value;
    RecalcTextPos();
}

void TZorLabel::SetTextShiftLeft(int32_t Value) {
    TextShiftLeft = Value;
    RecalcTextPos();
}

void TZorLabel::SetTextShiftTop(int32_t Value) {
    TextShiftTop = Value;
    RecalcTextPos();
}

void TZorLabel::SetLineSpace(int32_t Value) {
    LineSpace = Value;
    RecalcTextPos();
}

void TZorLabel::SetLetterSpace(int32_t Value) {
    LetterSpace = Value;
    LayoutText();
    RecalcTextPos();
}

void TZorLabel::SetFloating(bool Value) {
    Floating = Value;
    Refresh();
}

void TZorLabel::SetDelimiter(const std::string& Value) {
    Delimiter = Value;
    ApplyDelimiter();
}

void TZorLabel::Refresh() {
    TZorInterfaceObject::Refresh();
    LayoutText();
    RecalcTextPos();
    SetFontName(FontName);
}

void TZorLabel::CalcPicturePos() {
    const std::string& Measured =
        !Picture.empty() ? Picture : (!MouseOverPicture.empty() ? MouseOverPicture : MouseDownPicture);
    if (Measured.empty())
        return;
    int32_t W = 0;
    int32_t H = 0;
    SurfaceSize(Measured, W, H);
    if (W < 1 || H < 1)
        return;
    PlacePicture(W, H, PictureX, PictureY);
    MouseOverPictureX = PictureX;
    MouseOverPictureY = PictureY;
}

std::string TZorLabel::GetFontList() const {
    return FontName;
}

void TZorLabel::ApplyTextColors() {
    for (TTextBlock& Block : Blocks) {
        Block.Color = Color;
        Block.MouseOverColor = MouseOverColor;
        Block.Alpha = Alpha;
        Block.FontName = FontName;
    }
}

// ---- digit grouping ----

void TZorLabel::ApplyDelimiter() {
    if (Delimiter.empty() || PlainCaption.empty())
        return;
    // The separator is the delimiter's second byte when that is a character of its own.
    std::u16string Separator;
    if (Delimiter.size() >= 2 && static_cast<unsigned char>(Delimiter[1]) < 128)
        Separator = char16_t(Delimiter[1]);
    std::u16string Grouped;
    const size_t Length = PlainCaption.size();
    size_t I = 0;
    while (I < Length) {
        if (!IsDigit(PlainCaption[I])) {
            Grouped += PlainCaption[I++];
            continue;
        }
        size_t End = I;
        while (End < Length && IsDigit(PlainCaption[End]))
            ++End;
        const size_t Run = End - I;
        for (size_t K = I; K < End; ++K) {
            const size_t FromEnd = End - K; // counted from 1 at the run's last digit
            if (Run >= 4 && K != I && FromEnd % 3 == 0)
                Grouped += Separator;
            Grouped += PlainCaption[K];
        }
        I = End;
    }
    Text = std::move(Grouped);
    LayoutText();
    RecalcTextPos();
}

// ---- sources and format captions ----

void TZorLabel::AddDestination(TZorLabel* Label) {
    Guarded("Exception error in [AddDestination]", [&] {
        if (Label && std::find(Destinations.begin(), Destinations.end(), Label) == Destinations.end())
            Destinations.push_back(Label);
    });
}

void TZorLabel::UpdateDestination() {
    Guarded("Exception error in [UpdateDestination]", [&] {
        // Copied: an update may change who names whom.
        const std::vector<TZorLabel*> Targets = Destinations;
        for (TZorLabel* Target : Targets)
            if (std::find(Destinations.begin(), Destinations.end(), Target) != Destinations.end())
                Target->Update();
    });
}

std::u16string TZorLabel::FormattedCaption() const {
    std::u16string Result;
    const std::u16string& F = FormatText;
    const auto SourceText = [this](size_t Index) {
        return Index < Sources.size() ? Sources[Index]->Text : std::u16string();
    };
    size_t I = 0;
    while (I < F.size()) {
        if (F[I] == u'%' && I + 1 < F.size()) {
            if (F[I + 1] == u'%') {
                Result += u'%';
                I += 2;
                continue;
            }
            if (F[I + 1] == u's') {
                if (I + 2 < F.size() && F[I + 2] >= u'1' && F[I + 2] <= u'9') {
                    Result += SourceText(static_cast<size_t>(F[I + 2] - u'1'));
                    I += 3;
                } else {
                    Result += SourceText(0);
                    I += 2;
                }
                continue;
            }
        }
        Result += F[I++];
    }
    return Result;
}

void TZorLabel::Update() {
    if (Sources.empty() || FormatText.empty() || Updating)
        return;
    // A label that is, through its sources, a source of itself stops here.
    Updating = true;
    try {
        SetCaption(WideToUtf8(FormattedCaption()));
    } catch (...) {
        Updating = false;
        throw std::runtime_error("Exception error in [TZorLabel.Update]");
    }
    Updating = false;
}

void TZorLabel::SetSourceName(const std::string& Value) {
    Guarded("Exception error in [TZorLabel.SetSourceName]", [&] {
        for (TZorLabel* Old : Sources)
            std::erase(Old->Destinations, this);
        Sources.clear();
        std::vector<std::string> Names;
        std::string Collected;
        for (const char Ch : Value) {
            if (Ch == ';') {
                Names.push_back(Collected);
                Collected.clear();
            } else {
                Collected += Ch;
            }
        }
        if (!Collected.empty())
            Names.push_back(Collected);

        std::string Found;
        TZorEngine* Owner = GetEngine();
        for (const std::string& SourceName : Names) {
            if (SourceName == Name())
                throw std::runtime_error("Exception error in [TZorLabel.SetSourceName]" + SourceName +
                                         "have not be Source!");
            auto* Source = Owner ? dynamic_cast<TZorLabel*>(Owner->GetObjectByName(SourceName)) : nullptr;
            if (!Source) {
                if (LogEngine)
                    LogEngine->AddError("Exception error in [TZorLabel.SetSourceName (ObjectName:\"" +
                                        Name() + "\")] " + SourceName + " not found!");
                continue;
            }
            Sources.push_back(Source);
            Source->AddDestination(this);
            Found += (Found.empty() ? "" : ";") + SourceName;
        }
        SourcesList = Found;
        Update();
    });
}

// ---- mouse and keys ----

void TZorLabel::MouseDown(TSender, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    if (!Enabled || Button != TMouseButton::Left || !IsInside(X, Y))
        return;
    QueueEventScript(OnMouseDown, SoundMouseDown);
    Pressed = true;
}

void TZorLabel::MouseUp(TSender, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    if (!Enabled || Button != TMouseButton::Left || !Pressed)
        return;
    Pressed = false;
    if (IsInside(X, Y))
        QueueEventScript(OnMouseUp, SoundMouseUp);
}

void TZorLabel::PointerLeft() {
    MouseOver = false;
    Pressed = false;
}

void TZorLabel::MouseMove(TSender, TShiftState Shift, int32_t X, int32_t Y) {
    if (!Enabled)
        return;
    if (!IsInside(X, Y)) {
        if (!MouseOver)
            return;
        MouseOver = false;
        if (!OnMouseGetOut.empty() && InterfaceEngine())
            InterfaceEngine()->AddScript(Name(), OnMouseGetOut);
        if (const TZorForm* Window = ParentForm())
            for (TZorInterfaceObject* Sibling : Window->Children)
                if (IsExactly<TZorLabel>(Sibling)) {
                    auto* Other = static_cast<TZorLabel*>(Sibling);
                    if (Other->TextDownShiftLeft == 1 && Other->TextDownShiftTop == 1)
                        Other->MouseOver = false;
                }
        return;
    }
    if (Shift.Has(TShiftFlag::Left) && !Pressed)
        return;
    if (!MouseOver) {
        QueueEventScript(OnMouseMove, SoundMouseMove);
        MouseOver = true;
    }
}

void TZorLabel::KeyDown(TSender, uint16_t& Key, TShiftState) {
    const THotKey* Fired = nullptr;
    for (const THotKey& Entry : HotKeys)
        if (Entry.Key == 0) {
            Fired = &Entry;
            break;
        }
    if (!Fired)
        for (const THotKey& Entry : HotKeys)
            if (Entry.Key == Key) {
                Fired = &Entry;
                break;
            }
    if (!Fired)
        return;
    const bool Stop = Fired->Stop;
    QueueEventScript(OnMouseUp, SoundMouseUp);
    if (TZorForm* Window = ParentForm())
        Window->HotKeyStop = Stop;
}
