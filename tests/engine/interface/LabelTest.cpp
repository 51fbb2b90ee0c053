/*
 * Checks a label's line wrapping, captions, drawing and pointer scripts against the calls and
 * scripts it produces. TLabelRig loads a window with one label, and tests read its lines, draw it
 * into the recording graphic or hand it pointer events. Table cases get a fresh rig, while the
 * pointer steps run in sequence on one label and build on the state left by earlier steps. Tests
 * that need several labels use the plain TInterfaceRig.
 */
#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One label "W_L" in a window at (0, 0), with the font "Mono" (10 pixels a character,
// blank 5, comma 4, W 20) and the given properties.
struct TLabelRig : TInterfaceRig {
    // A label given no size is 200 by 30, which the expected numbers rely on: in the pointer test
    // y 29 is inside and y 30 outside, and a right-aligned picture 180 wide starts at x 20.
    explicit TLabelRig(std::initializer_list<std::pair<const char*, std::string>> Props) {
        std::string Label = "<o c=\"TZorLabel\">\r\n<p n=\"Name\">W_L</p><p n=\"ParentName\">W</p>"
                            "<p n=\"FontName\">Mono</p><p n=\"Visible\">True</p>\r\n";
        for (const auto& [Name, Value] : Props)
            Label += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
        LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"Width", "400"}, {"Height", "300"}}) +
                 Label + "</o>\r\n");
        Engine.RefreshForms();
    }
    TZorLabel& L() { return Get<TZorLabel>("W_L"); }
    std::string Lines() {
        std::string Text;
        for (const TTextBlock& Block : L().Blocks)
            Text += "[" + WideToCodePage(Block.Text) + "]";
        return Text;
    }
    // The glyph calls of one drawing of the label.
    std::vector<std::string> Drawn() {
        // Drops the calls recorded by loading or by an earlier drawing, so the result covers this
        // drawing alone.
        Graphic->Take();
        L().Draw("");
        std::vector<std::string> Glyphs;
        // Starting rfind at 0 makes it a prefix test. Take returns its list by value, so the
        // strings may be moved out.
        for (std::string& Call : Graphic->Take())
            if (Call.rfind("Glyph", 0) == 0)
                Glyphs.push_back(std::move(Call));
        return Glyphs;
    }
};

TEST(LabelLayout, WrapsWordsAndCutsLongWords) {
    struct TCase {
        const char* Caption;
        const char* Width;
        const char* Lines;
    };
    // In 30 pixels "AB C" would need 20 + 5 + 10 = 35, so the line breaks at the blank, which is
    // dropped. "ABCD" in 25 has no blank and is cut after two characters, while a line of exactly
    // 20 still fits in 20. Blanks at the caption's end go, and CR LF or a tab becomes one blank.
    const TCase Cases[] = {
        {"AB CD", "100", "[AB CD]"},         {"AB CD", "30", "[AB][CD]"},
        {"ABCD", "25", "[AB][CD]"},          {"AB   CD", "30", "[AB  ][CD]"}, // a line ends at its last blank
        {"AB CD   ", "100", "[AB CD]"},      {"   ", "100", ""},
        {"AB\r\nCD\tA", "200", "[AB CD A]"}, {"ABC", "20", "[AB][C]"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Caption) + " in " + Case.Width);
        TLabelRig Rig({{"Width", Case.Width}, {"Caption", Case.Caption}});
        EXPECT_EQ(Rig.Lines(), Case.Lines);
    }
}

