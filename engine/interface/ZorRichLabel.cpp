/*
 * Turns a caption with tags in braces into positioned runs of text and draws them, with links laid
 * over as small labels of their own. SetCaption and the colour and alpha setters lead to
 * LayoutRuns, which drops the old runs and links, lets a temporary TRichLayout fill RichBlocks and
 * Links in one pass, and then has PlaceLinks put the links on the screen. Draw and the mouse
 * handlers work from that result, so a change to anything the layout reads needs a new layout.
 * Runs are placed relative to the text area, links in screen coordinates.
 */
#include "engine/core/ZorInterfaces.h"
#include "engine/core/ZorLogEngine.h"
#include "engine/core/ZorParser.h"
#include "engine/graphics/Base.h"
#include "engine/graphics/ZorFont.h"
#include "engine/interface/ZorInterfaceClassesIndicators.h"
#include "engine/interface/ZorInterfaceUtils.h"
#include "platform/os/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace ZorInterfaceUtils;

namespace {

// The order must match Names in ApplyAlignmentTag, whose index is cast to this type; the label's
// Alignment is cast to it as well.
enum class TRichAlign : uint8_t { Left, Center, Right, Justify };

bool Contains(const std::u16string& S, std::u16string_view Part) {
    return S.find(Part) != std::u16string::npos;
}

bool StartsWith(const std::u16string& S, std::u16string_view Part) {
    return S.size() >= Part.size() && std::u16string_view(S).substr(0, Part.size()) == Part;
}

// The number of a tag: its text without Skip characters in front and Drop at the end.
int32_t TagNumber(const std::u16string& Tag, size_t Skip, size_t Drop) {
    // "BR 20/" with Skip 3 and Drop 1 reads "20". A tag shorter than both cuts gives an empty text
    // instead of a substr out of range.
    const std::u16string Digits =
        Tag.size() >= Skip + Drop ? Tag.substr(Skip, Tag.size() - Skip - Drop) : u"";
    return ZorStrToInt(WideToUtf8(Digits));
}

// Removes the top of a stack, never its first element.
template <class T> void Pop(std::vector<T>& Stack) {
    // An unmatched closing tag thus leaves the label's own value in force, and back() always has
    // an element to return.
    if (Stack.size() > 1)
        Stack.pop_back();
}

// Rounded to the nearest integer, halves to the even neighbour.
int64_t Nearest(double Value) {
    // Below 2 to the 53rd, so whole numbers up to the limit are exact in a double and the cast
    // stays in range.
    constexpr double Limit = 9.0e15;
    return static_cast<int64_t>(std::nearbyint(std::clamp(Value, -Limit, Limit)));
}

// One pass over a rich label's text that builds its runs and link labels.
class TRichLayout {
public:
    // Holds references to the label, its text and the font, so none of them may go away or change
    // before Run is done. Each stack starts with the label's own value, which text outside the
    // tags gets.
    TRichLayout(TZorRichLabel& ALabel, const TZorFont& AFont)
        : Label(ALabel), Font(AFont), S(ALabel.Text), Length(static_cast<int64_t>(ALabel.Text.size())),
          Avail(ALabel.AvailableWidth()), FontHeight(AFont.Height), BlankWidth(AFont.TextWidth(u" ")) {
        Colors.push_back(Label.Color);
        MouseOverColors.push_back(Label.MouseOverColor);
        DisabledColors.push_back(Label.DisabledColor);
        Fonts.push_back(Label.FontName);
        Aligns.push_back(static_cast<TRichAlign>(Label.Alignment));
    }

    // Pos counts characters from 1, and the loop goes one past the text so that the last word is
    // flushed there. At a blank, a tag or a wrap the finished word becomes a run first and only
    // then are the tags applied, so they affect the text after them: in "ab {$FF}cd" the run "ab"
    // keeps the old colour.
    void Run() {
        while (Pos < Length + 2) {
            if (WrapPending || (At(Pos) == u' ' && !InLink) || Pos == Length + 1 || IsTagStart(Pos)) {
                CollectTags();
                if (!Word.empty())
                    AppendRun();
                for (const std::u16string& Tag : Tags)
                    ApplyTag(Tag);
            }
            // Inside a link blanks are ordinary characters, so its text stays one word until it is
            // wider than the line.
            if (Pos <= Length && (At(Pos) != u' ' || InLink))
                TakeCharacter();
            ++Pos;
        }
    }

private:
    char16_t At(int64_t P) const { return P >= 1 && P <= Length ? S[static_cast<size_t>(P - 1)] : 0; }
    bool IsTagStart(int64_t P) const { return At(P) == u'{' && At(P + 1) != u'{'; }
    size_t RunCount() const { return Label.RichBlocks.size(); }

