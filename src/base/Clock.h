// The program's one clock: monotonic milliseconds for intervals and the
// local date-time for stamps. Tests put a clock of their own in its place.
#pragma once

#include "base/DateTimeFormat.h"

#include <cstdint>
#include <memory>

namespace pb {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a clock that never goes back (not the wall clock).
    virtual std::int64_t monotonicMs() const;
    virtual DateTime localNow() const;

    // The clock in use; the system's unless a test set another.
    static const Clock& current();
    // Replaces the clock for the whole process; nullptr restores the system's.
    static void setCurrent(std::shared_ptr<const Clock> clock);
};

// A clock that moves only when told to, for tests.
class ManualClock : public Clock {
public:
    std::int64_t monotonicMs() const override { return ms_; }
    DateTime localNow() const override { return now_; }
    void advanceMs(std::int64_t ms) { ms_ += ms; }
    void setLocalNow(const DateTime& now) { now_ = now; }

private:
    std::int64_t ms_ = 1'000'000;
    DateTime now_{2019, 3, 8, 12, 0, 0};
};

} // namespace pb
