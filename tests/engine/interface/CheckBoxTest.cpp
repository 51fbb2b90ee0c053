/*
 * These tests cover the check box and the radio button: how clicks change Checked, which scripts
 * they queue, and what is drawn. Each rig builds a window from XML text, loads it and then drives
 * the controls, either by calling a control directly, which leaves its scripts in the queue, or
 * through the engine, which also runs them. Drawing is compared as a list of recorded calls. Many
 * tables of steps run on one rig, so a step starts from the state its predecessor left.
 */
#include "IndicatorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const TShiftState None;
// A press is sent with the left button marked as held, a release with no flags, as the button is
// up by then.
const TShiftState Held{TShiftFlag::Left};

// A check box "W_C" at (10, 10), 100 x 20, boxes "Off" and "On" of 20 x 20.
struct TCheckRig : TIndicatorRig {
    explicit TCheckRig(std::initializer_list<std::pair<const char*, std::string>> Props = {}) {
        // The picture sizes are set before the window is loaded, because the text is already
        // wrapped to the room beside the box when loading is done.
        Graphic->Sizes["Off"] = {20, 20};
        Graphic->Sizes["On"] = {20, 20};
        std::string Box = Child("TZorCheckBox", "W_C",
                                {{"Left", "10"},
                                 {"Top", "10"},
                                 {"Width", "100"},
                                 {"Height", "20"},
                                 {"FontName", "Mono"},
                                 {"Picture", "Off"},
                                 {"MouseDownPicture", "On"},
                                 {"OnMouseDown", "ExecMethod Method=\"Down\";"},
                                 {"OnMouseUp", "ExecMethod Method=\"Up\";"}});
        std::string Extra;
        for (const auto& [Name, Value] : Props)
            Extra += "<p n=\"" + std::string(Name) + "\">" + Value + "</p>";
        // The extra properties go in front of the last six characters of the text, behind the base
        // properties. The number depends on how Child ends its text and has to change with it.
        Box.insert(Box.size() - 6, Extra);
        LoadWindow(Box);
    }
    TZorCheckBox& C() { return Get<TZorCheckBox>("W_C"); }
};

TEST(CheckBox, TogglesOnAClickInsideAndQueuesItsScripts) {
    struct TStep {
        const char* Label;
        std::function<void(TZorCheckBox&)> Act;
        bool Checked;
        const char* Queued;
    };
    const auto Press = [](int32_t X, int32_t Y, TMouseButton B = TMouseButton::Left) {
        // The coordinates and the button are captured by value, since they are parameters of the
        // outer lambda and gone by the time the step runs.
        return [=](TZorCheckBox& C) { C.MouseDown(nullptr, B, Held, X, Y); };
    };
    const auto Release = [](int32_t X, int32_t Y, TMouseButton B = TMouseButton::Left) {
        return [=](TZorCheckBox& C) { C.MouseUp(nullptr, B, None, X, Y); };
    };
    // The control covers x from 10 to 109 and y from 10 to 29, so (15, 29) is still inside while
    // (110, 15) and (15, 30) are outside. A release toggles only if it is inside and the last left
    // press was inside too. The right button does nothing.
    const TStep Steps[] = {
        {"press inside", Press(15, 15), false, "W_C:ExecMethod; "},
        {"release inside toggles on", Release(15, 15), true, "W_C:ExecMethod; "},
        {"a second release toggles again: pressed stays set", Release(20, 15), false, "W_C:ExecMethod; "},
        {"press outside clears pressed", Press(110, 15), false, ""},
        {"release inside without a press", Release(15, 15), false, ""},
        {"press, then release outside", Press(15, 29), false, "W_C:ExecMethod; "},
        {"released outside", Release(15, 30), false, ""},
        {"right button", Press(15, 15, TMouseButton::Right), false, ""},
        {"right release", Release(15, 15, TMouseButton::Right), false, ""},
        {"disabled press",
         [](TZorCheckBox& C) {
             // The box stays disabled for the next step as well, so neither the press nor the
             // release may queue a script.
             C.Enabled = false;
             C.MouseDown(nullptr, TMouseButton::Left, Held, 15, 15);
         },
         false, ""},
        {"disabled release", Release(15, 15), false, ""},
    };
    // One box goes through all the steps, so their order matters: the third step, for example,
    // needs the press of the first.
    TCheckRig Rig;
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Label);
        Step.Act(Rig.C());
        EXPECT_EQ(Rig.C().Checked, Step.Checked);
        // Reading the queue also empties it. The second step expects one script and not two,
        // although nothing else clears the first.
        EXPECT_EQ(Rig.Queued(), Step.Queued);
    }
}

