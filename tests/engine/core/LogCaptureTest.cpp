/*
 * Writes a warning and an error through LogEngine after creating TLogCapture, then finds both with
 * their prefixes.
 */
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(LogCapture, ReadsBackTheLinesOfTheTestsOwnLog) {
    TLogCapture Log;
    LogEngine->AddWarning("first");
    LogEngine->AddError("second");
    EXPECT_TRUE(Log.Contains("Warning! first"));
    EXPECT_TRUE(Log.Contains("ERROR !!! second"));
    EXPECT_EQ(Log.Count("first"), 1);
}

} // namespace
