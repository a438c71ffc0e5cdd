// The service engine: the merchant's service, started and stopped from the
// service page. It lives on the UI thread and keeps the service's state
// machine; its tasks (the detection of the modem-pool program, the number
// worker, the record poll, the stop's completion) run on its worker pool.
// The service's state lives here, not in widgets: the rows of the number
// list are a table the number worker writes and others read as a copy, and
// the window follows by the signals, which Qt queues to it.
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

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace pb {

class ModemSocket;
class RecordWatch;
class Waiter;

struct ServiceSetup {
    ApiContext api;
    std::string userName;       // whose numbers these are (the notes of numbers left online)
    std::string locationServer; // ends in "/"
    std::shared_ptr<ModemPoolHost> host;
    // How long a stop keeps trying to take the numbers offline.
    std::chrono::milliseconds offlineAttempts{30'000};
    // How long a lost modem-pool program has to come back before the
    // numbers go offline.
    std::chrono::milliseconds comeBackWithin{30'000};
    // Where the record files' positions are kept across runs; empty: in memory only.
    std::string positionsFile;
    // Record files are looked at as soon as they change, and every second
    // besides; without the watcher, only every second.
    bool watchRecordFiles = true;
    // 新酷卡's socket on 127.0.0.1.
    unsigned short modemSocketPort = 16908;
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
    // A run's tasks go on (any thread): the service runs and was not asked to stop.
    bool running() const;

    // A copy of the number list's rows, row r - 1 standing for port COM r.
    std::vector<NumberRow> rows() const;
    // The same, for the window following rowsChanged: the next change will
    // be signalled again.
    std::vector<NumberRow> takeRowsNotice();

    ServiceLog& log() { return log_; }
    WorkerPool& pool() { return pool_; }

signals:
    void stateChanged(pb::ServiceState state);
    // The rows changed; rows() has them.
    void rowsChanged();
    void balanceChanged(const QString& paneText);

private:
    void beginService(const ServiceTarget& target);
    // The program came back after a loss (UI thread): its files and socket.
    void followProgram(const ServiceTarget& target);
    // On the worker that ran the number worker, once it has ended.
    void finishStop();
    void setState(ServiceState state);
    void publishRows(const std::vector<NumberRow>& rows);
    // The ports whose SMS may be taken now: the online rows, while the
    // program is there.
    std::vector<std::pair<int, std::string>> onlinePorts() const;
    void openModemSocket();
    // The note of this run's numbers; a note that cannot be written is logged.
    void noteNumbersOnline(bool online);

    const ServiceSetup setup_;
    const ReturnAddress back_;
    ServiceLog log_;
    // Cancelled when the program ends: the uploads' retries and the stop.
    const std::shared_ptr<Waiter> life_;
    IntakePositions positions_;
    WorkerPool pool_;
    SmsIntake intake_;
    RecordWatch* recordWatch_;
    ModemSocket* socket_ = nullptr;
    ServiceState state_ = ServiceState::Idle;
    bool detecting_ = false;

    // The run under way: its waiter is cancelled when it is asked to stop.
    mutable std::mutex runLock_;
    std::shared_ptr<Waiter> run_;

    mutable std::mutex rowsLock_;
    std::vector<NumberRow> rows_;
    std::atomic<bool> rowsNoticePending_{false};
    std::atomic<bool> intakeOpen_{false};
};

} // namespace pb

Q_DECLARE_METATYPE(pb::ServiceState)