    // Moves Pos over a stretch of blanks and tags, counting the blanks and keeping the tag texts
    // in order without their braces. Blanks on both sides of a tag add up to one gap after the
    // word; blanks with no word before them are dropped.
    void CollectTags() {
        Tags.clear();
        Blanks = 0;
        while (At(Pos) == u' ' || IsTagStart(Pos)) {
            if (At(Pos) == u' ') {
                ++Blanks;
                ++Pos;
                continue;
            }
            // A "{" that is never closed takes the rest of the text as its tag.
            const size_t Close = S.find(u'}', static_cast<size_t>(Pos));
            const size_t End = Close == std::u16string::npos ? S.size() : Close;
            Tags.push_back(S.substr(static_cast<size_t>(Pos), End - static_cast<size_t>(Pos)));
            // End counts from 0 and Pos from 1, so adding 2 lands after the closing brace. The
            // limit keeps an unclosed tag from skipping the flush position.
            Pos = std::min(static_cast<int64_t>(End) + 2, Length + 1);
        }
    }

    void TakeCharacter() {
        const char16_t Ch = At(Pos);
        const int64_t W = Font.TextWidth(std::u16string(1, Ch));
        // A word alone wider than the line is cut here; a word always takes at least one
        // character, so a line narrower than one character still moves on.
        if (WordWidth + W > Avail && !Word.empty()) {
            // Cancels the loop's own step, so this character is seen again on the next pass, once
            // WrapPending has flushed the word.
            --Pos;
            WrapPending = true;
            return;
        }
        Word += Ch;
        WordWidth += W;
        // A doubled brace stands for a single one, so the second is skipped.
        if ((Ch == u'{' || Ch == u'}') && At(Pos + 1) == Ch)
            ++Pos;
        WrapPending = false;
    }

    // Closes the word as a run at X, Y with the top of each stack. With Avail 100, X 80 and a word
    // 30 wide, 110 does not fit, so the old line is aligned and the word starts the next one. A
    // word at X = 0 is not moved down, however wide it is.
    void AppendRun() {
        if (X > 0 && X + WordWidth > Avail) {
            Y += FontHeight;
            X = 0;
            // Must come before the new run is added, as it aligns everything from LineStart to the
            // end of RichBlocks.
            AlignLine();
            LineStart = RunCount();
        }
        TRichRun Run;
        Run.Left = Wrap(X);
        Run.Top = Wrap(Y);
        // A link's text is drawn by its own label, so the run only keeps the place.
        if (!InLink)
            Run.Text = Word;
        Run.Color = Colors.back();
        Run.MouseOverColor = MouseOverColors.back();
        Run.DisabledColor = DisabledColors.back();
        Run.FontName = Fonts.back();
        Run.Width = Wrap(WordWidth);
        Run.Blanks = Blanks;
        Run.Spacing = Wrap(int64_t{Blanks} * BlankWidth);
        // Every piece of a link keeps its link.
        Run.Link = InLink && !Label.Links.empty() ? static_cast<int32_t>(Label.Links.size() - 1) : -1;
        X += int64_t{Run.Spacing} + WordWidth;
        Label.RichBlocks.push_back(std::move(Run));
        Word.clear();
        WordWidth = 0;
        Blanks = 0;
    }