TEST(LabelLayout, AlignmentLayoutAndSpacing) {
    struct TCase {
        const char* Label;
        std::initializer_list<std::pair<const char*, std::string>> Props;
        std::vector<std::string> Glyphs; // box left, x, y of each glyph
    };
    // Centred, "AB" starts at (100 - 20) / 2 = 40; right-aligned and shifted by 3, at 100 - 20 + 3
    // = 83. At the bottom y is 30 - 12 = 18. Two lines with spacing 2 take 26 pixels and start at
    // y 2 and 16. Letter space also counts after the last character: 100 - 2 * 12 = 76. The shadow
    // comes first, one pixel right and down, so the text covers it. At 45 degrees a glyph 10
    // pixels along rises by 10.
    const TCase Cases[] = {
        {"left top",
         {{"Caption", "AB"}},
         {"Glyph(MonoPic,10,0,0,0,255,255)", "Glyph(MonoPic,20,10,0,0,255,255)"}},
        {"center",
         {{"Caption", "AB"}, {"Alignment", "taCenter"}, {"Width", "100"}},
         {"Glyph(MonoPic,10,40,0,0,255,255)", "Glyph(MonoPic,20,50,0,0,255,255)"}},
        {"right bottom shifted",
         {{"Caption", "AB"},
          {"Alignment", "taRight"},
          {"Layout", "tlBottom"},
          {"Width", "100"},
          {"TextShiftLeft", "3"}},
         {"Glyph(MonoPic,10,83,18,0,255,255)", "Glyph(MonoPic,20,93,18,0,255,255)"}},
        {"center layout, two lines",
         {{"Caption", "AB CD"}, {"Width", "30"}, {"Layout", "tlCenter"}, {"LineSpace", "2"}},
         {"Glyph(MonoPic,10,0,2,0,255,255)", "Glyph(MonoPic,20,10,2,0,255,255)",
          "Glyph(MonoPic,30,0,16,0,255,255)", "Glyph(MonoPic,40,10,16,0,255,255)"}},
        {"letter space",
         {{"Caption", "AB"}, {"LetterSpace", "2"}, {"Alignment", "taRight"}, {"Width", "100"}},
         {"Glyph(MonoPic,10,76,0,0,255,255)", "Glyph(MonoPic,20,88,0,0,255,255)"}},
        {"colour and shadow",
         {{"Caption", "A"},
          {"Color", "7"},
          {"ColorPower", "100"},
          {"Shadow", "True"},
          {"ShadowColor", "9"},
          {"ShadowAlpha", "50"}},
         {"Glyph(MonoPic,10,1,1,9,255,50)", "Glyph(MonoPic,10,0,0,7,100,255)"}},
        {"slant up",
         {{"Caption", "AB"}, {"CharShiftAngle", "45"}},
         {"Glyph(MonoPic,10,0,0,0,255,255)", "Glyph(MonoPic,20,10,-10,0,255,255)"}},
        {"slant down",
         {{"Caption", "AB"}, {"CharShiftAngle", "-45"}},
         {"Glyph(MonoPic,10,0,0,0,255,255)", "Glyph(MonoPic,20,10,10,0,255,255)"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TLabelRig Rig(Case.Props);
        EXPECT_EQ(Rig.Drawn(), Case.Glyphs);
    }
}

TEST(LabelLayout, JustifiedLinesSpreadTheSpareWidthOverTheBlanks) {
    // Lines "A B C" (40 wide) and "D": the first spreads to 50 or 51 pixels, the last is
    // drawn flush left with its shadow.
    struct TCase {
        const char* Width;
        std::vector<int> X; // of A, B and C
    };
    // At 50 the spare 10 pixels add 5 to each of the two blanks, so B stands at 10 + 5 + 5 = 20
    // and C at 40. At 51 the odd pixel goes to the second blank and moves C to 41. Adding " D"
    // would need 55, so it wraps at these widths.
    const TCase Cases[] = {{"50", {0, 20, 40}}, {"51", {0, 20, 41}}, {"40", {0, 15, 30}}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Width);
        TLabelRig Rig({{"Width", Case.Width},
                       {"Caption", "A B C D"},
                       {"Alignment", "taJustify"},
                       {"Shadow", "True"},
                       {"Enabled", "False"}});
        ASSERT_EQ(Rig.Lines(), "[A B C][D]");
        const std::vector<std::string> Glyphs = Rig.Drawn();
        // A disabled label's justified lines keep Color; its last line takes DisabledColor.
        ASSERT_EQ(Glyphs.size(), 5u);
        for (size_t I = 0; I < 3; ++I)
            EXPECT_EQ(Glyphs[I], "Glyph(MonoPic," + std::to_string(10 * (I + 1)) + "," +
                                     std::to_string(Case.X[I]) + ",0,0,255,255)");
        EXPECT_EQ(Glyphs[3], "Glyph(MonoPic,40,1,13,0,255,255)");
        EXPECT_EQ(Glyphs[4], "Glyph(MonoPic,40,0,12,8421504,255,255)");
    }
}

TEST(LabelCaption, DelimiterGroupsDigitRuns) {
    struct TCase {
        const char* Caption;
        const char* Shown;
    };
    // Threes are counted from the right end of a run of digits, and another character ends the
    // run: "12.345" has runs of two and three digits and stays whole, while "A1234B12" is split
    // within 1234.
    const TCase Cases[] = {{"1234567", "1,234,567"},
                           {"123456", "123,456"},
                           {"123", "123"},
                           {"12.345", "12.345"},
                           {"A1234B12", "A1,234B12"}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        TLabelRig Rig({{"Delimiter", "_,"}, {"Caption", Case.Caption}});
        // The commas go into Text, the displayed string; GetCaption still returns the caption as
        // it was set.
        EXPECT_EQ(WideToCodePage(Rig.L().Text), Case.Shown);
        EXPECT_EQ(Rig.L().GetCaption(), Case.Caption);
    }
}

TEST(LabelCaption, FormatCaptionsFollowTheirSources) {
    struct TCase {
        const char* Format;
        const char* Shown;
    };
    // The number after %s is a place in SourcesList counted from 1, so "%s2%s1" joins 10 and 3 to
    // "103". Without a number %s takes the first source, and a place beyond the list gives
    // nothing. %% gives one percent sign; an unknown letter or a lone final percent sign stays as
    // written.
    const TCase Cases[] = {
        {"%s1 / %s2", "3 / 10"}, {"%s %%", "3 %"}, {"%s3|%x|%", "|%x|%"}, {"%s2%s1", "103"}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Format);
        TInterfaceRig Rig;
        Rig.LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}}) +
                     Obj("TZorLabel", {{"Name", "A"}, {"ParentName", "W"}, {"Caption", "3"}}) +
                     Obj("TZorLabel", {{"Name", "B"}, {"ParentName", "W"}, {"Caption", "10"}}) +
                     Obj("TZorLabel", {{"Name", "F"},
                                       {"ParentName", "W"},
                                       {"SourcesList", "A;B"},
                                       {"FormatCaption", Case.Format}}));
        EXPECT_EQ(Rig.Get<TZorLabel>("F").GetCaption(), Case.Shown);
    }
}

