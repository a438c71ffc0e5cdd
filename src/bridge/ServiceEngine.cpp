#include "bridge/ServiceEngine.h"

#include "app/NumbersOffline.h"
#include "bridge/ModemSocket.h"
#include "bridge/NumberWorker.h"
#include "bridge/rules/RecordLines.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace pb {

namespace {
using namespace std::chrono_literals;
constexpr auto kOfflineRetryPause = 1000ms;
constexpr auto kRecordPollPause = 1000ms;
constexpr auto kRecordTasksCheck = 100ms;
} // namespace

ServiceEngine::ServiceEngine(ServiceSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), back_(this), positions_(setup_.positionsFile),
      intake_(*this, positions_) {
    qRegisterMetaType<pb::ServiceState>();
}

ServiceEngine::~ServiceEngine() {
    shutDown();
    // Before the members they report to are gone.
    delete socket_;
    delete recordWatcher_;
}

void ServiceEngine::open() {
    pool_.start(kWorkerThreads);
}

void ServiceEngine::shutDown() {
    {
        std::lock_guard<std::mutex> guard(waitLock_);
        shuttingDown_ = true;
        running_ = false;
    }
    wake_.notify_all();
    if (setup_.host) setup_.host->interrupt();
    pool_.stop();
}

void ServiceEngine::startService() {
    if (detecting_ || !mayCloseIn(state_) || shuttingDown_) return;
    detecting_ = true;
    // A Wine helper may take seconds to start: the search runs on the pool.
    pool_.post("detect", [this] {
        ServiceTarget target;
        if (setup_.host) target.program = detectModemPool(*setup_.host);
        if (const ModemPoolProgram* program = modemPoolProgram(target.program.kind)) {
            target.directory =
                programDirectory(target.program.executablePath, program->processName);
            target.localDirectory = setup_.host->localPathOf(target.directory);
        }
        back_.post([this, target] {
            detecting_ = false;
            if (shuttingDown_) return;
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
    rememberNumbersOnline(setup_.userName, setup_.api.machineToken);
    if (target.program.kind == kNewCoolCard) openModemSocket();
    log_.appendLog("执行路径：" + target.directory);
    const int run = ++runs_;
    running_ = true;
    setState(ServiceState::Running);
    pool_.post("numberWorker", [this, target] {
        runNumberWorker(target);
        finishStop();
    });
    RecordPlace place;
    if (target.program.kind != kNewCoolCard) {
        place = {target.program.kind, target.directory, target.localDirectory};
        pool_.post("recordWatcher", [this, place, run] { runRecordWatcher(place, run); });
    }
    watchRecordFolder(setup_.watchRecordFiles ? place : RecordPlace{});
}

void ServiceEngine::runRecordWatcher(const RecordPlace& place, int run) {
    // This run's watcher only: after a stop, a new start has a watcher of its own.
    auto thisRun = [&] { return running_ && runs_ == run; };
    while (thisRun()) {
        const std::vector<NumberRow> numbers = rows();
        std::vector<std::pair<int, std::string>> online;
        for (size_t r = 0; r < numbers.size(); ++r)
            if (numbers[r].online) online.emplace_back(static_cast<int>(r + 1), numbers[r].number);
        intake_.pollRecordFiles(place, online);
        // A slow platform slows the polling down instead of piling up tasks.
        while (pool_.activeTasks("recordFileTask") > 0 && thisRun())
            pauseWhileRunning(kRecordTasksCheck);
        pauseWhileRunning(kRecordPollPause);
    }
}

void ServiceEngine::watchRecordFolder(const RecordPlace& place) {
    watchedPlace_ = place;
    if (recordWatcher_) {
        const QStringList watched = recordWatcher_->files() + recordWatcher_->directories();
        if (!watched.isEmpty()) recordWatcher_->removePaths(watched);
    }
    if (place.kind == 0 || place.localDirectory.empty()) return; // nothing to watch
    if (!recordWatcher_) {
        recordWatcher_ = new QFileSystemWatcher(this);
        connect(recordWatcher_, &QFileSystemWatcher::directoryChanged, this,
                &ServiceEngine::recordFolderChanged);
        connect(recordWatcher_, &QFileSystemWatcher::fileChanged, this,
                &ServiceEngine::recordFileChanged);
    }
    recordFolderChanged();
}

// The folder itself (files come and go) and every file in it; the program's
// folder too until the record folder exists.
void ServiceEngine::recordFolderChanged() {
    if (watchedPlace_.kind == 0) return;
    const QString programDir = QString::fromStdString(watchedPlace_.localDirectory);
    const QString folder =
        QDir(programDir).filePath(QString::fromStdString(recordFolder(watchedPlace_.kind)));
    if (!QFileInfo(folder).isDir()) {
        if (!recordWatcher_->directories().contains(programDir))
            recordWatcher_->addPath(programDir);
        return;
    }
    if (!recordWatcher_->directories().contains(folder)) recordWatcher_->addPath(folder);
    QStringList files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        if (!recordWatcher_->files().contains(file.filePath())) files << file.filePath();
    if (!files.isEmpty()) recordWatcher_->addPaths(files);
    for (const QString& file : files)
        recordFileChanged(file); // a new file: look at once
}

void ServiceEngine::recordFileChanged(const QString& path) {
    if (!running_ || watchedPlace_.kind == 0) return;
    // On Windows the program's folder comes with backslashes, the watcher's
    // paths with slashes: both are compared in Qt's clean form.
    auto clean = [](const QString& file) {
        return QDir::cleanPath(QDir::fromNativeSeparators(file));
    };
    const QString changed = clean(path);
    const std::vector<NumberRow> numbers = rows();
    for (size_t r = 0; r < numbers.size(); ++r) {
        const int port = static_cast<int>(r + 1);
        if (!numbers[r].online || clean(QString::fromStdString(
                                      SmsIntake::recordFilePath(watchedPlace_, port))) != changed)
            continue;
        intake_.requestRecordTask(watchedPlace_, port, numbers[r].number);
        return;
    }
}

void ServiceEngine::openModemSocket() {
    if (!socket_) {
        socket_ = new ModemSocket(
            {.received = [this](const SocketSms& sms) { intake_.queueSocketSms(sms); },
             .log = [this](const std::string& line) { log_.appendLog(line); },
             .serviceRunning = [this] { return running_.load(); }},
            setup_.modemSocketPort, this);
    }
    socket_->open();
}

void ServiceEngine::runNumberWorker(const ServiceTarget& target) {
    NumberWorker worker(*this, target);
    worker.run();
}

void ServiceEngine::requestStop() {
    if (state_ != ServiceState::Running && state_ != ServiceState::Stopping) return;
    {
        std::lock_guard<std::mutex> guard(waitLock_);
        running_ = false;
    }
    wake_.notify_all();
    setState(ServiceState::Stopping);
}

void ServiceEngine::finishStop() {
    publishRows({});
    const std::optional<JMap> reply = takeNumbersOffline();
    if (shuttingDown_) return; // the program ends; the note stays for the next login
    if (reply) {
        log_.appendLog(reply->GetString("message"));
        forgetNumbersOnline(setup_.api.machineToken);
    } else {
        log_.appendLog("[错误] 无法连接平台，本机号码未能下线；下次登录后将自动下线");
    }
    back_.post([this] { setState(ServiceState::Stopped); });
}

std::optional<JMap> ServiceEngine::takeNumbersOffline() {
    // Tried about once a second for a while, each try within what is left of
    // that while: a platform that stays away, or answers nothing, must not
    // keep the merchant from ever closing the program.
    const auto giveUpAt = std::chrono::steady_clock::now() + setup_.offlineAttempts;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(
            giveUpAt - std::chrono::steady_clock::now());
        std::optional<JMap> reply =
            sendDownloadAllMobile(setup_.api, static_cast<int>(std::max<long long>(1, left.count())));
        if (reply || shuttingDown_) return reply;
        if (std::chrono::steady_clock::now() + kOfflineRetryPause > giveUpAt) return reply;
        log_.appendLog("[错误] 本机号码下线失败，1秒后重试");
        pauseUnlessShuttingDown(kOfflineRetryPause);
    }
}

bool ServiceEngine::pauseWhileRunning(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> guard(waitLock_);
    return !wake_.wait_for(guard, duration, [this] { return !running_; });
}

bool ServiceEngine::pauseUnlessShuttingDown(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> guard(waitLock_);
    return !wake_.wait_for(guard, duration, [this] { return shuttingDown_.load(); });
}

void ServiceEngine::showBalance(const std::string& paneText) {
    emit balanceChanged(QString::fromStdString(paneText));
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
    rowsNoticePending_ = false;
    return rows();
}

void ServiceEngine::setState(ServiceState state) {
    state_ = state;
    emit stateChanged(state);
}

} // namespace pb
