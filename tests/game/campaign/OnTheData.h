#pragma once
#include "game/GameHarness.h"
#include "game/ShellWindowsRig.h"

#include <gtest/gtest.h>
#include <optional>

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
