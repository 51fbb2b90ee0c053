#include "IndicatorTestSupport.h"

#include <gtest/gtest.h>

// The font "Mono": "A" to "D" and "1" to "3" are 10 pixels wide, "W" 20, "," 4, the blank
// and every other character 5; lines are 12 high.

namespace {

using TProps = std::initializer_list<std::pair<const char*, std::string>>;

// A rich label "W_R" at the window's origin, 200 x 100, in "Mono", with these properties.
struct TRichRig : TIndicatorRig {
    explicit TRichRig(TProps Props = {}) {
        std::string Text =
            Child("TZorRichLabel", "W_R", {{"Width", "200"}, {"Height", "100"}, {"FontName", "Mono"}});
        std::string Extra;
        for (const auto& [Name, Value] : Props)
            Extra += "<p n=\"" + std::string(Name) + "\">" + Value + "</p>";
        Text.insert(Text.size() - 6, Extra);
        LoadWindow(Text);
    }
    TZorRichLabel& R() { return Get<TZorRichLabel>("W_R"); }
    // Each run as text@Left,Top; a link's run as #index@Left,Top.
    std::string Runs() {
        std::string Text;
        for (const TRichRun& Run : R().RichBlocks)
            Text += "[" + (Run.Link >= 0 ? "#" + std::to_string(Run.Link) : WideToCodePage(Run.Text)) + "@" +
                    std::to_string(Run.Left) + "," + std::to_string(Run.Top) + "]";
        return Text;
    }
};

TEST(RichLabelLayout, LaysWordsOutAsRuns) {
    struct TCase {
        const char* Caption;
        const char* Width;
        const char* Runs;
    };
    const TCase Cases[] = {
        {"a {{b}} c", "200", "[a@0,0][{b}@10,0][c@30,0]"}, // doubled braces are text
        {"   AB", "200", "[AB@0,0]"},                      // leading blanks are dropped
        {"AB CD", "30", "[AB@0,0][CD@0,12]"},              // the word that does not fit moves down
        {"ABCD", "25", "[AB@0,0][CD@0,12]"},               // a word wider than the line is cut
        {"ABC", "5", "[A@0,0][B@0,12][C@0,24]"},           // a line narrower than one character
        {"{HR 20/}AB", "200", "[AB@20,0]"},                // a gap before the first word
        {"AB{HR 7/}CD", "200", "[AB@0,0][CD@27,0]"},
        {"AB{BR/}CD{BR 30/}A", "200", "[AB@0,0][CD@0,12][A@0,42]"},
        {"{Center}AB{/Center}CD", "100", "[AB@40,0][CD@0,12]"},
        {"{Right}AB CD{/Right}", "30", "[AB@10,0][CD@10,12]"}, // aligned when the next word moves down
        {"{Justify}A B C DD{/Justify}", "51", "[A@0,0][B@20,0][C@41,0][DD@0,12]"},
        {"{Justify}A B C DD{/Justify}", "50", "[A@0,0][B@20,0][C@40,0][DD@0,12]"},
        {"{Table}{TLeft 10/}AB{TRight 300/}CD{BR/}{TLeft 10/}A{TRight 300/}CCC{BR/}{/Table}B", "400",
         "[AB@10,12][CD@280,12][A@10,24][CCC@270,24][B@0,48]"},
        {"{Table}{TCenter 100/}AB{/Table}", "400", "[AB@90,12]"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Caption) + " in " + Case.Width);
        TRichRig Rig({{"Width", Case.Width}});
        Rig.R().SetCaption(Case.Caption);
        EXPECT_EQ(Rig.Runs(), Case.Runs);
    }
}

