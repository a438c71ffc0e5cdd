// A single-shot timer of the UI thread on the clock in use: start() (again)
// sets it to fire once after the interval, stop() keeps it from firing. For
// the waits of the service that live on the UI thread, so that tests can
// turn them as they turn every other wait.
#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>

namespace pb {

class ClockTimer : public QObject {
public:
    ClockTimer(std::chrono::milliseconds interval, std::function<void()> onTimeout,
               QObject* parent);

    void start();
    void stop();
    bool isActive() const { return active_; }

private:
    const std::chrono::milliseconds interval_;
    const std::function<void()> onTimeout_;
    std::uint64_t generation_ = 0; // a start or stop makes earlier shots stale
    bool active_ = false;
};

} // namespace pb
