/*
 * Reads the system's real-time clock and breaks it into local date and time fields. WallClock()
 * returns the clock that Current points to, which tests can swap; a replacement is not owned.
 */
#include "platform/os/WallClock.h"

#include <ctime>

namespace {

class TSystemWallClock : public IWallClock {
public:
    TLocalDateTime Now() const override {
        timespec Stamp{};
        ::clock_gettime(CLOCK_REALTIME, &Stamp);
        tm Local{};
        ::localtime_r(&Stamp.tv_sec, &Local);
        TLocalDateTime Result;
        // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
        Result.Year = Local.tm_year + 1900;
        Result.Month = Local.tm_mon + 1;
        Result.Day = Local.tm_mday;
        Result.Hour = Local.tm_hour;
        Result.Minute = Local.tm_min;
        Result.Second = Local.tm_sec > 59 ? 59 : Local.tm_sec; // a leap second shows as :59
        // Cuts rather than rounds: 987654321 ns gives 987.
        Result.Millisecond = static_cast<int32_t>(Stamp.tv_nsec / 1000000);
        return Result;
    }
};

TSystemWallClock SystemWallClock;
IWallClock* Current = &SystemWallClock;

} // namespace

IWallClock& WallClock() {
    return *Current;
}

void ReplaceWallClockForTests(IWallClock* Replacement) {
    Current = Replacement ? Replacement : &SystemWallClock;
}
