#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A drawing interface that also records the rectangles drawn.
class TRectGraphic : public TRecordingGraphic {
public:
    void DrawRectangle(const TRect& R, bool, const std::string&, int32_t Color, uint8_t Alpha) override {
        Calls.push_back("Rect(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," +
                        std::to_string(R.Right) + "," + std::to_string(R.Bottom) + "," +
                        std::to_string(Color) + "," + std::to_string(Alpha) + ")");
    }
};

const char* const kThreeItems = "<Items><i t=\"One\"/><i t=\"Two\" p=\"PicTwo\"><i t=\"TwoA\" p=\"PicA\"/>"
                                "<i t=\"TwoB\"/></i><i t=\"Three\"/></Items>";

// A tree "W_T" at (10, 20), 200 x 100, with the font "Tall" (10 pixels a character, 16
// high), expander pictures of 10 x 10, and the given properties.
struct TTreeRig : TInputRig {
    explicit TTreeRig(std::initializer_list<std::pair<const char*, std::string>> Props = {}) {
        Graphic = std::make_shared<TRectGraphic>();
        Graphic->Sizes = {{"Ex", {10, 10}}, {"Co", {10, 10}}, {"PicTwo", {8, 8}}};
        Fonts.Graphic = Graphic;
        Engine.Graphic = Graphic;
        AddFont("Tall", FixedMetrics());
        SetPropertyText(*Fonts.GetObjectByName("Tall"), "Height", "16");
        std::string Tree = Obj("TZorTree", {{"Name", "W_T"},
                                            {"ParentName", "W"},
                                            {"Left", "10"},
                                            {"Top", "20"},
                                            {"Width", "200"},
                                            {"Height", "100"},
                                            {"FontName", "Tall"},
                                            {"ExpandedImage", "Ex"},
                                            {"CollapsedImage", "Co"},
                                            {"OnMouseDown", "PlaySound Sound=\"T\";"},
                                            {"Visible", "True"}});
        Tree.resize(Tree.size() - std::string("</o>\r\n").size());
        for (const auto& [Name, Value] : Props)
            Tree += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>\r\n";
        LoadWindow(Tree + "</o>\r\n");
    }
    TZorTree& T() { return Get<TZorTree>("W_T"); }
    void Click(int32_t X, int32_t Line, TShiftState Shift = {TShiftFlag::Left}) {
        const int32_t LH = 16 + T().LineSpace;
        T().MouseDown(nullptr, TMouseButton::Left, Shift, X, 20 + Line * LH + 5);
    }
    // Text and indent of each laid-out line, "+" before a closed and "-" before an open
    // item with sub-items, "*" after the selected one.
    std::string Lines() {
        std::string Text;
        for (const TTreeItem& Item : T().Rows) {
            const auto* S = Item.Tag->FindAttribute("s");
            Text += "[" + std::string(Item.HasChildren ? (Item.Collapsed ? "+" : "-") : "") +
                    WideToUtf8(Item.Text) + (S && S->Value == "True" ? "*" : "") + "@" +
                    std::to_string(Item.Indent) + "]";
        }
        return Text;
    }
};