    void ApplyTag(const std::u16string& Tag) {
        // The tags found anywhere in the text all hold a "$" or a blank: a tag without
        // them is looked into no further for those.
        const bool HasDollar = Contains(Tag, u"$");
        const bool HasBlank = Contains(Tag, u" ");
        if (HasDollar)
            ApplyColorTag(Tag);
        if (StartsWith(Tag, u"F"))
            Fonts.push_back(FontOfTag(Tag));
        if (StartsWith(Tag, u"/F"))
            Pop(Fonts);
        if (Tag == u"Table") {
            AlignLine();
            Y += FontHeight;
            X = 0;
            LineStart = RunCount();
            InTable = true;
        }
        // The script is taken from after the 11 characters of "Link Action" and one more.
        if (HasBlank && Contains(Tag, u"Link Action"))
            BeginLink(Tag.size() > 12 ? Tag.substr(12) : std::u16string());
        if (Tag == u"/Link")
            InLink = false;
        if (Tag == u"BR/")
            LineBreak(FontHeight);
        if (HasBlank)
            ApplySpacingTag(Tag);
        ApplyAlignmentTag(Tag);
        if (HasBlank)
            ApplyCellTag(Tag);
        if (Tag == u"/Table") {
            AlignTableCell();
            X = 0;
            Y += FontHeight;
            LineStart = RunCount();
            TableAlign = TRichAlign::Left;
            TableColumn = 0;
            InTable = false;
        }
    }

    // A plain colour sets the normal and the mouse-over colour together, so the text looks the
    // same under the mouse until an "MO$" tag gives another; its closing tag therefore pops both.
    // In each case the "$" stays in the text handed to ZorStrToInt.
    void ApplyColorTag(const std::u16string& Tag) {
        if (StartsWith(Tag, u"$")) {
            const int32_t N = ZorStrToInt(WideToUtf8(Tag));
            Colors.push_back(N);
            MouseOverColors.push_back(N);
        }
        if (StartsWith(Tag, u"/$")) {
            Pop(Colors);
            Pop(MouseOverColors);
        }
        if (Contains(Tag, u"MO$") && !Contains(Tag, u"/MO$"))
            MouseOverColors.push_back(TagNumber(Tag, 2, 0));
        if (Contains(Tag, u"/MO$"))
            Pop(MouseOverColors);
        if (Contains(Tag, u"D$") && !Contains(Tag, u"/D$"))
            DisabledColors.push_back(TagNumber(Tag, 1, 0));
        if (Contains(Tag, u"/D$"))
            Pop(DisabledColors);
    }

    void ApplySpacingTag(const std::u16string& Tag) {
        if (Contains(Tag, u"BR "))
            LineBreak(TagNumber(Tag, 3, 1));
        if (Contains(Tag, u"HR ")) {
            const int32_t N = TagNumber(Tag, 3, 1);
            // The gap is stored in the run as well, because ChainFrom rebuilds the places from
            // Spacing when the line is aligned.
            if (!Label.RichBlocks.empty())
                Label.RichBlocks.back().Spacing = Wrap(int64_t{Label.RichBlocks.back().Spacing} + N);
            X += N;
        }
    }

    void ApplyCellTag(const std::u16string& Tag) {
        if (Contains(Tag, u"TLeft "))
            BeginCell(TagNumber(Tag, 6, 1), TRichAlign::Left);
        if (Contains(Tag, u"TCenter "))
            BeginCell(TagNumber(Tag, 8, 1), TRichAlign::Center);
        if (Contains(Tag, u"TRight "))
            BeginCell(TagNumber(Tag, 7, 1), TRichAlign::Right);
    }
    // The name from the tag's sixth character up to the next blank; empty without one.
    static std::string FontOfTag(const std::u16string& Tag) {
        if (Tag.size() <= 5)
            return {};
        // "Font Main /" gives "Main"; "Font Main" has no blank after the name and gives an empty
        // one.
        const size_t Blank = Tag.find(u' ', 5);
        return Blank == std::u16string::npos ? std::string() : WideToCodePage(Tag.substr(5, Blank - 5));
    }

    void ApplyAlignmentTag(const std::u16string& Tag) {
        static constexpr std::u16string_view Names[] = {u"Left", u"Center", u"Right", u"Justify"};
        for (size_t I = 0; I < 4; ++I) {
            if (Tag == Names[I])
                Aligns.push_back(static_cast<TRichAlign>(I));
            // The closing tag ends the line, which has to be aligned while its alignment is still
            // on top of the stack; only then is that popped.
            if (Tag.size() == Names[I].size() + 1 && Tag[0] == u'/' && Tag.substr(1) == Names[I]) {
                // A justified paragraph leaves its last line as it was laid out.
                if (I != 3)
                    AlignLine();
                LineStart = RunCount();
                Pop(Aligns);
                Y += FontHeight;
                X = 0;
            }
        }
    }

