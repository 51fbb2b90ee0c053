/*
 * Checks four interface controls, the hint, the moving picture, the figure and the interface
 * effect, by the calls they record and not by pixels. A test loads a window text into a
 * TIndicatorRig, fetches the control with Get, changes properties by name through the engine,
 * moves the rig's clock and ticks. Results are read from the control's fields and from the draw or
 * effect calls, which the rig hands back as text. The order matters: a time must be set before the
 * tick that is to see it, and a draw shows the state which that tick left.
 */
#include "IndicatorTestSupport.h"

#include <gtest/gtest.h>

// The font "Mono": "A" to "D" 10 pixels wide, "W" 20, the blank and unknown characters 5;
// lines 12 high.

namespace {

using TProps = std::initializer_list<std::pair<const char*, std::string>>;

// Inserts the properties six characters before the end of a control's text, the length of "</o>"
// and its line break, so they follow the properties already there but stay inside the object. A
// text shorter than six characters would make the subtraction wrap round and insert throw. Values
// are escaped, names are not.
std::string WithProps(std::string Text, TProps Props) {
    std::string Extra;
    for (const auto& [Name, Value] : Props)
        Extra += "<p n=\"" + std::string(Name) + "\">" + EncodeXMLEntities(Value) + "</p>";
    Text.insert(Text.size() - 6, Extra);
    return Text;
}

// ---- hint ----

TEST(Hint, NarrowsToItsTextWithinTheWidthLastWritten) {
    struct TCase {
        const char* Label;
        TProps Props;
        const char* Caption;
        int32_t Width;
        int32_t Height;
    };
    // Twelve "A" make 120. Two "WWWWW" with a blank take 100 + 5 + 100 = 205 and a third would
    // need 310, so five words fill three lines: the last starts at 24, shifted by 3, and is 12
    // high. In "{$FF}AB" the five characters of the tag count 5 each, giving 25 + 20 = 45.
    const TCase Cases[] = {
        {"narrower text", {{"Width", "300"}}, "AAAAAAAAAAAA", 120, 12},
        {"wider text is laid out in the width",
         {{"Width", "300"}, {"TextShiftTop", "3"}},
         "WWWWW WWWWW WWWWW WWWWW WWWWW",
         300,
         24 + 3 + 12},
        {"tags are measured too", {{"Width", "300"}}, "{$FF}AB", 45, 12},
        {"width never written: laid out in nothing", {}, "AB", 0, 30},
        {"with a picture the width stays", {{"Width", "300"}, {"Picture", "Back"}}, "AB", 300, 30},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TIndicatorRig Rig;
        Rig.LoadWindow(WithProps(Child("TZorHint", "W_H", {{"FontName", "Mono"}}), Case.Props));
        // The caption is written after loading, so the width, the text shift and the picture
        // already stand when the hint measures it.
        Rig.Engine.SetObjectProperty("W_H", "Caption", Case.Caption);
        auto& H = Rig.Get<TZorHint>("W_H");
        EXPECT_EQ(H.Width, Case.Width);
        EXPECT_EQ(H.Height, Case.Height);
    }
}

TEST(Hint, DrawsItsBoxAroundItselfUnlessItHasAPicture) {
    TIndicatorRig Rig;
    Rig.LoadWindow(Child("TZorHint", "W_H",
                         {{"Left", "100"},
                          {"Top", "50"},
                          {"Width", "200"},
                          {"Height", "40"},
                          {"BackGroundColor", "12"},
                          {"BackGroundAlpha", "128"}}));
    auto& H = Rig.Get<TZorHint>("W_H");
    // The box reaches 16 beyond the hint at the left and right and 10 above and below: 100 - 16 =
    // 84, 50 - 10 = 40, 100 + 200 + 16 = 316, 50 + 40 + 10 = 100.
    EXPECT_EQ(Rig.DrawnBy(H, "Draw"),
              (std::vector<std::string>{"DrawRectangle(84,40,316,100,filled,,12,128)"}));
    Rig.Engine.SetObjectProperty("W_H", "Picture", "Back");
    // The background alpha of 128 belongs to the box alone; the picture is drawn with 255 and
    // exactly at the hint's corner.
    EXPECT_EQ(Rig.DrawnBy(H, "Draw"), (std::vector<std::string>{"Draw(Back,100,50,,255)"}));

    // Placed wherever the aligning says.
    Rig.Engine.SetObjectProperty("W_H", "HAlign", "haRight");
    // Left is written after HAlign, and the hint then stands at 7 although it is aligned to the
    // right.
    Rig.Engine.SetObjectProperty("W_H", "Left", "7");
    EXPECT_EQ(H.AbsX, 7);
}

TEST(Hint, HidesItselfShowTimeAfterEachShowing) {
    TIndicatorRig Rig;
    Rig.LoadWindow(Child("TZorHint", "W_H", {{"ShowTime", "1000"}}));
    auto& H = Rig.Get<TZorHint>("W_H");
    struct TStep {
        int64_t Advance;
        bool ShowAgain;
        bool Visible;
    };
    // The steps build on each other. The hint is still there at 999 and gone at 1000, stays hidden
    // through the next 5000, and a new showing at 6000 starts a full 1000 again, which ends at
    // 7000.
    const TStep Steps[] = {{999, false, true}, {1, false, false},  {5000, false, false},
                           {0, true, true},    {999, false, true}, {1, false, false}};
    for (const TStep& Step : Steps) {
        Rig.Time.Advance(Step.Advance);
        if (Step.ShowAgain)
            Rig.Engine.SetObjectProperty("W_H", "Visible", "True");
        // The engine gets 0 in each step, so the passing of ShowTime can only come from the rig's
        // clock.
        Rig.Engine.Tick(0);
        EXPECT_EQ(H.Visible, Step.Visible) << Rig.Time.NowMs();
    }
}

// ---- moving picture ----

std::string StripsOf(const TZorMoving& M) {
    // Writes a strip as its fields in the order of the picture text, with CycleEnd after the "@".
    // That lets one string comparison check the parsed fields together with the derived end time.
    std::string Text;
    for (const TMovingPic& P : M.Pics)
        Text += "[" + P.Name + ":" + std::to_string(P.Rows) + ":" + std::to_string(P.Columns) + ":" +
                std::to_string(P.Count) + ":" + std::to_string(P.StartFrame) + ":" + std::to_string(P.Delay) +
                ":" + std::to_string(P.ExtraTime) + "@" + std::to_string(P.CycleEnd) + "]";
    return Text;
}

TEST(Moving, ReadsItsStripText) {
    struct TCase {
        const char* Picture;
        const char* Strips;
        const char* PictureList;
    };
    // CycleEnd adds up over the strips, each giving Count * Delay + ExtraTime: A ends at 4 * 100 +
    // 100 = 500 and B at 500 + 2 * 50 = 600. A start frame of 9 in a strip of 4 is held to 3, but
    // a negative one is kept. A picture named twice stays twice in both results.
    const TCase Cases[] = {
        {"Sheet:2:4:8:0:100:0;", "[Sheet:2:4:8:0:100:0@800]", "Sheet"},
        {"A:1:4:4:0:100:100;B:1:2:2:0:50:0;", "[A:1:4:4:0:100:100@500][B:1:2:2:0:50:0@600]", "A\r\nB"},
        {"A:1:4:4:9:0:0;", "[A:1:4:4:3:0:0@0]", "A"}, // start frame held to the strip
        {"A:1:4:4:-2:0:0;", "[A:1:4:4:-2:0:0@0]", "A"},
        {"A:1:4:4:0:100:100", "[A:1:4:4:0:100:0@400]", "A"},     // unclosed: the last field is lost
        {"A:1:4:4:0:100:100;B", "[A:1:4:4:0:100:100@500]", "A"}, // a final name alone adds nothing
        {"A:1:1:1:0:0:0:9:9;", "[A:1:1:1:0:0:0@0]", "A"},        // fields past the seventh
        {"A;B:$2:1:1:0:0:0;", "[A:0:0:0:0:0:0@0][B:2:1:1:0:0:0@0]", "A;B"}, // hexadecimal
        {"A:1:1:1:0:0:0;B:1:1:1:0:0:0;A:1:1:1:0:0:0;", "[A:1:1:1:0:0:0@0][B:1:1:1:0:0:0@0][A:1:1:1:0:0:0@0]",
         "A\r\nB\r\nA"},
        {"", "", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Picture);
        TIndicatorRig Rig;
        Rig.LoadWindow(Child("TZorMoving", "W_M", {{"Picture", Case.Picture}}));
        auto& M = Rig.Get<TZorMoving>("W_M");
        EXPECT_EQ(StripsOf(M), Case.Strips);
        EXPECT_EQ(M.GetPictureList(), Case.PictureList);
    }
}

TEST(Moving, AStripTextThatDoesNotReadFailsAndKeepsTheOldStrips) {
    TIndicatorRig Rig;
    Rig.LoadWindow(Child("TZorMoving", "W_M", {{"Picture", "A:1:1:1:0:0:0;"}}));
    auto& M = Rig.Get<TZorMoving>("W_M");
    // A field that is no number, an empty field, and a number beyond the 32-bit range.
    for (const char* Bad : {"A:x:1:1:0:0:0;", "A::1:1:0:0:0;", "A:99999999999:1:1:0:0:0;"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(Rig.Engine.SetObjectProperty("W_M", "Picture", Bad), std::exception);
        // The text and the strips must stay a pair: a failed write changes neither, so the control
        // goes on with what it had.
        EXPECT_EQ(M.Picture, "A:1:1:1:0:0:0;");
        EXPECT_EQ(StripsOf(M), "[A:1:1:1:0:0:0@0]");
    }
    EXPECT_NO_THROW(Rig.Engine.RefreshForms());
}

// Sets the system tick so that it stands at Offset within cycles of Cycle.
void SetCyclePosition(TIndicatorRig& Rig, uint32_t Cycle, uint32_t Offset) {
    // A whole number of cycles plus Offset leaves Offset as the remainder: 800 * 1000 + 250 gives
    // 250 within 800. Cycle must be the CycleEnd of the last strip and Offset less than it. The
    // widening to 64 bits comes before the multiplication.
    Rig.Time.Set(int64_t{Cycle} * 1000 + Offset);
}

TEST(Moving, ShowsTheFrameForTheMomentInTheWholeCycle) {
    TIndicatorRig Rig;
    // Two rows of four columns in 256 x 128 give cells of 64 x 64, which asPicture takes over as
    // the control's size.
    Rig.Graphic->Sizes["Sheet"] = {256, 128};
    Rig.LoadWindow(Child("TZorMoving", "W_M",
                         {{"Left", "5"}, {"AutoSize", "asPicture"}, {"Picture", "Sheet:2:4:8:0:100:0;"}}));
    auto& M = Rig.Get<TZorMoving>("W_M");
    EXPECT_EQ(M.Width, 64);
    EXPECT_EQ(M.Height, 64);
    EXPECT_TRUE(Rig.DrawnBy(M, "Draw").empty()); // nothing before the first tick
    // 250 / 100 is frame 2, the third cell of the first row, from x = 128. At 799 it is frame 7,
    // which falls in the second row, last column.
    SetCyclePosition(Rig, 800, 250);
    Rig.Engine.Tick(0);
    EXPECT_EQ(Rig.DrawnBy(M, "Draw"), (std::vector<std::string>{"Draw(Sheet,5,0,,255,[128,0,192,64])"}));
    SetCyclePosition(Rig, 800, 799);
    M.Tick();
    EXPECT_EQ(Rig.DrawnBy(M, "Draw"), (std::vector<std::string>{"Draw(Sheet,5,0,,255,[192,64,256,128])"}));

    // Strip A holds 4 frames of 100 ms and 100 ms more, B 2 frames of 50 ms.
    Rig.Graphic->Sizes["A"] = {400, 100};
    Rig.Graphic->Sizes["B"] = {200, 100};
    Rig.Engine.SetObjectProperty("W_M", "Picture", "A:1:4:4:0:100:100;B:1:2:2:0:50:0;");
    struct TCase {
        uint32_t At;
        const char* Strip;
        int64_t Frame;
    };
    // At 450 the division by 100 gives 4, which wraps round A's four frames to 0. The end of a
    // strip still belongs to it: 500 is A, and 5 wraps to 1. B counts from A's end, so 560 is 60
    // into it and shows frame 1.
    const TCase Cases[] = {{0, "A", 0},   {450, "A", 0}, {500, "A", 1},
                           {520, "B", 0}, {560, "B", 1}, {599, "B", 1}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.At);
        SetCyclePosition(Rig, 600, Case.At);
        M.Tick();
        EXPECT_EQ(M.Current.Name, Case.Strip);
        EXPECT_EQ(M.Frame, Case.Frame);
    }
}

TEST(Moving, StripsWithoutTimeOrCellsStandStillOrDrawNothing) {
    struct TCase {
        const char* Picture;
        std::vector<std::string> Calls;
    };
    // Sheet A has four cells of 100 x 100 in one row. A row or column count of zero or less draws
    // nothing, and so does a negative start frame. Cell sizes are whole numbers, so 400 pixels in
    // 100000 columns give 0 and an empty source rectangle.
    const TCase Cases[] = {
        {"A:1:4:4:9:0:0;", {"Draw(A,0,0,,255,[300,0,400,100])"}}, // the held start frame
        {"A:1:4:4:-2:0:0;", {}},
        {"A:1:4:0:5:0:0;", {}},
        {"A:0:4:4:0:100:0;", {}},
        {"A:1:0:4:0:100:0;", {}},
        {"A:-3:-3:4:0:100:0;", {}},
        {"A:1:4:0:0:100:0;", {}},                                 // no time at all and a delay: nothing shown
        {"A:1:4:0:0:100:1;", {"Draw(A,0,0,,255,[0,0,100,100])"}}, // no frame count: every cell, frame 0
        {"A:100000:100000:0:0:1:1;", {"Draw(A,0,0,,255,[0,0,0,0])"}}, // cells of no size
        {"A:1:4:4:0:-100:0;", {"Draw(A,0,0,,255,[0,0,100,100])"}},
        {"Z:1:4:4:0:100:0;", {"Draw(Z,0,0,,255,[0,0,0,0])"}}, // a sheet not loaded
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Picture);
        TIndicatorRig Rig;
        Rig.Graphic->Sizes["A"] = {400, 100};
        Rig.LoadWindow(Child("TZorMoving", "W_M", {{"Picture", Case.Picture}}));
        auto& M = Rig.Get<TZorMoving>("W_M");
        // The same calls are expected at each of the three moments, which is what standing still
        // means here.
        for (const uint32_t At : {0u, 123u, 4567u}) {
            Rig.Time.Set(At);
            M.Tick();
            EXPECT_EQ(Rig.DrawnBy(M, "Draw"), Case.Calls);
        }
    }
}

