/*
 * Provides the process-wide time source and a manual clock that is moved by hand. Clock::current
 * hands out a raw pointer read atomically. setCurrent keeps every clock ever set alive in a list,
 * so a reference taken before a later replacement never dangles. ManualClock queues single-shot
 * timers against its own millisecond counter. Only advanceMs moves that counter, runs the timers
 * that fall due and wakes the listeners.
 */
#include "base/Clock.h"

#include "base/UiThread.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace pb {

namespace {
std::mutex gReplaceLock;
// Every clock set so far, the one in use last.
std::vector<std::shared_ptr<const Clock>>& replacements() {
    static std::vector<std::shared_ptr<const Clock>> clocks;
    return clocks;
}
// Read without the lock in current(); setCurrent writes it together with gCurrentShared under
// gReplaceLock, so it is null or points at that clock.
std::atomic<const Clock*> gCurrent{nullptr};
std::shared_ptr<const Clock> gCurrentShared;

const std::shared_ptr<const Clock>& systemClock() {
    static const std::shared_ptr<const Clock> clock = std::make_shared<Clock>();
    return clock;
}
} // namespace

std::int64_t Clock::monotonicMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

DateTime Clock::localNow() const {
    return localDateTime(std::chrono::system_clock::now());
}

// Negative delays are clamped to 0 rather than rejected.
void Clock::singleShot(QObject* context, std::int64_t ms, std::function<void()> fn) const {
    QTimer::singleShot(std::chrono::milliseconds(std::max<std::int64_t>(0, ms)), context,
                       std::move(fn));
}

const Clock& Clock::current() {
    const Clock* clock = gCurrent.load();
    return clock ? *clock : *systemClock();
}

std::shared_ptr<const Clock> Clock::shared() {
    std::lock_guard<std::mutex> guard(gReplaceLock);
    return gCurrentShared ? gCurrentShared : systemClock();
}

// Passing null sends both current() and shared() back to the system clock; the replaced clock
// stays alive in the list.
void Clock::setCurrent(std::shared_ptr<const Clock> clock) {
    std::lock_guard<std::mutex> guard(gReplaceLock);
    if (clock) replacements().push_back(clock);
    gCurrentShared = std::move(clock);
    gCurrent = gCurrentShared.get();
}

struct ManualClock::Timer {
    std::int64_t dueMs;
    ReturnAddress context;
    std::function<void()> fn;
};

DateTime ManualClock::localNow() const {
    std::lock_guard<std::mutex> guard(lock_);
    return now_;
}

void ManualClock::setLocalNow(const DateTime& now) {
    std::lock_guard<std::mutex> guard(lock_);
    now_ = now;
}

void ManualClock::listen(std::weak_ptr<ClockListener> listener) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Expired listeners are pruned on each listen, so dead entries do not pile up.
    std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
    listeners_.push_back(std::move(listener));
}

// Due times count from ms_, not wall time: a 500 ms timer set at ms_ 1000 falls due when advanceMs
// reaches 1500. advanceMs never changes localNow.
void ManualClock::singleShot(QObject* context, std::int64_t ms, std::function<void()> fn) const {
    std::lock_guard<std::mutex> guard(lock_);
    timers_.push_back(std::make_shared<Timer>(
        Timer{ms_ + std::max<std::int64_t>(0, ms), ReturnAddress(context), std::move(fn)}));
}

void ManualClock::advanceMs(std::int64_t ms) {
    std::vector<std::weak_ptr<ClockListener>> listeners;
    std::vector<std::shared_ptr<Timer>> due;
    {
        std::lock_guard<std::mutex> guard(lock_);
        ms_ += ms;
        listeners = listeners_;
        // In the order they fall due, as real timers would fire.
        std::stable_sort(timers_.begin(), timers_.end(),
                         [](const auto& a, const auto& b) { return a->dueMs < b->dueMs; });
        // After the sort, the due timers form a prefix. E.g. dueMs 1500, 1500 and 2000 with ms_ at
        // 1500 run the first two, in the order they were set.
        auto firstLater = std::find_if(timers_.begin(), timers_.end(),
                                       [&](const auto& t) { return t->dueMs > ms_; });
        due.assign(timers_.begin(), firstLater);
        timers_.erase(timers_.begin(), firstLater);
    }
    // Outside the lock: a listener takes its own lock to wake its wait.
    for (const auto& weak : listeners)
        if (const auto listener = weak.lock()) listener->clockMoved();
    // Timers are posted through their context rather than called here, and only after every
    // listener was told the clock moved.
    for (const auto& timer : due)
        timer->context.post(std::move(timer->fn));
}

} // namespace pb
