#include "platform/display/FramePacer.h"
#include "platform/display/MemoryDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

// A pacer on a clock that moves only by the pacer's sleeps and by the frame's own work.
struct TPacerRig {
    int64_t NowNs = 1000000000;
    std::vector<int64_t> Sleeps;
    TFramePacer Pacer{[this] { return NowNs; },
                      [this](int64_t Ns) {
                          Sleeps.push_back(Ns);
                          NowNs += Ns;
                      }};

    // One frame: Work ns of drawing, then the present, which takes Present ns or, with a
    // waiting vsync, lasts until the next refresh.
    void Frame(int64_t Work, int64_t Present = 0, int64_t VsyncPeriod = 0) {
        NowNs += Work;
        Pacer.BeforePresent();
        NowNs += Present;
        if (VsyncPeriod > 0) {
            NowNs += VsyncPeriod - NowNs % VsyncPeriod;
        }
        Pacer.AfterPresent();
    }
};

constexpr int64_t kMs = 1000000;

TEST(FramePacer, SleepsOutThePeriodAndNeverWaitsForASlowFrame) {
    struct TCase {
        int32_t Hz;
        int64_t WorkNs;
        int64_t ExpectedSleepNs; // each frame after the first
    };
    const TCase Cases[] = {
        {0, 2 * kMs, 1000000000 / 60 - 2 * kMs},  // unknown rate: 60 Hz
        {60, 2 * kMs, 1000000000 / 60 - 2 * kMs}, // a light frame sleeps the rest
        {75, 1 * kMs, 1000000000 / 75 - 1 * kMs}, // the display's own rate
        {60, 20 * kMs, 0},                        // a frame longer than the period: no sleep
    };
    for (const TCase& Case : Cases) {
        TPacerRig Rig;
        Rig.Pacer.SetRate(Case.Hz);
        for (int I = 0; I < 10; ++I) {
            Rig.Frame(Case.WorkNs);
        }
        const int64_t Total = [&Rig] {
            int64_t Sum = 0;
            for (int64_t Ns : Rig.Sleeps) {
                Sum += Ns;
            }
            return Sum;
        }();
        EXPECT_EQ(Total, 9 * Case.ExpectedSleepNs) << Case.Hz << " Hz, " << Case.WorkNs << " ns of work";
    }
}

TEST(FramePacer, LeavesTheWaitToAWorkingVsyncAndTakesItOverFromOneThatDoesNotWait) {
    const int64_t Period = 1000000000 / 60;
    TPacerRig Waiting;
    Waiting.Pacer.SetVsync(true);
    for (int I = 0; I < 200; ++I) {
        Waiting.Frame(1 * kMs, 0, Period);
    }
    EXPECT_TRUE(Waiting.Pacer.TrustsVsync());
    // Frames stay one refresh apart: the pacer's sleep never pushes one past its refresh.
    const int64_t Before = Waiting.NowNs;
    Waiting.Frame(1 * kMs, 0, Period);
    EXPECT_EQ(Waiting.NowNs - Before, Period);

    TPacerRig Promising; // says it waits, comes back at once
    Promising.Pacer.SetVsync(true);
    for (int I = 0; I < TFramePacer::kShortFramesToDistrust + 1; ++I) {
        Promising.Frame(1 * kMs);
    }
    EXPECT_FALSE(Promising.Pacer.TrustsVsync());
    const int64_t Start = Promising.NowNs;
    for (int I = 0; I < 60; ++I) {
        Promising.Frame(1 * kMs);
    }
    EXPECT_GE(Promising.NowNs - Start, 60 * Period - Period);
}

TEST(FramePacer, AMemoryDisplayPacedAsksFramesAPeriodApart) {
    TMemoryDisplay Display;
    std::string Error;
    ASSERT_TRUE(Display.Open(TDisplayMode{}, Error)) << Error;
    const auto Time = [&Display](int Frames) {
        const auto Start = std::chrono::steady_clock::now();
        for (int I = 0; I < Frames; ++I) {
            Display.Present();
        }
        return std::chrono::steady_clock::now() - Start;
    };
    // Paced, five frames take at least four periods of a 60 Hz screen.
    Time(5);
    Display.PaceFrames(true);
    EXPECT_GE(Time(5), std::chrono::milliseconds(4 * 1000 / 60));
    EXPECT_EQ(Display.PresentCount(), 10);
}

} // namespace
