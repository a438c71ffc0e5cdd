// The pauses of a piece of background work, on the clock in use. A pause
// ends when its time has passed on that clock, or at once when the waiter is
// cancelled (the service asked to stop, the program ending): one cancel
// wakes every pause of the work, whichever thread it runs on.
#pragma once

#include "base/Clock.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace pb {

class Waiter : public ClockListener, public std::enable_shared_from_this<Waiter> {
public:
    // Made shared: the clock tells it when a clock moved by hand moves.
    static std::shared_ptr<Waiter> create(std::shared_ptr<const Clock> clock = Clock::shared());
    struct Made {
        explicit Made() = default;
    };
    Waiter(Made, std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

    // True when the time passed; false when cancelled (at once if it was).
    bool pause(std::chrono::milliseconds duration);
    void cancel();
    bool cancelled() const;
    const Clock& clock() const { return *clock_; }
    std::int64_t nowMs() const { return clock_->monotonicMs(); }

    void clockMoved() override;

private:
    const std::shared_ptr<const Clock> clock_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    bool cancelled_ = false;
};

} // namespace pb
