#include "bridge/rules/SocketSms.h"

#include "base/Gbk.h"
#include "base/Text.h"

#include <algorithm>

namespace pb {

namespace {

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool isWordLetter(char c) {
    return (c >= 'A' && c <= 'Z') || c == '_';
}

// Where the next message starts, from `from` on: "+NEW_SMS:" anywhere, or a
// report word at the start of a line (at 0 when `lineStart` says the text
// begins one). ("+" never occurs inside a GBK double-byte character, so marks
// are found bytewise.)
size_t findMark(std::string_view text, size_t from, bool lineStart) {
    for (size_t at = text.find('+', from); at != std::string_view::npos;
         at = text.find('+', at + 1)) {
        if (text.substr(at, kNewSmsMark.size()) == kNewSmsMark) return at;
        if (at == 0 ? !lineStart : !isLineEnd(text[at - 1])) continue;
        size_t i = at + 1;
        while (i < text.size() && isWordLetter(text[i]))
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

} // namespace

void SmsStreamFramer::keepPossibleMark() {
    // Only the last "+" may still begin a mark: one before it is followed by
    // a "+", which no mark holds after its first byte.
    const size_t plus = held_.rfind('+');
    const bool lineStartBefore = plus == std::string::npos ? false
                                 : plus == 0               ? atLineStart_
                                                           : isLineEnd(held_[plus - 1]);
    bool possible = false;
    if (plus != std::string::npos) {
        const std::string_view tail = std::string_view(held_).substr(plus);
        possible = kNewSmsMark.starts_with(tail) ||
                   (lineStartBefore && std::all_of(tail.begin() + 1, tail.end(), isWordLetter));
    }
    if (possible) {
        held_.erase(0, plus);
        atLineStart_ = lineStartBefore;
    } else {
        if (!held_.empty()) atLineStart_ = isLineEnd(held_.back());
        held_.clear();
    }
}

std::vector<std::string> SmsStreamFramer::feed(std::string_view bytes) {
    held_.append(bytes);
    std::vector<std::string> messages;
    if (!started_) {
        const size_t first = findMark(held_, 0, atLineStart_);
        if (first == std::string::npos) {
            keepPossibleMark();
            return messages;
        }
        held_.erase(0, first);
        started_ = true;
    }
    size_t next;
    while ((next = findMark(held_, 1, false)) != std::string::npos) {
        messages.push_back(held_.substr(0, next));
        held_.erase(0, next);
    }
    return messages;
}

std::optional<std::string> SmsStreamFramer::flush() {
    // What may still become a mark waits for the rest of it.
    if (!started_) return std::nullopt;
    // An SMS still short of its parts waits for them, however slow the
    // stream; the program's other reports are complete as they stand.
    if (held_.compare(0, kNewSmsMark.size(), kNewSmsMark) == 0 && !hasItsFiveParts(held_))
        return std::nullopt;
    // The quiet ends the message: what comes next begins anew.
    std::string message;
    message.swap(held_);
    started_ = false;
    atLineStart_ = true;
    return message;
}

std::optional<std::string> SmsStreamFramer::finish() {
    std::string message;
    message.swap(held_);
    const bool started = started_;
    started_ = false;
    atLineStart_ = true;
    if (!started) return std::nullopt;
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
