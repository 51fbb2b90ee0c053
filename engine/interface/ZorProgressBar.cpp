/*
 * Draws two kinds of progress display over the base object's picture: one shows a percentage by
 * cutting a piece out of a single bar picture, the other repeats a small picture once for each
 * step reached. Properties fill the fields, and Draw turns them into screen coordinates from AbsX
 * and AbsY plus the bar shifts. Horizontal bars grow from the left and vertical ones from the
 * bottom. Positions are summed in 64 bits and narrowed by Wrap at the end, so large property
 * values do not overflow on the way.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceUtils.h"

#include <climits>
#include <cmath>

using namespace ZorInterfaceUtils;

namespace {

constexpr const char* kOrientationNames[] = {"prHorizontal", "prVertical"};

std::string PictureAndBar(const std::string& Picture, const std::string& BarPicture) {
    std::string List = Picture;
    AppendLine(List, BarPicture);
    return List;
}

} // namespace

// ---- TZorLiteProgress ----

void TZorLiteProgress::DeclareProperties(TPropertyTable& Table) {
    using T = TZorLiteProgress;
    Table.Inherit<TZorInterfaceObject>();
    // Goes through the setter because Draw needs the bar's size, which SetBarPicture measures.
    Table.Add("BarPicture", &T::BarPicture, &T::SetBarPicture);
    Table.Add("BarShiftLeft", &T::BarShiftLeft);
    Table.Add("BarShiftTop", &T::BarShiftTop);
    Table.Add("Position", &T::Position);
    Table.Add("Orientation", &T::Orientation, kOrientationNames);
}

void TZorLiteProgress::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorLiteProgress*>(&Source);
    if (!From)
        return;
    BarPicture = From->BarPicture;
    Position = From->Position;
    BarShiftLeft = From->BarShiftLeft;
    BarShiftTop = From->BarShiftTop;
    Orientation = From->Orientation;
}

void TZorLiteProgress::SetBarPicture(const std::string& Value) {
    BarPicture = Value;
    SurfaceSize(Value, BarWidth, BarHeight);
}

std::string TZorLiteProgress::GetPictureList() const {
    return PictureAndBar(Picture, BarPicture);
}

void TZorLiteProgress::Draw(const std::string& Dest) {
    TZorInterfaceObject::Draw(Dest);
    IZorGraphic* Drawing = Graphic();
    if (!Drawing || BarPicture.empty())
        return;
    // Position is not clamped: a share outside the bar is clipped by the drawing.
    TRect Source{0, 0, 0, 0};
    int64_t T = 0;
    if (Orientation == TProgressBarOrientation::prHorizontal) {
        Source = {0, 0, Wrap(int64_t{Position} * BarWidth / 100), BarHeight};
    } else {
        // The cut starts T rows down and is drawn T lower, so the bar keeps its foot and grows
        // upwards: a height of 200 at Position 25 gives T = 150 and shows the bottom 50 rows.
        T = int64_t{BarHeight} - int64_t{Position} * BarHeight / 100;
        Source = {0, Wrap(T), BarWidth, BarHeight};
    }
    Drawing->Draw(BarPicture, Wrap(int64_t{AbsX} + BarShiftLeft), Wrap(int64_t{AbsY} + BarShiftTop + T), Dest,
                  PictureAlpha, Source, 0, 0);
}

// ---- TZorProgressBar ----

void TZorProgressBar::DeclareProperties(TPropertyTable& Table) {
    using T = TZorProgressBar;
    Table.Inherit<TZorInterfaceObject>();
    Table.Add("BarPicture", &T::BarPicture);
    Table.Add("Min", &T::Min);
    Table.Add("Max", &T::Max);
    Table.Add("Position", &T::Position);
    Table.Add("StepWidth", &T::StepWidth);
    Table.Add("BarShiftLeft", &T::BarShiftLeft);
    Table.Add("BarShiftTop", &T::BarShiftTop);
    Table.Add("Orientation", &T::Orientation, kOrientationNames);
}

void TZorProgressBar::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    const auto* From = dynamic_cast<const TZorProgressBar*>(&Source);
    if (!From)
        return;
    BarPicture = From->BarPicture;
    Min = From->Min;
    Max = From->Max;
    Position = From->Position;
    StepWidth = From->StepWidth;
    BarShiftLeft = From->BarShiftLeft;
    BarShiftTop = From->BarShiftTop;
}

std::string TZorProgressBar::GetPictureList() const {
    return PictureAndBar(Picture, BarPicture);
}

// The share of the range reached times the steps that fit. Width 110, shift 5 and StepWidth 10
// leave room for 10 steps; Position 60 in 0 to 200 is a share of 0.3, so 3 are drawn, and Position
// 400 stops at 11.
int32_t TZorProgressBar::StepCount() const {
    // Both cases would divide by zero below.
    if (StepWidth == 0 || Max == Min)
        return 0;
    // The bar's length: the shift is taken off both ends, across or up.
    const int64_t Side = Orientation == TProgressBarOrientation::prHorizontal ? Width : Height;
    const double Length = static_cast<double>(Side - 2 * int64_t{BarShiftLeft});
    const double Steps = Length / StepWidth;
    const double Share =
        static_cast<double>(int64_t{Position} - Min) / static_cast<double>(int64_t{Max} - Min);
    // A position past the end draws at most one step more than fits.
    const double Limit = std::floor(Steps) + 1;
    const double N = std::nearbyint(std::min(Steps * Share, Limit));
    if (N < 1)
        return 0;
    // Converting a double beyond the int32_t range is undefined, so the count is capped first.
    return N >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(N);
}

void TZorProgressBar::Draw(const std::string& Dest) {
    TZorInterfaceObject::Draw(Dest);
    IZorGraphic* Drawing = Graphic();
    if (!Drawing)
        return;
    const int64_t X0 = int64_t{AbsX} + BarShiftLeft;
    const int64_t Y0 = int64_t{AbsY} + BarShiftTop;
    const int32_t N = StepCount();
    for (int64_t K = 0; K < N; ++K) {
        // Upwards, step K is measured from the foot: with Height 100 and StepWidth 10 the first
        // picture lies at 90 and the second at 80.
        if (Orientation == TProgressBarOrientation::prHorizontal)
            Drawing->Draw(BarPicture, Wrap(X0 + K * StepWidth), Wrap(Y0), Dest, PictureAlpha, std::nullopt, 0,
                          0);
        else
            Drawing->Draw(BarPicture, Wrap(X0), Wrap(Y0 + Height - (K + 1) * StepWidth), Dest, PictureAlpha,
                          std::nullopt, 0, 0);
    }
}