TEST(CheckBox, TheReleaseHandlerReadsTheNewStateAndHotKeysDoNotToggle) {
    TCheckRig Rig({{"OnMouseUpHotKey", "13,"}});
    std::vector<std::string> Seen;
    // The handler notes the state at the moment the script runs. It sees "on" after the first
    // click, so the box is toggled before its script runs.
    Rig.Game.Table.Add("Up", [&] { Seen.push_back(Rig.C().Checked ? "on" : "off"); });
    for (int Click = 0; Click < 2; ++Click) {
        Rig.Engine.MouseDown(nullptr, TMouseButton::Left, Held, 15, 15);
        Rig.Engine.MouseUp(nullptr, TMouseButton::Left, None, 15, 15);
    }
    EXPECT_EQ(Seen, (std::vector<std::string>{"on", "off"}));

    // Windows offer keys only to plain labels: the key reaches the box when the game
    // calls it, and queues the release script without toggling.
    uint16_t Key = 13;
    Rig.Engine.KeyDown(nullptr, Key, None);
    EXPECT_TRUE(Rig.Queued().empty());
    Rig.C().KeyDown(nullptr, Key, None);
    EXPECT_EQ(Rig.Queued(), "W_C:ExecMethod; ");
    EXPECT_FALSE(Rig.C().Checked);
}