    // Creates the label that shows the link and carries its script. Font and colours are set here,
    // width and position later in PlaceLinks, once the run is known; LinkPlaced grows along with
    // Links to tell the two states apart.
    void BeginLink(const std::u16string& Script) {
        InLink = true;
        auto Link = std::make_unique<TZorLabel>();
        Link->SetEngine(Label.GetEngine());
        Link->OnMouseDown = WideToCodePage(Script);
        Link->SetFontName(Fonts.back());
        Link->Height = Wrap(FontHeight);
        Link->Alpha = Label.Alpha;
        Link->Color = Label.LinkColor;
        Link->MouseOverColor = Label.LinkMouseOverColor;
        // The link's text runs up to the next "{".
        const auto From = static_cast<size_t>(std::min(Pos - 1, Length));
        const size_t Brace = S.find(u'{', From);
        Link->SetCaption(
            WideToUtf8(S.substr(From, Brace == std::u16string::npos ? std::u16string::npos : Brace - From)));
        Label.Links.push_back(std::move(Link));
        Label.LinkPlaced.push_back(false);
    }

    void LineBreak(int64_t Height) {
        if (InTable)
            AlignTableCell();
        else
            AlignLine();
        Y += Height;
        X = 0;
        LineStart = RunCount();
    }

    // Finishes the previous cell with its own column and alignment before the new ones are stored.
    // Y stays, so cells share a row until a break.
    void BeginCell(int32_t Column, TRichAlign Align) {
        AlignTableCell();
        TableColumn = Column;
        X = 0;
        LineStart = RunCount();
        TableAlign = Align;
    }

    // The width of the runs from LineStart: each with its spacing, the last without.
    int64_t LineWidth() const {
        const TRichRuns& Runs = Label.RichBlocks;
        int64_t W = 0;
        for (size_t I = LineStart; I + 1 < Runs.size(); ++I)
            W += int64_t{Runs[I].Width} + Runs[I].Spacing;
        // Needs at least one run from LineStart on; both callers check that first.
        return W + Runs.back().Width;
    }

    // Each run from the second on follows the one before it with its spacing.
    void ChainFrom(size_t First) {
        TRichRuns& Runs = Label.RichBlocks;
        for (size_t I = First + 1; I < Runs.size(); ++I)
            Runs[I].Left = Wrap(int64_t{Runs[I - 1].Left} + Runs[I - 1].Width + Runs[I - 1].Spacing);
    }

    void AlignLine() {
        TRichRuns& Runs = Label.RichBlocks;
        if (LineStart >= Runs.size())
            return;
        const int64_t W = LineWidth();
        switch (Aligns.back()) {
        case TRichAlign::Left:
            return;
        case TRichAlign::Center:
            Runs[LineStart].Left = Wrap((Avail - W) / 2);
            ChainFrom(LineStart);
            return;
        case TRichAlign::Right:
            Runs[LineStart].Left = Wrap(Avail - W);
            ChainFrom(LineStart);
            return;
        case TRichAlign::Justify:
            Justify(W);
            return;
        }
    }

    // Spreads the spare width over the blanks: Per to every run followed by blanks, and
    // the rest one pixel at a time at even steps through the blanks.
    void Justify(int64_t W) {
        TRichRuns& Runs = Label.RichBlocks;
        int64_t Total = 0;
        for (size_t I = LineStart; I + 1 < Runs.size(); ++I)
            Total += Runs[I].Blanks;
        // With three single blanks and 8 pixels to spare, Per is 2 and Rest is 2, so Step is 1.5.
        // G takes the values 1.5 and 3, which round to blanks 2 and 3; these get the extra pixels,
        // and the gaps grow by 2, 3 and 3.
        const int64_t Spare = Avail - W;
        const int64_t Per = Total > 0 ? Spare / Total : 0;
        const int64_t Rest = Spare - Total * Per;
        // A Step of 0 leaves G at 0, which Counter, starting at 1, never meets.
        const double Step = Rest > 0 ? static_cast<double>(Total) / static_cast<double>(Rest) : 0.0;
        double G = Step;
        int64_t Counter = 0;
        for (size_t I = LineStart; I + 1 < Runs.size(); ++I) {
            int64_t Extra = 0;
            int64_t P = 0;
            for (int32_t B = 0; B < Runs[I].Blanks; ++B) {
                ++Counter;
                if (Counter == Nearest(G)) {
                    ++Extra;
                    if (Rest > 0)
                        G += Step;
                }
                if (Total > 0)
                    P = Per;
            }
            Runs[I + 1].Left = Wrap(int64_t{Runs[I].Left} + Runs[I].Width + Runs[I].Spacing + P + Extra);
        }
    }

