/*
 * Tests delayWithEvents, which waits for a given time and returns true. On the test's own thread
 * it keeps handling Qt events while it waits; on another thread it only sleeps. trimLineBreaks is
 * tested alongside.
 */
#include "base/Waiting.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace pb;
using Clock = std::chrono::steady_clock;

TEST(DelayWithEvents, ZeroReturnsAtOnce) {
    auto start = Clock::now();
    EXPECT_TRUE(delayWithEvents(0));
    // A zero delay returns well within 50 ms.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50));
}

TEST(DelayWithEvents, UiThreadHandlesEventsWhileWaiting) {
    bool handled = false;
    QTimer::singleShot(50, [&] { handled = true; });
    auto start = Clock::now();
    // The timer can fire only if events are handled during the one-second wait.
    EXPECT_TRUE(delayWithEvents(1, DelayUnit::Seconds));
    EXPECT_TRUE(handled);
    // The lower bounds allow a little timer slack: 990 of 1000 ms here, 195 of 200 ms below.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(990));
}

TEST(DelayWithEvents, WorkerThreadSleeps) {
    bool result = false;
    auto start = Clock::now();
    std::thread worker([&] { result = delayWithEvents(200); });
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(195));
}

TEST(TrimLineBreaks, EdgesGoInnerBreaksStay) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\r\na\r\nb\r\n", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"", ""}, {"a\n", "a"}, {"\ra", "a"},
    };
    // CR, LF or CRLF at either end are removed, singly or together.
    for (const auto& c : cases)
        EXPECT_EQ(trimLineBreaks(c.in), c.out) << c.in;
}
