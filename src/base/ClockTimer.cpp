/*
 * Each start() takes a new generation and posts one shot on the clock in use; a shot that finds
 * the generation moved on, by a later start() or stop(), does nothing.
 */
#include "base/ClockTimer.h"

#include "base/Clock.h"

namespace pb {

ClockTimer::ClockTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout,
                       QObject* parent)
    : QObject(parent), interval_(interval), onTimeout_(std::move(onTimeout)) {}

void ClockTimer::start() {
    const std::uint64_t shot = ++generation_;
    active_ = true;
    Clock::current().singleShot(this, interval_.count(), [this, shot] {
        if (shot != generation_) return;
        active_ = false;
        onTimeout_();
    });
}

void ClockTimer::stop() {
    ++generation_;
    active_ = false;
}

} // namespace pb
