/*
 * Checks that the system clock gives fields within calendar ranges and that a fixed clock can
 * stand in for it.
 */
#include "platform/os/WallClock.h"

#include <gtest/gtest.h>

namespace {

TEST(WallClock, SystemTimeHasCalendarFieldsAndCanBeReplaced) {
    const TLocalDateTime Now = WallClock().Now();
    EXPECT_GE(Now.Year, 2024);
    EXPECT_TRUE(Now.Month >= 1 && Now.Month <= 12) << Now.Month;
    EXPECT_TRUE(Now.Day >= 1 && Now.Day <= 31) << Now.Day;
    EXPECT_TRUE(Now.Hour >= 0 && Now.Hour <= 23) << Now.Hour;
    EXPECT_TRUE(Now.Minute >= 0 && Now.Minute <= 59) << Now.Minute;
    EXPECT_TRUE(Now.Second >= 0 && Now.Second <= 59) << Now.Second;
    EXPECT_TRUE(Now.Millisecond >= 0 && Now.Millisecond <= 999) << Now.Millisecond;

    TFixedWallClock Fixed(TLocalDateTime{1999, 12, 31, 23, 59, 58, 7});
    ReplaceWallClockForTests(&Fixed);
    EXPECT_EQ(WallClock().Now().Year, 1999);
    EXPECT_EQ(WallClock().Now().Millisecond, 7);
    // Fixed lives on this function's stack, so the system clock must be back before the test
    // returns.
    ReplaceWallClockForTests(nullptr);
    EXPECT_GE(WallClock().Now().Year, 2024);
}

} // namespace
