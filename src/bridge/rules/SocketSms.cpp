#include "bridge/rules/SocketSms.h"

#include "base/Text.h"

namespace pb {

namespace {

// Where the next message starts: "+", capital letters or "_", then ":", as
// in "+NEW_SMS:" and the program's other reports. ("+" never occurs inside a
// GBK double-byte character, so marks are found bytewise.)
size_t findMark(std::string_view text, size_t from) {
    for (size_t at = text.find('+', from); at != std::string_view::npos;
         at = text.find('+', at + 1)) {
        size_t i = at + 1;
        while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || text[i] == '_')) ++i;
        if (i > at + 1 && i < text.size() && text[i] == ':') return at;
    }
    return std::string_view::npos;
}

} // namespace

std::vector<std::string> SmsStreamFramer::feed(std::string_view bytes) {
    held_.append(bytes);
    std::vector<std::string> messages;
    // Bytes before the first mark belong to no message.
    const size_t first = findMark(held_, 0);
    if (first == std::string::npos) {
        // Keep a tail that may be the start of a mark cut by the read.
        const size_t plus = held_.rfind('+');
        if (plus == std::string::npos || held_.size() - plus > 32) held_.clear();
        else held_.erase(0, plus);
        return messages;
    }
    held_.erase(0, first);
    size_t next;
    while ((next = findMark(held_, 1)) != std::string::npos) {
        messages.push_back(held_.substr(0, next));
        held_.erase(0, next);
    }
    return messages;
}

std::optional<std::string> SmsStreamFramer::flush() {
    if (findMark(held_, 0) != 0) {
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
