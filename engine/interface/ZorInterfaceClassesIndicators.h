#pragma once
#include "engine/interface/ZorInterfaceClasses.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

// The toolkit's indicators and decorations: check boxes and radio buttons, progress bars,
// the rich label with inline tags and links, the typing effect label, hints, moving
// pictures cut from sprite sheets, figures and interface effects.

// ---- check boxes and radio buttons ----

enum class TBoxPlace : uint8_t { bpLeft, bpRight };

// A label that toggles on each click and draws its box (Picture unchecked,
// MouseDownPicture checked) at one end of the control.
class TZorCheckBox : public TZorLabel {
    ZOR_DECLARE_CLASS(TZorCheckBox)
public:
    // The label's copy and BoxPlace; not Checked.
    void Assign(const TZorObject& Source) override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    // Width less the width of the box picture.
    int32_t TextAreaWidth() const override;

    void SetChecked(bool Value);

    bool Checked = false;
    TBoxPlace BoxPlace = TBoxPlace::bpLeft;
};

// A label checked by a click that unchecks the other radio buttons of its RadioGroup in
// the same window. A checked button ignores clicks; Enabled plays no part.
class TZorRadioButton : public TZorLabel {
    ZOR_DECLARE_CLASS(TZorRadioButton)
public:
    // The label's copy, CheckedColor, BoxPlace and RadioGroup; not Checked.
    void Assign(const TZorObject& Source) override;
    void CalcPicturePos() override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    void ApplyTextColors() override;

    void SetChecked(bool Value);

    int32_t CheckedColor = 0;
    bool Checked = false;
    TBoxPlace BoxPlace = TBoxPlace::bpLeft;
    int32_t RadioGroup = 0;
};

// ---- progress bars ----

enum class TProgressBarOrientation : uint8_t { prHorizontal, prVertical };

// Reveals the part of one bar picture that Position (in percent) calls for.
class TZorLiteProgress : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorLiteProgress)
public:
    // The base copy and the bar's settings; not the measured bar size.
    void Assign(const TZorObject& Source) override;
    std::string GetPictureList() const override;
    void Draw(const std::string& Dest) override;

    // Stores the name and measures the bar picture (0 x 0 while it is not loaded).
    void SetBarPicture(const std::string& Value);

    std::string BarPicture;
    int32_t Position = 0;
    int32_t BarShiftLeft = 0;
    int32_t BarShiftTop = 0;
    TProgressBarOrientation Orientation = TProgressBarOrientation::prHorizontal;
    int32_t BarWidth = 0;
    int32_t BarHeight = 0;
};

// Repeats a step picture as many times as Position between Min and Max calls for.
class TZorProgressBar : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorProgressBar)
public:
    // The base copy and the bar's settings; not Orientation.
    void Assign(const TZorObject& Source) override;
    std::string GetPictureList() const override;
    void Draw(const std::string& Dest) override;

    // The number of steps drawn: the share of the bar's length rounded half to even, and
    // never more than one step past what fits.
    int32_t StepCount() const;

    std::string BarPicture;
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Position = 0;
    int32_t StepWidth = 0;
    int32_t BarShiftLeft = 0;
    int32_t BarShiftTop = 0;
    TProgressBarOrientation Orientation = TProgressBarOrientation::prHorizontal;
};

// ---- rich label ----

// One laid-out run of a rich label; Link is the index of its link label in Links, -1
// for a run of plain text.
struct TRichRun : TTextBlock {
    int32_t Link = -1;
};
using TRichRuns = std::vector<TRichRun>;

// A label whose caption is tagged text: "{...}" tags change colours and fonts, make links
// that run event scripts, break lines, align paragraphs and lay out table cells. "{{" and
// "}}" stand for the braces themselves.
class TZorRichLabel : public TZorLabel {
    ZOR_DECLARE_CLASS(TZorRichLabel)
public:
    ~TZorRichLabel() override;

    // The label's copy, the link colours, then the caption laid out again.
    void Assign(const TZorObject& Source) override;
    // The label's handling, then every link's.
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    // Rebuilds the runs and link labels; nothing (the old layout stays) for an empty
    // text, no font, or no width or height. A tag number that does not convert ends the
    // layout, keeping the runs laid out before it; writing the caption then fails, while
    // a later layout only logs it.
    void LayoutText() override;
    void SetAlpha(uint8_t Value) override;
    void SetCaption(const std::string& Value) override;

