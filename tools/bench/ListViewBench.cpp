// Reads a modem-pool double's list view under Wine the per-cell way (two
// remote blocks allocated, written, read and freed for every cell) and the
// batched way (one kept block, one write, one message per cell of which only
// the first and the last are waited for, one read), for 64, 256 and 512 rows
// of two cells, beside the cost of one waited-for message per cell. A
// benchmark, not a test.
//   WINEPREFIX=... DISPLAY=... list-view-bench DOUBLES_DIR
#include "bridge/ModemPool.h"
#include "bridge/rules/NumberSync.h"
#include "platform/wine/WineModemPoolHost.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// The median of several runs: on a small machine a single run may wait for
// a sleeping core.
double medianMs(int runs, const std::function<void()>& read) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        read();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

namespace fs = std::filesystem;

void writeRows(const fs::path& rows, int count) {
    std::ofstream out(rows, std::ios::trunc);
    for (int i = 0; i < count; ++i)
        out << "COM" << i + 1 << "\t在线\t移动\t138" << 10000000 + i << "\t-60\n";
}

// A steady pass platform: nothing changes, so nothing is sent.
class QuietPorts : public pb::NumberSyncPorts {
public:
    bool keepRunning() override { return true; }
    std::string lookUpLocation(const std::string&) override { return pb::kUnknownLocation; }
    pb::PlatformReply downloadMobile(const std::vector<pb::OfflineEntry>&) override { return {}; }
    pb::PlatformReply uploadMobileFirst(const std::vector<pb::AnnounceEntry>&) override {
        return {};
    }
    pb::PlatformReply uploadMobileRepeat() override { return {}; }
    void log(const std::string&) override {}
    void rowsChanged(const std::vector<pb::NumberRow>&) override {}
};

// One pass of the number worker as the service runs it: the item count, the
// port and number cells in one read, the table, and the pass over it once
// every number is known (nothing to send).
void measurePasses(const std::shared_ptr<pb::WineModemPoolHost>& host,
                   const pb::DetectedProgram& found, const fs::path& rows) {
    std::printf("\nA number worker pass (read and diff) of a CoolCard double (median of 9, ms)\n");
    std::printf("%6s %12s %12s\n", "ports", "read", "read+diff");
    pb::ServiceTarget target{found, {}, {}};
    for (int n : {64, 256, 512}) {
        writeRows(rows, n);
        for (int i = 0; i < 100 && host->itemCount() != n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto readTable = [&] { return pb::readPortTableText(*host, target).value_or(""); };
        pb::NumberSync sync(found.kind, pb::Clock::current());
        QuietPorts ports;
        sync.runPass(readTable(), ports); // every number announced once
        double readMs = medianMs(9, [&] { readTable(); });
        double passMs = medianMs(9, [&] { sync.runPass(readTable(), ports); });
        std::printf("%6d %12.1f %12.1f\n", n, readMs, passMs);
    }
}

// Starts the double with 512 rows and measures it; false when it does not come up.
bool measure(const fs::path& exe, const char* label, const fs::path& rows, bool passes) {
    std::string control = "Z:" + rows.string();
    std::replace(control.begin(), control.end(), '/', '\\');
    std::string wine = pb::findWineLoader(), exeText = exe.string(), flag = "--control";
    char* args[] = {wine.data(), exeText.data(), flag.data(), control.data(), nullptr};
    pid_t pid = -1;
    if (wine.empty() || posix_spawn(&pid, wine.c_str(), nullptr, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "cannot start %s under Wine\n", exeText.c_str());
        return false;
    }
    auto shared = std::make_shared<pb::WineModemPoolHost>();
    pb::WineModemPoolHost& host = *shared;
    pb::DetectedProgram found;
    for (int i = 0; i < 300 && (found.kind == 0 || host.itemCount() < 512); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (found.kind == 0) found = pb::detectModemPool(host);
    }
    const bool up = host.itemCount() >= 512;
    if (!up) {
        std::fprintf(stderr, "%s did not come up\n", exeText.c_str());
    } else {
        std::printf("List view of a %s double under Wine, two cells a row (median of 9, ms)\n",
                    label);
        std::printf("%6s %12s %12s %10s %16s\n", "rows", "per-cell", "batched", "same",
                    "waited messages");
        for (int n : {64, 256, 512}) {
            std::vector<std::string> slow, fast;
            double slowMs = medianMs(9, [&] {
                slow = host.readCellsOneByOne(n, {0, 3}).value_or(std::vector<std::string>());
            });
            double fastMs = medianMs(9, [&] {
                fast = host.readCells(n, {0, 3}).value_or(std::vector<std::string>());
            });
            double floorMs = medianMs(9, [&] { host.sendCountMessages(2 * n); });
            std::printf("%6d %12.1f %12.1f %10s %16.1f\n", n, slowMs, fastMs,
                        slow == fast ? "yes" : "NO", floorMs);
        }
        if (passes) measurePasses(shared, found, rows);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return up;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path doubles = argc > 1 ? argv[1] : "build/win32/doubles";
    const fs::path rows = fs::temp_directory_path() / "pb-bench-rows.txt";
    writeRows(rows, 512);
    bool ok = measure(doubles / "CoolCard" / "CoolCard.exe", "64-bit", rows, true);
    // The 32-bit double, where this machine can run one.
    const fs::path x86 = doubles / "x86" / "CoolCard.exe";
    writeRows(rows, 512);
    if (fs::exists(x86)) ok = measure(x86, "32-bit", rows, false) && ok;
    return ok ? 0 : 1;
}
