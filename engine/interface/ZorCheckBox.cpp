/*
 * Adds a clickable box to a label in two forms: one toggles on a click, the other clears its group
 * and then becomes checked. A left press inside sets Pressed, and a release acts only if Pressed
 * is set and the pointer is inside, so both halves of a click are needed. Checked then decides
 * which picture Draw paints, and the Blocks inherited from TZorLabel are drawn after it as text.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceUtils.h"

using namespace ZorInterfaceUtils;

namespace {

constexpr const char* kBoxPlaceNames[] = {"bpLeft", "bpRight"};

} // namespace

// ---- TZorCheckBox ----

void TZorCheckBox::DeclareProperties(TPropertyTable& Table) {
    using T = TZorCheckBox;
    Table.Inherit<TZorLabel>();
    Table.Add("BoxPlace", &T::BoxPlace, kBoxPlaceNames);
    Table.Add("Checked", &T::Checked, &T::SetChecked);
}

// The cast gives null for a source that is not a check box, and then just the label part is
// copied. Checked is not copied here.
void TZorCheckBox::Assign(const TZorObject& Source) {
    TZorLabel::Assign(Source);
    if (const auto* From = dynamic_cast<const TZorCheckBox*>(&Source))
        BoxPlace = From->BoxPlace;
}

void TZorCheckBox::SetChecked(bool Value) {
    Checked = Value;
    TZorLabel::CalcPicturePos();
}

// Width left for text beside the unchecked picture: 200 with a picture 16 wide leaves 184. The
// subtraction runs in 64 bits, so it cannot overflow before Wrap.
int32_t TZorCheckBox::TextAreaWidth() const {
    int32_t W = 0;
    int32_t H = 0;
    SurfaceSize(Picture, W, H);
    return Wrap(int64_t{Width} - W);
}

void TZorCheckBox::MouseDown(TSender, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    if (!Enabled)
        return;
    // Cleared first so that a right-button press or a press outside cancels an earlier one, and a
    // later release cannot toggle the box.
    Pressed = false;
    if (Button == TMouseButton::Left && IsInside(X, Y)) {
        Pressed = true;
        QueueEventScript(OnMouseDown, SoundMouseDown);
    }
}

void TZorCheckBox::MouseUp(TSender, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    // Pressed stays set until the next press.
    if (!Enabled || Button != TMouseButton::Left || !Pressed || !IsInside(X, Y))
        return;
    Checked = !Checked;
    QueueEventScript(OnMouseUp, SoundMouseUp);
}

void TZorCheckBox::Draw(const std::string& Dest) {
    int32_t TextColor = MouseOver ? MouseOverColor : Color;
    const TColorMode Mode = MouseOver ? TColorMode::MouseOver : TColorMode::Normal;
    if (!Enabled)
        TextColor = DisabledColor;
    const std::string& Box = Checked ? MouseDownPicture : Picture;
    int32_t BW = 0;
    int32_t BH = 0;
    SurfaceSize(Box, BW, BH);
    // The box sits at the top edge; the picture's placement plays no part.
    const int32_t BoxX = BoxPlace == TBoxPlace::bpRight ? Wrap(int64_t{Width} - BW) : 0;
    if (IZorGraphic* Drawing = Graphic(); Drawing && !Box.empty())
        Drawing->Draw(Box, Wrap(int64_t{AbsX} + BoxX), AbsY, Dest, PictureAlpha, std::nullopt, 0, 0);
    if (!Font)
        return;
    // Text moves right by the box width only when the box stands on the left. A box 16 wide gives
    // 16 there and 0 otherwise.
    const int32_t TextX = BoxPlace == TBoxPlace::bpLeft ? BW : 0;
    for (const TTextBlock& Block : Blocks) {
        if (Alignment == TTextAlignment::taJustify) {
            DrawTextBlock(Block, TextAreaWidth(), TextX, 0, Mode, Dest);
            continue;
        }
        Font->DrawText(Wrap(int64_t{Block.Left} + AbsX + TextX), Wrap(int64_t{Block.Top} + AbsY), TextColor,
                       Alpha, Block.Text, Dest, 0, 255, 0);
    }
}

// ---- TZorRadioButton ----

void TZorRadioButton::DeclareProperties(TPropertyTable& Table) {
    using T = TZorRadioButton;
    Table.Inherit<TZorLabel>();
    Table.Add("CheckedColor", &T::CheckedColor);
    Table.Add("BoxPlace", &T::BoxPlace, kBoxPlaceNames);
    Table.Add("Checked", &T::Checked, &T::SetChecked);
    Table.Add("RadioGroup", &T::RadioGroup);
}

void TZorRadioButton::Assign(const TZorObject& Source) {
    TZorLabel::Assign(Source);
    if (const auto* From = dynamic_cast<const TZorRadioButton*>(&Source)) {
        CheckedColor = From->CheckedColor;
        BoxPlace = From->BoxPlace;
        RadioGroup = From->RadioGroup;
    }
}

// Clears the radio buttons on the form that share this RadioGroup, then sets its own flag last,
// because the loop may have cleared this button too. Without a parent form, or when Value is
// false, only this button changes.
void TZorRadioButton::SetChecked(bool Value) {
    if (Value) {
        if (const TZorForm* Window = ParentForm()) {
            for (TZorInterfaceObject* Sibling : Window->Children)
                if (IsExactly<TZorRadioButton>(Sibling) &&
                    static_cast<TZorRadioButton*>(Sibling)->RadioGroup == RadioGroup)
                    static_cast<TZorRadioButton*>(Sibling)->Checked = false;
        }
    }
    Checked = Value;
    CalcPicturePos();
}

// Places the picture for the current state, so it has to run after Checked is set. If either
// picture is unnamed or the size comes back below 1, PictureX and PictureY keep their former
// values.
void TZorRadioButton::CalcPicturePos() {
    if (Picture.empty() || MouseDownPicture.empty())
        return;
    int32_t W = 0;
    int32_t H = 0;
    SurfaceSize(Checked ? MouseDownPicture : Picture, W, H);
    if (W >= 1 && H >= 1)
        PlacePicture(W, H, PictureX, PictureY);
}

void TZorRadioButton::ApplyTextColors() {
    TZorLabel::ApplyTextColors();
    for (TTextBlock& Block : Blocks)
        Block.CheckedColor = CheckedColor;
}

void TZorRadioButton::MouseDown(TSender, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    if (!IsInside(X, Y)) {
        Pressed = false;
        return;
    }
    if (Checked || Button != TMouseButton::Left)
        return;
    Pressed = true;
    QueueEventScript(OnMouseDown, SoundMouseDown);
}

void TZorRadioButton::MouseUp(TSender, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    if (Checked || Button != TMouseButton::Left || !Pressed || !IsInside(X, Y))
        return;
    // Going through SetChecked, rather than setting the field, is what clears the rest of the
    // group.
    SetChecked(true);
    QueueEventScript(OnMouseUp, SoundMouseUp);
}

void TZorRadioButton::Draw(const std::string& Dest) {
    int32_t TextColor = MouseOver ? MouseOverColor : Color;
    const TColorMode Mode = MouseOver ? TColorMode::MouseOver : TColorMode::Normal;
    int32_t DownY = 0;
    if (Checked) {
        TextColor = CheckedColor;
        DownY = TextDownShiftTop;
    }
    const std::string& Box = Checked ? MouseDownPicture : Picture;
    // The box is placed by the checked picture's width whatever the state.
    int32_t BW = 0;
    int32_t BH = 0;
    SurfaceSize(MouseDownPicture, BW, BH);
    // With Width 200 and a checked picture 20 wide, BoxX is 180 in both states. PictureX and
    // PictureY from CalcPicturePos are added on top.
    const int32_t BoxX = BoxPlace == TBoxPlace::bpRight ? Wrap(int64_t{Width} - BW) : 0;
    if (IZorGraphic* Drawing = Graphic(); Drawing && !Box.empty())
        Drawing->Draw(Box, Wrap(int64_t{AbsX} + BoxX + PictureX), Wrap(int64_t{AbsY} + PictureY), Dest,
                      PictureAlpha, std::nullopt, 0, 0);
    if (!Font)
        return;
    for (const TTextBlock& Block : Blocks) {
        if (Alignment == TTextAlignment::taJustify) {
            DrawTextBlock(Block, TZorLabel::TextAreaWidth(), 0, 0, Mode, Dest);
            continue;
        }
        // The blocks already hold the text shift; plain lines add it once more.
        Font->DrawText(Wrap(int64_t{Block.Left} + AbsX + TextShiftLeft),
                       Wrap(int64_t{Block.Top} + AbsY + TextShiftTop + DownY), TextColor, Alpha, Block.Text,
                       Dest, 0, 255, 0);
    }
}
