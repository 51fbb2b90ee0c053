#pragma once
#include <cstdint>
#include <functional>

// Keeps the frames that reach the screen one refresh period apart, so a game that has
// nothing to wait for does not draw as fast as the processor allows. It waits by sleeping,
// never by spinning.
//
// Where the present itself waits for the screen's refresh (vsync), the pacer sleeps only
// through the first three quarters of the period and leaves the rest to the present, so it
// never makes a frame miss its refresh. A present that says it waits but comes back sooner
// (no screen behind it, a hidden window) is noticed after a run of such frames, and the
// pacer then sleeps out whole periods itself.
class TFramePacer {
public:
    // Nanoseconds on a steady clock; a sleep of so many nanoseconds.
    using TNowFunction = std::function<int64_t()>;
    using TSleepFunction = std::function<void(int64_t)>;

    // The steady clock and a real sleep.
    TFramePacer();
    TFramePacer(TNowFunction Now, TSleepFunction Sleep);

    // The screen's refresh rate in Hz; 0 (unknown) or less means 60.
    void SetRate(int32_t Hz);
    int64_t PeriodNs() const { return Period; }
    // Whether the present waits for the screen's refresh itself.
    void SetVsync(bool On);
    bool TrustsVsync() const { return Trusting; }
    // Off, presents go out at once (tests, benchmarks of the present itself).
    void SetEnabled(bool On) { Enabled = On; }
    bool IsEnabled() const { return Enabled; }

    // Around each present: before, sleeps out what is left of the period since the last
    // frame went out; after, watches whether a promised vsync really waits.
    void BeforePresent();
    void AfterPresent();

    // Frames in a row whose present came back well within the period before the vsync is
    // no longer trusted.
    static constexpr int32_t kShortFramesToDistrust = 30;

private:
    TNowFunction Now;
    TSleepFunction Sleep;
    int64_t Period = 0;
    bool Enabled = true;
    bool Trusting = false;
    bool HasStart = false;
    int64_t LastStart = 0;
    bool HasReturn = false;
    int64_t LastReturn = 0;
    int32_t ShortFrames = 0;
};
