#include "base/Clock.h"

#include <atomic>
#include <chrono>

namespace pb {

namespace {
std::shared_ptr<const Clock>& replacement() {
    static std::shared_ptr<const Clock> clock;
    return clock;
}
std::atomic<const Clock*> gCurrent{nullptr};
} // namespace

std::int64_t Clock::monotonicMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

DateTime Clock::localNow() const {
    return localDateTime(std::chrono::system_clock::now());
}

const Clock& Clock::current() {
    static const Clock system;
    const Clock* clock = gCurrent.load();
    return clock ? *clock : system;
}

void Clock::setCurrent(std::shared_ptr<const Clock> clock) {
    // The replaced clock is kept alive: a thread may still be reading it.
    static std::shared_ptr<const Clock> previous;
    previous = replacement();
    replacement() = std::move(clock);
    gCurrent = replacement().get();
}

} // namespace pb
