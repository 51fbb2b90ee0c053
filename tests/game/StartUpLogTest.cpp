#include "GameHarness.h"

#include <gtest/gtest.h>

#include <sstream>

// A first start on the sample data, up to the title: no warning or error of the log names a
// missing picture, sound or effect, and no surface is made twice. The profile file of a new
// installation does not exist yet, and saying so is the only "not found" allowed. (Effect
// pictures are looked for in several folders in turn; a folder without one is a hint.)
TEST(GameOnItsData, AFirstStartLogsNoMissingFileAndNoSurfaceTwice) {
    SKIP_WITHOUT_DATA();
    TGameHarness H;
    H.Start();
    ASSERT_TRUE(H.RunUntil([&] { return H.Form().LoadingStarted; }, 1000));
    H.RunFrames(200);
    std::istringstream Lines(H.Log());
    std::string Line;
    while (std::getline(Lines, Line)) {
        const bool Complaint =
            Line.find("Warning") != std::string::npos || Line.find("Error") != std::string::npos;
        const bool Missing = Complaint && (Line.find("not found") != std::string::npos ||
                                           Line.find("Error loading file") != std::string::npos ||
                                           Line.find("does not exist") != std::string::npos);
        if (Missing && Line.find("Players.dat") == std::string::npos) {
            ADD_FAILURE() << Line;
        }
        EXPECT_EQ(Line.find("already exists"), std::string::npos) << Line;
    }
}
