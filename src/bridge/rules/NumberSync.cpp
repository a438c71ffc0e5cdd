#include "bridge/rules/NumberSync.h"

#include "bridge/rules/PortTable.h"

#include <algorithm>

namespace pb {

NumberSync::PassEnd NumberSync::runPass(const std::string& tableText, NumberSyncPorts& ports) {
    interval_ = kReannounceMs;
    if (!ports.keepRunning()) return PassEnd::Stopped;
    const PortMap map = readPortTable(kind_, tableText);
    highest_ = std::max(highest_, map.highestPort);
    while (static_cast<int>(rows_.size()) < highest_) {
        if (!ports.keepRunning()) return PassEnd::Stopped;
        rows_.emplace_back();
        dirty_ = true;
    }
    ++pass_;
    for (int j = 1; j <= static_cast<int>(rows_.size()); ++j) {
        if (!ports.keepRunning()) return PassEnd::Stopped;
        const auto found = map.numbers.find(j);
        const std::string& now = found == map.numbers.end() ? std::string() : found->second;
        NumberRow& row = rows_[static_cast<size_t>(j - 1)];
        if (row.number != now) {
            // The number that was on the port left it: it is withdrawn below.
            if (!row.number.empty()) offline_.push_back({row.number, j});
            if (!now.empty())
                takeNewNumber(j, now, ports);
            else
                row = NumberRow{};
            dirty_ = true;
        }
        if (stepRow(j, ports) == PassEnd::Stopped) return PassEnd::Stopped;
    }
    // Numbers that turned up on empty ports go out now, not only with the
    // next withdrawal: a program that lists its ports before it has read its
    // SIMs would otherwise keep every number offline for good.
    if (pass_ >= 2 && !changed_.empty() && !announceChanged(ports)) return PassEnd::Stopped;
    if (pass_ == 1) ports.log("本机所有号码上线成功");
    publish(ports);
    return ports.keepRunning() ? PassEnd::Done : PassEnd::Stopped;
}

void NumberSync::takeNewNumber(int j, const std::string& number, NumberSyncPorts& ports) {
    NumberRow& row = rows_[static_cast<size_t>(j - 1)];
    row.number = number;
    row.status = "正在上线";
    row.location.clear();
    row.online = false;
    dirty_ = true;
    publish(ports); // the number shows while its location is looked up
    row.location = ports.lookUpLocation(number);
    row.announcedAt = clock_.monotonicMs();
    // The first pass announces every number; later ones announce what changed.
    (pass_ == 1 ? first_ : changed_).push_back(announceEntryOf(number, j, row.location));
}

NumberSync::PassEnd NumberSync::stepRow(int j, NumberSyncPorts& ports) {
    NumberRow& row = rows_[static_cast<size_t>(j - 1)];
    // Due for re-announcement. Each row found due lowers the bar by 300 ms
    // for the rows after it in this pass: numbers announced within a few
    // seconds of each other fall due in the same pass and share one "repeat".
    const std::int64_t now = clock_.monotonicMs();
    if (!row.number.empty() && (now - row.announcedAt) - interval_ > 0) {
        interval_ -= 300;
        row.announcedAt = now;
        first_.push_back(announceEntryOf(row.number, j, row.location));
    }
    // A number left its port: withdrawn, with what changed since announced in its wake.
    if (!offline_.empty() && !withdraw(ports)) return PassEnd::Stopped;
    // The first pass announces each number in its own call.
    if (!first_.empty() && pass_ == 1 && !announceFirst(ports)) return PassEnd::Stopped;
    // Later passes send one "repeat" for whatever was due, at the last row.
    if (!first_.empty() && j == static_cast<int>(rows_.size()) && pass_ >= 2 && !repeat(ports))
        return PassEnd::Stopped;
    return PassEnd::Done;
}

bool NumberSync::withdraw(NumberSyncPorts& ports) {
    publish(ports);
    const PlatformReply down = ports.downloadMobile(offline_);
    if (abandoned(down, ports)) return false;
    offline_.clear();
    std::vector<AnnounceEntry> changed = std::move(changed_);
    changed_.clear();
    return announceLater(std::move(changed), "[错误] 此号码下线失败", ports);
}

bool NumberSync::announceFirst(NumberSyncPorts& ports) {
    publish(ports);
    const PlatformReply reply = ports.uploadMobileFirst(first_);
    if (abandoned(reply, ports)) return false;
    first_.clear();
    interval_ = kReannounceMs;
    if (!reply.accepted()) {
        const std::string message = reply.message();
        ports.log(message.empty() ? "[错误] 号码上传失败" : "[错误] " + message);
        return true;
    }
    applyStatuses(reply, false, ports);
    return true;
}

bool NumberSync::announceChanged(NumberSyncPorts& ports) {
    std::vector<AnnounceEntry> changed = std::move(changed_);
    changed_.clear();
    return announceLater(std::move(changed), "[错误] 号码上传失败", ports);
}

bool NumberSync::repeat(NumberSyncPorts& ports) {
    const std::int64_t now = clock_.monotonicMs();
    for (NumberRow& row : rows_)
        row.announcedAt = now;
    publish(ports);
    const PlatformReply reply = ports.uploadMobileRepeat();
    if (abandoned(reply, ports)) return false;
    first_.clear();
    interval_ = kReannounceMs;
    const std::string status = reply.status();
    if (status != "0") ports.log(status.empty() ? "[错误] 二次号码上传失败" : reply.message());
    // Numbers the platform did not take are offered again with each repeat.
    std::vector<AnnounceEntry> refused = notOnline();
    if (refused.empty()) return true;
    return announceLater(std::move(refused), "[错误] 号码上传失败", ports);
}

bool NumberSync::announceLater(std::vector<AnnounceEntry> entries, const char* refusedLine,
                               NumberSyncPorts& ports) {
    publish(ports);
    const PlatformReply reply = ports.uploadMobileFirst(entries);
    if (abandoned(reply, ports)) return false;
    if (!reply.accepted()) {
        const std::string message = reply.message();
        ports.log(message.empty() ? refusedLine : "[错误] " + message);
        return true;
    }
    applyStatuses(reply, true, ports);
    return true;
}

void NumberSync::applyStatuses(const PlatformReply& reply, bool logAll, NumberSyncPorts& ports) {
    const JMap& document = reply.document();
    const int count = document.Count("//data");
    for (int k = 1; k <= count; ++k) {
        const std::string entry = "//data[" + std::to_string(k) + "].";
        const std::string remark = document.GetString(entry + "remark");
        const std::string mobile = document.GetString(entry + "mobile");
        const std::string status = document.GetString(entry + "status");
        const long long port = document.GetInt(entry + "remark");
        // A remark that names no row of the list has no status to show.
        NumberRow* row = port >= 1 && port <= static_cast<long long>(rows_.size())
                             ? &rows_[static_cast<size_t>(port - 1)]
                             : nullptr;
        const bool changed = row && row->status != status;
        if (changed) {
            row->status = status;
            dirty_ = true;
        }
        // Online only by the number's own entry, and only while the port
        // still holds that number.
        if (row && row->number == mobile && row->online != announcedOnline(status)) {
            row->online = !row->online;
            dirty_ = true;
        }
        if (logAll || changed) ports.log("COM" + remark + " " + mobile + " " + status);
    }
}

std::vector<AnnounceEntry> NumberSync::notOnline() const {
    std::vector<AnnounceEntry> entries;
    for (int j = 1; j <= static_cast<int>(rows_.size()); ++j) {
        const NumberRow& row = rows_[static_cast<size_t>(j - 1)];
        const bool waiting = std::any_of(changed_.begin(), changed_.end(),
                                         [&](const AnnounceEntry& e) { return e.remark == j; });
        if (!row.number.empty() && !row.online && !waiting)
            entries.push_back(announceEntryOf(row.number, j, row.location));
    }
    return entries;
}

void NumberSync::publish(NumberSyncPorts& ports) {
    if (!dirty_) return;
    dirty_ = false;
    ports.rowsChanged(rows_);
}

bool NumberSync::abandoned(const PlatformReply& reply, NumberSyncPorts& ports) {
    return !ports.keepRunning() && !reply.answered();
}

} // namespace pb
