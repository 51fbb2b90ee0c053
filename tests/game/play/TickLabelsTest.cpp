/*
 * Adds a counting label to a real window and steps it through chosen times, then reads its
 * caption, its place and the sounds played. Times are offsets from the clock's value when the rig
 * was built, so the tests never wait for real time.
 */
#include "game/level/LevelRig.h"

#include <gtest/gtest.h>

// Count-up labels run on the frame time the tests give them.

namespace {

const char* const kLabel = "WBeforeLevel_LGoalCount";

// The label starts at a known place and with a caption no count produces, so a test can tell an
// untouched label from a written one and see whether shaking has put it back.
struct TTickRig {
    TLevelRig Rig;
    int64_t T0 = 0;
    TTickRig() {
        T0 = Rig.Clock.NowMs();
        Rig.Windows().SetObjectProperty(kLabel, "Left", "270");
        Rig.Windows().SetObjectProperty(kLabel, "Top", "70");
        Rig.Windows().SetObjectProperty(kLabel, "Caption", "-");
    }
    void Add(int32_t From, int32_t To, int32_t Duration, int64_t Start, const std::string& Tick = "Click",
             const std::string& End = "") {
        Rig.Form().AddTickElement(kLabel, From, To, Duration, static_cast<int32_t>(Start), 100, "", Tick, End,
                                  {}, false);
    }
    void At(int64_t Ms) { Rig.Form().TickInterfaceElement(T0 + Ms); }
    std::string Caption() { return Rig.Caption(kLabel); }
    std::string Left() { return Rig.Property(kLabel, "Left"); }
    std::string Top() { return Rig.Property(kLabel, "Top"); }
    // The reference points into the list of labels and should not be kept across another Add.
    const TTickElement& Element() { return Rig.G().TickElements.back(); }
};

} // namespace

TEST(TickLabels, ACountRunsFromItsStartToItsEndAndShakesOnTheWay) {
    TTickRig T;
    T.Add(0, 100, 1000, T.T0);
    EXPECT_EQ(T.Element().Left, 270);
    T.At(0);
    EXPECT_EQ(T.Caption(), "-"); // the start tick itself has not passed yet
    T.At(500);
    EXPECT_EQ(T.Caption(), "50");
    EXPECT_TRUE(T.Element().Active);
    const int32_t Left = std::stoi(T.Left());
    // While counting, the label may stand up to 2 pixels off its place at 270; the last tick puts
    // it back exactly.
    EXPECT_GE(Left, 268);
    EXPECT_LE(Left, 272);
    T.At(1000);
    EXPECT_EQ(T.Caption(), "100");
    EXPECT_FALSE(T.Element().Active);
    EXPECT_EQ(T.Left(), "270");
    EXPECT_EQ(T.Top(), "70");
    // Finished labels stay as they are.
    T.At(2000);
    EXPECT_EQ(T.Caption(), "100");
    EXPECT_EQ(T.Rig.G().TickElements.size(), 1u);
}

TEST(TickLabels, EqualValuesEndAtOnceWithoutSounds) {
    TTickRig T;
    T.Add(7, 7, 500, T.T0, "Click", "GetHeart");
    // With nothing to count, the duration given is dropped and the sounds with it.
    EXPECT_EQ(T.Element().Duration, 0);
    EXPECT_TRUE(T.Element().TickSound.empty());
    T.At(20);
    EXPECT_EQ(T.Caption(), "7");
    EXPECT_FALSE(T.Element().Active);
    EXPECT_FALSE(T.Rig.Played("Click"));
    EXPECT_FALSE(T.Rig.Played("GetHeart"));
}

TEST(TickLabels, AFutureStartWaitsAndStaggeredLabelsCountOneAfterAnother) {
    TTickRig T;
    T.Add(0, 10, 500, T.T0 + 500);
    T.At(400);
    EXPECT_EQ(T.Caption(), "-");
    EXPECT_TRUE(T.Element().Active);
    // 250 of the 500 ms have passed since the delayed start, so half of 10 is shown.
    T.At(750);
    EXPECT_EQ(T.Caption(), "5");
    T.At(1000);
    EXPECT_EQ(T.Caption(), "10");
}

TEST(TickLabels, AFallingCountEndsOnItsFirstFrameWithTheEndValue) {
    TTickRig T;
    T.Add(50, 10, 1000, T.T0, "", "GetHeart");
    T.At(20);
    EXPECT_EQ(T.Caption(), "10");
    EXPECT_FALSE(T.Element().Active);
    EXPECT_TRUE(T.Rig.Played("GetHeart"));
}

TEST(TickLabels, TickSoundsKeepTheirIntervalHoweverFastTheFrames) {
    TTickRig T;
    T.Add(0, 1000, 1000, T.T0);
    // These 199 frames may click 9 or 10 times in all, about once in 100 ms and not once a frame.
    for (int64_t Ms = 5; Ms < 1000; Ms += 5) {
        T.At(Ms);
    }
    const int32_t Clicks = T.Rig.CountPlayed("Click");
    EXPECT_GE(Clicks, 9);
    EXPECT_LE(Clicks, 10);
}

TEST(TickLabels, StoppingFinishesEveryLabelOnTheNextFrameSilentlyAtItsPlace) {
    TTickRig T;
    T.Add(0, 100, 1000, T.T0, "Click", "GetHeart");
    T.At(300);
    T.Rig.Form().StopTickInterfaceElement();
    // Counted after the stop and before the next frame, so a click made by the finishing frame
    // would show.
    const int32_t Clicks = T.Rig.CountPlayed("Click");
    T.At(320);
    EXPECT_EQ(T.Caption(), "100");
    EXPECT_FALSE(T.Element().Active);
    EXPECT_EQ(T.Left(), "270");
    EXPECT_EQ(T.Top(), "70");
    EXPECT_EQ(T.Rig.CountPlayed("Click"), Clicks);
    EXPECT_FALSE(T.Rig.Played("GetHeart"));
}
