#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A vertical track bar "W_S" at (10, 20), 20 x 200, over a track picture of 20 x 200, a
// bar of 20 x 20 that keeps 10 pixels from both ends, buttons of 20 x 10 at the ends;
// 0 .. 100 at 50, Step 5, BigStep 20.
struct TSliderRig : TInputRig {
    explicit TSliderRig(std::initializer_list<std::pair<const char*, std::string>> Props = {}) {
        Graphic->Sizes = {{"Track", {20, 200}},
                          {"Bar", {20, 20}},
                          {"Up", {20, 10}},
                          {"Down", {20, 10}},
                          {"PBar", {16, 10}}};
        std::string Slider = Obj("TZorSlider", {{"Name", "W_S"},
                                                {"ParentName", "W"},
                                                {"Left", "10"},
                                                {"Top", "20"},
                                                {"Width", "20"},
                                                {"Height", "200"},
                                                {"Picture", "Track"},
                                                {"BarPicture", "Bar"},
                                                {"BarShiftTop", "10"},
                                                {"UpPicture", "Up"},
                                                {"DownPicture", "Down"},
                                                {"Orientation", "trVertical"},
                                                {"Max", "100"},
                                                {"Position", "50"},
                                                {"Step", "5"},
                                                {"BigStep", "20"},
                                                {"OnChange", "PlaySound Sound=\"Changed\";"},
                                                {"Visible", "True"}});
        Slider.resize(Slider.size() - std::string("</o>\r\n").size());
        for (const auto& [Name, Value] : Props)
            Slider += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
        LoadWindow(Slider + "</o>\r\n");
        TakeScripts();
    }
    TZorSlider& S() { return Get<TZorSlider>("W_S"); }
};

TEST(Slider, BarOffsetFollowsThePosition) {
    TSliderRig Rig;
    EXPECT_EQ(Rig.S().BarOffset(), 90); // Nearest(0.5 x 160) + 10
    Rig.Graphic->Take();
    Rig.S().Draw("");
    const std::vector<std::string> Calls = Rig.Graphic->Take();
    ASSERT_GE(Calls.size(), 2u);
    EXPECT_EQ(Calls[0], "Draw(Track,10,20,,255)");
    EXPECT_EQ(Calls[1], "Draw(Bar,10,110,,255)");
    SetPropertyText(Rig.S(), "Min", "100"); // Max = Min: the bar stays at the start
    EXPECT_EQ(Rig.S().BarOffset(), 0);
}

TEST(Slider, PositionIsClampedAndChangesQueueOnChange) {
    struct TCase {
        const char* Value;
        int32_t Position;
        size_t Scripts;
    };
    const TCase Cases[] = {{"50", 50, 0}, {"150", 100, 1}, {"-7", 0, 1}, {"51", 51, 1}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Value);
        TSliderRig Rig;
        SetPropertyText(Rig.S(), "Position", Case.Value);
        EXPECT_EQ(Rig.S().Position, Case.Position);
        EXPECT_EQ(Rig.Queued(), Case.Scripts);
    }
}

TEST(Slider, ClicksOnTheTrackAndTheButtons) {
    struct TCase {
        const char* Label;
        int32_t Y;
        int32_t Position;
        bool Dragging;
    };
    // Track from 20, bar at 110 .. 130, up button 20 .. 30, down button 210 .. 220.
    const TCase Cases[] = {
        {"on the bar", 115, 50, true}, {"above the bar", 60, 30, false}, {"below the bar", 150, 70, false},
        {"up button", 25, 45, false},  {"down button", 215, 55, false},  {"outside", 230, 50, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TSliderRig Rig;
        Rig.S().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 15, Case.Y);
        EXPECT_EQ(Rig.S().Position, Case.Position);
        EXPECT_EQ(Rig.S().Dragging, Case.Dragging);
        EXPECT_EQ(Rig.Queued(), Case.Position != 50 ? 1u : 0u);
    }
}

TEST(Slider, DraggingSnapsToTheStep) {
    struct TCase {
        const char* Step;
        int32_t Y;
        int32_t Position;
    };
    // C = Y - 40 pixels along 160 pixels of travel for 100 values.
    const TCase Cases[] = {{"10", 96, 40}, {"10", 120, 50}, {"1", 96, 35}, {"0", 96, 50}, {"10", 500, 100}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Step) + " at " + std::to_string(Case.Y));
        TSliderRig Rig({{"Step", Case.Step}});
        Rig.S().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 15, 115);
        Rig.S().MouseMove(nullptr, {TShiftFlag::Left}, 15, Case.Y);
        EXPECT_EQ(Rig.S().Position, Case.Position);
        Rig.S().MouseUp(nullptr, TMouseButton::Left, {}, 15, Case.Y);
        EXPECT_FALSE(Rig.S().Dragging);
    }
    // A track no longer than the bar and its margins leaves nothing to drag along.
    TSliderRig Rig({{"BarShiftTop", "90"}});
    Rig.S().Dragging = true;
    Rig.S().MouseMove(nullptr, {TShiftFlag::Left}, 15, 100);
    EXPECT_EQ(Rig.S().Position, 50);
}

