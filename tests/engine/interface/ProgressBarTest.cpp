#include "IndicatorTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(LiteProgress, RevealsTheShareOfItsBarPicture) {
    struct TCase {
        const char* Orientation;
        const char* Position;
        std::vector<std::string> Calls;
    };
    const TCase Cases[] = {
        {"prHorizontal", "50", {"Draw(Back,10,20,,255)", "Draw(Bar,13,24,,255,[0,0,100,20])"}},
        {"prHorizontal", "0", {"Draw(Back,10,20,,255)", "Draw(Bar,13,24,,255,[0,0,0,20])"}},
        {"prHorizontal", "150", {"Draw(Back,10,20,,255)", "Draw(Bar,13,24,,255,[0,0,300,20])"}},
        // Filled from the bottom: the lowest 5 rows, 15 pixels down.
        {"prVertical", "25", {"Draw(Back,10,20,,255)", "Draw(Bar,13,39,,255,[0,15,200,20])"}},
        {"prVertical", "100", {"Draw(Back,10,20,,255)", "Draw(Bar,13,24,,255,[0,0,200,20])"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Orientation) + " at " + Case.Position);
        TIndicatorRig Rig;
        Rig.Graphic->Sizes["Bar"] = {200, 20};
        Rig.LoadWindow(Child("TZorLiteProgress", "W_P",
                             {{"Left", "10"},
                              {"Top", "20"},
                              {"Picture", "Back"},
                              {"BarPicture", "Bar"},
                              {"BarShiftLeft", "3"},
                              {"BarShiftTop", "4"},
                              {"Orientation", Case.Orientation},
                              {"Position", Case.Position}}));
        EXPECT_EQ(Rig.DrawnBy(Rig.Get<TZorLiteProgress>("W_P"), "Draw"), Case.Calls);
    }
}

TEST(LiteProgress, MeasuresItsBarOnlyWhenTheBarIsWritten) {
    TIndicatorRig Rig;
    Rig.LoadWindow(Child("TZorLiteProgress", "W_P", {{"BarPicture", "Bar"}, {"Position", "50"}}));
    auto& P = Rig.Get<TZorLiteProgress>("W_P");
    // Loaded after the window file: the bar stays unmeasured through a refresh.
    Rig.Graphic->Sizes["Bar"] = {200, 20};
    Rig.Engine.RefreshForms();
    EXPECT_EQ(Rig.DrawnBy(P, "Draw"), (std::vector<std::string>{"Draw(Bar,0,0,,255,[0,0,0,0])"}));
    Rig.Engine.SetObjectProperty("W_P", "BarPicture", "Bar");
    EXPECT_EQ(Rig.DrawnBy(P, "Draw"), (std::vector<std::string>{"Draw(Bar,0,0,,255,[0,0,100,20])"}));

    TZorLiteProgress Copy;
    Copy.Assign(P);
    EXPECT_EQ(Copy.BarPicture, "Bar");
    EXPECT_EQ(Copy.Position, 50);
    EXPECT_EQ(Copy.BarWidth, 0);
}

// A bar 110 x 110 with BarShiftLeft 5 and steps of 10 from Min 0 to Max 100: its length
// is 100, ten steps.
TEST(ProgressBar, DrawsStepsRoundedHalfToEven) {
    struct TCase {
        const char* Label;
        std::initializer_list<std::pair<const char*, std::string>> Props;
        int32_t Steps;
    };
    const TCase Cases[] = {
        {"half way", {{"Position", "50"}}, 5},
        {"5.5 rounds up to even", {{"Position", "55"}}, 6},
        {"4.5 rounds down to even", {{"Position", "45"}}, 4},
        {"full", {{"Position", "100"}}, 10},
        {"a little past the end draws one step more", {{"Position", "106"}}, 11},
        {"far past the end draws no more", {{"Position", "100000000"}}, 11},
        {"below the minimum", {{"Position", "-30"}}, 0},
        {"offset range", {{"Min", "100"}, {"Max", "200"}, {"Position", "130"}}, 3},
        {"no step width", {{"Position", "50"}, {"StepWidth", "0"}}, 0},
        {"minimum equals maximum", {{"Position", "50"}, {"Max", "0"}}, 0},
        {"vertical: the height less the shift, 2.5 rounds to 2",
         {{"Position", "50"}, {"Orientation", "prVertical"}, {"Height", "60"}},
         2},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TIndicatorRig Rig;
        std::string Text = Child("TZorProgressBar", "W_P",
                                 {{"Width", "110"},
                                  {"Height", "110"},
                                  {"BarPicture", "Step"},
                                  {"BarShiftLeft", "5"},
                                  {"StepWidth", "10"},
                                  {"Max", "100"}});
        std::string Extra;
        for (const auto& [Name, Value] : Case.Props)
            Extra += "<p n=\"" + std::string(Name) + "\">" + Value + "</p>";
        Text.insert(Text.size() - 6, Extra);
        Rig.LoadWindow(Text);
        auto& P = Rig.Get<TZorProgressBar>("W_P");
        EXPECT_EQ(P.StepCount(), Case.Steps);
        EXPECT_EQ(Rig.DrawnBy(P, "Draw").size(), static_cast<size_t>(Case.Steps));
    }
}

TEST(ProgressBar, PlacesStepsRightwardOrUpward) {
    TIndicatorRig Rig;
    Rig.LoadWindow(Child("TZorProgressBar", "W_P",
                         {{"Left", "100"},
                          {"Top", "50"},
                          {"Width", "40"},
                          {"Height", "40"},
                          {"Picture", "Back"},
                          {"BarPicture", "Step"},
                          {"BarShiftTop", "2"},
                          {"StepWidth", "10"},
                          {"Max", "4"},
                          {"Position", "2"}}));
    auto& P = Rig.Get<TZorProgressBar>("W_P");
    EXPECT_EQ(Rig.DrawnBy(P, "Draw"),
              (std::vector<std::string>{"Draw(Back,100,50,,255)", "Draw(Step,100,52,,255)",
                                        "Draw(Step,110,52,,255)"}));
    Rig.Engine.SetObjectProperty("W_P", "Orientation", "prVertical");
    EXPECT_EQ(Rig.DrawnBy(P, "Draw"),
              (std::vector<std::string>{"Draw(Back,100,50,,255)", "Draw(Step,100,82,,255)",
                                        "Draw(Step,100,72,,255)"}));
    EXPECT_EQ(P.GetPictureList(), "Back\r\nStep");

    TZorProgressBar Copy;
    Copy.Assign(P);
    EXPECT_EQ(Copy.Position, 2);
    EXPECT_EQ(Copy.Orientation, TProgressBarOrientation::prHorizontal);
}

} // namespace
