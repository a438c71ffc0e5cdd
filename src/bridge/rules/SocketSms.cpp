#include "bridge/rules/SocketSms.h"

#include "base/Text.h"

namespace pb {

std::vector<std::string> SmsStreamFramer::feed(std::string_view bytes) {
    held_.append(bytes);
    std::vector<std::string> messages;
    // Junk before the first mark belongs to no message ("+" never occurs
    // inside a GBK double-byte character, so the mark is found bytewise).
    const size_t first = held_.find(kNewSmsMark);
    if (first == std::string::npos) {
        // Keep a tail that may be the start of a mark cut by the read.
        const size_t keep = std::min(held_.size(), kNewSmsMark.size() - 1);
        held_.erase(0, held_.size() - keep);
        if (held_.find('+') == std::string::npos) held_.clear();
        return messages;
    }
    held_.erase(0, first);
    size_t next;
    while ((next = held_.find(kNewSmsMark, kNewSmsMark.size())) != std::string::npos) {
        messages.push_back(held_.substr(0, next));
        held_.erase(0, next);
    }
    return messages;
}

std::optional<std::string> SmsStreamFramer::flush() {
    if (!startsWith(held_, kNewSmsMark)) {
        held_.clear();
        return std::nullopt;
    }
    std::string message;
    message.swap(held_);
    return message;
}

std::optional<SocketSms> parseSocketSms(const std::string& message) {
    if (message.find(kNewSmsMark) == std::string::npos) return std::nullopt;
    const std::vector<std::string> parts = splitText(message, "┇");
    if (parts.size() != 5) return std::nullopt;
    return SocketSms{replaceAll(parts[0], kNewSmsMark, ""), parts[1], parts[4],
                     parseDateTimeText(parts[3])};
}

bool isStale(const SocketSms& sms, const DateTime& now) {
    if (!sms.received) return true;
    return secondsOfDateTime(now) - secondsOfDateTime(*sms.received) >= kStaleSmsSeconds;
}

} // namespace pb
