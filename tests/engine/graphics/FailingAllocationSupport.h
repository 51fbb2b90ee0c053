#pragma once
#include <cstdint>

// Makes one allocation through operator new fail, for the tests that show what a failed
// allocation leaves behind. While an object lives, the allocation numbered FailAt (0 is
// the next one) made on this thread throws std::bad_alloc; every other allocation goes
// through as usual. The test binary's operator new and delete are replaced for this.
class TFailingAllocation {
public:
    explicit TFailingAllocation(int64_t FailAt);
    ~TFailingAllocation();
    TFailingAllocation(const TFailingAllocation&) = delete;
    TFailingAllocation& operator=(const TFailingAllocation&) = delete;

    // Whether the chosen allocation was reached (and so failed).
    bool Failed() const;
};
