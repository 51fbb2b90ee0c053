#pragma once
#include <cstdint>

// Milliseconds from a monotonic clock; tests replace it to make time explicit.
// The real clock starts far above zero, so 0 and -1 stay free to mean "none".
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t NowMs() const = 0;
    // Lets Ms milliseconds pass, for the loops that draw on their own until a time is
    // reached; the real clock sleeps.
    virtual void Wait(int64_t Ms);
};

IClock& Clock();                    // the program's clock
void ReplaceClockForTests(IClock*); // nullptr puts the real one back
// Lets Ms milliseconds pass on the program's clock.
void ClockWait(int64_t Ms);

// A clock that moves only when told to.
class TManualClock : public IClock {
public:
    explicit TManualClock(int64_t Start = 1000000000) : Now(Start) {}
    int64_t NowMs() const override { return Now; }
    void Set(int64_t Ms) { Now = Ms; }
    void Advance(int64_t Ms) { Now += Ms; }
    // Waiting moves the clock on at once.
    void Wait(int64_t Ms) override { Advance(Ms > 0 ? Ms : 0); }

private:
    int64_t Now;
};
