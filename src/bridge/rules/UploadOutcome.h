// What an uploadMessage reply means for the SMS: no usable reply (send it
// again), uploaded (with the price earned and the new balance), or refused
// (any other reply, one without a status too: sent again it would be
// refused again, for ever); and the log line of each.
#pragma once

#include "base/json/PlatformReply.h"

#include <string>

namespace pb {

struct UploadOutcome {
    enum class Kind { Retry, Uploaded, Refused };
    Kind kind = Kind::Retry;
    std::string logLine;
    std::string balancePane; // "余额：" + balance + "元" when uploaded
};

// `port` as the log names it: "COM" + r for a record file, the socket
// message's own port text for 新酷卡.
UploadOutcome uploadOutcome(const PlatformReply& reply, const std::string& port,
                            const std::string& number, const std::string& text);

} // namespace pb
