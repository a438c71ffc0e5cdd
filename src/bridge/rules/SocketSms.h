// The SMS that 新酷卡 pushes over its local socket: "+NEW_SMS:" messages of
// five parts separated by "┇", GBK on the wire. TCP is a stream: a read may
// hold two messages, or part of one, so the stream is framed first.
#pragma once

#include "base/DateTimeFormat.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

inline constexpr std::string_view kNewSmsMark = "+NEW_SMS:";
// A message older than this when it arrives is not uploaded.
inline constexpr long long kStaleSmsSeconds = 300;

// Cuts the byte stream into messages. A message starts at "+NEW_SMS:", or at
// one of the program's other reports ("+", capital letters or "_", ":") at
// the start of a line, and runs to the start of the next one: text inside an
// SMS such as "回复+TD:退订" starts nothing. The last message is held until
// the next one starts, or until the stream has been quiet for a while and it
// has its five parts (flush); one still short of them stays held.
class SmsStreamFramer {
public:
    // The messages completed by these bytes, in order; bytes before the first
    // mark belong to no message and are dropped.
    std::vector<std::string> feed(std::string_view bytes);
    // The stream went quiet: the held message, if it has its five parts.
    std::optional<std::string> flush();
    // The stream ended: whatever is held, complete or not.
    std::optional<std::string> finish();
    bool holding() const { return !held_.empty(); }

private:
    // Before the first mark: keeps what may still become a mark.
    void keepPossibleMark();

    // A message (from its mark on) once started_; before that, bytes that
    // may be the beginning of a mark.
    std::string held_;
    bool started_ = false;
    // Whether the byte before held_ ends a line (or the stream has just
    // begun): a report word counts only at the start of a line, and a read
    // may end just before it.
    bool atLineStart_ = true;
};

struct SocketSms {
    std::string port; // as the program names it, e.g. "COM5"
    std::string number;
    std::string text;
    std::optional<DateTime> received; // nothing when the time could not be read
};

// One message (as UTF-8 text): nothing unless it holds "+NEW_SMS:" and has
// exactly five parts. Line ends after the text are not part of it.
std::optional<SocketSms> parseSocketSms(const std::string& message);
// The message is an SMS ("+NEW_SMS:") that cannot be read: it is lost, and
// says so.
bool isUnreadableSms(const std::string& message);

// 300 seconds old or older at `now`, or of a time that cannot be read; a
// time in the future is not stale.
bool isStale(const SocketSms& sms, const DateTime& now);

} // namespace pb
