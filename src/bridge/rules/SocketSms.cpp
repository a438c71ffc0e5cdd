#include "bridge/rules/SocketSms.h"

#include "base/Gbk.h"
#include "base/Text.h"

namespace pb {

namespace {

// Where the next message starts, from `from` on: "+NEW_SMS:" anywhere, or a
// report word at the start of the stream or of a line. ("+" never occurs
// inside a GBK double-byte character, so marks are found bytewise.)
size_t findMark(std::string_view text, size_t from) {
    for (size_t at = text.find('+', from); at != std::string_view::npos;
         at = text.find('+', at + 1)) {
        if (text.substr(at, kNewSmsMark.size()) == kNewSmsMark) return at;
        if (at != 0 && text[at - 1] != '\n' && text[at - 1] != '\r') continue;
        size_t i = at + 1;
        while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || text[i] == '_'))
            ++i;
        if (i > at + 1 && i < text.size() && text[i] == ':') return at;
    }
    return std::string_view::npos;
}

// The five parts are there: four "┇" (read as text, not bytewise, since its
// GBK bytes A9 AB could also straddle two other characters).
bool hasItsFiveParts(const std::string& message) {
    return splitText(decodeGbk(message), "┇").size() >= 5;
}

// A mark cut by the read may be the end of what came: "+NEW_SM".
bool mayBeginAMark(std::string_view tail) {
    return kNewSmsMark.substr(0, tail.size()) == tail;
}

} // namespace

std::vector<std::string> SmsStreamFramer::feed(std::string_view bytes) {
    held_.append(bytes);
    std::vector<std::string> messages;
    const size_t first = findMark(held_, 0);
    if (first == std::string::npos) {
        // Nothing started yet: keep only a tail that may be a mark cut by the read.
        const size_t plus = held_.rfind('+');
        if (plus == std::string::npos || !mayBeginAMark(std::string_view(held_).substr(plus)))
            held_.clear();
        else
            held_.erase(0, plus);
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
    // An SMS still short of its parts waits for them, however slow the
    // stream; the program's other reports are complete as they stand.
    if (held_.compare(0, kNewSmsMark.size(), kNewSmsMark) == 0 && !hasItsFiveParts(held_))
        return std::nullopt;
    std::string message;
    message.swap(held_);
    return message;
}

std::optional<std::string> SmsStreamFramer::finish() {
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
    std::string text = message;
    // A program that ends its messages with a line break: not part of the SMS.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::vector<std::string> parts = splitText(text, "┇");
    if (parts.size() != 5) return std::nullopt;
    return SocketSms{replaceAll(parts[0], kNewSmsMark, ""), parts[1], parts[4],
                     parseDateTimeText(parts[3])};
}

bool isUnreadableSms(const std::string& message) {
    return message.find(kNewSmsMark) != std::string::npos && !parseSocketSms(message);
}

bool isStale(const SocketSms& sms, const DateTime& now) {
    if (!sms.received) return true;
    return secondsOfDateTime(now) - secondsOfDateTime(*sms.received) >= kStaleSmsSeconds;
}

} // namespace pb
