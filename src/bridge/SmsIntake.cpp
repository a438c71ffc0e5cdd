#include "bridge/SmsIntake.h"

#include "base/FileText.h"
#include "base/Gbk.h"
#include "base/Waiter.h"
#include "base/Waiting.h"
#include "base/WorkerPool.h"
#include "bridge/IntakePositions.h"
#include "bridge/PlatformCalls.h"
#include "bridge/ServiceLog.h"
#include "bridge/rules/RecordLines.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace pb {

namespace {
using namespace std::chrono_literals;
constexpr auto kRetryPause = 1000ms;
constexpr long long kLookAgain = -2; // a size no file has: the next poll looks
} // namespace

SmsIntake::SmsIntake(SmsIntakeLinks links)
    : links_(std::move(links)), positions_(links_.positions) {}

void SmsIntake::setPosition(const std::string& directory, int port, int lines) {
    const bool saved = positions_.setPosition(directory, port, lines);
    if (!saved && !positionsFailing_.exchange(true))
        links_.log.appendLog("[错误] 无法保存短信读取位置（SmsPositions.json），"
                             "重新启动后可能重复上传短信；请检查设置文件夹是否可写");
    if (saved) positionsFailing_ = false;
}

std::string SmsIntake::recordFilePath(const RecordPlace& place, int port) {
    std::string path = place.localDirectory;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + recordFolder(place.kind) + "/" + recordFileName(place.kind, port);
}

void SmsIntake::requestRecordTask(const RecordPlace& place, int port, const std::string& number) {
    {
        std::lock_guard<std::mutex> guard(portsLock_);
        PortTask& task = ports_[port];
        task.place = place;
        task.number = number;
        if (task.running) {
            task.again = true;
            return;
        }
        task.running = true;
    }
    links_.pool.post("recordFileTask", [this, port] { runRecordTask(port); });
}

void SmsIntake::pollRecordFiles(const RecordPlace& place,
                                const std::vector<std::pair<int, std::string>>& ports) {
    for (const auto& [port, number] : ports) {
        const QFileInfo info(QString::fromStdString(recordFilePath(place, port)));
        const long long size = info.exists() ? info.size() : -1;
        if (size < 0) continue; // no file: nothing to take
        {
            std::lock_guard<std::mutex> guard(portsLock_);
            auto it = ports_.find(port);
            if (it != ports_.end() && it->second.lastSize == size &&
                it->second.place.directory == place.directory)
                continue;
        }
        requestRecordTask(place, port, number);
    }
}

void SmsIntake::lookAgain(int port) {
    std::lock_guard<std::mutex> guard(portsLock_);
    ports_[port].again = true;
}

void SmsIntake::runRecordTask(int port) {
    for (;;) {
        RecordPlace place;
        std::string number;
        {
            std::lock_guard<std::mutex> guard(portsLock_);
            PortTask& task = ports_[port];
            task.again = false;
            place = task.place;
            number = task.number;
        }
        const bool finished = lookAtRecordFile(port, place, number);
        std::lock_guard<std::mutex> guard(portsLock_);
        PortTask& task = ports_[port];
        if (!finished || !task.again) {
            task.running = false;
            return;
        }
    }
}

bool SmsIntake::lookAtRecordFile(int port, const RecordPlace& place, const std::string& number) {
    const std::string path = recordFilePath(place, port);
    // Most looks find the file as it was: its size tells, without reading it.
    const QFileInfo info(QString::fromStdString(path));
    const long long size = info.exists() ? info.size() : -1;
    {
        std::lock_guard<std::mutex> guard(portsLock_);
        const PortTask& task = ports_[port];
        if (size == task.lastSize && positions_.position(place.directory, port)) return true;
    }
    const auto bytes = readWholeFile(path);
    if (!bytes) return true; // the size stays unseen: the next poll reads it again
    const long long read = static_cast<long long>(bytes->size());
    // Lines written while this look uploads get a look of their own at once:
    // the change that announced them may have come before this look began.
    const auto lookAgainIfGrown = qScopeGuard([&] {
        if (QFileInfo(QString::fromStdString(path)).size() > read) lookAgain(port);
    });
    const std::string text = trimLineBreaks(decodeTextFile(*bytes));
    int lines = text.empty() ? 0 : recordLineCount(text);
    {
        std::lock_guard<std::mutex> guard(portsLock_);
        PortTask& task = ports_[port];
        task.lastSize = read;
        // A last line without its line break may be half written (a look can
        // come as soon as the file changes): it waits for its line break, or
        // for a look that finds the file as it was.
        const bool unfinished = !bytes->empty() && bytes->back() != '\n';
        if (unfinished && lines > 0 && task.heldAt != read) {
            --lines;
            task.heldAt = read;
            task.lastSize = kLookAgain;
        }
    }
    if (text.empty()) return true;

    const LookRange range = lookRange(lines, positions_.position(place.directory, port));
    const std::string portName = "COM" + std::to_string(port);
    for (int i = range.first; i <= range.last; ++i) {
        if (const auto sms = smsTextOf(lineAt(text, i), minimumFields(place.kind))) {
            // Not on the platform yet: the position stays before this line.
            if (!upload(portName, number, *sms)) return false;
        }
        setPosition(place.directory, port, i);
    }
    setPosition(place.directory, port, lines);
    return true;
}

std::optional<UploadOutcome> SmsIntake::upload(const std::string& port, const std::string& number,
                                               const std::string& text) {
    Waiter& waiter = *links_.waiter;
    const KeepTrying keepGoing = [&waiter] { return !waiter.cancelled(); };
    auto send = [&] {
        return uploadOutcome(sendUploadMessage(links_.api, number, text, keepGoing), port, number,
                             text);
    };
    UploadOutcome outcome = send();
    while (outcome.kind == UploadOutcome::Kind::Retry) {
        if (!waiter.pause(kRetryPause)) return std::nullopt;
        links_.log.appendLog(outcome.logLine);
        outcome = send();
    }
    links_.log.appendLog(outcome.logLine);
    if (outcome.kind == UploadOutcome::Kind::Uploaded) links_.showBalance(outcome.balancePane);
    return outcome;
}

void SmsIntake::queueSocketSms(const SocketSms& sms) {
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        socketQueue_.push_back(sms);
        if (socketUploading_) return;
        socketUploading_ = true;
    }
    links_.pool.post("socketUploads", [this] { runSocketQueue(); });
}

void SmsIntake::runSocketQueue() {
    for (;;) {
        SocketSms sms;
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            if (socketQueue_.empty()) {
                socketUploading_ = false;
                return;
            }
            sms = socketQueue_.front();
        }
        if (!upload(sms.port, sms.number, sms.text)) {
            std::lock_guard<std::mutex> guard(queueLock_);
            socketUploading_ = false;
            return; // the program ends
        }
        std::lock_guard<std::mutex> guard(queueLock_);
        socketQueue_.pop_front();
    }
}

} // namespace pb
