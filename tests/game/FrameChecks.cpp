/*
 * Finds layout faults in the game's windows by comparing screen boxes and reports each as a line
 * of text. A box comes from the solid pixels of a picture and from the text lines a label lays
 * out, so transparent margins do not count. CheckAllWindows runs WindowFaults over the top-level
 * windows, shown or not, while CoveredFigures looks only at what is on the screen now. Each run of
 * these two checks measures pictures through its own TPictureBoxes cache. Measuring a label lays
 * its text out again, so the checks touch the controls they look at.
 */
#include "FrameChecks.h"

#include "GameHarness.h"

#include "engine/graphics/ZorFont.h"
#include "engine/graphics/ZorSurfaceEngine.h"
#include "engine/interface/ZorInterfaceClasses.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceEngine.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// A screen rectangle, right and bottom excluded; empty when it has no area.
struct TBox {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    TBox Moved(int32_t X, int32_t Y) const { return {Left + X, Top + Y, Right + X, Bottom + Y}; }
    std::string Text() const {
        return "(" + std::to_string(Left) + "," + std::to_string(Top) + ")-(" + std::to_string(Right) + "," +
               std::to_string(Bottom) + ")";
    }
};

// An empty box is left out and not merged by its coordinates: a default box at (0,0) joined to
// (50,40)-(60,50) would otherwise stretch the result to the screen's corner.
TBox Union(const TBox& A, const TBox& B) {
    if (A.Empty()) {
        return B;
    }
    if (B.Empty()) {
        return A;
    }
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
            std::max(A.Bottom, B.Bottom)};
}

// Boxes that only share an edge do not overlap, as right and bottom are excluded: (0,0)-(10,10)
// and (10,0)-(20,10) are apart.
bool Overlap(const TBox& A, const TBox& B) {
    return !A.Empty() && !B.Empty() && A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom &&
           B.Top < A.Bottom;
}

// Shared edges count as inside. Emptiness is not looked at here, so the caller rules out empty
// boxes first.
bool Inside(const TBox& Inner, const TBox& Outer) {
    return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
           Inner.Bottom <= Outer.Bottom;
}

// The part of pictures a player sees: the box around their pixels of at least half
// opacity, measured once per picture.
class TPictureBoxes {
public:
    explicit TPictureBoxes(const TGameHarness& AH) : H(AH) {}

    // The seen part of the picture relative to its top-left corner; empty when the
    // picture is not loaded or shows nothing.
    TBox Seen(const std::string& Name) {
        if (Name.empty()) {
            return {};
        }
        // Empty results are kept as well, so a picture that was not loaded at the first question
        // stays empty for the life of this cache.
        const auto Known = Boxes.find(Name);
        if (Known != Boxes.end()) {
            return Known->second;
        }
        return Boxes[Name] = Measure(Name);
    }

private:
    TBox Measure(const std::string& Name) const {
        const TZorSurface* Surface = H.Form().SurfaceEngine->FindSurface(Name);
        if (!Surface) {
            return {};
        }
        // Without an alpha channel every pixel is solid, so the whole surface counts.
        if (!Surface->HasAlpha()) {
            return {0, 0, Surface->Width, Surface->Height};
        }
        // Starts inside out, so the first solid pixel sets all four sides and a picture with none
        // stays empty. In a 10 by 10 picture a single solid pixel at (3,4) gives (3,4)-(4,5).
        TBox Box{Surface->Width, Surface->Height, 0, 0};
        for (int32_t Y = 0; Y < Surface->Height; ++Y) {
            for (int32_t X = 0; X < Surface->Width; ++X) {
                // The alpha data holds three bytes a pixel, of which the first is read; 128 is the
                // half of the byte's range.
                if (Surface->Alpha[(static_cast<size_t>(Y) * Surface->Width + X) * 3] >= 128) {
                    Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1),
                           std::max(Box.Bottom, Y + 1)};
                }
            }
        }
        return Box;
    }

    const TGameHarness& H;
    std::map<std::string, TBox> Boxes;
};