// A scroll bar "W_P" at (300, 0), 20 pixels wide, without button pictures, so that its
// track reaches from its top to its bottom.
struct TPlusRig : TInputRig {
    explicit TPlusRig(const std::string& Height, const std::string& MinHeight = "20") {
        Graphic->Sizes = {{"PBar", {16, 10}}};
        LoadWindow(Obj("TZorSliderPlus", {{"Name", "W_P"},
                                          {"ParentName", "W"},
                                          {"Left", "300"},
                                          {"Width", "20"},
                                          {"Height", Height},
                                          {"BarPicture", "PBar"},
                                          {"BarMinHeight", MinHeight},
                                          {"Orientation", "trVertical"},
                                          {"Visible", "True"}}));
    }
    TZorSliderPlus& P() { return Get<TZorSliderPlus>("W_P"); }
};

TEST(SliderPlus, PositionsSpreadTheLeftoverPixels) {
    TPlusRig Rig("100");
    Rig.P().SetMax(30);
    Rig.P().LayoutBar(5);
    EXPECT_TRUE(Rig.P().Visible);
    EXPECT_EQ(Rig.P().StepPixels, 3);
    EXPECT_EQ(Rig.P().BarLength, 15);
    ASSERT_EQ(Rig.P().Positions.size(), 26u);
    for (int32_t K = 0; K < 26; ++K)
        EXPECT_EQ(Rig.P().Positions[static_cast<size_t>(K)], 3 * K + std::min(K, 10)) << K;
}

TEST(SliderPlus, HiddenWhileTheListFits) {
    TPlusRig Rig("100");
    Rig.P().SetMax(10);
    Rig.P().LayoutBar(10);
    EXPECT_FALSE(Rig.P().Visible);
    EXPECT_EQ(Rig.P().StepPixels, 0);
}

TEST(SliderPlus, OnePositionPerPixelForLongLists) {
    TPlusRig Rig("200");
    Rig.P().SetMax(500);
    Rig.P().LayoutBar(10);
    EXPECT_EQ(Rig.P().StepPixels, 1);
    EXPECT_EQ(Rig.P().BarLength, 20);
    ASSERT_EQ(Rig.P().Positions.size(), 181u);
    Rig.P().SetPosition(90);
    EXPECT_EQ(Rig.P().ScrollRow, 245); // Nearest(490 x 90 / 180)
    Rig.P().ShowRow(245);
    EXPECT_EQ(Rig.P().Position, 90);
    EXPECT_EQ(Rig.P().BarTop, 90);
}

TEST(SliderPlus, DraggingChoosesTheNearestPositionAndSnaps) {
    TPlusRig Rig("100");
    Rig.P().SetMax(30);
    Rig.P().LayoutBar(5);
    // Bar at the top, 15 long; pressed at y 5 and dragged 20 pixels down.
    Rig.P().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 305, 5);
    ASSERT_TRUE(Rig.P().Dragging);
    Rig.P().MouseMove(nullptr, {TShiftFlag::Left}, 305, 25);
    EXPECT_EQ(Rig.P().BarTop, 20);
    EXPECT_EQ(Rig.P().Position, 5); // entries 4 and 5 lie at 16 and 20
    // The bar has no hover picture: the plain one stays drawn while it is dragged.
    EXPECT_EQ(Rig.P().ShownBar, "PBar");
    Rig.P().MouseUp(nullptr, TMouseButton::Left, {}, 305, 25);
    EXPECT_EQ(Rig.P().BarTop, 20);
    EXPECT_FALSE(Rig.P().Dragging);
}

TEST(SliderPlus, FewerThanTwoPositionsNeverDivide) {
    for (const char* Height : {"5", "20", "21"}) {
        SCOPED_TRACE(Height);
        TPlusRig Rig(Height);
        Rig.P().SetMax(500);
        Rig.P().LayoutBar(10);
        EXPECT_LE(Rig.P().Positions.size(), 2u);
        Rig.P().SetPosition(3);
        EXPECT_GE(Rig.P().Position, 0);
        Rig.P().ShowRow(7);
        Rig.P().Dragging = true;
        Rig.P().MouseMove(nullptr, {TShiftFlag::Left}, 305, 3);
        Rig.P().MouseUp(nullptr, TMouseButton::Left, {}, 305, 3);
        Rig.P().MouseDown(nullptr, TMouseButton::Left, {TShiftFlag::Left}, 305, 2);
        Rig.P().Draw("");
    }
}

} // namespace

TEST(Slider, TheBarStaysDrawnWhileThePointerIsOverIt) {
    // Without a hover picture of its own the plain bar is drawn under the pointer.
    const std::pair<const char*, const char*> Cases[] = {{"", "Bar"}, {"BarOn", "BarOn"}};
    for (const auto& [Over, Drawn] : Cases) {
        SCOPED_TRACE(Over);
        TSliderRig Rig({{"MouseOverBarPicture", Over}});
        Rig.S().MouseMove(nullptr, {}, 15, 115);
        ASSERT_TRUE(Rig.S().Hovered);
        Rig.Graphic->Take();
        Rig.S().Draw("");
        const std::vector<std::string> Calls = Rig.Graphic->Take();
        ASSERT_GE(Calls.size(), 2u);
        EXPECT_EQ(Calls[1], "Draw(" + std::string(Drawn) + ",10,110,,255)");
    }
}
