/*
 * Checks a label that types its caption one character at a time, each fading into its colour, with
 * a typing sound and a frame that grows first and shrinks when the label is hidden. Time is passed
 * in as millisecond ticks: the first tick after a caption starts the output, and later ticks
 * decide how much shows. The rig loads the label and turns recorded glyph calls into short "x:red"
 * strings, so that a test can compare a whole moment at once. Ticks therefore have to be given in
 * rising order, starting with the one that sets the start time.
 */
#include "IndicatorTestSupport.h"

#include "platform/os/Random.h"

#include <gtest/gtest.h>

// The font "Mono": "A" to "D" are 10 pixels wide (glyph boxes at 10, 20, 30, 40), the
// blank 5; lines are 12 high.

namespace {

using TProps = std::initializer_list<std::pair<const char*, std::string>>;
// The tick at which the tests start the output; other times are offsets from it. Being far from 0,
// it tells a started clock from an unset one.
constexpr uint32_t T = 100000;

// An effect label "W_E" at the window's origin, 200 x 100, in "Mono", red 200 fading in
// from black, with these properties and then its caption.
struct TEffectRig : TIndicatorRig {
    // The caption goes in last, so that the text is laid out with the other properties already in
    // place. Properties and caption are not escaped here and must not contain markup characters.
    TEffectRig(TProps Props, const std::string& Caption) {
        std::string Text = Child("TZorEffectLabel", "W_E",
                                 {{"Width", "200"},
                                  {"Height", "100"},
                                  {"FontName", "Mono"},
                                  {"Color", "200"},
                                  {"CharColorStart", "0"},
                                  {"OnMouseDown", "ExecMethod Method=\"Down\";"}});
        std::string Extra;
        for (const auto& [Name, Value] : Props)
            Extra += "<p n=\"" + std::string(Name) + "\">" + Value + "</p>";
        Extra += "<p n=\"Caption\">" + Caption + "</p>";
        // 6 is the length of the closing "</o>" with its line break, so the extra properties land
        // inside the object.
        Text.insert(Text.size() - 6, Extra);
        LoadWindow(Text);
    }
    TZorEffectLabel& E() { return Get<TZorEffectLabel>("W_E"); }
    // The characters drawn at this tick, as "x:red".
    std::vector<std::string> CharsAt(uint32_t Time) {
        // Drawing shows the state of the latest tick, so the label is moved on to this time first.
        E().TickOutput(Time);
        std::vector<std::string> Drawn;
        for (const std::string& Glyph : DrawnBy(E(), "Glyph")) {
            // Glyph(MonoPic,box,x,y,tint,amount,alpha)
            std::vector<std::string> Fields;
            // Splits at the commas after the bracket. The last field has no comma behind it and is
            // left out, which does no harm as fields 2 and 4 are the ones used:
            // "Glyph(MonoPic,10,0,88,200,255,255)" gives "0:200".
            size_t Start = Glyph.find('(') + 1;
            for (size_t Comma = Glyph.find(',', Start); Comma != std::string::npos;
                 Comma = Glyph.find(',', Start)) {
                Fields.push_back(Glyph.substr(Start, Comma - Start));
                Start = Comma + 1;
            }
            Drawn.push_back(Fields[2] + ":" + Fields[4]);
        }
        return Drawn;
    }
};

const char* const kTen = "ABCDABCDAB";

TEST(EffectLabel, TypesCharactersOneByOneFadingIntoTheirColour) {
    struct TCase {
        const char* Label;
        TProps Props;
        uint32_t At;
        std::vector<std::string> Chars;
    };
    // With a delay of 50 the characters are due at 0, 50 and 100. At 120 their ages are 120, 70
    // and 20 of the 100 a fade takes, so red is 200, 200 x 70 / 100 = 140 and 40.
    const TCase Cases[] = {
        {"start", {{"OutputDelayTime", "50"}, {"CharTransTime", "100"}}, 0, {"0:0"}},
        {"three shown, two still fading",
         {{"OutputDelayTime", "50"}, {"CharTransTime", "100"}},
         120,
         {"0:200", "10:140", "20:40"}},
        {"no fading time: own colour at once",
         {{"OutputDelayTime", "50"}, {"CharTransTime", "0"}},
         60,
         {"0:200", "10:200"}},
        {"text shifts move the characters",
         {{"OutputDelayTime", "1000"}, {"TextShiftLeft", "7"}, {"Layout", "tlBottom"}},
         0,
         {"7:200"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        TEffectRig Rig(Case.Props, kTen);
        // Starts the output at T. Without this tick the one at T + At would be the start, and just
        // the first character would show.
        Rig.E().TickOutput(T);
        EXPECT_EQ(Rig.E().EndTime, T + 10 * Rig.E().OutputDelayTime);
        EXPECT_EQ(Rig.CharsAt(T + Case.At), Case.Chars);
    }
    // Laid out at the bottom: 100 - 12 lower.
    TEffectRig Rig({{"Layout", "tlBottom"}}, "A");
    Rig.E().TickOutput(T);
    EXPECT_EQ(Rig.DrawnBy(Rig.E(), "Glyph"),
              (std::vector<std::string>{"Glyph(MonoPic,10,0,88,200,255,255)"}));
}

TEST(EffectLabel, AClickShowsEveryCharacterAndTheNextClickReachesTheLabel) {
    TEffectRig Rig({{"OutputDelayTime", "50"},
                    {"CharTransTime", "100"},
                    {"PlaySoundProbability", "100"},
                    {"PlaySoundDelay", "10"},
                    {"SoundMouseWheel", "Type"}},
                   kTen);
    Rig.E().TickOutput(T);
    Rig.CharsAt(T + 120);
    // By now the typing has made sounds of its own; they are dropped so that the check further
    // down covers the time after the click.
    Rig.Music->Played.clear();
    // Any button, anywhere: no script.
    Rig.E().MouseDown(nullptr, TMouseButton::Right, TShiftState{}, 900, 900);
    EXPECT_TRUE(Rig.Queued().empty());
    // The click carries no time, so the seven characters it brings forward start at the next tick,
    // T + 130, with red 0. The first three keep their own start: ages 130, 80 and 30 give 200, 160
    // and 60.
    EXPECT_EQ(Rig.CharsAt(T + 130), (std::vector<std::string>{"0:200", "10:160", "20:60", "30:0", "40:0",
                                                              "50:0", "60:0", "70:0", "80:0", "90:0"}));
    // The last fade began at T + 130 and takes 100. Halfway, at T + 180, red is 100.
    EXPECT_EQ(Rig.E().EndTime, T + 230);
    EXPECT_EQ(Rig.CharsAt(T + 180)[9], "90:100");
    EXPECT_EQ(Rig.CharsAt(T + 300)[9], "90:200");
    EXPECT_TRUE(Rig.Music->Played.empty());
    // The output is over, so this click runs the label's own script.
    Rig.E().MouseDown(nullptr, TMouseButton::Left, TShiftState{TShiftFlag::Left}, 5, 5);
    EXPECT_EQ(Rig.Queued(), "W_E:ExecMethod; ");
}

TEST(EffectLabel, PlaysTheTypingSoundAtItsChancesUntilTheLastCharacter) {
    struct TCase {
        const char* Probability;
        uint32_t Seed;
    };
    const TCase Cases[] = {{"100", 1}, {"0", 7}, {"50", 12345}, {"50", 99}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Probability) + "%");
        TEffectRig Rig({{"OutputDelayTime", "50"},
                        {"PlaySoundDelay", "80"},
                        {"PlaySoundProbability", Case.Probability},
                        {"SoundMouseWheel", "Type"}},
                       kTen);
        // Six chances before the last character is due at T + 500: one draw each.
        const int32_t Percent = std::stoi(Case.Probability);
        // Works out the number of sounds from the seed before the label runs. The rig is built
        // earlier, so nothing it might draw shifts the sequence.
        SetRandSeed(Case.Seed);
        size_t Expected = 0;
        for (int Chance = 0; Chance < 6; ++Chance)
            Expected += RandomReal() <= Percent / 100.0 ? 1 : 0;
        // The same seed again gives the label the same six draws. A label that drew more or less
        // than once per chance would get out of step with the count.
        SetRandSeed(Case.Seed);
        std::vector<uint32_t> Heard;
        // Steps of 10 meet each multiple of 80 exactly. Going on to T + 700 shows that the seventh
        // chance, at 560, stays silent because the last character was due at 500.
        for (uint32_t Time = T; Time <= T + 700; Time += 10) {
            const size_t Before = Rig.Music->Played.size();
            Rig.E().TickOutput(Time);
            if (Rig.Music->Played.size() != Before)
                Heard.push_back(Time - T);
        }
        EXPECT_EQ(Heard.size(), Expected);
        if (Percent == 100) {
            EXPECT_EQ(Heard, (std::vector<uint32_t>{80, 160, 240, 320, 400, 480}));
        }
        // Heard counts a tick once however many sounds it plays; comparing the full list also
        // rules out two in one tick.
        EXPECT_EQ(Rig.Music->Played, std::vector<std::string>(Expected, "Type"));
    }
}

TEST(EffectLabel, TheFrameGrowsFromTheMiddleBeforeTheTextAndShrinksWhenHidden) {
    TEffectRig Rig({{"OutputDelayTime", "50"},
                    {"PictureOutputMode", "omEffect"},
                    {"PictureOutputTime", "300"},
                    {"PictureAutoSize", "True"},
                    {"Picture", "Frame"},
                    {"Left", "10"},
                    {"Top", "20"}},
                   kTen);
    TZorEffectLabel& E = Rig.E();
    TZorForm& Window = Rig.Get<TZorForm>("W");
    // Draws through the window and not through the label, because the window goes on drawing the
    // frame after the label is hidden. The record is emptied first, so that it holds this one
    // drawing.
    const auto FrameAt = [&](uint32_t Time) {
        E.TickOutput(Time);
        Rig.Detail->Take();
        Window.DrawChildren("");
        return Rig.Detail->TakeOnly("");
    };
    // At the start the frame has no size and sits in the middle: 10 + 200 / 2 = 110 and 20 + 100 /
    // 2 = 70. After 150 of 300 it is half as large, 100 x 50, at 10 + 50 = 60 and 20 + 25 = 45.
    EXPECT_EQ(FrameAt(T), (std::vector<std::string>{"DrawCorners(Frame,110,70,0,0,,255)"}));
    EXPECT_EQ(FrameAt(T + 150), (std::vector<std::string>{"DrawCorners(Frame,60,45,100,50,,255)"}));
    EXPECT_EQ(FrameAt(T + 299).size(), 1u); // no character before the frame is grown
    const std::vector<std::string> Grown = FrameAt(T + 300);
    ASSERT_EQ(Grown.size(), 2u);
    EXPECT_EQ(Grown[0], "DrawCorners(Frame,10,20,200,100,,255)");
    EXPECT_EQ(Grown[1], "Glyph(MonoPic,10,10,20,200,255,255)");

    // Hidden: drawn by its window still, the frame shrinking without the text.
    Rig.Engine.SetObjectProperty("W_E", "Visible", "False");
    // This is the first tick after hiding, so the shrinking starts here at full size. It is
    // halfway at T + 550 and over by T + 701.
    EXPECT_EQ(FrameAt(T + 400), (std::vector<std::string>{"DrawCorners(Frame,10,20,200,100,,255)"}));
    EXPECT_EQ(FrameAt(T + 550), (std::vector<std::string>{"DrawCorners(Frame,60,45,100,50,,255)"}));
    EXPECT_EQ(FrameAt(T + 701), (std::vector<std::string>{}));
}

TEST(EffectLabel, SizesItsFrameToTheText) {
    struct TCase {
        const char* Label;
        TProps Props;
        const char* Caption;
        uint32_t Width;
        uint32_t Height;
    };
    // "AAAA BBB" is 7 x 10 + 5 = 75 wide. The first row adds 20 to that and the second adds the
    // same 20 to the minimum of 100, so the minimum replaces the text's width before the shifts
    // come on top. At width 60 the text takes two lines, and the frame follows the label, 60 + 10,
    // not the longer line. The last row has three lines, 36 high, cut to the label's 30 before the
    // shift of 4 is added.
    const TCase Cases[] = {
        {"one line: shifts and runs", {{"TextShiftLeft", "5"}, {"TextShiftRight", "10"}}, "AAAA BBB", 95, 12},
        {"one line, at least the smallest frame",
         {{"TextShiftLeft", "5"},
          {"TextShiftRight", "10"},
          {"AutoSizeMinWidth", "100"},
          {"AutoSizeMinHeight", "30"}},
         "AAAA BBB",
         120,
         30},
        {"two lines: the label's width", {{"Width", "60"}, {"TextShiftRight", "10"}}, "AAAA BBB", 70, 24},
        {"no taller than the label",
         {{"Width", "20"}, {"Height", "30"}, {"TextShiftBottom", "4"}},
         "AA BB CC",
         20 + 0,
         34},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        std::vector<std::pair<const char*, std::string>> Props(Case.Props);
        Props.push_back({"PictureAutoSize", "True"});
        TEffectRig Rig({}, "");
        for (const auto& [Name, Value] : Props)
            Rig.Engine.SetObjectProperty("W_E", Name, Value);
        // Set after the other properties, so that the size comes from a text laid out with all of
        // them.
        Rig.Engine.SetObjectProperty("W_E", "Caption", Case.Caption);
        EXPECT_EQ(Rig.E().AutoWidth, Case.Width);
        EXPECT_EQ(Rig.E().AutoHeight, Case.Height);
    }
}

TEST(EffectLabel, TimesAreUnsigned32BitTicks) {
    TEffectRig Rig(
        {{"OutputDelayTime", "50"}, {"PictureOutputMode", "omEffect"}, {"PictureOutputTime", "40"}}, kTen);
    // A tick just below the wrap of the 32-bit count.
    Rig.E().TickTimers(-16);
    EXPECT_EQ(Rig.E().StartTime, 0xFFFFFFF0u);
    EXPECT_EQ(Rig.E().EndTime, 0xFFFFFFF0u + 40u + 500u);
    EXPECT_EQ(Rig.E().EndTime, 524u);
    // The sound clock starts when the frame is grown: -16 + 40 = 24.
    EXPECT_EQ(Rig.E().NextSoundTime, 24u);
}

TEST(EffectLabel, CopiesItsSettingsAndRestartsOnCaptionAndVisibility) {
    TEffectRig Rig({{"OutputDelayTime", "50"},
                    {"CharTransTime", "30"},
                    {"PictureOutputMode", "omEffect"},
                    {"TextShiftRight", "4"}},
                   "AB");
    TZorEffectLabel& E = Rig.E();
    EXPECT_FALSE(E.TextVisible);
    E.TickOutput(T);
    EXPECT_FALSE(E.NeedsRestart);
    E.SetCaption("ABC");
    EXPECT_TRUE(E.NeedsRestart);
    ASSERT_EQ(E.Chars.size(), 3u);
    EXPECT_EQ(E.Chars[2].Left, 20);
    // Uses up the restart asked for by the caption; otherwise the next check would pass whatever
    // setting Visible does.
    E.TickOutput(T + 10);
    Rig.Engine.SetObjectProperty("W_E", "Visible", "True");
    EXPECT_TRUE(E.NeedsRestart);

    TZorEffectLabel Copy;
    Copy.Assign(E);
    EXPECT_EQ(Copy.OutputDelayTime, 50u);
    EXPECT_EQ(Copy.CharTransTime, 30u);
    EXPECT_EQ(Copy.PictureOutputMode, TZorEffectLabelOutputMode::omEffect);
    EXPECT_EQ(Copy.TextShiftRight, 4);
    EXPECT_EQ(Copy.Chars.size(), 3u);
    // Settings and laid-out characters are copied but the running clock is not, so the copy has
    // yet to start.
    EXPECT_EQ(Copy.StartTime, 0u);
}

TEST(EffectLabel, ACaptionThatDoesNotReadFailsOnceAndTypesWhatWasLaidOut) {
    TEffectRig Rig({{"OutputDelayTime", "10"}}, "AB");
    EXPECT_THROW(Rig.Engine.SetObjectProperty("W_E", "Caption", "CD {$GG} AB"), std::exception);
    EXPECT_EQ(Rig.E().Chars.size(), 2u);
    EXPECT_TRUE(Rig.E().NeedsRestart);
    // The error came out when the caption was set; a later refresh must not raise it again.
    EXPECT_NO_THROW(Rig.Engine.RefreshForms());
    // The first tick since the failure, so the output starts here and the second character follows
    // after the delay of 10.
    EXPECT_EQ(Rig.CharsAt(T), (std::vector<std::string>{"0:200"}));
    EXPECT_EQ(Rig.CharsAt(T + 10), (std::vector<std::string>{"0:200", "10:200"}));
}

} // namespace
