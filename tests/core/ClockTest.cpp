// The clock every wait of the service runs on, turned by hand in tests.
#include "base/Clock.h"
#include "base/ClockTimer.h"
#include "base/Waiter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pb;
using namespace std::chrono_literals;

namespace {

// Handles the UI thread's posted calls until done() or a real second passes.
bool handleEventsUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

} // namespace

TEST(Waiter, APauseOnATurnedClockEndsWhenTheClockIsTurnedNotWhenRealTimePasses) {
    auto clock = std::make_shared<ManualClock>();
    auto waiter = Waiter::create(clock);
    std::atomic<int> ended{0};
    std::thread worker([&] { ended = waiter->pause(1000ms) ? 1 : -1; });
    std::this_thread::sleep_for(50ms); // real time: the clock stands
    EXPECT_EQ(ended, 0);
    clock->advanceMs(999);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ended, 0);
    clock->advanceMs(1);
    worker.join();
    EXPECT_EQ(ended, 1);

    // A cancel ends a pause at once, and every later one.
    std::thread stopped([&] { ended = waiter->pause(60s) ? 1 : -1; });
    waiter->cancel();
    stopped.join();
    EXPECT_EQ(ended, -1);
    EXPECT_FALSE(waiter->pause(1ms));
}

TEST(Waiter, OnTheSystemClockItWaitsRealTime) {
    auto waiter = Waiter::create();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(waiter->pause(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 29ms);
}

TEST(Clock, EveryReplacedClockStaysAliveForThoseStillReadingIt) {
    auto first = std::make_shared<ManualClock>();
    std::weak_ptr<ManualClock> watch = first;
    Clock::setCurrent(first);
    const Clock& held = Clock::current(); // as a long-lived reader keeps it
    first.reset();
    Clock::setCurrent(std::make_shared<ManualClock>());
    Clock::setCurrent(std::make_shared<ManualClock>());
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(held.monotonicMs(), 1'000'000);
    Clock::setCurrent(nullptr);
}

TEST(ClockTimer, FiresOnTheTurnedClockAndAStartAgainPutsItOff) {
    auto clock = std::make_shared<ManualClock>();
    Clock::setCurrent(clock);
    QObject context;
    int fired = 0;
    ClockTimer timer(
        200ms, [&] { ++fired; }, &context);
    timer.start();
    clock->advanceMs(150);
    timer.start(); // put off: 200 ms from now
    clock->advanceMs(150);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.isActive());
    clock->advanceMs(50);
    ASSERT_TRUE(handleEventsUntil([&] { return fired == 1; }));
    EXPECT_FALSE(timer.isActive());

    timer.start();
    timer.stop();
    clock->advanceMs(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 1);
    Clock::setCurrent(nullptr);
}
