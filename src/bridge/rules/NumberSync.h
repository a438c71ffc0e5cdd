// One pass of the number worker: the port table read, the rows of the number
// list brought in step with it, and the platform told what changed. Pure
// logic: the platform, the location service, the log and the service's
// running flag are behind NumberSyncPorts, the time behind a Clock, so every
// edge case is a table of passes tested in milliseconds.
#pragma once

#include "base/Clock.h"
#include "base/json/PlatformReply.h"
#include "bridge/rules/Announce.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pb {

// Row r (from 1) of the number list always stands for port COM r.
struct NumberRow {
    std::string number;
    std::string location;         // operator-province-city
    std::string status;           // "正在上线", then what the platform said
    std::int64_t announcedAt = 0; // the clock's milliseconds of the last announce
    // The platform's reply listed this number as online: its SMS may go now
    // (the platform refuses the SMS of a number it does not have online).
    bool online = false;

    bool operator==(const NumberRow&) const = default;
};

class NumberSyncPorts {
public:
    virtual ~NumberSyncPorts() = default;
    // The service still runs: tested before every table row, list row and
    // call; false ends the pass at once.
    virtual bool keepRunning() = 0;
    // "operator-province-city"; 未知-未知-未知 when the service fails.
    virtual std::string lookUpLocation(const std::string& number) = 0;
    // The platform's replies; no usable reply only when the service was
    // stopped while the call waited.
    virtual PlatformReply downloadMobile(const std::vector<OfflineEntry>& entries) = 0;
    virtual PlatformReply uploadMobileFirst(const std::vector<AnnounceEntry>& entries) = 0;
    virtual PlatformReply uploadMobileRepeat() = 0;
    virtual void log(const std::string& line) = 0;
    // The rows changed (added, or cells written): before any call that may
    // take a while, and at the end of a pass.
    virtual void rowsChanged(const std::vector<NumberRow>& rows) = 0;
};

class NumberSync {
public:
    static constexpr std::int64_t kReannounceMs = 120'000;

    NumberSync(int kind, const Clock& clock) : kind_(kind), clock_(clock) {}

    enum class PassEnd { Done, Stopped };
    // One pass over a table that is not empty.
    PassEnd runPass(const std::string& tableText, NumberSyncPorts& ports);

    const std::vector<NumberRow>& rows() const { return rows_; }
    // The program came back as another kind: its table is read its way
    // from now on, and compared with the rows as they are.
    void readTablesOf(int kind) { kind_ = kind; }

private:
    // Whether the number on port j changed, and what the platform is told.
    PassEnd stepRow(int j, NumberSyncPorts& ports);
    void takeNewNumber(int j, const std::string& number, NumberSyncPorts& ports);
    bool withdraw(NumberSyncPorts& ports);
    bool announceFirst(NumberSyncPorts& ports);
    // The numbers that turned up on empty ports since the last withdrawal.
    bool announceChanged(NumberSyncPorts& ports);
    bool repeat(NumberSyncPorts& ports);
    // Sends a "first" outside the first pass: refusals are logged with
    // `refusedLine` (or the platform's message), every entry's status is
    // shown and logged.
    bool announceLater(std::vector<AnnounceEntry> entries, const char* refusedLine,
                       NumberSyncPorts& ports);
    // Writes the platform's statuses of a "first" reply into the rows, and
    // marks online the numbers whose own entry says so; with logAll every
    // entry is logged, else only those whose status changed.
    void applyStatuses(const PlatformReply& reply, bool logAll, NumberSyncPorts& ports);
    // The rows with a number the platform has not taken (refused, or never
    // answered for), as announce entries.
    std::vector<AnnounceEntry> notOnline() const;
    void publish(NumberSyncPorts& ports);
    // After a call: the service was stopped while the call waited for a reply.
    static bool abandoned(const PlatformReply& reply, NumberSyncPorts& ports);

    int kind_;
    const Clock& clock_;
    int pass_ = 0;
    int highest_ = 0;
    std::int64_t interval_ = 0;
    std::vector<NumberRow> rows_;
    std::vector<OfflineEntry> offline_;
    std::vector<AnnounceEntry> first_;
    std::vector<AnnounceEntry> changed_;
    bool dirty_ = false;
};

} // namespace pb
