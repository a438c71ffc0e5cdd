/*
 * Runs the read-and-sync loop: each read updates the watch, and a read that was not answered leads
 * to recovery once the watch says the program is lost. An empty or unanswered table pauses 250 ms;
 * a table runs a NumberSync pass, opens the intake and pauses a second. Recovery closes the intake
 * and waits up to comeBackWithin: if the program is back in time, the same NumberSync is kept and
 * told which kind to read; if not, the rows are cleared, the numbers taken offline, and a fresh
 * NumberSync follows an unlimited wait. The NumberSyncPorts overrides pass platform calls to
 * PlatformCalls on the run's waiter, log lines to ServiceLog and rows to the events.
 */
#include "bridge/NumberWorker.h"

#include "base/Waiter.h"
#include "bridge/OfflineSequence.h"
#include "bridge/PlatformCalls.h"
#include "bridge/ServiceLog.h"

namespace pb {

namespace {
using namespace std::chrono_literals;
// An empty or unanswered table is read again after this pause, not at once:
// a tight loop would burn a core and flood the program with requests.
constexpr auto kEmptyTablePause = 250ms;
// The pause after each pass that ran to its end.
constexpr auto kPassPause = 1000ms;
} // namespace

NumberWorker::NumberWorker(NumberWorkerSetup setup, ModemPoolHost& host, ServiceLog& log,
                           std::shared_ptr<Waiter> waiter, const ServiceTarget& target,
                           NumberWorkerEvents events)
    : setup_(std::move(setup)), host_(host), log_(log), waiter_(std::move(waiter)),
      events_(std::move(events)), watch_(host, *waiter_, target),
      sync_(std::make_unique<NumberSync>(target.program.kind, waiter_->clock())) {}

void NumberWorker::run() {
    while (keepRunning()) {
        const std::optional<std::string> table = readTable();
        // 叮叮摩卡's file outlives the program: its process is asked after too.
        const bool answered = table && !(watch_.target().program.kind == kDingDingMoka &&
                                         host_.attachedProgramGone());
        if (answered) watch_.answered();
        // Loss is checked only after a read that was not answered; such a read that is not yet
        // judged lost falls through to the short pause below.
        if (!answered && watch_.lost()) {
            if (!recover()) return;
            continue;
        }
        // An empty table is never handed to a pass.
        if (!table || table->empty()) {
            waiter_->pause(kEmptyTablePause);
            continue;
        }
        // Stopped means the run was asked to stop during the pass.
        if (sync_->runPass(*table, *this) == NumberSync::PassEnd::Stopped) return;
        // The intake opens only after a whole pass, so SMS are taken only for rows brought in step
        // with the program.
        setIntakeOpen(true);
        waiter_->pause(kPassPause);
    }
}

bool NumberWorker::recover() {
    // SMS stop before any waiting, since nothing read from the lost program is trusted.
    setIntakeOpen(false);
    const std::string lost = modemPoolName(watch_.target().program.kind);
    log_.appendLog("[错误] 猫池程序（" + lost + "）已关闭或无响应，暂停上传短信，正在重新检测");
    // A deadline on the waiter's clock: at 100000 ms with comeBackWithin 30000 it is 130000.
    const std::int64_t giveUpAt = waiter_->nowMs() + setup_.comeBackWithin.count();
    std::optional<ServiceTarget> back = watch_.lookAgain(giveUpAt);
    if (back) {
        log_.appendLog("已重新连接猫池程序（" + modemPoolName(back->program.kind) + "），继续服务");
        // The rows stay as they were, and the next pass reads the tables of the kind found, which
        // may differ from the one lost.
        sync_->readTablesOf(back->program.kind);
    } else {
        // Nothing came back because the run was asked to stop, not because time ran out.
        if (!keepRunning()) return false;
        // Away too long: its numbers must not stay for sale while nothing
        // can take their SMS.
        log_.appendLog("[错误] 猫池程序" + std::to_string(setup_.comeBackWithin.count() / 1000) +
                       "秒内未恢复，本机号码全部下线；检测到猫池程序后将重新上线");
        // A fresh NumberSync, so a program that comes back starts over with a first pass.
        sync_ = std::make_unique<NumberSync>(watch_.target().program.kind, waiter_->clock());
        // The view shows no rows while the numbers are offline.
        events_.rowsChanged({});
        OfflineSequence(setup_.api, setup_.offlineAttempts, log_).run(*waiter_);
        // No deadline now: the wait ends only when a program answers or the run stops.
        back = watch_.lookAgain(std::nullopt);
        if (!back) return false;
        log_.appendLog("检测到猫池程序（" + modemPoolName(back->program.kind) + "），号码重新上线");
        // Built for the kind found, which may differ from the one lost.
        sync_ = std::make_unique<NumberSync>(back->program.kind, waiter_->clock());
    }
    // Both paths end here with the intake still closed; it opens after the next whole pass in run.
    events_.programBack(*back);
    return true;
}

void NumberWorker::setIntakeOpen(bool open) {
    // The event fires only on a change, not once per pass.
    if (intakeOpen_ == open) return;
    intakeOpen_ = open;
    events_.intakeOpen(open);
}

std::optional<std::string> NumberWorker::readTable() {
    return readPortTableText(host_, watch_.target());
}

bool NumberWorker::keepRunning() {
    return !waiter_->cancelled();
}

std::string NumberWorker::lookUpLocation(const std::string& number) {
    return pb::lookUpLocation(setup_.locationServer, number);
}

PlatformReply NumberWorker::downloadMobile(const std::vector<OfflineEntry>& entries) {
    return sendDownloadMobile(setup_.api, entries, *waiter_);
}

PlatformReply NumberWorker::uploadMobileFirst(const std::vector<AnnounceEntry>& entries) {
    return sendUploadMobileFirst(setup_.api, entries, *waiter_);
}

PlatformReply NumberWorker::uploadMobileRepeat() {
    return sendUploadMobileRepeat(setup_.api, *waiter_);
}

void NumberWorker::log(const std::string& line) {
    log_.appendLog(line);
}

void NumberWorker::rowsChanged(const std::vector<NumberRow>& rows) {
    events_.rowsChanged(rows);
}

} // namespace pb
