// The program's one clock: monotonic milliseconds for intervals, the local
// date-time for stamps, and the timers of the UI thread. Every wait of the
// service runs on it (through a Waiter or a ClockTimer), so tests put a clock
// of their own in its place and turn time instead of sleeping.
#pragma once

#include "base/DateTimeFormat.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QObject;

namespace pb {

// Told when a clock that moves by hand has moved, so that a wait on it can
// look at the time again.
class ClockListener {
public:
    virtual ~ClockListener() = default;
    virtual void clockMoved() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a clock that never goes back (not the wall clock).
    virtual std::int64_t monotonicMs() const;
    virtual DateTime localNow() const;

    // A wait on this clock registers here for the wait's whole life; the
    // system's clock moves by itself and tells nobody.
    virtual void listen(std::weak_ptr<ClockListener>) const {}
    // Runs `fn` on the context's thread after `ms` on this clock, unless the
    // context is gone by then.
    virtual void singleShot(QObject* context, std::int64_t ms, std::function<void()> fn) const;

    // The clock in use; the system's unless a test set another.
    static const Clock& current();
    // The same, for a holder that outlives a replacement.
    static std::shared_ptr<const Clock> shared();
    // Replaces the clock for the whole process; nullptr restores the
    // system's. Every clock ever replaced stays alive: a thread may still be
    // reading it.
    static void setCurrent(std::shared_ptr<const Clock> clock);
};

// A clock that moves only when told to, for tests.
class ManualClock : public Clock {
public:
    std::int64_t monotonicMs() const override { return ms_; }
    DateTime localNow() const override;
    void listen(std::weak_ptr<ClockListener> listener) const override;
    void singleShot(QObject* context, std::int64_t ms, std::function<void()> fn) const override;

    // Moves the clock on: waits whose time has come end, and timers that are
    // due are posted to their contexts.
    void advanceMs(std::int64_t ms);
    void setLocalNow(const DateTime& now);

private:
    struct Timer;

    std::atomic<std::int64_t> ms_{1'000'000};
    mutable std::mutex lock_;
    DateTime now_{2019, 3, 8, 12, 0, 0};
    mutable std::vector<std::weak_ptr<ClockListener>> listeners_;
    mutable std::vector<std::shared_ptr<Timer>> timers_;
};

} // namespace pb
