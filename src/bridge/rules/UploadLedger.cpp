/*
 * Keeps taken lines in a deque in rising ticket order. take appends a line under the next ticket,
 * and settle marks a line done, then pops the done run at the front and returns the last popped
 * mark.
 */
#include "bridge/rules/UploadLedger.h"

#include <algorithm>

namespace pb {

UploadLedger::Ticket UploadLedger::take(const RecordMark& markAfter) {
    lines_.push_back({next_, markAfter});
    return next_++;
}

std::optional<RecordMark> UploadLedger::settle(Ticket ticket) {
    // Tickets rise along the deque.
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), ticket,
                                     [](const Line& line, Ticket t) { return line.ticket < t; });
    if (it == lines_.end() || it->ticket != ticket) return std::nullopt; // cleared meanwhile
    it->done = true;
    std::optional<RecordMark> moved;
    // e.g. tickets 0, 1 and 2 with 1 done: settling 0 pops 0 and 1 and returns 1's mark, while 2
    // stays.
    while (!lines_.empty() && lines_.front().done) {
        moved = std::move(lines_.front().markAfter);
        lines_.pop_front();
    }
    return moved;
}

} // namespace pb