// What the control draws on the screen: a label its picture's seen part and its lines of
// text, any other control its rectangle.
TBox DrawnBox(TZorInterfaceObject& Control, TPictureBoxes& Pictures) {
    const TBox Rect{Control.AbsX, Control.AbsY, Control.AbsX + Control.Width, Control.AbsY + Control.Height};
    auto* Label = dynamic_cast<TZorLabel*>(&Control);
    if (!Label) {
        const TBox Seen = Pictures.Seen(Control.Picture);
        // A control whose picture is missing or shows nothing still takes its place on the screen,
        // so its full rectangle stands in.
        return Seen.Empty() ? Rect
                            : Seen.Moved(Control.AbsX + Control.PictureX, Control.AbsY + Control.PictureY);
    }
    // Moving keeps an empty box empty, so a label without a seen picture starts from nothing and
    // Union takes just its text.
    TBox Box =
        Pictures.Seen(Label->Picture).Moved(Label->AbsX + Label->PictureX, Label->AbsY + Label->PictureY);
    if (!Label->Font || Label->Width <= 0 || Label->Height <= 0) {
        return Box;
    }
    // Check boxes draw their text beside the box, radio buttons shift it once more.
    int32_t ShiftX = 0;
    if (dynamic_cast<TZorCheckBox*>(Label)) {
        // The text starts at the right edge of the seen picture: if that ends 18 pixels in, every
        // line moves 18 to the right.
        ShiftX = Pictures.Seen(Label->Picture).Right;
    } else if (dynamic_cast<TZorRadioButton*>(Label)) {
        ShiftX = Label->TextShiftLeft;
    }
    // Blocks is read only after both calls, so the lines and their positions match the label's
    // present text and size.
    Label->LayoutText();
    Label->RecalcTextPos();
    for (const TTextBlock& Block : Label->Blocks) {
        const int32_t X = Label->AbsX + Block.Left + ShiftX;
        const int32_t Y = Label->AbsY + Block.Top;
        // A line is as wide as its block and as high as the font, whatever the label's own
        // rectangle, so text running out of the label widens the box.
        Box = Union(Box, TBox{X, Y, X + Block.Width, Y + Label->Font->Height});
    }
    return Box;
}

// The panel of the window a player sees: the seen part of its picture, or its rectangle
// when it has none.
TBox PanelBox(TZorForm& Window, TPictureBoxes& Pictures) {
    const TBox Seen = Pictures.Seen(Window.Picture);
    if (Seen.Empty()) {
        return {Window.AbsX, Window.AbsY, Window.AbsX + Window.Width, Window.AbsY + Window.Height};
    }
    return Seen.Moved(Window.AbsX + Window.PictureX, Window.AbsY + Window.PictureY);
}

// The controls of the window and of the windows nested in it, nested windows left out.
void CollectControls(const TZorForm& Window, std::vector<TZorInterfaceObject*>& Controls) {
    for (TZorInterfaceObject* Child : Window.Children) {
        if (auto* Nested = dynamic_cast<TZorForm*>(Child)) {
            // The nested window's own box is not collected, but its controls are, and WindowFaults
            // holds them against the panel of the outer window.
            CollectControls(*Nested, Controls);
        } else {
            Controls.push_back(Child);
        }
    }
}

// A button is a visible label with both a mouse-up handler and a picture; plain text that can be
// clicked does not count.
bool IsButton(const TZorInterfaceObject& Control) {
    const auto* Label = dynamic_cast<const TZorLabel*>(&Control);
    return Label && Label->Visible && !Label->OnMouseUp.empty() && !Label->Picture.empty();
}