TEST(Moving, PlacesItsFirstCellInItsBox) {
    TIndicatorRig Rig;
    Rig.Graphic->Sizes["Sheet"] = {256, 128};
    Rig.LoadWindow(Child("TZorMoving", "W_M",
                         {{"Width", "100"},
                          {"Height", "80"},
                          {"PictureShiftLeft", "7"},
                          {"PictureHAlign", "phaCenter"},
                          {"PictureVAlign", "pvaBottom"},
                          {"Picture", "Sheet:2:4:8:0:100:0;"}}));
    auto& M = Rig.Get<TZorMoving>("W_M");
    // Centred, the 64 wide cell leaves (100 - 64) / 2 = 18 at its left; the shift of 7 is not
    // added. At the bottom it starts at 80 - 64 = 16.
    EXPECT_EQ(M.PictureX, 18);
    EXPECT_EQ(M.PictureY, 16);
}

// ---- figure ----

TEST(Figure, DrawsALineAcrossItsBoxOrARectangle) {
    struct TCase {
        TProps Props;
        std::vector<std::string> Calls;
    };
    // The far corner is inclusive: from 5 a width of 30 ends at 5 + 30 - 1 = 34. Without a
    // FigureType the figure is a line, and a width or height of 1 makes it upright or level. A
    // picture is drawn before the shape, so the shape lies on top.
    const TCase Cases[] = {
        {{{"Width", "1"}, {"Height", "50"}}, {"DrawLine(5,6,5,55,,0,255)"}},
        {{{"Width", "30"}, {"Height", "1"}, {"LineColor", "9"}, {"LineAlpha", "40"}},
         {"DrawLine(5,6,34,6,,9,40)"}},
        {{{"FigureType", "fRectangle"}, {"Width", "10"}, {"Height", "10"}},
         {"DrawRectangle(5,6,14,15,outline,,0,255)"}},
        {{{"FigureType", "fRectangle"},
          {"Fill", "True"},
          {"Width", "10"},
          {"Height", "10"},
          {"Picture", "P"}},
         {"Draw(P,5,6,,255)", "DrawRectangle(5,6,14,15,filled,,0,255)"}},
    };
    for (const TCase& Case : Cases) {
        TIndicatorRig Rig;
        Rig.LoadWindow(WithProps(Child("TZorFigure", "W_F", {{"Left", "5"}, {"Top", "6"}}), Case.Props));
        auto& F = Rig.Get<TZorFigure>("W_F");
        EXPECT_EQ(Rig.DrawnBy(F, "Draw"), Case.Calls);
        TZorFigure Copy;
        Copy.Assign(F);
        EXPECT_EQ(Copy.FigureType, F.FigureType);
        EXPECT_EQ(Copy.LineAlpha, F.LineAlpha);
        EXPECT_EQ(Copy.Fill, F.Fill);
    }
}