    // The column is the cell's centre or right edge, or is added to the first run's offset for a
    // left cell. With column 200 and a width of 60, Center starts at 170 and Right at 140.
    void AlignTableCell() {
        TRichRuns& Runs = Label.RichBlocks;
        if (LineStart >= Runs.size())
            return;
        const int64_t W = LineWidth();
        TRichRun& First = Runs[LineStart];
        switch (TableAlign) {
        case TRichAlign::Center:
            First.Left = Wrap(TableColumn - W / 2);
            break;
        case TRichAlign::Right:
            First.Left = Wrap(TableColumn - W);
            break;
        default:
            First.Left = Wrap(int64_t{First.Left} + TableColumn);
            break;
        }
        ChainFrom(LineStart);
    }

    TZorRichLabel& Label;
    const TZorFont& Font;
    const std::u16string& S;
    const int64_t Length;
    const int64_t Avail;
    const int64_t FontHeight;
    const int64_t BlankWidth;

    int64_t Pos = 1;
    int64_t X = 0;
    int64_t Y = 0;
    // Index in RichBlocks of the first run of the open line or cell; the aligning methods touch no
    // run before it.
    size_t LineStart = 0;
    std::u16string Word;
    int64_t WordWidth = 0;
    int32_t Blanks = 0;
    bool WrapPending = false;
    bool InLink = false;
    bool InTable = false;
    TRichAlign TableAlign = TRichAlign::Left;
    int64_t TableColumn = 0;
    std::vector<int32_t> Colors, MouseOverColors, DisabledColors;
    std::vector<std::string> Fonts;
    std::vector<TRichAlign> Aligns;
    std::vector<std::u16string> Tags;
};

} // namespace

// ---- TZorRichLabel ----

void TZorRichLabel::DeclareProperties(TPropertyTable& Table) {
    using T = TZorRichLabel;
    Table.Inherit<TZorLabel>();
    Table.Add("LinkColor", &T::LinkColor);
    Table.Add("LinkMouseOverColor", &T::LinkMouseOverColor, &T::SetLinkMouseOverColor);
}

TZorRichLabel::~TZorRichLabel() {
    FreeLinks();
}

void TZorRichLabel::FreeLinks() {
    // The link labels were never in the engine's list: nothing there is to forget them.
    for (const std::unique_ptr<TZorLabel>& Link : Links)
        Link->SetEngine(nullptr);
    Links.clear();
    LinkPlaced.clear();
}

// Null for a link that no run stands for, such as one without text, or one made by a layout that
// broke off before PlaceLinks.
TZorLabel* TZorRichLabel::PlacedLink(size_t Index) const {
    return Index < Links.size() && Index < LinkPlaced.size() && LinkPlaced[Index] ? Links[Index].get()
                                                                                  : nullptr;
}

int32_t TZorRichLabel::AvailableWidth() const {
    return Wrap(int64_t{Width} - TextShiftLeft);
}

void TZorRichLabel::Assign(const TZorObject& Source) {
    TZorLabel::Assign(Source);
    if (const auto* From = dynamic_cast<const TZorRichLabel*>(&Source)) {
        LinkColor = From->LinkColor;
        LinkMouseOverColor = From->LinkMouseOverColor;
    }
    // Comes last, because laying out the text reads the link colours copied above. A plain label
    // as the source hands over its text too.
    if (const auto* From = dynamic_cast<const TZorLabel*>(&Source))
        SetCaption(WideToUtf8(From->Text));
}

// Lets a layout error reach the caller, while the setters below go through LayoutText, which logs
// it.
void TZorRichLabel::SetCaption(const std::string& Value) {
    Text = Utf8ToWide(LineBreaksToSpaces(Value));
    LayoutRuns();
}

void TZorRichLabel::SetAlpha(uint8_t Value) {
    Alpha = Value;
    LayoutText();
}

void TZorRichLabel::SetLinkMouseOverColor(int32_t Value) {
    LinkMouseOverColor = Value;
    LayoutText();
}

