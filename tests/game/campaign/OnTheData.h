#pragma once
#include "game/GameHarness.h"
#include "game/ShellWindowsRig.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// A test on a new harness over the real data, brought to its starting point by Begin;
// skipped when the data is not built.
class TOnTheData : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_WINDOWS();
        Harness.emplace();
        Begin(*Harness);
    }
    virtual void Begin(TGameHarness& H) = 0;

    std::optional<TGameHarness> Harness;
};

// The pixels of an 800 x 600 RGB frame inside the rectangle (right and bottom excluded)
// that the test accepts.
template <class TAccept>
int32_t CountPixels(const std::vector<uint8_t>& RGB, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom,
                    TAccept Accept) {
    int32_t Count = 0;
    for (int32_t Y = std::max(Top, 0); Y < std::min(Bottom, 600); ++Y) {
        for (int32_t X = std::max(Left, 0); X < std::min(Right, 800); ++X) {
            const size_t At = (static_cast<size_t>(Y) * 800 + static_cast<size_t>(X)) * 3;
            if (At + 2 < RGB.size() && Accept(RGB[At], RGB[At + 1], RGB[At + 2])) {
                ++Count;
            }
        }
    }
    return Count;
}