TEST(CheckBox, DrawsItsBoxAtOneEndAndTheTextBesideIt) {
    struct TCase {
        const char* Label;
        // An initializer_list only refers to its elements. They live as long as Cases because the
        // array is initialized in place; a TCase copied to somewhere longer-lived would be left
        // with dangling references.
        std::initializer_list<std::pair<const char*, std::string>> Props;
        std::vector<std::string> Calls;
    };
    // The box is 20 wide, so text beside a left box starts at 10 + 20 = 30, and a right box stands
    // at 10 + 100 - 20 = 90. Centring uses the remaining 80: "AB" is 20 wide and starts at 30 +
    // (80 - 20) / 2 = 60.
    const TCase Cases[] = {
        {"unchecked, box left",
         {{"Caption", "AB"}},
         {"Draw(Off,10,10,,255)", "Glyph(MonoPic,10,30,10,0,255,255)", "Glyph(MonoPic,20,40,10,0,255,255)"}},
        {"checked, box right",
         {{"Caption", "AB"}, {"Checked", "True"}, {"BoxPlace", "bpRight"}, {"Color", "7"}},
         {"Draw(On,90,10,,255)", "Glyph(MonoPic,10,10,10,7,255,255)", "Glyph(MonoPic,20,20,10,7,255,255)"}},
        {"disabled text colour, centred in the width left of the box",
         {{"Caption", "AB"}, {"Enabled", "False"}, {"Alignment", "taCenter"}, {"DisabledColor", "9"}},
         {"Draw(Off,10,10,,255)", "Glyph(MonoPic,10,60,10,9,255,255)", "Glyph(MonoPic,20,70,10,9,255,255)"}},
        {"the picture's placement plays no part",
         {{"Caption", "A"}, {"PictureHAlign", "phaCenter"}, {"PictureShiftTop", "5"}},
         {"Draw(Off,10,10,,255)", "Glyph(MonoPic,10,30,10,0,255,255)"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TCheckRig Rig(Case.Props);
        std::vector<std::string> Calls;
        for (std::string& Call : Rig.DrawnBy(Rig.C(), ""))
            Calls.push_back(std::move(Call));
        EXPECT_EQ(Calls, Case.Calls);
    }
}

TEST(CheckBox, WrapsItsTextInTheWidthLeftOfTheBoxAndCopiesNoState) {
    TCheckRig Rig({{"Caption", "AB CD ABCD AB"}, {"Checked", "True"}, {"BoxPlace", "bpRight"}});
    // 100 wide less the 20 of the box: "AB CD" (45) and "ABCD" (40) fit, "AB CD ABCD" does not.
    ASSERT_EQ(Rig.C().Blocks.size(), 2u);
    // In the full width of 100, "AB CD ABCD" at 90 would fit on the first line. That it breaks
    // after "CD" shows that the box's width was taken off.
    EXPECT_EQ(Rig.C().Blocks[0].Text, u"AB CD");
    EXPECT_EQ(Rig.C().TextAreaWidth(), 80);

    TZorCheckBox Copy;
    Copy.Assign(Rig.C());
    EXPECT_EQ(Copy.BoxPlace, TBoxPlace::bpRight);
    // The source is checked, so the False here shows that Assign takes the settings and leaves the
    // state alone.
    EXPECT_FALSE(Copy.Checked);
}

// ---- radio buttons ----

// Radio buttons "W_R1" to "W_R3" of group 1 and "W_R4" of group 2, each 100 x 20, one
// under the other from (0, 0); a second window "V" holds "V_R" of group 1.
struct TRadioRig : TIndicatorRig {
    TRadioRig() {
        std::string Buttons;
        for (int I = 1; I <= 4; ++I)
            Buttons += Child("TZorRadioButton", "W_R" + std::to_string(I),
                             {{"Top", std::to_string((I - 1) * 20)},
                              {"Width", "100"},
                              {"Height", "20"},
                              {"RadioGroup", I == 4 ? "2" : "1"},
                              {"OnMouseUp", "ExecMethod Method=\"Up\";"}});
        Buttons += Obj("TZorForm", {{"Name", "V"}, {"ParentName", "S"}, {"Width", "400"}, {"Height", "300"}});
        Buttons += Obj("TZorRadioButton", {{"Name", "V_R"}, {"ParentName", "V"}, {"RadioGroup", "1"}});
        LoadWindow(Buttons);
        // The states are set after loading. "V_R" comes first and stays checked when "W_R1" of the
        // same group number is checked, because a group ends at its window.
        Engine.SetObjectProperty("V_R", "Checked", "True");
        Engine.SetObjectProperty("W_R1", "Checked", "True");
        Engine.SetObjectProperty("W_R4", "Checked", "True");
    }
    // One digit per button in the order of the list, the button of the other window last: "10011"
    // means W_R1, W_R4 and V_R are checked.
    std::string States() {
        std::string Text;
        for (const char* Name : {"W_R1", "W_R2", "W_R3", "W_R4", "V_R"})
            Text += Get<TZorRadioButton>(Name).Checked ? "1" : "0";
        return Text;
    }
    // Clicks go through the engine, which finds the button under the point and runs its script
    // before the states are read.
    void Click(int32_t X, int32_t Y) {
        Engine.MouseDown(nullptr, TMouseButton::Left, Held, X, Y);
        Engine.MouseUp(nullptr, TMouseButton::Left, None, X, Y);
    }
};

TEST(RadioButton, AClickChecksOneButtonOfItsGroupInItsWindow) {
    TRadioRig Rig;
    std::vector<std::string> Ups;
    // The whole row of states is noted when the script runs, so a handler that ran before the
    // group was updated would record the old row.
    Rig.Game.Table.Add("Up", [&] { Ups.push_back(Rig.States()); });
    EXPECT_EQ(Rig.States(), "10011");

    struct TStep {
        const char* Label;
        std::function<void()> Act;
        const char* States;
    };
    // Buttons are 20 high, so y = 25 hits the second and y = 45 the third. The states build on
    // each other: 10011, then 01011, then 00111. Writing False leaves group 1 with no checked
    // button. Only the two clicks that changed something run the handler; the repeated click and
    // the press released elsewhere add nothing to Ups.
    const TStep Steps[] = {
        {"click the second of group 1", [&] { Rig.Click(5, 25); }, "01011"},
        {"a checked button ignores clicks", [&] { Rig.Click(5, 25); }, "01011"},
        {"disabled still takes clicks",
         [&] {
             Rig.Get<TZorRadioButton>("W_R3").Enabled = false;
             Rig.Click(5, 45);
         },
         "00111"},
        {"writing False unchecks only that button",
         [&] { Rig.Engine.SetObjectProperty("W_R3", "Checked", "False"); }, "00011"},
        {"press on one, release on another",
         [&] {
             Rig.Engine.MouseDown(nullptr, TMouseButton::Left, Held, 5, 5);
             Rig.Engine.MouseUp(nullptr, TMouseButton::Left, None, 5, 25);
         },
         "00011"},
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Label);
        Step.Act();
        EXPECT_EQ(Rig.States(), Step.States);
    }
    // Each handler ran after its button was checked.
    EXPECT_EQ(Ups, (std::vector<std::string>{"01011", "00111"}));
}

TEST(RadioButton, DrawsTheCheckedLookAndShiftsPlainTextTwice) {
    struct TCase {
        const char* Label;
        std::initializer_list<std::pair<const char*, std::string>> Props;
        std::vector<std::string> Calls;
    };
    // Unlike the check box, a box on the left does not push the text aside: without a shift it
    // starts at 0. A shift of 30 lands at 60. A right box stands at 100 - 30 = 70, using the width
    // of "On" although the narrower "Off" is drawn. At the bottom the box moves down by 20 - 10 =
    // 10.
    const TCase Cases[] = {
        {"left, text shift counted twice",
         {{"Caption", "A"}, {"TextShiftLeft", "30"}},
         {"Draw(Off,0,0,,255)", "Glyph(MonoPic,10,60,0,0,255,255)"}},
        {"checked: checked colour, pressed text shift, checked box",
         {{"Caption", "A"}, {"Checked", "True"}, {"CheckedColor", "5"}, {"TextDownShiftTop", "2"}},
         {"Draw(On,0,0,,255)", "Glyph(MonoPic,10,0,2,5,255,255)"}},
        {"box right, placed by the checked box's width; disabled look is none",
         {{"Caption", "A"}, {"BoxPlace", "bpRight"}, {"Enabled", "False"}, {"Color", "3"}},
         {"Draw(Off,70,0,,255)", "Glyph(MonoPic,10,0,0,3,255,255)"}},
        {"the box follows the picture's placement",
         {{"Caption", "A"}, {"PictureVAlign", "pvaBottom"}},
         {"Draw(Off,0,10,,255)", "Glyph(MonoPic,10,0,0,0,255,255)"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TIndicatorRig Rig;
        // The two pictures differ in width on purpose, so the drawn position tells which of them
        // was measured.
        Rig.Graphic->Sizes["Off"] = {10, 10};
        Rig.Graphic->Sizes["On"] = {30, 10};
        std::initializer_list<std::pair<const char*, std::string>> Base = {{"Width", "100"},
                                                                           {"Height", "20"},
                                                                           {"FontName", "Mono"},
                                                                           {"Picture", "Off"},
                                                                           {"MouseDownPicture", "On"}};
        std::string Text = Child("TZorRadioButton", "W_R", Base);
        std::string Extra;
        for (const auto& [Name, Value] : Case.Props)
            Extra += "<p n=\"" + std::string(Name) + "\">" + Value + "</p>";
        Text.insert(Text.size() - 6, Extra);
        Rig.LoadWindow(Text);
        auto& R = Rig.Get<TZorRadioButton>("W_R");
        R.CalcPicturePos();
        EXPECT_EQ(Rig.DrawnBy(R, ""), Case.Calls);
    }
}

TEST(RadioButton, CopiesItsSettingsButNotItsStateAndColoursItsBlocks) {
    TRadioRig Rig;
    // "W_R4" is checked and belongs to group 2, so the copy has both a setting to take over and a
    // state to leave behind.
    auto& R = Rig.Get<TZorRadioButton>("W_R4");
    R.CheckedColor = 77;
    R.BoxPlace = TBoxPlace::bpRight;
    TZorRadioButton Copy;
    Copy.Assign(R);
    EXPECT_EQ(Copy.CheckedColor, 77);
    EXPECT_EQ(Copy.BoxPlace, TBoxPlace::bpRight);
    EXPECT_EQ(Copy.RadioGroup, 2);
    EXPECT_FALSE(Copy.Checked);

    // The button has no caption, so two blocks are made by hand for the colours to go to. Checking
    // the second shows that the first is not the only one coloured.
    R.Blocks.resize(2);
    R.ApplyTextColors();
    EXPECT_EQ(R.Blocks[1].CheckedColor, 77);
}

} // namespace