TEST(LabelCaption, SourceErrorsAndCycles) {
    TInterfaceRig Rig;
    Rig.LoadText(
        Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}}) +
        Obj("TZorLabel", {{"Name", "A"}, {"ParentName", "W"}, {"FormatCaption", "<%s1>"}}) +
        Obj("TZorLabel",
            {{"Name", "B"}, {"ParentName", "W"}, {"FormatCaption", "(%s1)"}, {"SourcesList", "A;Nobody;W"}}));
    EXPECT_TRUE(Rig.Log.Contains(
        "Exception error in [TZorLabel.SetSourceName (ObjectName:\"B\")] Nobody not found!"));
    // The missing name is caught and logged in SetSourceName, so the property as a whole is not
    // reported as failed.
    EXPECT_TRUE(Rig.Log.Contains("[Name:B] [Property:SourcesList] [Value:A;Nobody;W]") == false);
    EXPECT_EQ(Rig.Get<TZorLabel>("B").SourcesList, "A");
    EXPECT_THROW(Rig.Engine.SetObjectProperty("A", "SourcesList", "A;"), std::runtime_error);
    // A and B name each other: a change settles instead of running round for ever.
    Rig.Engine.SetObjectProperty("A", "SourcesList", "B");
    // A's format turns B's new caption into "<x>". A second trip through B's "(%s1)" would have
    // made it "<(<x>)>".
    Rig.Engine.SetObjectProperty("B", "Caption", "x");
    EXPECT_EQ(Rig.Get<TZorLabel>("A").GetCaption(), "<x>");
}

// ---- pointer and scripts ----

