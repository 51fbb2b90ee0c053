/*
 * Lays out, times and draws small display widgets: a hint that hides itself, a picture animated
 * from sheets of cells, a line or rectangle, and an effect played by the graphics interface.
 * Setters and ticks change the fields, and Draw only reads them. For the animation, SetPicture
 * parses the strip text into Pics, Tick copies the strip that is due into Current and picks Frame,
 * and Draw cuts that cell out of the sheet. Neither the animation nor the effect shows anything
 * before its first effective Tick. The last function registers these classes, among others, and
 * needs ClassReg to exist by then.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/Base.h"
#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/os/Clock.h"

#include <algorithm>

using namespace ZorInterfaceUtils;

namespace {

constexpr const char* kFigureTypeNames[] = {"fLine", "fRectangle"};

// The system's millisecond tick, as the 32-bit count it is.
uint32_t SystemTick() {
    // The cast drops the high bits, so the count starts again at zero after about 49.7 days.
    return static_cast<uint32_t>(Clock().NowMs());
}

// The strips of a strip text; fails on a field that is not an integer.
TMovingPics ReadStrips(const std::string& Text) {
    TMovingPics Strips;
    std::string Field;
    int Number = 1;
    // A field is stored only when its ":" or ";" arrives, so text after the last separator is
    // dropped. "a:2:4:8:9:50:100;" gives one strip of 2 rows and 4 columns with Count 8, Delay 50
    // and ExtraTime 100; without the final ";" the 100 would be lost.
    for (const char Ch : Text) {
        if (Ch != ':' && Ch != ';') {
            Field += Ch;
            continue;
        }
        if (Number == 1) {
            Strips.push_back({});
            Strips.back().Name = Field;
        } else if (Number <= 7 && !Strips.empty()) {
            TMovingPic& Strip = Strips.back();
            const int32_t Value = ZorStrToInt(Field);
            // Fields 2 to 7 fill slots 0 to 5, so the order of this array is the text format.
            // Fields beyond the seventh are skipped.
            int32_t* Targets[] = {&Strip.Rows,       &Strip.Columns, &Strip.Count,
                                  &Strip.StartFrame, &Strip.Delay,   &Strip.ExtraTime};
            *Targets[Number - 2] = Value;
            // Count is field 4 and so already known here. With Count 8 a start frame of 9 becomes
            // 7; with Count 0 a start frame of 0 becomes -1, which Draw rejects.
            if (Number == 5 && Strip.StartFrame >= 0 && Strip.StartFrame >= Strip.Count)
                Strip.StartFrame = Strip.Count - 1;
        }
        Field.clear();
        Number = Ch == ';' ? 1 : Number + 1;
    }
    return Strips;
}

} // namespace

// ---- TZorHint ----

void TZorHint::DeclareProperties(TPropertyTable& Table) {
    using T = TZorHint;
    Table.Inherit<TZorRichLabel>();
    Table.Add("ShowTime", &T::ShowTime);
    Table.Add("BackGroundColor", &T::BackGroundColor);
    Table.Add("BackGroundAlpha", &T::BackGroundAlpha);
}

void TZorHint::SetLeft(int32_t Value) {
    Left = Value;
    CalcAbsolutePos();
}

void TZorHint::SetTop(int32_t Value) {
    Top = Value;
    CalcAbsolutePos();
}

void TZorHint::SetWidth(int32_t Value) {
    TZorLabel::SetWidth(Value);
    // Keeps the set width as the ceiling that SetCaption narrows from.
    MaxWidth = Width;
}

void TZorHint::SetVisible(bool Value) {
    TZorRichLabel::SetVisible(Value);
    // Showing a hint that is already visible restarts its time as well.
    if (Value)
        ShowStart = SystemTick();
}

void TZorHint::SetCaption(const std::string& Value) {
    // Undoes the narrowing for the previous caption, so the new text is laid out at full width.
    // Width is written directly because SetWidth would overwrite MaxWidth.
    Width = MaxWidth;
    TZorRichLabel::SetCaption(Value);
    if (RichBlocks.empty() || !Font || !Picture.empty())
        return;
    // The hint narrows to its text measured in one line, tags and all.
    const int32_t W = Font->TextWidth(Text);
    if (0 < W && W < MaxWidth)
        Width = W;
    else if (W > MaxWidth)
        Width = MaxWidth;
    // The height reaches from the object's top to the foot of the last line: that line's Top, the
    // text shift and one font height.
    Height = Wrap(int64_t{RichBlocks.back().Top} + TextShiftTop + Font->Height);
}

void TZorHint::Draw(const std::string& Dest) {
    if (IZorGraphic* Drawing = Graphic(); Drawing && Picture.empty()) {
        // The box overhangs the text by 16 pixels at each side and 10 above and below, and is
        // drawn first so that the text lies on top. AbsX 100 with Width 50 spans 84 to 166.
        const TRect Box{Wrap(int64_t{AbsX} - 16), Wrap(int64_t{AbsY} - 10), Wrap(int64_t{AbsX} + Width + 16),
                        Wrap(int64_t{AbsY} + Height + 10)};
        Drawing->DrawRectangle(Box, true, Dest, BackGroundColor, BackGroundAlpha);
    }
    TZorRichLabel::Draw(Dest);
}

// A hint shown at tick 10000 with ShowTime 3000 is hidden by the first call at tick 13000 or
// later.
void TZorHint::TickTimer() {
    if (Visible && SystemTick() >= ShowStart + ShowTime)
        SetVisible(false);
}

// ---- TZorMoving ----

void TZorMoving::DeclareProperties(TPropertyTable& Table) {
    Table.Inherit<TZorInterfaceObject>();
}

// Cells are numbered row by row from 0, and Right and Bottom are the last pixels inside the cell.
// With 4 columns of 32 x 32 cells, K 5 is row 1, column 1: {32, 32, 63, 63}. Columns must not be
// zero; callers check FrameCount first.
TRect TMovingPic::Frames(int64_t K) const {
    const int64_t Row = K / Columns;
    const int64_t Column = K % Columns;
    return {Wrap(Column * CellWidth), Wrap(Row * CellHeight), Wrap((Column + 1) * CellWidth - 1),
            Wrap((Row + 1) * CellHeight - 1)};
}

void TZorMoving::SetPicture(const std::string& Value) {
    TMovingPics Strips = ReadStrips(Value);
    uint32_t CycleEnd = 0;
    for (TMovingPic& Strip : Strips) {
        // CycleEnd is a running sum, which lets Tick find a strip by time alone. Count 8, Delay 50
        // and ExtraTime 100 end at 500; a second strip of 4 frames at 100 then ends at 900.
        CycleEnd += static_cast<uint32_t>(int64_t{Strip.Count} * Strip.Delay + Strip.ExtraTime);
        Strip.CycleEnd = CycleEnd;
        int32_t W = 0;
        int32_t H = 0;
        SurfaceSize(Strip.Name, W, H);
        // A sheet without rows or columns holds no cells.
        if (Strip.Rows < 1 || Strip.Columns < 1)
            continue;
        Strip.CellWidth = W / Strip.Columns;
        Strip.CellHeight = H / Strip.Rows;
        const int64_t Cells = int64_t{Strip.Rows} * Strip.Columns;
        // Limits drawing to cells the sheet has: on a 2 x 4 sheet Count 6 gives 6, while Count 0
        // or 10 gives 8.
        Strip.FrameCount = Strip.Count > 0 && Strip.Count <= Cells ? Strip.Count : Cells;
    }
    Picture = Value;
    Pics = std::move(Strips);
    if (AutoSize == TAutoSizeType::asCaption)
        return;
    // The order matters: the size comes first, alignment uses it, and the picture is then placed
    // within the final Width and Height.
    AutoSizeFromPicture();
    ApplyAlign();
    CalcAbsolutePos();
    CalcPicturePos();
}

void TZorMoving::Refresh() {
    // Parses the same text again so that the surfaces are measured anew, for instance after one
    // has changed size.
    SetPicture(Picture);
}

bool TZorMoving::FirstCellSize(int32_t& W, int32_t& H) const {
    if (Pics.empty() || Pics.front().FrameCount < 1)
        return false;
    const TRect Cell = Pics.front().Frames(0);
    // Cell 0 starts at (0, 0) with inclusive edges, so edge plus one is its size.
    W = Wrap(int64_t{Cell.Right} + 1);
    H = Wrap(int64_t{Cell.Bottom} + 1);
    return true;
}

void TZorMoving::AutoSizeFromPicture() {
    int32_t W = 0;
    int32_t H = 0;
    if (AutoSize == TAutoSizeType::asPicture && FirstCellSize(W, H)) {
        Width = W;
        Height = H;
    }
}

void TZorMoving::CalcPicturePos() {
    int32_t W = 0;
    int32_t H = 0;
    if (!FirstCellSize(W, H) || W < 1 || H < 1)
        return;
    // Kind is the numeric value of either alignment enum, which both put the centre at 1 and the
    // far edge at 2. Outer 100 and Size 30 give 35 when centred and 70 at the far edge.
    const auto Place = [](int Kind, int32_t Outer, int32_t Size) -> int32_t {
        switch (Kind) {
        case 1:
            return Wrap(int64_t{Outer} / 2 - Size / 2);
        case 2:
            return Wrap(int64_t{Outer} - Size);
        default:
            return 0;
        }
    };
    PictureX = Place(static_cast<int>(PictureHAlign), Width, W);
    PictureY = Place(static_cast<int>(PictureVAlign), Height, H);
}

std::string TZorMoving::GetPictureList() const {
    // Each entry's name runs up to its first ":"; the next entry starts after the ";".
    std::string List;
    size_t Start = 0;
    while (Start < Picture.size()) {
        const size_t Colon = Picture.find(':', Start);
        if (Colon == std::string::npos)
            break;
        AppendLine(List, Picture.substr(Start, Colon - Start));
        const size_t Semicolon = Picture.find(';', Colon);
        if (Semicolon == std::string::npos)
            break;
        Start = Semicolon + 1;
    }
    return List;
}

void TZorMoving::Tick() {
    if (Pics.empty())
        return;
    // Every strip text shows the same frame at the same moment: the place in the cycle
    // comes from the system's tick alone.
    const uint32_t Total = Pics.back().CycleEnd;
    if (Total > 0) {
        // T stays below Total, which is the last strip's CycleEnd, so the search cannot run off
        // the end.
        const uint32_t T = SystemTick() % Total;
        const auto Found = std::find_if(Pics.begin(), Pics.end(),
                                        [T](const TMovingPic& Strip) { return Strip.CycleEnd >= T; });
        const TMovingPic& Strip = *Found;
        const int64_t Span = int64_t{Strip.Delay} * Strip.Count;
        // With Delay 50 and Count 8 the span is 400, and T 130 gives frame 2. The test on Span
        // also keeps the division away from zero.
        Frame = Strip.Delay > 0 && Span > 0 ? (T % Span) / Strip.Delay : 0;
        // Current is a copy, so it stays valid when SetPicture replaces Pics; the old strip is
        // drawn until the next Tick.
        Current = Strip;
        return;
    }
    // With no time in the cycle the picture is a still: the last strip's start frame.
    if (Pics.back().Delay == 0) {
        Frame = Pics.back().StartFrame;
        Current = Pics.back();
    }
}

void TZorMoving::Draw(const std::string& Dest) {
    IZorGraphic* Drawing = Graphic();
    // A frame outside the strip (or a strip without cells) shows nothing.
    if (!Drawing || Pics.empty() || Current.Name.empty() || Frame < 0 || Frame >= Current.FrameCount)
        return;
    const TRect Cell = Current.Frames(Frame);
    // The source rectangle ends one past the last pixel, unlike the inclusive edges from Frames.
    const TRect Source{Cell.Left, Cell.Top, Wrap(int64_t{Cell.Right} + 1), Wrap(int64_t{Cell.Bottom} + 1)};
    Drawing->Draw(Current.Name, Wrap(int64_t{AbsX} + PictureX), Wrap(int64_t{AbsY} + PictureY), Dest,
                  PictureAlpha, Source, 0, 0);
}

// ---- TZorFigure ----

void TZorFigure::DeclareProperties(TPropertyTable& Table) {
    using T = TZorFigure;
    Table.Inherit<TZorInterfaceObject>();
    Table.Add("FigureType", &T::FigureType, &T::SetFigureType, kFigureTypeNames);
    Table.Add("LineColor", &T::LineColor);
    Table.Add("LineAlpha", &T::LineAlpha);
    Table.Add("Fill", &T::Fill);
}

void TZorFigure::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    if (const auto* From = dynamic_cast<const TZorFigure*>(&Source)) {
        FigureType = From->FigureType;
        LineColor = From->LineColor;
        LineAlpha = From->LineAlpha;
        Fill = From->Fill;
    }
}

void TZorFigure::Draw(const std::string& Dest) {
    TZorInterfaceObject::Draw(Dest);
    IZorGraphic* Drawing = Graphic();
    if (!Drawing)
        return;
    // Inclusive far corner: AbsX 10 with Width 5 ends at 14. The sum is made in 64 bits so that it
    // cannot overflow before Wrap.
    const int32_t Right = Wrap(int64_t{AbsX} + Width - 1);
    const int32_t Bottom = Wrap(int64_t{AbsY} + Height - 1);
    if (FigureType == TFigureType::fLine)
        Drawing->DrawLine(AbsX, AbsY, Right, Bottom, Dest, LineColor, LineAlpha);
    else if (FigureType == TFigureType::fRectangle)
        Drawing->DrawRectangle({AbsX, AbsY, Right, Bottom}, Fill, Dest, LineColor, LineAlpha);
}

// ---- TZorInterfaceEffect ----

void TZorInterfaceEffect::DeclareProperties(TPropertyTable& Table) {
    using T = TZorInterfaceEffect;
    Table.Inherit<TZorInterfaceObject>();
    Table.Add("ZorEffectName", &T::ZorEffectName);
    Table.Add("AutoRun", &T::AutoRun);
    Table.Add("Run", &T::Run, &T::SetRun);
}

void TZorInterfaceEffect::Assign(const TZorObject& Source) {
    TZorInterfaceObject::Assign(Source);
    if (const auto* From = dynamic_cast<const TZorInterfaceEffect*>(&Source)) {
        ZorEffectName = From->ZorEffectName;
        AutoRun = From->AutoRun;
        // Started is not copied, so a fresh copy begins the effect itself on its own first Tick.
        Run = From->Run;
    }
}

// Setting true does not start the effect at once; the next Tick on a visible object does. Setting
// false clears Started, which stops Draw and makes a later run begin anew.
void TZorInterfaceEffect::SetRun(bool Value) {
    Run = Value;
    if (!Value)
        Started = false;
}

void TZorInterfaceEffect::Start(int32_t Time) {
    if (IZorGraphic* Drawing = Graphic())
        Drawing->ReStartEffect(ZorEffectName, Time);
    Started = true;
}

void TZorInterfaceEffect::Tick(int32_t Time) {
    if (!Visible || (!AutoRun && !Run))
        return;
    if (!Started)
        Start(Time);
    // Once UpdateEffect returns true the run ends. With AutoRun set, the next Tick finds Started
    // false and starts the effect again, so it loops; with Run alone it plays once.
    if (IZorGraphic* Drawing = Graphic(); Drawing && Drawing->UpdateEffect(ZorEffectName, Time))
        SetRun(false);
}

void TZorInterfaceEffect::Draw(const std::string& Dest) {
    if (!Started)
        return;
    TZorInterfaceObject::Draw(Dest);
    if (IZorGraphic* Drawing = Graphic())
        Drawing->DrawEffect(ZorEffectName, AbsX, AbsY);
}

// ---- registration ----

namespace {
template <class T> void RegisterOnce() {
    // The lookup by class name makes repeated initialization harmless.
    if (!ClassReg->GetClassByName(T::StaticClassName))
        ClassReg->RegisterClass<T>();
}
} // namespace

void InitializeZorIndicatorClasses() {
    if (!ClassReg)
        return;
    RegisterOnce<TZorCheckBox>();
    RegisterOnce<TZorRadioButton>();
    RegisterOnce<TZorProgressBar>();
    RegisterOnce<TZorRichLabel>();
    RegisterOnce<TZorHint>();
    RegisterOnce<TZorMoving>();
    RegisterOnce<TZorFigure>();
    RegisterOnce<TZorInterfaceEffect>();
    RegisterOnce<TZorEffectLabel>();
    RegisterOnce<TZorLiteProgress>();
}
