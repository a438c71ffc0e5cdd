/*
 * Uploads SMS from two sources. Record files are read by at most one task per port on the worker
 * pool, and each look hands the new lines to RecordUploads. Socket messages are uploaded one at a
 * time from a queue, in arrival order. ports_, guarded by portsLock_, holds each port's running
 * and again flags, which keep its looks from overlapping, along with the place and number to use
 * and the size and unfinished-line state that the poll compares. uploads_ calls back into upload,
 * setMark and lookOwed.
 */
#include "bridge/SmsIntake.h"

#include "base/FileText.h"
#include "base/Waiter.h"
#include "base/WorkerPool.h"
#include "bridge/IntakePositions.h"
#include "bridge/PlatformCalls.h"
#include "bridge/RecordLook.h"
#include "bridge/ServiceLog.h"

namespace pb {

namespace {
using namespace std::chrono_literals;
constexpr auto kRetryPause = 1000ms;
} // namespace

SmsIntake::SmsIntake(SmsIntakeLinks links)
    : links_(std::move(links)), positions_(links_.positions),
      uploads_({.pool = links_.pool,
                .upload =
                    [this](int port, const std::string& number, const std::string& sms) {
                        // File lines get one try: a Retry outcome comes back after one send and
                        // one pause instead of looping.
                        return upload("COM" + std::to_string(port), number, sms, 1);
                    },
                .moveMark = [this](const std::string& directory, int port,
                                   const RecordMark& mark) { setMark(directory, port, mark); },
                .lookOwed = [this](int port) { lookOwed(port); }}) {}

std::string SmsIntake::recordFilePath(const RecordPlace& place, int port) {
    std::string path = place.localDirectory;
    // The separator is added only when missing, so "dir" and "dir/" give the same path.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + recordFolder(place.kind) + "/" + recordFileName(place.kind, port);
}

void SmsIntake::setMark(const std::string& directory, int port, const RecordMark& mark) {
    const bool saved = positions_.setMark(directory, port, mark);
    // exchange returns the previous value, so only the first of a run of failed saves logs; a save
    // that succeeds clears the flag, and the next failure logs again.
    if (!saved && !positionsFailing_.exchange(true))
        links_.log.appendLog("[错误] 无法保存短信读取位置（SmsPositions.json），"
                             "重新启动后可能重复上传短信；请检查设置文件夹是否可写");
    if (saved) positionsFailing_ = false;
}

void SmsIntake::requestRecordTask(const RecordPlace& place, int port, const std::string& number) {
    {
        std::lock_guard<std::mutex> guard(portsLock_);
        PortTask& task = ports_[port];
        task.place = place;
        task.number = number;
        // A running task reads place and number afresh on its next loop, so setting again instead
        // of posting keeps the file read by one task at a time.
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
    const std::int64_t now = links_.waiter->nowMs();
    for (const auto& [port, number] : ports) {
        const auto size = fileSize(recordFilePath(place, port));
        if (!size) continue; // no file: nothing to take
        {
            std::lock_guard<std::mutex> guard(portsLock_);
            auto it = ports_.find(port);
            // Only a task with the same directory and number can be skipped; a changed folder or
            // card always gets a look, even at an unchanged size.
            if (it != ports_.end() && it->second.place.directory == place.directory &&
                it->second.number == number) {
                const PortTask& task = it->second;
                // Example: held since 10000 ms at size 500, it is now 12100 ms and the size is
                // still 500; 2100 is at least 2000, so the look goes ahead although the size is
                // unchanged.
                const bool unfinishedDue = task.holding && task.heldSize == *size &&
                                           now - task.heldSinceMs >= kUnfinishedLineQuiet.count();
                if (task.seenSize == *size && !unfinishedDue) continue;
            }
        }
        requestRecordTask(place, port, number);
    }
}

void SmsIntake::lookAgain(int port) {
    std::lock_guard<std::mutex> guard(portsLock_);
    // Called from inside a running look, so runRecordTask sees the flag when that look ends and
    // loops.
    ports_[port].again = true;
}

void SmsIntake::lookOwed(int port) {
    RecordPlace place;
    std::string number;
    {
        std::lock_guard<std::mutex> guard(portsLock_);
        const PortTask& task = ports_[port];
        place = task.place;
        number = task.number;
    }
    requestRecordTask(place, port, number);
}

void SmsIntake::runRecordTask(int port) {
    for (;;) {
        RecordPlace place;
        std::string number;
        {
            std::lock_guard<std::mutex> guard(portsLock_);
            PortTask& task = ports_[port];
            // again is cleared before place and number are read, so a request made during the look
            // sets it again and forces one more look with the newest values.
            task.again = false;
            place = task.place;
            number = task.number;
        }
        lookAtRecordFile(port, place, number);
        // The lock spans the again check and clearing running, so a request can never find running
        // still true after the loop has decided to stop.
        std::lock_guard<std::mutex> guard(portsLock_);
        PortTask& task = ports_[port];
        if (!task.again) {
            task.running = false;
            return;
        }
    }
}

void SmsIntake::lookAtRecordFile(int port, const RecordPlace& place, const std::string& number) {
    const RecordUploads::From from = uploads_.lookFrom(place.directory, port);
    // The port's uploads are still busy; the look is dropped here, and uploads_ was given lookOwed
    // to ask for it later.
    if (from.wait) return;
    const std::string path = recordFilePath(place, port);
    const std::int64_t now = links_.waiter->nowMs();
    bool firstLook = false;
    bool takeUnfinished = false;
    {
        std::lock_guard<std::mutex> guard(portsLock_);
        const PortTask& task = ports_[port];
        firstLook = !task.looked;
        const auto size = fileSize(path);
        // The same quiet rule as the poll, judged on the file's current size, decides whether this
        // look may take the unfinished last line.
        takeUnfinished = size && task.holding && task.heldSize == *size &&
                         now - task.heldSinceMs >= kUnfinishedLineQuiet.count();
    }
    const auto look =
        pb::lookAtRecordFile(path, from.taken ? from.taken : positions_.mark(place.directory, port),
                             number, firstLook, takeUnfinished);
    if (!look) return; // the size stays unseen: the next poll looks again
    {
        std::lock_guard<std::mutex> guard(portsLock_);
        PortTask& task = ports_[port];
        task.looked = true;
        task.seenSize = look->size;
        // The quiet period runs from the first look that found the file so.
        if (look->holding && (!task.holding || task.heldSize != look->size)) {
            task.heldSize = look->size;
            task.heldSinceMs = now;
        }
        task.holding = look->holding;
    }
    logSkipped(*look, port, number);
    uploads_.take(place.directory, port, number, *look, minimumFields(place.kind));
    // Lines written while this look read get a look of their own at once:
    // the change that announced them may have come before this look began.
    const auto sizeNow = fileSize(path);
    if (sizeNow && *sizeNow != look->size) lookAgain(port);
}

void SmsIntake::logSkipped(const RecordLook& look, int port, const std::string& number) {
    // Nothing is logged when no line was skipped, or for start kinds other than these two.
    if (look.skipped == 0) return;
    const std::string where = "COM" + std::to_string(port) + " " + number;
    if (look.start == LookStart::Resumed)
        links_.log.appendLog("[提示] " + where + " 在程序关闭期间收到的短信较多，跳过较早的" +
                             std::to_string(look.skipped) + "条，只上传最新的" +
                             std::to_string(kResumeBacklog) + "条");
    else if (look.start == LookStart::OtherNumber)
        links_.log.appendLog("[提示] " + where + " 是此端口的新卡，之前的" +
                             std::to_string(look.skipped) + "条短信不再上传，只上传最新的" +
                             std::to_string(kFirstLookLines) + "条");
}

std::optional<UploadOutcome> SmsIntake::upload(const std::string& port, const std::string& number,
                                               const std::string& text, int tries) {
    Waiter& waiter = *links_.waiter;
    // The send is given keepGoing, so cancelling the waiter reaches the send in progress as well
    // as the pauses.
    const KeepTrying keepGoing = [&waiter] { return !waiter.cancelled(); };
    auto send = [&] {
        return uploadOutcome(sendUploadMessage(links_.api, number, text, keepGoing), port, number,
                             text);
    };
    UploadOutcome outcome = send();
    // Example with tries 3: sends 1 and 2 give Retry, each followed by a pause and a logged line;
    // send 3 gives Retry, and after its pause and log, sent is 3, so Retry is returned. With tries
    // 0 only a non-Retry outcome or cancellation ends the loop.
    for (int sent = 1; outcome.kind == UploadOutcome::Kind::Retry; ++sent) {
        // A cancelled pause returns before the Retry line is logged.
        if (!waiter.pause(kRetryPause)) return std::nullopt;
        links_.log.appendLog(outcome.logLine);
        if (tries > 0 && sent >= tries) return outcome;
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
        // One runner drains the queue; a message that arrives while it runs is reached by its
        // loop.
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
            // The front is copied, not popped: the message stays queued while the lock is released
            // for the upload, so new messages can still be added.
            sms = socketQueue_.front();
        }
        const auto outcome = upload(sms.port, sms.number, sms.text, kSocketTriesBeforeRequeue);
        std::lock_guard<std::mutex> guard(queueLock_);
        if (!outcome) {
            socketUploading_ = false;
            return; // the program ends
        }
        socketQueue_.pop_front();
        // Still no usable reply: behind the others, not before them for ever.
        if (outcome->kind == UploadOutcome::Kind::Retry) socketQueue_.push_back(sms);
    }
}

} // namespace pb