std::string Queue(TZorInterfaceEngine& Engine) {
    // Writes a script as its sender and command names, so a sound and a command from one event
    // read "W_L:PlaySound;ShowModal; ".
    std::string Text;
    for (const auto& Script : Engine.ScriptQueue->Tags) {
        Text += Script->FindAttribute("Sender")->Value + ":";
        for (const auto& Command : Script->Tags)
            Text += Command->Name + ";";
        Text += " ";
    }
    // Empties the queue without running it: the next step sees just its own scripts, and the form
    // "X" need not exist.
    Engine.ScriptQueue->ClearTags();
    return Text;
}

TEST(LabelPointer, HoverPressAndReleaseQueueTheirScripts) {
    TLabelRig Rig({{"OnMouseMove", "ShowModal Form=\"X\";"},
                   {"SoundMouseMove", "Hover"},
                   {"OnMouseGetOut", "HideModal;"},
                   {"OnMouseDown", "ExecMethod Method=\"Down\";"},
                   {"OnMouseUp", "ExecMethod Method=\"Up\";"}});
    auto& L = Rig.L();
    TZorInterfaceEngine& E = Rig.Engine;
    const TShiftState None;
    const TShiftState Held{TShiftFlag::Left};
    struct TStep {
        const char* Label;
        std::function<void()> Act;
        const char* Queued;
        bool Over;
        bool Pressed;
    };
    // The order of the steps matters. A move with the button held counts as entering if the press
    // began on the label, so the same move is ignored before "press" and accepted after it.
    // Releasing outside clears Pressed without queuing OnMouseUp, and a release with no press
    // before it queues nothing.
    const TStep Steps[] = {
        {"enter", [&] { L.MouseMove(nullptr, None, 5, 5); }, "W_L:PlaySound;ShowModal; ", true, false},
        {"move inside", [&] { L.MouseMove(nullptr, None, 6, 5); }, "", true, false},
        {"leave", [&] { L.MouseMove(nullptr, None, 200, 5); }, "W_L:HideModal; ", false, false},
        {"enter held after pressing elsewhere", [&] { L.MouseMove(nullptr, Held, 5, 5); }, "", false, false},
        {"press outside", [&] { L.MouseDown(nullptr, TMouseButton::Left, Held, 5, 30); }, "", false, false},
        {"press", [&] { L.MouseDown(nullptr, TMouseButton::Left, Held, 5, 29); }, "W_L:ExecMethod; ", false,
         true},
        {"right press", [&] { L.MouseDown(nullptr, TMouseButton::Right, Held, 5, 5); }, "", false, true},
        {"enter held while pressed", [&] { L.MouseMove(nullptr, Held, 5, 5); }, "W_L:PlaySound;ShowModal; ",
         true, true},
        {"release outside", [&] { L.MouseUp(nullptr, TMouseButton::Left, None, 500, 5); }, "", true, false},
        {"release again", [&] { L.MouseUp(nullptr, TMouseButton::Left, None, 5, 5); }, "", true, false},
        {"press and release inside",
         [&] {
             L.MouseDown(nullptr, TMouseButton::Left, Held, 5, 5);
             L.MouseUp(nullptr, TMouseButton::Left, None, 5, 5);
         },
         "W_L:ExecMethod; W_L:ExecMethod; ", true, false},
        {"disabled",
         [&] {
             // The label is disabled while MouseOver is true. The move to x 300 would otherwise
             // clear it and queue the leave script.
             L.Enabled = false;
             L.MouseMove(nullptr, None, 300, 5);
             L.MouseDown(nullptr, TMouseButton::Left, Held, 5, 5);
         },
         "", true, false},
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Label);
        Step.Act();
        EXPECT_EQ(Queue(E), Step.Queued);
        EXPECT_EQ(L.MouseOver, Step.Over);
        EXPECT_EQ(L.Pressed, Step.Pressed);
    }
}

