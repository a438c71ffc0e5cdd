#include "base/Waiter.h"

namespace pb {

std::shared_ptr<Waiter> Waiter::create(std::shared_ptr<const Clock> clock) {
    auto waiter = std::make_shared<Waiter>(Made{}, std::move(clock));
    waiter->clock_->listen(waiter);
    return waiter;
}

bool Waiter::pause(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> guard(lock_);
    const std::int64_t deadline = clock_->monotonicMs() + duration.count();
    for (;;) {
        if (cancelled_) return false;
        const std::int64_t left = deadline - clock_->monotonicMs();
        if (left <= 0) return true;
        // On a clock moved by hand this real-time wait is only a bound:
        // clockMoved wakes it, and the loop looks at the clock again.
        wake_.wait_for(guard, std::chrono::milliseconds(left));
    }
}

void Waiter::cancel() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        cancelled_ = true;
    }
    wake_.notify_all();
}

bool Waiter::cancelled() const {
    std::lock_guard<std::mutex> guard(lock_);
    return cancelled_;
}

void Waiter::clockMoved() {
    // Taking the lock orders this after a pause that looked at the old time
    // and is about to wait: the notification cannot fall between the two.
    { std::lock_guard<std::mutex> guard(lock_); }
    wake_.notify_all();
}

} // namespace pb
