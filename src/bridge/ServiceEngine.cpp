/*
 * Runs the merchant service's lifecycle from the UI thread. startService looks for the modem-pool
 * program on the worker pool; beginService then writes a note, creates the run's waiter, starts
 * the number worker on the pool and starts the record watch. Two waiters split the work.
 * requestStop cancels run_, which ends the number worker and the record poll. shutDown cancels
 * life_, which cuts finishStop's offline sequence short, so a plain stop still takes the numbers
 * offline. Pool tasks reach the UI thread through back_.post, and the rows cross threads under
 * rowsLock_ with at most one pending notice.
 */
#include "bridge/ServiceEngine.h"

#include "app/NumbersOffline.h"
#include "base/Waiter.h"
#include "bridge/ModemSocket.h"
#include "bridge/NumberWorker.h"
#include "bridge/OfflineSequence.h"
#include "bridge/RecordWatch.h"

namespace pb {

namespace {
// 新酷卡 sends its SMS over the socket and keeps no record files.
RecordPlace recordPlaceOf(const ServiceTarget& target) {
    // An empty place stands for kind 0 here, which the record watch and its poll skip.
    if (target.program.kind == kNewCoolCard) return {};
    return {target.program.kind, target.directory, target.localDirectory};
}
} // namespace

ServiceEngine::ServiceEngine(ServiceSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), back_(this), life_(Waiter::create()),
      positions_(setup_.positionsFile),
      intake_({.api = setup_.api,
               .pool = pool_,
               .log = log_,
               .positions = positions_,
               .waiter = life_,
               .showBalance =
                   [this](const std::string& pane) {
                       emit balanceChanged(QString::fromStdString(pane));
                   }}),
      recordWatch_(new RecordWatch(
          intake_, pool_, [this] { return onlinePorts(); }, this)) {
    qRegisterMetaType<pb::ServiceState>();
}

ServiceEngine::~ServiceEngine() {
    // shutDown cancels both waiters and stops the pool, so no task still runs against the members
    // deleted below.
    shutDown();
    // Before the members they report to are gone.
    delete socket_;
    delete recordWatch_;
}

void ServiceEngine::open() {
    pool_.start(kWorkerThreads);
}

void ServiceEngine::shutDown() {
    life_->cancel();
    {
        std::lock_guard<std::mutex> guard(runLock_);
        if (run_) run_->cancel();
    }
    if (setup_.host) setup_.host->interrupt();
    pool_.stop();
}

bool ServiceEngine::running() const {
    std::lock_guard<std::mutex> guard(runLock_);
    return run_ && !run_->cancelled();
}

void ServiceEngine::startService() {
    // state_ does not change until beginService, so detecting_ alone keeps a second press out
    // while the search runs.
    if (detecting_ || !mayCloseIn(state_) || life_->cancelled()) return;
    detecting_ = true;
    // A Wine helper may take seconds to start: the search runs on the pool.
    pool_.post("detect", [this] {
        const ServiceTarget target = setup_.host ? locateModemPool(*setup_.host) : ServiceTarget{};
        // The answer returns to the UI thread, where detecting_ and state_ are kept; a shutDown in
        // the meantime drops it.
        back_.post([this, target] {
            detecting_ = false;
            if (life_->cancelled()) return;
            if (target.program.kind == 0) {
                log_.appendLog("未检测到（丁丁摩卡、洗刷刷、酷卡、新酷卡）");
                return;
            }
            beginService(target);
        });
    });
}

void ServiceEngine::beginService(const ServiceTarget& target) {
    // A note first: should this run end without taking its numbers offline,
    // the next login does it.
    noteNumbersOnline(true);
    // Only this kind uses the socket: its SMS arrive there, not in record files.
    if (target.program.kind == kNewCoolCard) openModemSocket();
    log_.appendLog("执行路径：" + target.directory);
    // Each run has its own waiter, so cancelling it ends this run's poll and worker, never a later
    // run's.
    const std::shared_ptr<Waiter> run = Waiter::create();
    {
        std::lock_guard<std::mutex> guard(runLock_);
        run_ = run;
    }
    // Stays closed until the number worker reports through intakeOpen; until then onlinePorts
    // returns nothing.
    intakeOpen_ = false;
    setState(ServiceState::Running);
    const NumberWorkerSetup workerSetup{.api = setup_.api,
                                        .locationServer = setup_.locationServer,
                                        .offlineAttempts = setup_.offlineAttempts,
                                        .comeBackWithin = setup_.comeBackWithin};
    NumberWorkerEvents events{
        .rowsChanged = [this](const std::vector<NumberRow>& rows) { publishRows(rows); },
        .programBack =
            [this](const ServiceTarget& back) {
                // programBack is called on the worker's thread, so following the program is posted
                // to the UI thread, where the record watch is moved.
                back_.post([this, back] { followProgram(back); });
            },
        .intakeOpen = [this](bool open) { intakeOpen_ = open; }};
    pool_.post("numberWorker", [this, run, target, workerSetup, events] {
        NumberWorker(workerSetup, *setup_.host, log_, run, target, events).run();
        // The stop is completed on this same worker once the number worker's run returns.
        finishStop();
    });
    recordWatch_->begin(recordPlaceOf(target), run, setup_.watchRecordFiles);
}

void ServiceEngine::followProgram(const ServiceTarget& target) {
    // A program that comes back after a stop was asked for is ignored.
    if (!running()) return;
    log_.appendLog("执行路径：" + target.directory);
    if (target.program.kind == kNewCoolCard) openModemSocket();
    recordWatch_->moveTo(recordPlaceOf(target));
}

std::vector<std::pair<int, std::string>> ServiceEngine::onlinePorts() const {
    std::vector<std::pair<int, std::string>> online;
    if (!intakeOpen_ || !running()) return online;
    const std::vector<NumberRow> numbers = rows();
    // Row r from 0 is port r + 1: with rows {offline, online "A"}, the result is {(2, "A")}.
    for (size_t r = 0; r < numbers.size(); ++r)
        if (numbers[r].online) online.emplace_back(static_cast<int>(r + 1), numbers[r].number);
    return online;
}

void ServiceEngine::openModemSocket() {
    if (!socket_) {
        socket_ = new ModemSocket(
            {.received = [this](const SocketSms& sms) { intake_.queueSocketSms(sms); },
             .log = [this](const std::string& line) { log_.appendLog(line); },
             .serviceRunning = [this] { return running(); }},
            setup_.modemSocketPort, this);
    }
    socket_->open();
}

void ServiceEngine::requestStop() {
    // A press while Idle, Stopped or detecting does nothing; a second press while Stopping cancels
    // again without harm.
    if (state_ != ServiceState::Running && state_ != ServiceState::Stopping) return;
    {
        std::lock_guard<std::mutex> guard(runLock_);
        if (run_) run_->cancel();
    }
    intakeOpen_ = false;
    // Only the file watcher ends here; the poll sees the cancelled run waiter and ends by itself.
    recordWatch_->end();
    setState(ServiceState::Stopping);
}

void ServiceEngine::finishStop() {
    intakeOpen_ = false;
    // The list empties before the offline sequence, which may take up to offlineAttempts.
    publishRows({});
    // The stop goes on after the run's own waiter was cancelled: only the
    // program's end cuts it short (the note then stays for the next login).
    const OfflineOutcome outcome =
        OfflineSequence(setup_.api, setup_.offlineAttempts, log_).run(*life_);
    if (outcome.kind == OfflineOutcome::Kind::Cancelled) return;
    // Only an accepted offline clears the note; any other outcome that is not Cancelled keeps it
    // and still reaches Stopped.
    if (outcome.kind == OfflineOutcome::Kind::Accepted) noteNumbersOnline(false);
    back_.post([this] { setState(ServiceState::Stopped); });
}

void ServiceEngine::noteNumbersOnline(bool online) {
    const bool written = online ? rememberNumbersOnline(setup_.userName, setup_.api.machineToken)
                                : forgetNumbersOnline(setup_.api.machineToken);
    if (!written)
        log_.appendLog("[错误] 无法写入设置文件夹中的NumbersOnline.json；"
                       "程序若被强制结束，本机号码需在平台上手动下线");
}

void ServiceEngine::publishRows(const std::vector<NumberRow>& rows) {
    {
        std::lock_guard<std::mutex> guard(rowsLock_);
        rows_ = rows;
    }
    // One notice on its way at a time: the window takes the newest rows.
    if (!rowsNoticePending_.exchange(true)) emit rowsChanged();
}

std::vector<NumberRow> ServiceEngine::rows() const {
    std::lock_guard<std::mutex> guard(rowsLock_);
    return rows_;
}

std::vector<NumberRow> ServiceEngine::takeRowsNotice() {
    // Cleared before the copy, so rows published during it signal again instead of being missed.
    rowsNoticePending_ = false;
    return rows();
}

void ServiceEngine::setState(ServiceState state) {
    state_ = state;
    emit stateChanged(state);
}

} // namespace pb
