/*
 * Runs a pass on its own thread, then waits up to the interval on a condition variable, repeating
 * until stop sets the flag under the lock, wakes the wait and joins the thread.
 */
#include "base/PeriodicTask.h"

namespace pb {

PeriodicTask::~PeriodicTask() {
    stop();
}

void PeriodicTask::start(std::chrono::milliseconds interval, std::function<void()> pass) {
    // A second start first ends and joins the thread already running.
    stop();
    stopping_ = false;
    thread_ = std::thread([this, interval, pass = std::move(pass)] {
        for (;;) {
            pass();
            std::unique_lock<std::mutex> guard(lock_);
            if (wake_.wait_for(guard, interval, [this] { return stopping_; })) return;
        }
    });
}

void PeriodicTask::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

} // namespace pb
