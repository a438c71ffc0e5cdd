#include "bridge/RecordUploads.h"

#include "base/WorkerPool.h"
#include "bridge/RecordLook.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace pb {

RecordUploads::RecordUploads(Links links) : links_(std::move(links)) {}

RecordUploads::Port& RecordUploads::portOf(int port) {
    std::lock_guard<std::mutex> guard(lock_);
    return ports_[port]; // a map's entries stay where they are
}

RecordUploads::From RecordUploads::lookFrom(const std::string& directory, int port) {
    std::lock_guard<std::mutex> guard(lock_);
    Port& p = ports_[port];
    if (p.lanes.empty()) {
        // Lines that never got an answer are read again from the durable mark.
        if (p.lost) p.ledger.clear();
        p.lost = false;
        p.directory = directory;
        return {};
    }
    if (p.lost || p.directory != directory) {
        p.lookOwed = true;
        return {.wait = true};
    }
    return {.taken = p.taken};
}

RecordUploads::Lane& RecordUploads::laneFor(Port& p, std::vector<Lane*>& started) {
    if (!p.lanes.empty() && (p.lanes.back().retrying || p.lanes.size() >= kLanesPerPort))
        return p.lanes.back();
    started.push_back(&p.lanes.emplace_back());
    return p.lanes.back();
}

void RecordUploads::take(const std::string& directory, int port, const std::string& number,
                         const RecordLook& look, int minimumFields) {
    Port& p = portOf(port);
    std::optional<RecordMark> moved;
    std::uint64_t move = 0;
    std::vector<Lane*> started;
    bool lookAgain = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (p.lost) {
            // An upload ended with the program since this look began: the
            // look is made again from the durable mark once the lanes end.
            p.lookOwed = !p.lanes.empty();
            lookAgain = !p.lookOwed;
        } else {
            p.directory = directory;
            // Where the look began (past the lines a limit passed over):
            // behind the lines still on their way, like any line passed over.
            moved = p.ledger.settle(p.ledger.take(look.markBefore));
            p.taken = look.markBefore;
            // A look's lines go up one after another, in file order: a burst
            // found at once opens one lane, not many.
            Lane* lane = nullptr;
            for (const RecordLook::Line& line : look.lines) {
                const UploadLedger::Ticket ticket = p.ledger.take(line.markAfter);
                p.taken = line.markAfter;
                // An empty line, or one with too few fields, is passed over.
                const auto sms = smsTextOf(line.text, minimumFields);
                if (!sms) {
                    if (auto m = p.ledger.settle(ticket)) moved = std::move(m);
                    continue;
                }
                if (!lane) lane = &laneFor(p, started);
                lane->lines.push_back({ticket, number, *sms});
            }
            move = numberMove(p, std::move(moved));
        }
    }
    if (lookAgain) links_.lookOwed(port); // no lane left to ask for it
    for (Lane* lane : started)
        links_.pool.post("recordUploads", [this, port, lane] { runLane(port, lane); });
    writeMove(p, port, move);
}

void RecordUploads::runLane(int port, Lane* lane) {
    Port& p = portOf(port);
    for (;;) {
        std::optional<Line> line;
        bool owed = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            lane->retrying = false;
            if (!lane->lines.empty()) {
                line = std::move(lane->lines.front());
                lane->lines.pop_front();
            } else {
                p.lanes.remove_if([lane](const Lane& l) { return &l == lane; });
                if (p.lanes.empty()) owed = std::exchange(p.lookOwed, false);
            }
        }
        if (!line) {
            if (owed) links_.lookOwed(port);
            return;
        }
        auto outcome = links_.upload(port, line->number, line->sms);
        while (outcome && outcome->kind == UploadOutcome::Kind::Retry) {
            {
                std::lock_guard<std::mutex> guard(lock_);
                if (handOver(p, lane, *line)) return;
                lane->retrying = true;
            }
            outcome = links_.upload(port, line->number, line->sms);
        }
        if (!outcome) {
            // The program ends: this line and those behind it stay unsettled.
            std::lock_guard<std::mutex> guard(lock_);
            p.lost = true;
            lane->lines.clear();
            continue;
        }
        settle(port, line->ticket);
    }
}

bool RecordUploads::handOver(Port& p, Lane* lane, Line& line) {
    auto it =
        std::find_if(p.lanes.begin(), p.lanes.end(), [lane](const Lane& l) { return &l == lane; });
    if (it == p.lanes.begin()) return false;
    Lane& before = *std::prev(it);
    before.lines.push_back(std::move(line));
    std::move(lane->lines.begin(), lane->lines.end(), std::back_inserter(before.lines));
    p.lanes.erase(it);
    return true;
}

void RecordUploads::settle(int port, UploadLedger::Ticket ticket) {
    Port& p = portOf(port);
    std::uint64_t move = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        move = numberMove(p, p.ledger.settle(ticket));
    }
    writeMove(p, port, move);
}

std::uint64_t RecordUploads::numberMove(Port& p, std::optional<RecordMark> mark) {
    if (!mark || mark == p.lastMove) return 0;
    p.lastMove = std::move(mark);
    return ++p.moves;
}

void RecordUploads::writeMove(Port& p, int port, std::uint64_t move) {
    if (move == 0) return;
    std::lock_guard<std::mutex> marks(p.markLock);
    if (move <= p.movesWritten) return; // a later one was written meanwhile
    RecordMark mark;
    std::string directory;
    {
        std::lock_guard<std::mutex> guard(lock_);
        mark = *p.lastMove;
        directory = p.directory;
        p.movesWritten = p.moves;
    }
    links_.moveMark(directory, port, mark);
}

} // namespace pb