TEST(RichLabelLayout, ColourAndFontTagsActOnTheRunsThatFollow) {
    struct TCase {
        const char* Caption;
        std::vector<std::string> Colours; // text:colour/mouse-over/disabled/font per run
    };
    const TCase Cases[] = {
        {"{$0000FF}AB{/$} CD", {"AB:255/255/9/Mono", "CD:7/8/9/Mono"}},
        {"{MO$10}A{/MO$}{D$20}B{/D$}C", {"A:7/16/9/Mono", "B:7/8/32/Mono", "C:7/8/9/Mono"}},
        {"{Font=Big }A{/F}B", {"A:7/8/9/Big", "B:7/8/9/Mono"}},
        // More closers than openers never remove the label's own settings.
        {"{$FF}A{/$}{/$}{/$}{/MO$}{/D$}{/F}{/F}B", {"A:255/255/9/Mono", "B:7/8/9/Mono"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        TRichRig Rig({{"Color", "7"}, {"MouseOverColor", "8"}, {"DisabledColor", "9"}});
        Rig.R().SetCaption(Case.Caption);
        std::vector<std::string> Colours;
        for (const TRichRun& Run : Rig.R().RichBlocks)
            Colours.push_back(WideToCodePage(Run.Text) + ":" + std::to_string(Run.Color) + "/" +
                              std::to_string(Run.MouseOverColor) + "/" + std::to_string(Run.DisabledColor) +
                              "/" + Run.FontName);
        EXPECT_EQ(Colours, Case.Colours);
    }
}

TEST(RichLabelLayout, UnbalancedTagsNeitherCrashNorCorrupt) {
    struct TCase {
        const char* Caption;
        const char* Align;
        const char* Runs;
    };
    const TCase Cases[] = {
        {"AB {$FF", "taLeft", "[AB@0,0]"},
        {"AB {", "taLeft", "[AB@0,0]"},
        {"AB{/Link} CD", "taLeft", "[AB@0,0][CD@25,0]"},
        {"{/Right}{/Right}AB{BR/}", "taRight", "[AB@180,24]"},
        {"{/Table}{TRight 50/}AB{BR/}CD", "taLeft", "[AB@0,12][CD@0,24]"}, // no cell outside a table
        {"}}AB}", "taLeft", "[}AB}@0,0]"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        TRichRig Rig({{"Alignment", Case.Align}});
        Rig.R().SetCaption(Case.Caption);
        EXPECT_EQ(Rig.Runs(), Case.Runs);
    }
}

TEST(RichLabelLayout, ATagNumberThatDoesNotReadFailsTheCaptionAndKeepsWhatWasLaidOut) {
    TRichRig Rig;
    EXPECT_THROW(Rig.R().SetCaption("AB {$GG} CD"), std::exception);
    EXPECT_EQ(Rig.Runs(), "[AB@0,0]");
    // Later layouts go on without failing.
    EXPECT_NO_THROW(Rig.Engine.RefreshForms());
    EXPECT_NO_THROW(Rig.Engine.SetObjectProperty("W_R", "Width", "150"));
    EXPECT_EQ(Rig.Runs(), "[AB@0,0]");
    // By name, the failure reaches whoever set it.
    EXPECT_THROW(Rig.Engine.SetObjectProperty("W_R", "Caption", "{BR x/}"), std::exception);
}

TEST(RichLabelLayout, KeepsTheOldLayoutWithoutTextFontOrSize) {
    struct TCase {
        const char* Label;
        std::function<void(TZorRichLabel&)> Act;
    };
    const TCase Cases[] = {
        {"empty caption", [](TZorRichLabel& R) { R.SetCaption(""); }},
        {"no font",
         [](TZorRichLabel& R) {
             R.Font = nullptr;
             R.SetCaption("CD");
         }},
        {"no width",
         [](TZorRichLabel& R) {
             R.Width = 0;
             R.SetCaption("CD");
         }},
        {"no height",
         [](TZorRichLabel& R) {
             R.Height = 0;
             R.SetCaption("CD");
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TRichRig Rig;
        Rig.R().SetCaption("AB");
        Case.Act(Rig.R());
        EXPECT_EQ(Rig.Runs(), "[AB@0,0]");
    }
}

// ---- links ----

TEST(RichLabelLinks, ALinkIsOneRunWithALabelOfItsOwnThatRunsItsScript) {
    TRichRig Rig({{"Left", "10"}, {"Top", "20"}, {"TextShiftLeft", "3"}, {"LinkColor", "5"}});
    Rig.Engine.SetObjectProperty("W_R", "LinkMouseOverColor", "6");
    Rig.R().SetCaption("AB {Link Action ExecMethod Method=\"L\";}AB CD{/Link} CD");
    EXPECT_EQ(Rig.Runs(), "[AB@0,0][#0@25,0][CD@75,0]");
    ASSERT_EQ(Rig.R().Links.size(), 1u);
    TZorLabel& Link = *Rig.R().Links[0];
    EXPECT_EQ(Link.GetCaption(), "AB CD");
    EXPECT_EQ(Link.OnMouseDown, "ExecMethod Method=\"L\";");
    EXPECT_EQ(Link.Color, 5);
    EXPECT_EQ(Link.MouseOverColor, 6);
    EXPECT_EQ(Link.AbsX, 10 + 3 + 25);
    EXPECT_EQ(Link.AbsY, 20);
    EXPECT_EQ(Link.Width, 45);
    EXPECT_EQ(Link.Height, 12);

    std::vector<std::string> Called;
    Rig.Game.Table.Add("L", [&] { Called.push_back("L"); });
    Rig.Engine.MouseDown(nullptr, TMouseButton::Left, TShiftState{TShiftFlag::Left}, 20, 25);
    EXPECT_TRUE(Called.empty());
    Rig.Engine.MouseDown(nullptr, TMouseButton::Left, TShiftState{TShiftFlag::Left}, 40, 25);
    EXPECT_EQ(Called, (std::vector<std::string>{"L"}));

    // The link draws itself in its colour; the run under it draws nothing.
    const std::vector<std::string> Glyphs = Rig.DrawnBy(Rig.R(), "Glyph");
    const auto Has = [&Glyphs](const char* Glyph) {
        return std::find(Glyphs.begin(), Glyphs.end(), Glyph) != Glyphs.end();
    };
    EXPECT_TRUE(Has("Glyph(MonoPic,10,13,20,0,255,255)"));  // the first run's "A"
    EXPECT_TRUE(Has("Glyph(MonoPic,10,38,20,5,255,255)"));  // the link's "A"
    EXPECT_FALSE(Has("Glyph(MonoPic,10,38,20,0,255,255)")); // nothing of the link's run
}

TEST(RichLabelLinks, EveryPieceOfALinkKeepsItsLinkAndUnplacedLinksStayInert) {
    struct TCase {
        const char* Caption;
        const char* Runs;
        std::vector<bool> Placed;
    };
    const TCase Cases[] = {
        // Wider than the line: both pieces belong to the link, which lies over the first.
        {"{Link Action S}AB CD ABCD{/Link}", "[#0@0,0][#0@0,12]", {true}},
        {"{Link Action S}AB", "[#0@0,0]", {true}},         // never closed
        {"{Link Action S}{/Link}AB", "[AB@0,0]", {false}}, // no text
        {"{Link Action S}A{/Link} {Link Action T}B{/Link}", "[#0@0,0][#1@15,0]", {true, true}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        TRichRig Rig({{"Width", "50"}});
        Rig.R().SetCaption(Case.Caption);
        EXPECT_EQ(Rig.Runs(), Case.Runs);
        EXPECT_EQ(Rig.R().LinkPlaced, Case.Placed);
        // A press anywhere on the label reaches only placed links.
        Rig.R().MouseDown(nullptr, TMouseButton::Left, TShiftState{TShiftFlag::Left}, 1, 1);
        const size_t Placed = static_cast<size_t>(std::count(Case.Placed.begin(), Case.Placed.end(), true));
        const std::string Queued = Rig.Queued();
        EXPECT_EQ(Queued.empty(), Placed == 0) << Queued;
    }
}

TEST(RichLabelLinks, AlphaAndHoverColourLayTheLinksOutAgain) {
    TRichRig Rig;
    Rig.R().SetCaption("{Link Action S}AB{/Link}");
    Rig.Engine.SetObjectProperty("W_R", "Alpha", "100");
    ASSERT_EQ(Rig.R().Links.size(), 1u);
    EXPECT_EQ(Rig.R().Links[0]->Alpha, 100);
    Rig.Engine.SetObjectProperty("W_R", "LinkColor", "4");
    EXPECT_EQ(Rig.R().Links[0]->Color, 0); // only at the next layout
    Rig.Engine.SetObjectProperty("W_R", "LinkMouseOverColor", "3");
    EXPECT_EQ(Rig.R().Links[0]->Color, 4);
    EXPECT_EQ(Rig.R().Links[0]->MouseOverColor, 3);

    TZorRichLabel Copy;
    Copy.Assign(Rig.R());
    EXPECT_EQ(Copy.LinkColor, 4);
    EXPECT_EQ(Copy.LinkMouseOverColor, 3);
    EXPECT_EQ(Copy.Text, u"{Link Action S}AB{/Link}");
}

// ---- drawing ----

TEST(RichLabelDrawing, PlacesTheTextByLayoutAndColoursItByState) {
    struct TCase {
        const char* Label;
        TProps Props;
        std::vector<std::string> Glyphs;
    };
    const TCase Cases[] = {
        {"top", {}, {"Glyph(MonoPic,10,2,1,7,255,255)"}},
        {"bottom: 100 - 12 lower", {{"Layout", "tlBottom"}}, {"Glyph(MonoPic,10,2,89,7,255,255)"}},
        {"centre: 50 - 6 lower", {{"Layout", "tlCenter"}}, {"Glyph(MonoPic,10,2,45,7,255,255)"}},
        {"disabled", {{"Enabled", "False"}}, {"Glyph(MonoPic,10,2,1,9,255,255)"}},
        {"shadow first",
         {{"Shadow", "True"}, {"ShadowColor", "4"}, {"ShadowAlpha", "50"}, {"Alpha", "60"}},
         {"Glyph(MonoPic,10,3,2,4,255,50)", "Glyph(MonoPic,10,2,1,7,255,60)"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TRichRig Rig(Case.Props);
        Rig.R().TextShiftLeft = 2;
        Rig.R().TextShiftTop = 1;
        Rig.R().Color = 7;
        Rig.R().DisabledColor = 9;
        Rig.R().SetCaption("A");
        EXPECT_EQ(Rig.DrawnBy(Rig.R(), "Glyph"), Case.Glyphs);
    }
    TRichRig Rig;
    Rig.R().MouseOverColor = 8;
    Rig.R().SetCaption("A");
    Rig.R().MouseMove(nullptr, TShiftState{}, 1, 1);
    EXPECT_EQ(Rig.DrawnBy(Rig.R(), "Glyph"), (std::vector<std::string>{"Glyph(MonoPic,10,0,0,8,255,255)"}));
}

} // namespace
