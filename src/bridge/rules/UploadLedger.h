// The lines of a port's record file taken for upload, in the order they were
// taken. Their uploads end in any order, but the port's durable mark moves
// only over the done lines at the front: a mark never passes a line the
// platform has not answered, so a restart reads such a line again.
#pragma once

#include "bridge/rules/RecordLines.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace pb {

class UploadLedger {
public:
    using Ticket = std::uint64_t;

    // A line taken behind the others; `markAfter` is where the mark stands
    // once it and every line before it are done.
    Ticket take(const RecordMark& markAfter);
    // The line is done (answered, or passed over). The mark after the done
    // lines now at the front, when the front moved; nothing otherwise.
    std::optional<RecordMark> settle(Ticket ticket);
    // Lines taken and not yet behind the durable mark.
    std::size_t size() const { return lines_.size(); }
    // Forgets every line: what was not done is read again from the durable mark.
    void clear() { lines_.clear(); }

private:
    struct Line {
        Ticket ticket;
        RecordMark markAfter;
        bool done = false;
    };
    std::deque<Line> lines_;
    Ticket next_ = 0;
};

} // namespace pb
