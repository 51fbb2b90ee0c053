#pragma once
#include <cstdint>

// Milliseconds from a monotonic clock; tests replace it to make time explicit.
// The real clock starts far above zero, so 0 and -1 stay free to mean "none".
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t NowMs() const = 0;
};

IClock& Clock();                    // the program's clock
void ReplaceClockForTests(IClock*); // nullptr puts the real one back

// A clock that moves only when told to.
class TManualClock : public IClock {
public:
    explicit TManualClock(int64_t Start = 1000000000) : Now(Start) {}
    int64_t NowMs() const override { return Now; }
    void Set(int64_t Ms) { Now = Ms; }
    void Advance(int64_t Ms) { Now += Ms; }

private:
    int64_t Now;
};
