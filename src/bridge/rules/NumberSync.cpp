#include "bridge/rules/NumberSync.h"

#include "bridge/rules/PortTable.h"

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
        // b: the port's number changed.
        if (row.number != now) {
            if (!row.number.empty()) offline_.push_back({row.number, j});
            if (!now.empty()) {
                row.number = now;
                row.status = "正在上线";
                row.location.clear();
                row.online = false;
                publish(ports); // the number shows while its location is looked up
                row.location = ports.lookUpLocation(now);
                row.announcedAt = clock_.monotonicMs();
                (pass_ == 1 ? first_ : changed_).push_back(announceEntryOf(now, j, row.location));
            } else {
                row = NumberRow{};
            }
            dirty_ = true;
        }
        if (stepRow(j, ports) == PassEnd::Stopped) return PassEnd::Stopped;
    }
    if (pass_ == 1) ports.log("本机所有号码上线成功");
    publish(ports);
    return ports.keepRunning() ? PassEnd::Done : PassEnd::Stopped;
}

NumberSync::PassEnd NumberSync::stepRow(int j, NumberSyncPorts& ports) {
    NumberRow& row = rows_[static_cast<size_t>(j - 1)];
    // c: due for re-announcement.
    const std::int64_t now = clock_.monotonicMs();
    if (!row.number.empty() && (now - row.announcedAt) - interval_ > 0) {
        interval_ -= 300;
        row.announcedAt = now;
        first_.push_back(announceEntryOf(row.number, j, row.location));
    }
    // d: a number left its port.
    if (!offline_.empty() && !withdraw(ports)) return PassEnd::Stopped;
    // e: the first pass announces each number in its own call.
    if (!first_.empty() && pass_ == 1 && !announceFirst(ports)) return PassEnd::Stopped;
    // f: later passes send one "repeat" for whatever was due.
    if (!first_.empty() && j == static_cast<int>(rows_.size()) && pass_ >= 2 && !repeat(ports))
        return PassEnd::Stopped;
    return PassEnd::Done;
}

bool NumberSync::withdraw(NumberSyncPorts& ports) {
    publish(ports);
    const JMap down = ports.downloadMobile(offline_);
    if (abandoned(down, ports)) return false;
    offline_.clear();
    const JMap reply = ports.uploadMobileFirst(changed_);
    if (abandoned(reply, ports)) return false;
    const std::vector<AnnounceEntry> sent = std::move(changed_);
    changed_.clear();
    if (reply.GetString("status") != "0") {
        const std::string message = reply.GetString("message");
        ports.log(message.empty() ? "[错误] 此号码下线失败" : "[错误] " + message);
        return true;
    }
    markOnline(sent);
    applyStatuses(reply, true, ports);
    return true;
}

bool NumberSync::announceFirst(NumberSyncPorts& ports) {
    publish(ports);
    const JMap reply = ports.uploadMobileFirst(first_);
    if (abandoned(reply, ports)) return false;
    const std::vector<AnnounceEntry> sent = std::move(first_);
    first_.clear();
    interval_ = kReannounceMs;
    if (reply.GetString("status") != "0") {
        const std::string message = reply.GetString("message");
        ports.log(message.empty() ? "[错误] 号码上传失败" : "[错误] " + message);
        return true;
    }
    markOnline(sent);
    applyStatuses(reply, false, ports);
    return true;
}

bool NumberSync::repeat(NumberSyncPorts& ports) {
    const std::int64_t now = clock_.monotonicMs();
    for (NumberRow& row : rows_)
        row.announcedAt = now;
    publish(ports);
    const JMap reply = ports.uploadMobileRepeat();
    if (abandoned(reply, ports)) return false;
    first_.clear();
    interval_ = kReannounceMs;
    const std::string status = reply.GetString("status");
    if (status != "0")
        ports.log(status.empty() ? "[错误] 二次号码上传失败" : reply.GetString("message"));
    return true;
}

void NumberSync::applyStatuses(const JMap& reply, bool logAll, NumberSyncPorts& ports) {
    const int count = reply.Count("//data");
    for (int k = 1; k <= count; ++k) {
        const std::string entry = "//data[" + std::to_string(k) + "].";
        const std::string remark = reply.GetString(entry + "remark");
        const std::string mobile = reply.GetString(entry + "mobile");
        const std::string status = reply.GetString(entry + "status");
        const long long port = reply.GetInt(entry + "remark");
        // A remark that names no row of the list has no status to show.
        NumberRow* row = port >= 1 && port <= static_cast<long long>(rows_.size())
                             ? &rows_[static_cast<size_t>(port - 1)]
                             : nullptr;
        const bool changed = row && row->status != status;
        if (changed) {
            row->status = status;
            dirty_ = true;
        }
        if (logAll || changed) ports.log("COM" + remark + " " + mobile + " " + status);
    }
}

void NumberSync::markOnline(const std::vector<AnnounceEntry>& entries) {
    for (const AnnounceEntry& e : entries) {
        if (e.remark < 1 || e.remark > static_cast<int>(rows_.size())) continue;
        NumberRow& row = rows_[static_cast<size_t>(e.remark - 1)];
        if (row.number == e.mobile && !row.online) {
            row.online = true;
            dirty_ = true;
        }
    }
}

void NumberSync::publish(NumberSyncPorts& ports) {
    if (!dirty_) return;
    dirty_ = false;
    ports.rowsChanged(rows_);
}

bool NumberSync::abandoned(const JMap& reply, NumberSyncPorts& ports) {
    return !ports.keepRunning() && reply.GetString("status").empty();
}

} // namespace pb
