/*
 * Types rich text out character by character, fading each from CharColorStart to its own colour,
 * after a picture frame that may first grow to size. Writing a caption builds Chars and the frame
 * size and sets NeedsRestart; the next TickOutput starts the run, and later ticks move frame, text
 * and sound on. Draw works from the state the ticks left behind and reads no clock itself. Hiding
 * the label in omEffect mode runs the frame growth backwards.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/os/CodePage.h"
#include "platform/os/Random.h"

#include <algorithm>
#include <cmath>
#include <exception>

using namespace ZorInterfaceUtils;

namespace {

constexpr const char* kOutputModeNames[] = {"omNoEffect", "omEffect"};

// A size held to 32 bits unsigned, as the frame fields keep it.
uint32_t ToCardinal(int64_t Value) {
    return static_cast<uint32_t>(Value);
}

// Rounded to the nearest integer, halves to the even neighbour.
int64_t Nearest(double Value) {
    return static_cast<int64_t>(std::nearbyint(Value));
}

// One colour part between Start (g = 1) and Final (g = 0).
int32_t MixPart(int32_t Final, int32_t Start, int Shift, double G) {
    // Each colour part is taken from its own byte and put back there. With F 0, S 255 and G 0.5
    // the mix is 127.5, which Nearest rounds to 128.
    const double F = (Final >> Shift) & 0xFF;
    const double S = (Start >> Shift) & 0xFF;
    return static_cast<int32_t>(Nearest(F * (1 - G) + S * G) & 0xFF) << Shift;
}

} // namespace

void TZorEffectLabel::DeclareProperties(TPropertyTable& Table) {
    using T = TZorEffectLabel;
    Table.Inherit<TZorRichLabel>();
    Table.Add("OutputDelayTime", &T::OutputDelayTime);
    Table.Add("CharColorStart", &T::CharColorStart);
    Table.Add("CharTransTime", &T::CharTransTime);
    Table.Add("PlaySoundDelay", &T::PlaySoundDelay);
    Table.Add("PlaySoundProbability", &T::PlaySoundProbability);
    Table.Add("PictureAutoSize", &T::PictureAutoSize);
    Table.Add("PictureOutputMode", &T::PictureOutputMode, &T::SetPictureOutputMode, kOutputModeNames);
    Table.Add("PictureOutputTime", &T::PictureOutputTime);
    Table.Add("AutoSizeMinWidth", &T::AutoSizeMinWidth);
    Table.Add("AutoSizeMinHeight", &T::AutoSizeMinHeight);
    Table.Add("TextShiftRight", &T::TextShiftRight);
    Table.Add("TextShiftBottom", &T::TextShiftBottom);
}

void TZorEffectLabel::SetPictureOutputMode(TZorEffectLabelOutputMode Value) {
    PictureOutputMode = Value;
    TextVisible = Value == TZorEffectLabelOutputMode::omNoEffect;
}

void TZorEffectLabel::Assign(const TZorObject& Source) {
    TZorRichLabel::Assign(Source);
    const auto* From = dynamic_cast<const TZorEffectLabel*>(&Source);
    if (!From)
        return;
    LinkColor = From->LinkColor;
    OutputDelayTime = From->OutputDelayTime;
    CharColorStart = From->CharColorStart;
    CharTransTime = From->CharTransTime;
    PlaySoundDelay = From->PlaySoundDelay;
    PlaySoundProbability = From->PlaySoundProbability;
    PictureAutoSize = From->PictureAutoSize;
    PictureOutputMode = From->PictureOutputMode;
    PictureOutputTime = From->PictureOutputTime;
    AutoSizeMinWidth = From->AutoSizeMinWidth;
    AutoSizeMinHeight = From->AutoSizeMinHeight;
    TextShiftRight = From->TextShiftRight;
    TextShiftBottom = From->TextShiftBottom;
    // Comes last because it lays out and measures with the fields copied above. It also asks for a
    // restart, so the copy types its text anew.
    SetCaption(WideToUtf8(From->Text));
}

void TZorEffectLabel::SetCaption(const std::string& Value) {
    // A tag that does not read still leaves the characters laid out before it, ready to
    // type; then the failure goes on to the writer.
    std::exception_ptr Failure;
    try {
        TZorRichLabel::SetCaption(Value);
    } catch (...) {
        Failure = std::current_exception();
    }
    // Chars must be rebuilt before the size, since CalcFrameSize reads the last character's Top.
    BuildChars();
    CalcFrameSize();
    NeedsRestart = true;
    if (Failure)
        std::rethrow_exception(Failure);
}

void TZorEffectLabel::SetFontName(const std::string& Value) {
    TZorLabel::SetFontName(Value);
    BuildChars();
}

// Hiding restarts too, because in omEffect mode the frame needs a fresh StartTime to shrink from.
void TZorEffectLabel::SetVisible(bool Value) {
    TZorInterfaceObject::SetVisible(Value);
    WasShown = Value;
    NeedsRestart = true;
}

void TZorEffectLabel::Refresh() {
    TZorLabel::Refresh();
    // A caption that does not read was reported when it was written.
    try {
        SetCaption(WideToUtf8(Text));
    } catch (const std::exception& Failure) {
        ReportLayoutFailure(Failure);
    }
}

void TZorEffectLabel::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                int32_t Y) {
    // The first click while it types shows the whole text, and does nothing else.
    if (!Skipped && WasShown) {
        Skipped = true;
        WasShown = false;
        return;
    }
    TZorRichLabel::MouseDown(Sender, Button, Shift, X, Y);
}

// Gives each character its own entry, whose index later decides when it is typed. X starts again
// at Run.Left for each run and grows by the character widths: Left 10 with widths 8 and 5 places
// them at 10 and 18. Without a font the list stays empty and nothing is typed.
void TZorEffectLabel::BuildChars() {
    Chars.clear();
    if (!Font)
        return;
    for (const TRichRun& Run : RichBlocks) {
        int64_t X = Run.Left;
        for (const char16_t Ch : Run.Text) {
            TLEChar Entry;
            Entry.Text = std::u16string(1, Ch);
            Entry.Left = Wrap(X);
            Entry.Top = Run.Top;
            Entry.Color = Run.Color;
            Entry.Alpha = Run.Alpha;
            Entry.Width = Font->TextWidth(Entry.Text);
            X += Entry.Width;
            Chars.push_back(std::move(Entry));
        }
    }
}

void TZorEffectLabel::CalcFrameSize() {
    AutoWidth = ToCardinal(int64_t{AutoSizeMinWidth} + TextShiftRight);
    AutoHeight = ToCardinal(int64_t{AutoSizeMinHeight} + TextShiftTop + TextShiftBottom);
    if (!PictureAutoSize || Chars.empty() || !Font || RichBlocks.empty())
        return;
    const int32_t FirstTop = RichBlocks.front().Top;
    const bool SeveralLines = std::any_of(RichBlocks.begin(), RichBlocks.end(),
                                          [FirstTop](const TRichRun& Run) { return Run.Top > FirstTop; });
    int64_t W = 0;
    // Text on several lines takes the label's full width, while a single line shrinks to its runs.
    // With left shift 10, right shift 5 and runs totalling 100, W is 120; a minimum width of 150
    // raises it to 160.
    if (SeveralLines) {
        W = int64_t{Width} + TextShiftRight;
    } else {
        W = int64_t{TextShiftLeft} + 2 * int64_t{TextShiftRight};
        for (const TRichRun& Run : RichBlocks)
            W += Run.Width;
    }
    W = std::max(W, int64_t{AutoSizeMinWidth} + 2 * int64_t{TextShiftRight});
    AutoWidth = ToCardinal(W);
    const int64_t Margins = int64_t{TextShiftTop} + TextShiftBottom;
    int64_t H = int64_t{Chars.back().Top} + Font->Height + Margins;
    H = std::max(H, int64_t{AutoSizeMinHeight} + Margins);
    // The upper limit is applied last, so Height wins if it is smaller than AutoSizeMinHeight.
    H = std::min(H, int64_t{Height} + Margins);
    AutoHeight = ToCardinal(H);
}

// Sets the times for the whole run. With Time 1000, a frame time of 500 and 20 characters 50
// apart, omEffect ends at 2500 and omNoEffect at 2000.
void TZorEffectLabel::StartOutput(uint32_t Time) {
    const auto N = static_cast<uint32_t>(Chars.size());
    Skipped = false;
    SkipTimePending = true;
    SkipTime = 0;
    ShownCount = 0;
    StartTime = Time;
    LastTick = Time;
    if (PictureOutputMode == TZorEffectLabelOutputMode::omNoEffect) {
        TextVisible = true;
        EndTime = StartTime + N * OutputDelayTime;
        NextSoundTime = StartTime + PlaySoundDelay;
    } else {
        TextVisible = false;
        EndTime = StartTime + PictureOutputTime + N * OutputDelayTime;
        NextSoundTime = StartTime + PictureOutputTime + PlaySoundDelay;
    }
    NeedsRestart = false;
}

// While a restart is pending, EndTime belongs to an earlier run, so the end is worked out as if
// output began at Time. The sum has to match StartOutput.
uint32_t TZorEffectLabel::OutputEndTime(uint32_t Time) const {
    if (!NeedsRestart) {
        return EndTime;
    }
    const auto N = static_cast<uint32_t>(Chars.size());
    const uint32_t Lead = PictureOutputMode == TZorEffectLabelOutputMode::omNoEffect ? 0 : PictureOutputTime;
    return Time + Lead + N * OutputDelayTime;
}

void TZorEffectLabel::TickOutput(uint32_t Time) {
    PictureShown = true;
    if (NeedsRestart)
        StartOutput(Time);
    if (PictureOutputMode == TZorEffectLabelOutputMode::omEffect && !TextVisible)
        TickFrame(Time);
    if (!Visible && Time > StartTime + PictureOutputTime)
        PictureShown = false;
    if (Visible && TextVisible) {
        LastTick = Time;
        // MouseDown is given no time, so the first tick after the click records SkipTime.
        // Characters not yet typed start their fade then, hence the end one CharTransTime later.
        // The flag lets this happen once per run.
        if (Skipped && SkipTimePending) {
            SkipTime = Time;
            EndTime = Time + CharTransTime;
            SkipTimePending = false;
        }
    }
    TickSound(Time);
}

void TZorEffectLabel::TickFrame(uint32_t Time) {
    int64_t W0 = 0;
    int64_t H0 = 0;
    if (AutoSize == TAutoSizeType::asCaption) {
        W0 = AutoWidth;
        H0 = AutoHeight;
    } else {
        W0 = int64_t{Width} + TextShiftLeft;
        H0 = int64_t{Height} + TextShiftTop;
    }
    if (Time < StartTime + PictureOutputTime) {
        // The share of the growing time gone by; the frame shrinks the same way while
        // the label is hidden.
        const double Share = PictureOutputTime == 0
                                 ? 1.0
                                 : std::min(1.0, static_cast<double>(Time - StartTime) / PictureOutputTime);
        const double F = Visible ? Share : 1 - Share;
        BoxWidth = ToCardinal(Nearest(static_cast<double>(W0) * F));
        BoxHeight = ToCardinal(Nearest(static_cast<double>(H0) * F));
        // Centres the box in its final area: W0 200 at a share of 0.25 gives a width of 50 and a
        // left edge of 75.
        BoxLeft = Wrap(W0 / 2 - int64_t{BoxWidth} / 2);
        BoxTop = Wrap(H0 / 2 - int64_t{BoxHeight} / 2);
        return;
    }
    BoxWidth = Visible ? ToCardinal(W0) : 0;
    BoxHeight = Visible ? ToCardinal(H0) : 0;
    BoxLeft = 0;
    BoxTop = 0;
    // Ends the frame stage: TickOutput stops calling this method, and the characters can be drawn
    // if the label is visible.
    TextVisible = true;
}

void TZorEffectLabel::TickSound(uint32_t Time) {
    if (!Visible || Time >= EndTime || !TextVisible || Skipped || Time < NextSoundTime)
        return;
    const double R = RandomReal();
    const TZorInterfaceEngine* Owner = InterfaceEngine();
    // PlaySoundProbability is a percentage, so 25 lets draws up to 0.25 play. NextSoundTime moves
    // on whether or not a sound played.
    if (R <= PlaySoundProbability / 100.0 && Owner && Owner->Music)
        Owner->Music->PlayMusic(SoundMouseWheel);
    NextSoundTime += PlaySoundDelay;
}

void TZorEffectLabel::Draw(const std::string& Dest) {
    if (PictureShown)
        DrawFrame(Dest);
    if (Font && !Chars.empty() && Visible && TextVisible)
        DrawChars(Dest);
}

void TZorEffectLabel::DrawFrame(const std::string& Dest) {
    if (!PictureAutoSize) {
        TZorInterfaceObject::Draw(Dest);
        return;
    }
    IZorGraphic* Drawing = Graphic();
    if (!Drawing || Picture.empty())
        return;
    const int64_t X = int64_t{AbsX} + PictureX;
    const int64_t Y = int64_t{AbsY} + PictureY;
    // The effect draws its box even while the label is hidden, or the shrinking would not be seen.
    // The plain mode draws only a visible label.
    if (PictureOutputMode == TZorEffectLabelOutputMode::omEffect)
        Drawing->DrawCorners(Picture, Wrap(X + BoxLeft), Wrap(Y + BoxTop), static_cast<int32_t>(BoxWidth),
                             static_cast<int32_t>(BoxHeight), Dest, PictureAlpha, 0, 0);
    else if (Visible)
        Drawing->DrawCorners(Picture, Wrap(X), Wrap(Y), static_cast<int32_t>(AutoWidth),
                             static_cast<int32_t>(AutoHeight), Dest, PictureAlpha, 0, 0);
}

void TZorEffectLabel::DrawChars(const std::string& Dest) {
    const int64_t X0 = int64_t{AbsX} + TextShiftLeft;
    const int64_t Y0 = int64_t{AbsY} + TextShiftTop + LayoutOffset();
    uint32_t T0 = StartTime;
    if (PictureOutputMode == TZorEffectLabelOutputMode::omEffect)
        T0 += PictureOutputTime;
    for (uint32_t I = 0; I < Chars.size(); ++I) {
        const TLEChar& Entry = Chars[I];
        const uint32_t Due = T0 + I * OutputDelayTime;
        if (Due > LastTick && !Skipped)
            break;
        uint32_t Elapsed = 0;
        if (!Skipped) {
            Elapsed = LastTick - Due;
            // Remembers the last character typed. After a skip, those up to it go on with their
            // own fade, while the rest fade together from SkipTime.
            ShownCount = I;
        } else {
            Elapsed = I <= ShownCount ? LastTick - Due : LastTick - SkipTime;
        }
        int32_t TextColor = Entry.Color;
        if (Elapsed <= CharTransTime) {
            // G falls from 1 to 0 over the fade: with CharTransTime 200 and Elapsed 50 it is 0.75,
            // still mostly CharColorStart. A zero fade time gives the final colour at once and
            // avoids the division.
            const double G =
                CharTransTime == 0 ? 0.0 : static_cast<double>(CharTransTime - Elapsed) / CharTransTime;
            TextColor = MixPart(Entry.Color, CharColorStart, 0, G) |
                        MixPart(Entry.Color, CharColorStart, 8, G) |
                        MixPart(Entry.Color, CharColorStart, 16, G);
        }
        Font->DrawText(Wrap(X0 + Entry.Left), Wrap(Y0 + Entry.Top), TextColor, Alpha, Entry.Text, Dest, 0,
                       255, 0);
    }
}
