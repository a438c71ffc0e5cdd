#include "bridge/rules/UploadOutcome.h"

namespace pb {

UploadOutcome uploadOutcome(const JMap& reply, const std::string& port, const std::string& number,
                            const std::string& text) {
    const std::string status = reply.GetString("status");
    const std::string message = "[" + reply.GetString("message") + "] ";
    const std::string sms = port + " " + number + " " + text;
    if (status.empty()) return {UploadOutcome::Kind::Retry, message + sms, {}};
    if (status != "0") return {UploadOutcome::Kind::Refused, message + sms, {}};
    return {UploadOutcome::Kind::Uploaded, message + "[+" + reply.GetString("price") + "元] " + sms,
            "余额：" + reply.GetString("balance") + "元"};
}

} // namespace pb