bool EndsWith(const std::string& Text, const std::string& End) {
    // The length is compared first, since the unsigned subtraction would wrap round for a text
    // shorter than the ending.
    return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// A figure of the play screen's head-up display: a count or the day's clock.
bool IsHudFigure(const TZorInterfaceObject& Control) {
    return dynamic_cast<const TZorLabel*>(&Control) &&
           (EndsWith(Control.Name(), "Count") || EndsWith(Control.Name(), "_LProgress"));
}

bool IsArrow(const TZorInterfaceObject& Control) {
    return dynamic_cast<const TZorLabel*>(&Control) && Control.Name().find("Arrow") != std::string::npos;
}

// The arrows of the play screen and of the advice shown over it.
std::vector<TZorInterfaceObject*> PlayArrows(const TGameHarness& H) {
    std::vector<TZorInterfaceObject*> Arrows;
    for (const std::unique_ptr<TZorObject>& Object : H.Windows().Objects) {
        auto* Control = dynamic_cast<TZorInterfaceObject*>(Object.get());
        const bool OverPlay = Control && (Control->Name().starts_with("WGame_") ||
                                          Control->Name().find("Advice") != std::string::npos);
        if (OverPlay && IsArrow(*Control)) {
            Arrows.push_back(Control);
        }
    }
    return Arrows;
}

void CheckHud(const TGameHarness& H, const std::vector<TZorInterfaceObject*>& Controls,
              TPictureBoxes& Pictures, std::vector<std::string>& Faults) {
    const std::vector<TZorInterfaceObject*> Arrows = PlayArrows(H);
    for (TZorInterfaceObject* Figure : Controls) {
        if (!IsHudFigure(*Figure)) {
            continue;
        }
        const TBox FigureBox = DrawnBox(*Figure, Pictures);
        // The labels of the same panel, and every arrow of the game.
        std::vector<TZorInterfaceObject*> Others = Arrows;
        for (TZorInterfaceObject* Other : Controls) {
            if (Other->ParentName == Figure->ParentName && dynamic_cast<TZorLabel*>(Other)) {
                Others.push_back(Other);
            }
        }
        for (TZorInterfaceObject* Other : Others) {
            // A figure is among the labels of its own panel and would cover itself, so it is
            // passed over.
            if (Other != Figure && Overlap(DrawnBox(*Other, Pictures), FigureBox)) {
                Faults.push_back(Other->Name() + " covers the figure " + Figure->Name());
            }
        }
    }
}

// Whether a player sees the object now: it and every window it lies in are visible, and its
// top window is shown.
bool ShownNow(const TGameHarness& H, const TZorInterfaceObject& Object) {
    // Climbs from the object to its outermost window. One hidden window on the way hides the
    // object, and the outermost one must also be in the modal list, as Visible alone does not put
    // it on the screen.
    const TZorInterfaceObject* Part = &Object;
    while (Part) {
        if (!Part->Visible) {
            return false;
        }
        const TZorInterfaceObject* Parent = Part->ParentObject();
        if (!Parent) {
            return H.Windows().IsInModalList(Part->Name());
        }
        Part = Parent;
    }
    return false;
}

} // namespace

std::vector<std::string> CoveredFigures(const TGameHarness& H) {
    TPictureBoxes Pictures(H);
    std::vector<TZorInterfaceObject*> Figures;
    std::vector<TZorInterfaceObject*> Arrows;
    for (const std::unique_ptr<TZorObject>& Object : H.Windows().Objects) {
        auto* Control = dynamic_cast<TZorInterfaceObject*>(Object.get());
        if (!Control || !ShownNow(H, *Control)) {
            continue;
        }
        // Figures are taken from the play screen alone, but arrows from any window shown, since an
        // arrow of another window can lie over the play screen.
        if (Control->Name().starts_with("WGame_") && IsHudFigure(*Control)) {
            Figures.push_back(Control);
        } else if (Control->Name().find("Arrow") != std::string::npos) {
            Arrows.push_back(Control);
        }
    }
    std::vector<std::string> Faults;
    for (TZorInterfaceObject* Figure : Figures) {
        const TBox FigureBox = DrawnBox(*Figure, Pictures);
        for (TZorInterfaceObject* Arrow : Arrows) {
            if (Overlap(DrawnBox(*Arrow, Pictures), FigureBox)) {
                Faults.push_back(Arrow->Name() + " covers the figure " + Figure->Name());
            }
        }
    }
    return Faults;
}