TEST(LabelPointer, LeavingOneLabelForAnotherRunsBothScriptsInChildOrder) {
    TInterfaceRig Rig;
    Rig.Game.Table.Add("Out1", [&] { Rig.Game.Called.push_back("Out1"); });
    Rig.Game.Table.Add("In2", [&] { Rig.Game.Called.push_back("In2"); });
    Rig.LoadText(Obj("TZorForm", {{"Name", "W"}, {"ParentName", "S"}, {"Width", "400"}, {"Height", "300"}}) +
                 Obj("TZorLabel", {{"Name", "W_1"},
                                   {"ParentName", "W"},
                                   {"Visible", "True"},
                                   {"OnMouseGetOut", "ExecMethod Method=\"Out1\";"}}) +
                 Obj("TZorLabel", {{"Name", "W_2"},
                                   {"ParentName", "W"},
                                   {"Visible", "True"},
                                   {"Top", "40"},
                                   {"OnMouseMove", "ExecMethod Method=\"In2\";"},
                                   {"TextDownShiftLeft", "1"},
                                   {"TextDownShiftTop", "1"}}));
    Rig.Engine.ShowModal("W");
    // W_1 covers y 0 to 29 and W_2 y 40 to 69, so the two moves hit one label each. W_1 has no
    // enter script, so the first move calls no handler; the second leaves W_1 and enters W_2.
    Rig.Engine.MouseMove(nullptr, {}, 5, 5);
    Rig.Engine.MouseMove(nullptr, {}, 5, 45);
    EXPECT_EQ(Rig.Game.Called, (std::vector<std::string>{"Out1", "In2"}));
    // Leaving the first label again clears the hover of the labels that shift their text by one.
    Rig.Get<TZorLabel>("W_1").MouseOver = true;
    Rig.Engine.MouseMove(nullptr, {}, 300, 200);
    EXPECT_FALSE(Rig.Get<TZorLabel>("W_2").MouseOver);
}

TEST(LabelPicture, StatePicksThePictureAndTheTextShift) {
    struct TCase {
        const char* Label;
        bool Over, Pressed, Enabled;
        const char* Disabled;
        std::vector<std::string> Calls;
    };
    // The pressed case also has MouseOver set, so its text keeps the hover colour 2 while moving
    // by (2, 3). The picture does not move with the text; its x of 20 is 200 - 180, from the hover
    // picture's width. A disabled label without a DisabledPicture draws MouseDownPicture.
    const TCase Cases[] = {
        {"normal", false, false, true, "", {"Draw(Up,0,0,,255)", "Glyph(MonoPic,10,0,0,1,255,255)"}},
        {"over", true, false, true, "", {"Draw(Over,20,0,,255)", "Glyph(MonoPic,10,0,0,2,255,255)"}},
        {"pressed", true, true, true, "", {"Draw(Down,20,0,,255)", "Glyph(MonoPic,10,2,3,2,255,255)"}},
        {"disabled",
         false,
         false,
         false,
         "Off",
         {"Draw(Off,0,0,,255)", "Glyph(MonoPic,10,0,0,8421504,255,255)"}},
        {"disabled falls back",
         false,
         false,
         false,
         "",
         {"Draw(Down,0,0,,255)", "Glyph(MonoPic,10,0,0,8421504,255,255)"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TLabelRig Rig({{"Caption", "A"},
                       {"Color", "1"},
                       {"MouseOverColor", "2"},
                       {"TextDownShiftLeft", "2"},
                       {"TextDownShiftTop", "3"},
                       {"MouseDownPicture", "Down"},
                       {"DisabledPicture", Case.Disabled}});
        // Declared before the pictures are assigned, so a size lookup during assignment finds it.
        // Pictures not listed report 0 by 0.
        Rig.Graphic->Sizes = {{"Over", {180, 30}}};
        Rig.Engine.SetObjectProperty("W_L", "Picture", "Up");
        Rig.Engine.SetObjectProperty("W_L", "MouseOverPicture", "Over");
        Rig.Engine.SetObjectProperty("W_L", "PictureHAlign", "phaRight");
        Rig.Engine.SetObjectProperty("W_L", "MouseOverPicture", "Over");
        auto& L = Rig.L();
        L.MouseOver = Case.Over;
        L.Pressed = Case.Pressed;
        L.Enabled = Case.Enabled;
        Rig.Graphic->Take();
        L.Draw("");
        EXPECT_EQ(Rig.Graphic->Take(), Case.Calls);
    }
}

} // namespace
