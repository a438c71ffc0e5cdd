// The service engine: the merchant's service, started and stopped from the
// service page. It lives on the UI thread; its tasks (the detection of the
// modem-pool program, the number worker, the stop's completion) run on its
// worker pool. The service's state lives here, not in widgets: the rows of
// the number list are a table the number worker writes and others read as a
// copy, and the window follows by the signals, which Qt queues to it.
#pragma once

#include "base/UiThread.h"
#include "base/WorkerPool.h"
#include "bridge/IntakePositions.h"
#include "bridge/ModemPool.h"
#include "bridge/ServiceLog.h"
#include "bridge/SmsIntake.h"
#include "bridge/rules/NumberSync.h"
#include "bridge/rules/ServiceStates.h"
#include "net/ApiEnvelope.h"

#include <QObject>

class QFileSystemWatcher;

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace pb {

class ModemSocket;

struct ServiceSetup {
    ApiContext api;
    std::string userName;       // whose numbers these are (the notes of numbers left online)
    std::string locationServer; // ends in "/"
    std::shared_ptr<ModemPoolHost> host;
    // How long a stop keeps trying to take the numbers offline.
    std::chrono::milliseconds offlineAttempts{30'000};
    // Where the record files' positions are kept across runs; empty: in memory only.
    std::string positionsFile;
    // Record files are looked at as soon as they change, and every second
    // besides; without the watcher, only every second.
    bool watchRecordFiles = true;
    // 新酷卡's socket on 127.0.0.1.
    unsigned short modemSocketPort = 16908;
};

// What the detection found, with the program's directory worked out.
struct ServiceTarget {
    DetectedProgram program;
    std::string directory;      // as the program names it, with its trailing "\"
    std::string localDirectory; // the same folder as this process opens it
};

class ServiceEngine : public QObject {
    Q_OBJECT
public:
    static constexpr int kWorkerThreads = 100;

    explicit ServiceEngine(ServiceSetup setup, QObject* parent = nullptr);
    ~ServiceEngine() override;

    // The main window opened: the pool starts and no service runs yet.
    void open();
    // The program ends: the service loops are told to stop, waiting requests
    // give up, then the pool joins them.
    void shutDown();

    // 启动服务: finds the modem-pool program off the UI thread, then starts
    // the service. A press while a detection runs, or while a service runs
    // or stops, does nothing.
    void startService();
    // 结束服务: the number worker ends at its next test and completes the stop.
    void requestStop();

    ServiceState state() const { return state_; }
    bool mayClose() const { return mayCloseIn(state_); }
    bool detecting() const { return detecting_; }

    // A copy of the number list's rows, row r - 1 standing for port COM r.
    std::vector<NumberRow> rows() const;
    // The same, for the window following rowsChanged: the next change will
    // be signalled again.
    std::vector<NumberRow> takeRowsNotice();

    ServiceLog& log() { return log_; }
    WorkerPool& pool() { return pool_; }
    const ServiceSetup& setup() const { return setup_; }

    // For the service's tasks (any thread).
    bool running() const { return running_; }
    // Waits, ending early when the service is asked to stop; false then.
    bool pauseWhileRunning(std::chrono::milliseconds duration);
    // Waits, ending early when the program ends; false then.
    bool pauseUnlessShuttingDown(std::chrono::milliseconds duration);
    void publishRows(const std::vector<NumberRow>& rows);
    // Pane 4 after an uploaded SMS.
    void showBalance(const std::string& paneText);

signals:
    void stateChanged(pb::ServiceState state);
    // The rows changed; rows() has them.
    void rowsChanged();
    void balanceChanged(const QString& paneText);

private:
    void beginService(const ServiceTarget& target);
    void runNumberWorker(const ServiceTarget& target);
    // On the worker that ran the number worker, once it has ended.
    void finishStop();
    std::optional<JMap> takeNumbersOffline();
    void setState(ServiceState state);
    // The SMS intake of the kinds that keep record files.
    void runRecordWatcher(const RecordPlace& place, int run);
    void watchRecordFolder(const RecordPlace& place);
    void recordFolderChanged();
    void recordFileChanged(const QString& path);
    void openModemSocket();

    const ServiceSetup setup_;
    const ReturnAddress back_;
    ServiceLog log_;
    IntakePositions positions_;
    SmsIntake intake_;
    WorkerPool pool_;
    QFileSystemWatcher* recordWatcher_ = nullptr;
    RecordPlace watchedPlace_;
    ModemSocket* socket_ = nullptr;
    ServiceState state_ = ServiceState::Idle;
    bool detecting_ = false;

    std::atomic<bool> running_{false};
    std::atomic<int> runs_{0}; // services started so far
    std::atomic<bool> shuttingDown_{false};
    std::mutex waitLock_;
    std::condition_variable wake_;

    mutable std::mutex rowsLock_;
    std::vector<NumberRow> rows_;
    std::atomic<bool> rowsNoticePending_{false};
};

} // namespace pb

Q_DECLARE_METATYPE(pb::ServiceState)
