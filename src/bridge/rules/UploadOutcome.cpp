/*
 * Sorts a platform reply for one SMS into retry, refused or uploaded, and builds its log line: the
 * reply's message in brackets, then port, number and text. An upload also adds the price and a
 * balance-pane text.
 */
#include "bridge/rules/UploadOutcome.h"

namespace pb {

UploadOutcome uploadOutcome(const PlatformReply& reply, const std::string& port,
                            const std::string& number, const std::string& text) {
    const std::string message = "[" + reply.message() + "] ";
    const std::string sms = port + " " + number + " " + text;
    if (!reply.answered()) return {UploadOutcome::Kind::Retry, message + sms, {}};
    if (!reply.accepted()) return {UploadOutcome::Kind::Refused, message + sms, {}};
    const JMap& document = reply.document();
    return {UploadOutcome::Kind::Uploaded,
            message + "[+" + document.GetString("price") + "元] " + sms,
            "余额：" + document.GetString("balance") + "元"};
}

} // namespace pb
