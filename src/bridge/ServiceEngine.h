// The service engine: the state of the merchant's service (running or not,
// the log, the worker pool its tasks run on). It lives on the UI thread; its
// tasks run on the pool and report through the log.
#pragma once

#include "base/WorkerPool.h"
#include "bridge/ServiceLog.h"

#include <QObject>

#include <atomic>

namespace pb {

class ServiceEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int kWorkerThreads = 100;

    explicit ServiceEngine(QObject* parent = nullptr);
    ~ServiceEngine() override;

    // The main window opened: the pool starts and no service runs yet.
    void open();
    // The program ends: the service loops are told to stop before the pool
    // joins them.
    void shutDown();

    // True while no service runs or stops: the main window may close.
    bool mayClose() const { return stopped_; }
    bool running() const { return running_; }

    // Until the start and stop buttons drive the engine, the window flow's
    // tests mark a service as running by hand.
    void markRunningForTest(bool running) {
        running_ = running;
        stopped_ = !running;
    }

    ServiceLog& log() { return log_; }
    WorkerPool& pool() { return pool_; }

private:
    ServiceLog log_;
    WorkerPool pool_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopped_{false};
};

} // namespace pb