// Returns the first reason why the text does not fit, or an empty string when it does. A label
// without a font or without laid-out lines has nothing to measure and passes.
std::string WhyItDoesNotFit(TZorLabel& Label) {
    if (!Label.Font) {
        return {};
    }
    Label.LayoutText();
    if (Label.Blocks.empty()) {
        return {};
    }
    std::istringstream Words(WideToUtf8(Label.Text));
    std::string Word;
    while (Words >> Word) {
        bool Whole = false;
        for (const TTextBlock& Block : Label.Blocks) {
            // A word kept whole is found within a single line. If "Continue" is laid out as
            // "Contin" and "ue", neither line holds it and it is reported as broken.
            Whole = Whole || WideToUtf8(Block.Text).find(Word) != std::string::npos;
        }
        if (!Whole) {
            return "the word \"" + Word + "\" is broken";
        }
    }
    const auto Lines = static_cast<int32_t>(Label.Blocks.size());
    // The line space lies between lines only, so it counts once less than the lines: three lines
    // of a 20 pixel font with a space of 2 need 3 * 20 + 2 * 2 = 64 pixels, too many for a height
    // of 60.
    const int32_t Needed = Lines * Label.Font->Height + (Lines - 1) * Label.LineSpace;
    if (Needed > Label.Height) {
        return std::to_string(Lines) + " lines need " + std::to_string(Needed) + " px of " +
               std::to_string(Label.Height);
    }
    return {};
}

std::vector<std::string> WindowFaults(const TGameHarness& H, TZorForm& Window) {
    TPictureBoxes Pictures(H);
    std::vector<TZorInterfaceObject*> Controls;
    CollectControls(Window, Controls);
    std::vector<std::string> Faults;
    // Taken from the seen part of the window's picture, so a control over the picture's
    // transparent margin counts as outside.
    const TBox Panel = PanelBox(Window, Pictures);
    for (TZorInterfaceObject* Control : Controls) {
        auto* Label = dynamic_cast<TZorLabel*>(Control);
        // The text is checked in hidden labels too, as its fit depends on the label's size and not
        // on where it is shown. A label without an area is left out.
        if (Label && Label->Width > 0 && Label->Height > 0) {
            if (const std::string Why = WhyItDoesNotFit(*Label); !Why.empty()) {
                Faults.push_back(Control->Name() + ": " + Why);
            }
        }
        // A control hidden until the game places and shows it is judged where it is shown.
        const TBox Box = Control->Visible ? DrawnBox(*Control, Pictures) : TBox{};
        if (!Box.Empty() && !Inside(Box, Panel)) {
            Faults.push_back(Control->Name() + " " + Box.Text() + " leaves the window " + Panel.Text());
        }
    }
    for (size_t I = 0; I < Controls.size(); ++I) {
        for (size_t J = I + 1; J < Controls.size(); ++J) {
            TZorInterfaceObject& A = *Controls[I];
            TZorInterfaceObject& B = *Controls[J];
            // Only buttons with the same parent are compared, so those of different nested windows
            // may share a place.
            if (IsButton(A) && IsButton(B) && A.ParentName == B.ParentName &&
                Overlap(DrawnBox(A, Pictures), DrawnBox(B, Pictures))) {
                Faults.push_back(A.Name() + " overlaps " + B.Name());
            }
        }
    }
    if (Window.Name() == "WGame") {
        CheckHud(H, Controls, Pictures, Faults);
    }
    return Faults;
}

TFrameCheck CheckAllWindows(const TGameHarness& H) {
    TFrameCheck Check;
    for (const std::unique_ptr<TZorObject>& Object : H.Windows().Objects) {
        auto* Window = dynamic_cast<TZorForm*>(Object.get());
        // Nested windows are skipped because their controls are already judged with the outer
        // window; counting them again would repeat their faults.
        if (!Window || Window->ParentForm() || Window->Name().starts_with("WResource")) {
            continue;
        }
        ++Check.Checked;
        const std::vector<std::string> Faults = WindowFaults(H, *Window);
        // Ok counts windows, while Faults holds a line for each fault: three windows, one of them
        // with two faults, give Checked 3, Ok 2 and two lines. Ok equals Checked exactly when
        // Faults is empty.
        Check.Ok += Faults.empty() ? 1 : 0;
        for (const std::string& Fault : Faults) {
            Check.Faults.push_back(Window->Name() + ": " + Fault);
        }
    }
    return Check;
}