    void SetLinkMouseOverColor(int32_t Value);
    // How far the text is moved down by Layout, from the last run.
    int32_t LayoutOffset() const;
    // The width a line may take: Width less TextShiftLeft.
    int32_t AvailableWidth() const;

    TRichRuns RichBlocks;
    std::vector<std::unique_ptr<TZorLabel>> Links;
    // Whether each link label was placed over a run; one that was not is neither drawn
    // nor given the mouse.
    std::vector<bool> LinkPlaced;
    int32_t LinkColor = 0;
    int32_t LinkMouseOverColor = 0;

protected:
    // Logs a tag that did not read, met by a layout that nobody asked to fail.
    void ReportLayoutFailure(const std::exception& Failure) const;

private:
    // The layout itself; a tag number that does not convert fails out of it.
    void LayoutRuns();
    void PlaceLinks();
    void FreeLinks();
    // The link of that index when it exists and was placed; null otherwise.
    TZorLabel* PlacedLink(size_t Index) const;
};

// ---- effect label ----

enum class TZorEffectLabelOutputMode : uint8_t { omNoEffect, omEffect };

// One character of an effect label, relative to the text origin.
struct TLEChar {
    std::u16string Text;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Color = 0;
    uint8_t Alpha = 0;
    int32_t Width = 0;
};
using TLEChars = std::vector<TLEChar>;

// A rich label that types its text out one character at a time, each fading from
// CharColorStart into its own colour, with a random typing sound, optionally inside a
// frame that grows first. A click while it types shows the whole text. Times are unsigned
// 32-bit ticks and wrap as such.
class TZorEffectLabel : public TZorRichLabel {
    ZOR_DECLARE_CLASS(TZorEffectLabel)
public:
    void Assign(const TZorObject& Source) override;
    void SetVisible(bool Value) override;
    void Refresh() override;
    void MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Draw(const std::string& Dest) override;
    void SetFontName(const std::string& Value) override;
    void SetCaption(const std::string& Value) override;
    void TickTimers(int32_t Time) override { TickOutput(static_cast<uint32_t>(Time)); }
    // It handles its own visibility: its window draws it whether visible or not.
    bool DrawnWhenHidden() const override { return true; }

    void TickOutput(uint32_t Time);
    void StartOutput(uint32_t Time);
    // When the letter-by-letter output ends: the running output's end, or, when the
    // output is still to (re)start, the end it will have if it starts at Time.
    uint32_t OutputEndTime(uint32_t Time) const;
    void BuildChars();
    void SetPictureOutputMode(TZorEffectLabelOutputMode Value);

    TLEChars Chars;
    uint32_t OutputDelayTime = 0;
    uint32_t StartTime = 0;
    uint32_t EndTime = 0;
    int32_t CharColorStart = 0;
    uint32_t CharTransTime = 0;
    bool WasShown = false;
    bool Skipped = false;
    uint32_t SkipTime = 0;
    uint32_t ShownCount = 0;
    uint32_t PlaySoundDelay = 0;
    uint8_t PlaySoundProbability = 0;
    uint32_t NextSoundTime = 0;
    bool PictureAutoSize = false;
    TZorEffectLabelOutputMode PictureOutputMode = TZorEffectLabelOutputMode::omNoEffect;
    uint32_t PictureOutputTime = 0;
    int32_t BoxLeft = 0;
    int32_t BoxTop = 0;
    uint32_t BoxWidth = 0;
    uint32_t BoxHeight = 0;
    bool TextVisible = false;
    bool NeedsRestart = false;
    uint32_t AutoSizeMinWidth = 0;
    uint32_t AutoSizeMinHeight = 0;
    uint32_t AutoWidth = 0;
    uint32_t AutoHeight = 0;
    uint32_t LastTick = 0;
    int32_t TextShiftRight = 0;
    int32_t TextShiftBottom = 0;
    bool SkipTimePending = false;
    bool PictureShown = false;

private:
    void CalcFrameSize();
    void TickFrame(uint32_t Time);
    void TickSound(uint32_t Time);
    void DrawFrame(const std::string& Dest);
    void DrawChars(const std::string& Dest);
};

