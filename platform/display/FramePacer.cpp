/*
 * Spaces presents by sleeping before each one and timing the gap between their returns afterwards.
 * BeforePresent measures from the last start, AfterPresent from the last return, and the verdict
 * on vsync decides how long the next sleep is.
 */
#include "platform/display/FramePacer.h"

#include <chrono>
#include <thread>

namespace {

constexpr int32_t kDefaultRateHz = 60;

int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepNs(int64_t Ns) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(Ns));
}

} // namespace

TFramePacer::TFramePacer() : TFramePacer(SteadyNowNs, SleepNs) {}

TFramePacer::TFramePacer(TNowFunction NowFunction, TSleepFunction SleepFunction)
    : Now(std::move(NowFunction)), Sleep(std::move(SleepFunction)) {
    SetRate(0);
}

void TFramePacer::SetRate(int32_t Hz) {
    Period = 1000000000LL / (Hz > 0 ? Hz : kDefaultRateHz);
}

void TFramePacer::SetVsync(bool On) {
    Trusting = On;
    ShortFrames = 0;
    // With no earlier return to compare, the next present only sets the starting point.
    HasReturn = false;
}

void TFramePacer::BeforePresent() {
    if (!Enabled) {
        return;
    }
    int64_t At = Now();
    if (HasStart) {
        // At 60 Hz the period is 16666666 ns, so a trusted vsync is due after 12499999 ns.
        const int64_t Due = LastStart + (Trusting ? Period * 3 / 4 : Period);
        if (At < Due) {
            Sleep(Due - At);
            // Read again because a sleep may overrun; the next period counts from the real start.
            At = Now();
        }
    }
    LastStart = At;
    HasStart = true;
}

void TFramePacer::AfterPresent() {
    if (!Enabled || !Trusting) {
        return;
    }
    const int64_t At = Now();
    if (HasReturn) {
        // A waiting present brings frames a whole period apart; a tenth less is jitter.
        ShortFrames = At - LastReturn < Period * 9 / 10 ? ShortFrames + 1 : 0;
        if (ShortFrames >= kShortFramesToDistrust) {
            // Trust stays off until SetVsync(true) is called again.
            Trusting = false;
        }
    }
    LastReturn = At;
    HasReturn = true;
}
