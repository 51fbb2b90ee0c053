/*
 * Keeps the one pointer through which the program reads time and waits: the steady clock at first,
 * or a replacement that is not owned here and must outlive its use.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <thread>

namespace {

class TMonotonicClock : public IClock {
public:
    int64_t NowMs() const override {
        using namespace std::chrono;
        // steady_clock ignores changes to the wall time, so differences between two readings stay
        // valid.
        return kStart + duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

private:
    static constexpr int64_t kStart = 1000000000;
};

TMonotonicClock RealClock;
IClock* Current = &RealClock;

} // namespace

IClock& Clock() {
    return *Current;
}

void ReplaceClockForTests(IClock* Replacement) {
    Current = Replacement ? Replacement : &RealClock;
}

void IClock::Wait(int64_t Ms) {
    if (Ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
    }
}

void ClockWait(int64_t Ms) {
    Clock().Wait(Ms);
}
