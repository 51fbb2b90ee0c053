#pragma once
#include <cstdint>

// The local date and time of day, for texts that tell when something happened.
// Tests replace the source to make the date explicit.
struct TLocalDateTime {
    int32_t Year = 1970;
    int32_t Month = 1; // 1 to 12
    int32_t Day = 1;   // 1 to 31
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
};

class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual TLocalDateTime Now() const = 0;
};

IWallClock& WallClock();                    // the system's local time
void ReplaceWallClockForTests(IWallClock*); // nullptr puts the real one back

// A wall clock that always shows the same moment.
class TFixedWallClock : public IWallClock {
public:
    explicit TFixedWallClock(const TLocalDateTime& Moment) : Moment(Moment) {}
    TLocalDateTime Now() const override { return Moment; }

    TLocalDateTime Moment;
};
