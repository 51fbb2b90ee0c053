/*
 * Feeds a frame counter made-up millisecond clock values and checks the rates it reports and the
 * frame factor drawn from them. The counts and the calibration results live in globals outside
 * TZorTiming, so each test calls ResetFrameCounts before it builds a counter.
 */
#include "engine/core/ZorTimer.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kStart = 1000000000;

TEST(FrameTiming, FirstFrameClosesASecondAtOnce) {
    ResetFrameCounts();
    TZorTiming Counter;
    Counter.TickFPS(kStart);
    EXPECT_EQ(Counter.GetLastFPS(), 1);
    EXPECT_DOUBLE_EQ(Counter.GetAverageFPS(), 0.5);
}

TEST(FrameTiming, AverageCountsOneEmptySecondAndHoldsBetweenCloses) {
    ResetFrameCounts();
    TZorTiming Counter;
    int64_t Now = kStart;
    Counter.TickFPS(Now); // closes a second of 1 frame
    for (int Second = 0; Second < 2; ++Second) {
        for (int Frame = 0; Frame < 59; ++Frame) {
            Now += 16;
            Counter.TickFPS(Now);
            EXPECT_EQ(Counter.GetLastFPS(), Second == 0 ? 1 : 60);
        }
        // 59 steps of 16 make 944, so this last step is 57 and the second closes at 1001, just
        // past 1000.
        Now += 1001 - 59 * 16;
        Counter.TickFPS(Now); // the 60th frame closes the second
    }
    EXPECT_EQ(Counter.GetLastFPS(), 60);
    // 1 + 60 + 60 frames over three closed seconds plus the empty one.
    EXPECT_DOUBLE_EQ(Counter.GetAverageFPS(), 121.0 / 4);
}

TEST(FrameTiming, LongPauseClosesOnlyOneSecond) {
    ResetFrameCounts();
    TZorTiming Counter;
    Counter.TickFPS(kStart);
    Counter.TickFPS(kStart + 10);
    Counter.TickFPS(kStart + 60000);
    EXPECT_EQ(Counter.GetLastFPS(), 2);
    EXPECT_EQ(SecondsCounted, 2);
}

TEST(FrameTiming, CalibrationSetsTheFlagAndTheFrameFactor) {
    struct TCase {
        double Average;
        int32_t Factor;
    };
    // 30 already belongs to the upper step: 29.9 gives 1, 30 gives 2.
    const TCase Cases[] = {{0, 1}, {29.9, 1}, {30, 2}, {50, 2}, {61, 3}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Average);
        ResetFrameCounts();
        TZorTiming Counter;
        EXPECT_FALSE(Calibrated);
        AverageFPS = C.Average;
        Counter.CalcFrameFactor();
        EXPECT_TRUE(Calibrated);
        EXPECT_EQ(FrameFactor, C.Factor);
    }
}

} // namespace
