/*
 * Calls downloadAllMobile over and over until the platform accepts, the waiter is cancelled, or
 * the budget runs out. Each try is given at most the time left, and a 1-second pause comes between
 * tries. The last failure is kept as the outcome, and only the first failed try and the final
 * outcome are logged.
 */
#include "bridge/OfflineSequence.h"

#include "app/NumbersOffline.h"
#include "base/Waiter.h"
#include "bridge/ServiceLog.h"

#include <algorithm>

namespace pb {

namespace {
using namespace std::chrono_literals;
constexpr auto kRetryPause = 1000ms;
} // namespace

OfflineSequence::OfflineSequence(ApiContext api, std::chrono::milliseconds budget, ServiceLog& log)
    : api_(std::move(api)), budget_(budget), log_(log) {}

OfflineOutcome OfflineSequence::run(Waiter& waiter) {
    // The deadline on the waiter's clock; each try and each pause is measured against it.
    const std::int64_t giveUpAt = waiter.nowMs() + budget_.count();
    const KeepTrying keepGoing = [&waiter] { return !waiter.cancelled(); };
    OfflineOutcome outcome;
    bool failureLogged = false;
    for (;;) {
        // Each try waits no longer than what is left of the budget.
        const std::int64_t leftMs = giveUpAt - waiter.nowMs();
        // Rounds the time left up to whole seconds, at least 1: 2500 ms gives 3, and 0 or less
        // gives 1.
        const int timeoutSeconds =
            static_cast<int>(std::max<std::int64_t>(1, (leftMs + 999) / 1000));
        const PlatformReply reply = sendDownloadAllMobile(api_, timeoutSeconds, keepGoing);
        // Cancellation outranks the reply, even an accepting one.
        if (waiter.cancelled()) return {OfflineOutcome::Kind::Cancelled, reply.message()};
        if (reply.accepted()) {
            log_.appendLog(reply.message());
            return {OfflineOutcome::Kind::Accepted, reply.message()};
        }
        // Each failed try replaces the outcome, so the one returned is the last.
        outcome = reply.answered() ? OfflineOutcome{OfflineOutcome::Kind::Refused, reply.message()}
                                   : OfflineOutcome{OfflineOutcome::Kind::NoReply, {}};
        // No further try when the pause before it would already pass the deadline.
        if (waiter.nowMs() + kRetryPause.count() > giveUpAt) break;
        // Later failures are not logged, so one outage gives one line, not one per second.
        if (!failureLogged) {
            log_.appendLog(reply.answered()
                               ? "[错误] 本机号码下线失败（" + reply.message() + "），1秒后重试"
                               : "[错误] 本机号码下线失败，1秒后重试");
            failureLogged = true;
        }
        if (!waiter.pause(kRetryPause)) return {OfflineOutcome::Kind::Cancelled, outcome.message};
    }
    // The platform's own message is logged before the closing line.
    if (outcome.kind == OfflineOutcome::Kind::Refused) log_.appendLog(outcome.message);
    log_.appendLog(outcome.kind == OfflineOutcome::Kind::Refused
                       ? "[错误] 平台未让本机号码下线；下次登录后将再次下线"
                       : "[错误] 无法连接平台，本机号码未能下线；下次登录后将自动下线");
    return outcome;
}

} // namespace pb
