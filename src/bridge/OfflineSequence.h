// Taking every number of this run offline with downloadAllMobile, as a stop
// does and as a run does whose program stayed away: tried about once a
// second until the platform accepts (status "0"), within a budget of time on
// the waiter's clock, so that a platform that stays away or keeps refusing
// never keeps the merchant from closing the program.
#pragma once

#include "net/ApiEnvelope.h"

#include <chrono>
#include <string>

namespace pb {

class ServiceLog;
class Waiter;

struct OfflineOutcome {
    enum class Kind {
        Accepted,  // the numbers are offline
        Refused,   // the platform answered, and not with "0", until the budget ran out
        NoReply,   // no usable reply within the budget
        Cancelled, // the waiter was cancelled first
    };
    Kind kind = Kind::NoReply;
    std::string message; // the platform's, when it answered
};

class OfflineSequence {
public:
    OfflineSequence(ApiContext api, std::chrono::milliseconds budget, ServiceLog& log);

    // Logs the first failed try and the outcome; the caller decides what the
    // outcome means for the note of the numbers left online.
    OfflineOutcome run(Waiter& waiter);

private:
    const ApiContext api_;
    const std::chrono::milliseconds budget_;
    ServiceLog& log_;
};

} // namespace pb