TEST(Tree, OpensClosesAndSelectsByClicks) {
    struct TCase {
        const char* Label;
        std::vector<std::pair<int32_t, int32_t>> Clicks; // x, line
        const char* Lines;
    };
    // Expanders at x 11 .. 19 (+30 per level); texts from x 20 (+30 per level).
    const TCase Cases[] = {
        {"closed at first", {}, "[One@0][+Two@0][Three@0]"},
        {"open through the expander", {{15, 1}}, "[One@0][-Two@0][TwoA@30][TwoB@30][Three@0]"},
        {"close again", {{15, 1}, {15, 1}}, "[One@0][+Two@0][Three@0]"},
        {"a click on the text only selects", {{25, 1}}, "[One@0][+Two*@0][Three@0]"},
        {"selecting another moves the mark", {{25, 0}, {25, 2}}, "[One@0][+Two@0][Three*@0]"},
        {"closing above the selection selects the item",
         {{15, 1}, {55, 3}, {15, 1}},
         "[One@0][+Two*@0][Three@0]"},
        {"a click beyond the text selects nothing", {{150, 0}}, "[One@0][+Two@0][Three@0]"},
        {"a click below the items", {{25, 5}}, "[One@0][+Two@0][Three@0]"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TTreeRig Rig;
        SetPropertyText(Rig.T(), "Text", kThreeItems);
        for (const auto& [X, Line] : Case.Clicks)
            Rig.Click(X, Line);
        EXPECT_EQ(Rig.Lines(), Case.Lines);
        EXPECT_EQ(Rig.TakeScripts().size(), Case.Clicks.size()); // every click inside queues OnMouseDown
    }
}

TEST(Tree, TheTextKeepsTheState) {
    TTreeRig Rig;
    SetPropertyText(Rig.T(), "Text", kThreeItems);
    EXPECT_EQ(Rig.T().TotalCount, 3);
    Rig.Click(15, 1);
    Rig.Click(25, 0);
    EXPECT_EQ(Rig.T().TotalCount, 5);
    const std::string Text = GetPropertyValue(Rig.T(), "Text").AsString();
    EXPECT_NE(Text.find("t=\"One\" s=\"True\""), std::string::npos) << Text;
    EXPECT_NE(Text.find("t=\"Two\" p=\"PicTwo\" c=\"False\""), std::string::npos) << Text;
    // Read back into another tree, the state comes along.
    TTreeRig Other;
    SetPropertyText(Other.T(), "Text", Text);
    EXPECT_EQ(Other.Lines(), "[One*@0][-Two@0][TwoA@30][TwoB@30][Three@0]");
    // An empty text keeps the tree; a text without items empties it.
    SetPropertyText(Other.T(), "Text", "");
    EXPECT_EQ(Other.T().TotalCount, 5);
    SetPropertyText(Other.T(), "Text", "<Other/>");
    EXPECT_EQ(Other.Lines(), "");
    EXPECT_EQ(GetPropertyValue(Other.T(), "Text").AsString(), "");
    EXPECT_EQ(Rig.T().GetPictureList(), "Co\r\nEx\r\nPicTwo\r\nPicA\r\nTallPic");
}

TEST(Tree, DoubleClickOnTheTextTogglesAndSelects) {
    TTreeRig Rig;
    SetPropertyText(Rig.T(), "Text", kThreeItems);
    Rig.Click(25, 1, {TShiftFlag::Left, TShiftFlag::Double});
    EXPECT_EQ(Rig.Lines(), "[One@0][-Two*@0][TwoA@30][TwoB@30][Three@0]");
}

TEST(Tree, WheelScrollsWithinTheItems) {
    TTreeRig Rig({{"LineSpace", "4"}});
    std::string Items = "<Items>";
    for (int I = 0; I < 12; ++I)
        Items += "<i t=\"" + std::to_string(I) + "\"/>";
    SetPropertyText(Rig.T(), "Text", Items + "</Items>");
    EXPECT_EQ(Rig.T().VisibleRows, 5); // 100 div (16 + 4)
    bool Handled = false;
    Rig.T().MouseWheel(nullptr, {}, -120, {500, 50}, Handled); // outside
    EXPECT_EQ(Rig.T().TopIndex, 0);
    for (int I = 0; I < 10; ++I)
        Rig.T().MouseWheel(nullptr, {}, -120, {50, 50}, Handled);
    EXPECT_EQ(Rig.T().TopIndex, 7);
    EXPECT_EQ(Rig.Lines(), "[7@0][8@0][9@0][10@0][11@0]");
    Rig.T().MouseWheel(nullptr, {}, 120, {50, 50}, Handled);
    EXPECT_EQ(Rig.T().TopIndex, 6);
}

TEST(Tree, SelectionBarIsAtMostTheFontHigh) {
    for (const auto& [Space, Bottom] : {std::pair{"4", 36}, {"-2", 34}}) {
        SCOPED_TRACE(Space);
        TTreeRig Rig({{"LineSpace", Space}, {"CursorColor", "7"}});
        SetPropertyText(Rig.T(), "Text", "<Items><i t=\"AB\" s=\"True\"/></Items>");
        Rig.Graphic->Take();
        Rig.T().Draw("");
        const std::vector<std::string> Calls = Rig.Graphic->Take();
        ASSERT_FALSE(Calls.empty());
        EXPECT_EQ(Calls[0], "Rect(26,20,46," + std::to_string(Bottom) + ",7,255)");
    }
}

TEST(Tree, BadValuesAndLineHeights) {
    TTreeRig Rig;
    // A value that is no Boolean fails where the tree is built, never while drawing.
    EXPECT_THROW(SetPropertyText(Rig.T(), "Text", "<Items><i t=\"a\" c=\"maybe\"><i/></i></Items>"),
                 std::exception);
    SetPropertyText(Rig.T(), "Text", "<Items><i t=\"a\" s=\"maybe\"/></Items>");
    EXPECT_NO_THROW(Rig.T().Draw(""));
    // A line height of 0 or less lays nothing out.
    SetPropertyText(Rig.T(), "LineSpace", "-16");
    SetPropertyText(Rig.T(), "Text", kThreeItems);
    EXPECT_TRUE(Rig.T().Rows.empty());
    Rig.T().Draw("");
    Rig.Click(25, 0);
    bool Handled = false;
    Rig.T().MouseWheel(nullptr, {}, -120, {50, 50}, Handled);
}

TEST(Tree, LinksOnlyToASliderAndScrollsWithIt) {
    TTreeRig Rig;
    Rig.LoadText(Obj("TZorLabel", {{"Name", "W_L"}, {"ParentName", "W"}}) +
                 Obj("TZorSlider", {{"Name", "W_S"}, {"ParentName", "W"}, {"Max", "100"}}));
    std::string Items = "<Items>";
    for (int I = 0; I < 10; ++I)
        Items += "<i t=\"" + std::to_string(I) + "\"/>";
    SetPropertyText(Rig.T(), "Text", Items + "</Items>");
    SetPropertyText(Rig.T(), "LinkedObjectName", "W_L");
    EXPECT_EQ(Rig.T().Slider, nullptr);
    SetPropertyText(Rig.T(), "LinkedObjectName", "W_S");
    auto& Slider = Rig.Get<TZorSlider>("W_S");
    ASSERT_EQ(Rig.T().Slider, &Slider);
    EXPECT_EQ(Slider.Max, 4); // 10 items, 6 shown
    EXPECT_EQ(Slider.LinkedObjectName, "W_T");
    SetPropertyText(Slider, "Position", "3"); // one line per change
    EXPECT_EQ(Rig.T().TopIndex, 1);
    Rig.Engine.DeleteObject("W_S");
    EXPECT_EQ(Rig.T().Slider, nullptr);
    bool Handled = false;
    Rig.T().MouseWheel(nullptr, {}, -120, {50, 50}, Handled);
    EXPECT_EQ(Rig.T().TopIndex, 2);
}

} // namespace
