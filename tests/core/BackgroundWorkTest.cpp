/*
 * Tests the background helpers. WorkerPool counts each routine's waiting and running tasks, and
 * its stop drops waiting tasks. PeriodicTask runs one pass at once and stops without waiting out
 * its period. runThenCallback runs work off the calling thread and delivers the result on the
 * context object's thread, but only while that object exists. A Gate holds tasks until the test
 * releases them; one wait helper pumps the Qt event loop and the other leaves posted events
 * undelivered.
 */
#include "base/PeriodicTask.h"
#include "base/UiThread.h"
#include "base/WorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace pb;
using namespace std::chrono_literals;

namespace {

// A door the tasks wait at until the test opens it.
class Gate {
public:
    void wait() {
        std::unique_lock<std::mutex> guard(lock_);
        // The predicate guards against spurious wakeups and makes a wait that starts after open()
        // return at once.
        opened_.wait(guard, [this] { return open_; });
    }
    void open() {
        {
            // open_ is set under the lock, so a waiter between its check and its sleep cannot miss
            // the notification.
            std::lock_guard<std::mutex> guard(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};

bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        // Each pass handles posted events for up to 10 ms, so results queued to this thread are
        // delivered while waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Waits on this thread without handling its events (what a worker posts to
// it stays posted).
bool waitWithoutEvents(const std::function<bool()>& done, int timeoutMs = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(WorkerPool, CountsWaitingAndRunningTasksPerRoutine) {
    WorkerPool pool;
    pool.start(2);
    Gate gate;
    for (int i = 0; i < 3; ++i)
        pool.post("record", [&] { gate.wait(); });
    pool.post("number", [&] { gate.wait(); });
    // Two threads: two tasks run, two wait; all four count.
    EXPECT_EQ(pool.activeTasks("record"), 3);
    EXPECT_EQ(pool.activeTasks("number"), 1);
    EXPECT_EQ(pool.activeTasks("other"), 0);
    gate.open();
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    // Polls for up to 3 s, so a stuck task fails the expectations below instead of hanging the
    // test.
    while (pool.activeTasks("record") + pool.activeTasks("number") > 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(pool.activeTasks("record"), 0);
    EXPECT_EQ(pool.activeTasks("number"), 0);
}

TEST(WorkerPool, StopLetsRunningTasksFinishDropsWaitingOnesAndJoins) {
    WorkerPool pool;
    pool.start(1);
    std::atomic<int> finished{0};
    std::atomic<bool> started{false};
    pool.post("slow", [&] {
        started = true;
        std::this_thread::sleep_for(200ms);
        ++finished;
    });
    pool.post("slow", [&] { ++finished; });
    // Waiting for the first task to start makes stop() meet exactly one running task and one
    // waiting task.
    while (!started)
        std::this_thread::sleep_for(1ms);
    pool.stop();
    EXPECT_EQ(finished, 1); // the running task ended before stop returned
    EXPECT_EQ(pool.activeTasks("slow"), 0);
    EXPECT_FALSE(pool.started());
    pool.post("slow", [&] { ++finished; }); // refused once stopped
    EXPECT_EQ(pool.activeTasks("slow"), 0);
}

TEST(PeriodicTask, RunsAPassAtOnceThenEveryIntervalAndStopsWithoutWaitingOutThePeriod) {
    PeriodicTask task;
    std::atomic<int> passes{0};
    // With a 10 s period only the immediate pass can happen before stop, and stop must return in
    // well under a second.
    task.start(10s, [&] { ++passes; });
    while (passes == 0)
        std::this_thread::sleep_for(1ms);
    const auto before = std::chrono::steady_clock::now();
    task.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_EQ(passes, 1);

    passes = 0;
    task.start(20ms, [&] { ++passes; });
    // At a 20 ms period, four passes arrive well within the 3 s limit while this thread handles no
    // events.
    EXPECT_TRUE(waitWithoutEvents([&] { return passes >= 4; }));
    task.stop();
}

TEST(RunThenCallback, DeliversTheResultOnTheContextsThread) {
    QObject context;
    Qt::HANDLE workerThread = nullptr;
    Qt::HANDLE callbackThread = nullptr;
    int result = 0;
    runThenCallback(
        &context,
        [&] {
            workerThread = QThread::currentThreadId();
            return 42;
        },
        [&](int value) {
            callbackThread = QThread::currentThreadId();
            result = value;
        });
    // The callback comes as a posted event, so the loop must be pumped for it to run.
    ASSERT_TRUE(processEventsUntil([&] { return result != 0; }));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(callbackThread, QThread::currentThreadId());
    EXPECT_NE(workerThread, QThread::currentThreadId());
}

TEST(RunThenCallback, DropsTheResultWhenTheContextIsGone) {
    Gate gate;
    std::atomic<bool> workDone{false};
    bool called = false;
    auto* context = new QObject;
    // Gone before the work ends.
    runThenCallback(
        context,
        [&] {
            gate.wait();
            workDone = true;
            return 1;
        },
        [&](int) { called = true; });
    // The context is deleted while the gate still holds the work.
    delete context;
    gate.open();
    // This waits only for the work to end; no callback may follow for the deleted context.
    ASSERT_TRUE(processEventsUntil([&] { return workDone.load(); }));
    // Gone after the result was posted but before it was delivered.
    context = new QObject;
    workDone = false;
    runThenCallback(
        context, [&] { return workDone = true; }, [&](bool) { called = true; });
    // The task that posts the result has ended: posted, not yet delivered.
    ASSERT_TRUE(waitWithoutEvents(
        [&] { return workDone && backgroundPool().activeTasks("runThenCallback") == 0; }));
    delete context;
    // Pumps events for 100 ms so that any delivery still posted would run now. called stays false
    // in both cases.
    processEventsUntil([] { return false; }, 100);
    EXPECT_FALSE(called);
}