void TZorRichLabel::LayoutText() {
    // A tag that does not read was reported when the caption was written; a later layout
    // keeps what it laid out before the tag and goes on.
    try {
        LayoutRuns();
    } catch (const std::exception& Failure) {
        ReportLayoutFailure(Failure);
    }
}

void TZorRichLabel::ReportLayoutFailure(const std::exception& Failure) const {
    if (LogEngine)
        LogEngine->AddError("Exception error in [TZorRichLabel.LayoutText] " + Name() + ": " +
                            Failure.what());
}

void TZorRichLabel::LayoutRuns() {
    if (Text.empty() || !Font || Width == 0 || Height == 0)
        return;
    // Runs refer to links by index, so both lists are rebuilt together.
    FreeLinks();
    RichBlocks.clear();
    TRichLayout(*this, *Font).Run();
    PlaceLinks();
}

void TZorRichLabel::PlaceLinks() {
    // Each link label lies over the first run of its text, at its screen position.
    for (const TRichRun& Run : RichBlocks) {
        if (Run.Link < 0)
            continue;
        const auto Index = static_cast<size_t>(Run.Link);
        if (Index >= Links.size() || LinkPlaced[Index])
            continue;
        LinkPlaced[Index] = true;
        TZorLabel& Link = *Links[Index];
        Link.Width = Run.Width;
        Link.Alpha = Alpha;
        Link.LayoutText();
        Link.RecalcTextPos();
        Link.Left = Wrap(int64_t{AbsX} + TextShiftLeft + Run.Left);
        Link.Top = Wrap(int64_t{AbsY} + TextShiftTop + Run.Top);
        Link.CalcAbsolutePos();
    }
}

int32_t TZorRichLabel::LayoutOffset() const {
    if (RichBlocks.empty() || !Font)
        return 0;
    // The last run's top plus the font height is taken as the height of the text. In a label 100
    // high, text of 40 moves down by 30 for the centre and by 60 for the bottom.
    const int64_t T = int64_t{RichBlocks.back().Top} + Font->Height;
    switch (Layout) {
    case TTextLayout::tlCenter:
        return Wrap(std::abs(int64_t{Height} / 2 - T / 2));
    case TTextLayout::tlBottom:
        return Wrap(std::abs(int64_t{Height} - T));
    default:
        return 0;
    }
}

void TZorRichLabel::Draw(const std::string& Dest) {
    TZorInterfaceObject::Draw(Dest);
    if (Font) {
        const int64_t X0 = int64_t{AbsX} + TextShiftLeft;
        const int64_t Y0 = int64_t{AbsY} + TextShiftTop + LayoutOffset();
        // All shadows are drawn before the text, so a shadow cannot cover a neighbouring run.
        if (Shadow)
            for (const TRichRun& Run : RichBlocks)
                if (!Run.Text.empty())
                    Font->DrawText(Wrap(X0 + Run.Left + ShadowShiftX), Wrap(Y0 + Run.Top + ShadowShiftY),
                                   ShadowColor, ShadowAlpha, Run.Text, Dest, 0, 255, 0);
        for (const TRichRun& Run : RichBlocks) {
            if (Run.Text.empty())
                continue;
            const int32_t TextColor = !Enabled    ? Run.DisabledColor
                                      : MouseOver ? Run.MouseOverColor
                                                  : Run.Color;
            Font->DrawText(Wrap(X0 + Run.Left), Wrap(Y0 + Run.Top), TextColor, Alpha, Run.Text, Dest, 0, 255,
                           0);
        }
    }
    // The links land on the current target surface.
    for (size_t I = 0; I < Links.size(); ++I)
        if (TZorLabel* Link = PlacedLink(I))
            Link->Draw("");
}

void TZorRichLabel::MouseDown(TSender Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    TZorLabel::MouseDown(Sender, Button, Shift, X, Y);
    for (size_t I = 0; I < Links.size(); ++I)
        if (TZorLabel* Link = PlacedLink(I))
            Link->MouseDown(Sender, Button, Shift, X, Y);
}

void TZorRichLabel::MouseMove(TSender Sender, TShiftState Shift, int32_t X, int32_t Y) {
    TZorLabel::MouseMove(Sender, Shift, X, Y);
    for (size_t I = 0; I < Links.size(); ++I)
        if (TZorLabel* Link = PlacedLink(I))
            Link->MouseMove(Sender, Shift, X, Y);
}