// ---- interface effect ----

TEST(InterfaceEffect, PlaysOnceWithRunAndLoopsWithAutoRun) {
    struct TStep {
        const char* Label;
        std::function<void(TIndicatorRig&)> Act;
        std::vector<std::string> Calls; // of the tick and one drawing after it
    };
    const auto TickAt = [](int32_t Time) {
        return [Time](TIndicatorRig& Rig) { Rig.Get<TZorInterfaceEffect>("W_X").Tick(Time); };
    };
    // One control runs through these steps in order, so a step inserted or moved changes what the
    // later ones start from. A start records a restart and an update with the same tick. Setting
    // Run or AutoRun records nothing by itself; the next tick does the starting.
    const TStep Steps[] = {
        {"first tick starts it",
         TickAt(10),
         {"ReStartEffect(Fx,10)", "UpdateEffect(Fx,10)", "DrawEffect(Fx,3,4)"}},
        {"it finishes", TickAt(20), {"UpdateEffect(Fx,20)"}},
        {"idle afterwards", TickAt(30), {}},
        {"run again", [](TIndicatorRig& Rig) { Rig.Engine.SetObjectProperty("W_X", "Run", "True"); }, {}},
        {"starts from the start",
         TickAt(40),
         {"ReStartEffect(Fx,40)", "UpdateEffect(Fx,40)", "DrawEffect(Fx,3,4)"}},
        {"run false stops it at once",
         [](TIndicatorRig& Rig) { Rig.Engine.SetObjectProperty("W_X", "Run", "False"); },
         {}},
        {"looping", [](TIndicatorRig& Rig) { Rig.Engine.SetObjectProperty("W_X", "AutoRun", "True"); }, {}},
        {"restarted", TickAt(50), {"ReStartEffect(Fx,50)", "UpdateEffect(Fx,50)", "DrawEffect(Fx,3,4)"}},
        {"finished", TickAt(60), {"UpdateEffect(Fx,60)"}},
        {"and restarted", TickAt(70), {"ReStartEffect(Fx,70)", "UpdateEffect(Fx,70)", "DrawEffect(Fx,3,4)"}},
        {"hidden: no tick",
         [](TIndicatorRig& Rig) {
             // A hidden effect is not updated, but it keeps its started state, so a direct Draw
             // still draws it.
             Rig.Engine.SetObjectProperty("W_X", "Visible", "False");
             Rig.Get<TZorInterfaceEffect>("W_X").Tick(80);
         },
         {"DrawEffect(Fx,3,4)"}},
        {"its window hidden: started afresh",
         [](TIndicatorRig& Rig) {
             // The control is made visible again first, so the stop that follows comes from hiding
             // the window and not from the control's own flag.
             Rig.Engine.SetObjectProperty("W_X", "Visible", "True");
             Rig.Engine.HideModal("W");
         },
         {}},
    };
    TIndicatorRig Rig;
    Rig.LoadWindow(
        Child("TZorInterfaceEffect", "W_X",
              {{"Left", "3"}, {"Top", "4"}, {"ZorEffectName", "Fx"}, {"AutoRun", "False"}, {"Run", "True"}}));
    auto& X = Rig.Get<TZorInterfaceEffect>("W_X");
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Label);
        // Empties the record, so calls made while loading or left from the step before do not
        // count in this one.
        Rig.Detail->Take();
        Step.Act(Rig);
        X.Draw("");
        EXPECT_EQ(Rig.Detail->Take(), Step.Calls);
    }
    EXPECT_FALSE(X.Started);
    TZorInterfaceEffect Copy;
    Copy.Assign(X);
    EXPECT_EQ(Copy.ZorEffectName, "Fx");
    EXPECT_TRUE(Copy.AutoRun);
    EXPECT_FALSE(Copy.Started);
}

} // namespace