// ---- hint, moving picture, figure and interface effect ----

// A rich label on a filled box that hides itself ShowTime ms after it was shown and
// narrows to its text.
class TZorHint : public TZorRichLabel {
    ZOR_DECLARE_CLASS(TZorHint)
public:
    // Placed wherever the aligning says.
    void SetLeft(int32_t Value) override;
    void SetTop(int32_t Value) override;
    // Also the widest the hint may become.
    void SetWidth(int32_t Value) override;
    // Showing the hint starts its ShowTime.
    void SetVisible(bool Value) override;
    void Draw(const std::string& Dest) override;
    void SetCaption(const std::string& Value) override;
    void TickTimers(int32_t) override { TickTimer(); }

    // Hides the hint once its time is over, on the system's millisecond tick.
    void TickTimer();

    uint32_t ShowStart = 0;
    uint32_t ShowTime = 0;
    int32_t BackGroundColor = 0;
    uint8_t BackGroundAlpha = 0;
    int32_t MaxWidth = 0;
};

// One strip of a moving picture: Count cells of a sheet cut into Rows x Columns, shown
// Delay ms each; CycleEnd is where its share of the whole cycle ends.
struct TMovingPic {
    std::string Name;
    int32_t Rows = 0;
    int32_t Columns = 0;
    int32_t Count = 0;
    int32_t StartFrame = 0;
    int32_t Delay = 0;
    int32_t ExtraTime = 0;
    uint32_t CycleEnd = 0;
    // The cell size on the sheet, and how many cells the strip holds.
    int32_t CellWidth = 0;
    int32_t CellHeight = 0;
    int64_t FrameCount = 0;

    // Cell K (row K div Columns, column K mod Columns); Right and Bottom are its last
    // column and row. K must lie in 0 .. FrameCount - 1.
    TRect Frames(int64_t K) const;
};
using TMovingPics = std::vector<TMovingPic>;

// An animation whose Picture is a list of strips "Name:Rows:Columns:Count:StartFrame:
// Delay:ExtraTime;" played one after the other on the system's millisecond tick.
class TZorMoving : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorMoving)
public:
    // Reads the strips; a text that does not read fails and leaves the old strips.
    void SetPicture(const std::string& Value) override;
    void CalcPicturePos() override;
    std::string GetPictureList() const override;
    void AutoSizeFromPicture() override;
    void Refresh() override;
    void Draw(const std::string& Dest) override;
    void TickAnimation(int32_t) override { Tick(); }

    void Tick();

    TMovingPic Current;
    int64_t Frame = 0;
    TMovingPics Pics;

private:
    // The size of the first cell of the first strip; false when there is none.
    bool FirstCellSize(int32_t& W, int32_t& H) const;
};

enum class TFigureType : uint8_t { fLine, fRectangle };

// A line across its box, or a rectangle, outlined or filled.
class TZorFigure : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorFigure)
public:
    void Assign(const TZorObject& Source) override;
    void Draw(const std::string& Dest) override;

    void SetFigureType(TFigureType Value) { FigureType = Value; }

    TFigureType FigureType = TFigureType::fLine;
    int32_t LineColor = 0;
    uint8_t LineAlpha = 255;
    bool Fill = false;
};

// Plays a loaded effect template at its place: in a loop while visible with AutoRun,
// once when Run is written True.
class TZorInterfaceEffect : public TZorInterfaceObject {
    ZOR_DECLARE_CLASS(TZorInterfaceEffect)
public:
    // The base copy, the effect's name, AutoRun and Run; not Started.
    void Assign(const TZorObject& Source) override;
    void Draw(const std::string& Dest) override;
    void TickAnimation(int32_t Time) override { Tick(Time); }
    // Its window was hidden: the effect starts afresh at the next tick.
    void WindowHidden() override { Started = false; }

    void SetRun(bool Value);
    void Start(int32_t Time);
    void Tick(int32_t Time);

    std::string ZorEffectName;
    bool AutoRun = true;
    bool Run = false;
    bool Started = false;
};

// Enters these classes into ClassReg (which must exist); a class already entered is not
// entered again.
void InitializeZorIndicatorClasses();
