// The uploads of the lines the looks at a port's record file take. The file
// is read by one look at a time, but a look does not wait for the platform's
// replies: its lines go up on a lane (a worker uploading them one after
// another), and the next look's lines start a lane of their own while the
// newest one waits for a reply, so an SMS does not wait for the answer to
// the one before it. Without a usable reply the lines go in file order
// again: they join the newest lane while it sends again, and a lane that
// gets none hands its lines to the lane before it. The durable mark moves
// over the done lines at the front only (UploadLedger).
#pragma once

#include "bridge/rules/UploadLedger.h"
#include "bridge/rules/UploadOutcome.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pb {

class WorkerPool;
struct RecordLook;

class RecordUploads {
public:
    // A flood opens no more lanes than this on a port; its lines queue on them.
    static constexpr std::size_t kLanesPerPort = 8;

    struct Links {
        WorkerPool& pool;
        // Sends one SMS: Retry after a send without a usable reply and the
        // pause before the next; nothing when the program ends first.
        std::function<std::optional<UploadOutcome>(int port, const std::string& number,
                                                   const std::string& sms)>
            upload;
        // Moves the port's durable mark.
        std::function<void(const std::string& directory, int port, const RecordMark&)> moveMark;
        // A look that waited for the port's uploads to end may go now.
        std::function<void(int port)> lookOwed;
    };
    explicit RecordUploads(Links links);

    struct From {
        bool wait = false;
        // Where the look starts; nothing: at the durable mark.
        std::optional<RecordMark> taken;
    };
    // Where the port's next look starts: after the last line taken while
    // lines are on their way, else at the durable mark. It waits (and is
    // asked for once the port's uploads end) while they come from another
    // directory, or after an upload ended with the program: its line is read
    // again from the durable mark, and the lines behind it must not go twice.
    From lookFrom(const std::string& directory, int port);
    // The look's lines: an SMS goes up under `number`, any other line is
    // passed over.
    void take(const std::string& directory, int port, const std::string& number,
              const RecordLook& look, int minimumFields);

private:
    struct Line {
        UploadLedger::Ticket ticket = 0;
        std::string number;
        std::string sms;
    };
    struct Lane {
        std::deque<Line> lines;
        bool retrying = false; // its line got no usable reply: sent again
    };
    struct Port {
        std::list<Lane> lanes;
        UploadLedger ledger;
        std::string directory; // where the lines on their way come from
        std::optional<RecordMark> taken;
        bool lost = false;
        bool lookOwed = false;
        // The durable mark's moves are numbered under lock_ and written under
        // markLock, the newest only: a mark never goes back, and no look or
        // lane waits under lock_ for the positions file.
        std::optional<RecordMark> lastMove;
        std::uint64_t moves = 0;
        std::mutex markLock;
        std::uint64_t movesWritten = 0; // under markLock
    };

    Port& portOf(int port);
    // The lane a look's lines join, under lock_; a new one goes to `started`.
    Lane& laneFor(Port& p, std::vector<Lane*>& started);
    void runLane(int port, Lane* lane);
    // A lane whose line got no usable reply ends: its lines go behind those
    // of the lane before it, which sends them in file order. False for the
    // first lane: it sends again itself.
    bool handOver(Port& p, Lane* lane, Line& line);
    // The line is done: the durable mark moves over the done lines at the front.
    void settle(int port, UploadLedger::Ticket ticket);
    // Numbers a move of the mark, under lock_; 0 when it stays where it is.
    std::uint64_t numberMove(Port& p, std::optional<RecordMark> mark);
    void writeMove(Port& p, int port, std::uint64_t move);

    const Links links_;
    std::mutex lock_;
    std::map<int, Port> ports_;
};

} // namespace pb
