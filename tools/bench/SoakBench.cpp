// A merchant's heavy day, compressed: 512 ports on the in-process modem-pool
// program, SMS arriving at 100 a second on random ports for 10 minutes, the
// record files growing all the while, the platform answering after a random
// wait of up to 200 ms and gone (connections refused) for 60 s in the middle.
// The client runs as a process of its own (this program started again with
// --client), so that its memory is its own and not the simulator's.
// Reports: SMS lost and doubled, relay latency (line appended to upload
// received) outside the outage, the client's memory over the run, and the
// numbers online at the end.
// A benchmark, not a test:  soak-bench [MINUTES] [PORTS] [RATE] [OUTAGE_SECONDS]
#include "FakeModemPool.h"
#include "PlatformSim.h"

#include "BenchFiles.h"
#include "DemoLogin.h"
#include "EventLoopWait.h"
#include "app/Deployment.h"
#include "base/Gbk.h"
#include "ui/main/MainController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

using pb::bench::numberOfPort;

// Every SMS line in the soak is written as if sent from 10690, so only the port and the text vary
// from one line to the next.
void append(const QString& folder, int port, const std::string& text) {
    pb::bench::appendRecordLine(folder, port, "10690", text);
}

// --client SERVER FOLDER PORTS: the client on the program's ports, service
// started; runs until it is killed.
int runClient(int argc, char** argv) {
    // The client process needs its own QApplication because the shell is built from widgets, while
    // the parent only needs a QCoreApplication.
    QApplication app(argc, argv);
    // The shell may close all its windows, for example after login; that must not end the event
    // loop the service runs in.
    QApplication::setQuitOnLastWindowClosed(false);
    // argv[2] is the simulator's base URL that the parent passes in, so the client talks to this
    // run's simulator.
    pb::setDefaultServerAddress(argv[2]);
    // Message boxes are scripted, so no dialog can block the unattended run.
    pb::ui::MessageBox::setScripted(true);
    // argv[4] is the port count; ports run from COM1 to COMn, each with the number that
    // numberOfPort gives, so the parent and the client agree on the numbers without exchanging
    // them.
    const int ports = std::atoi(argv[4]);
    auto pool = std::make_shared<pb::sim::FakeModemPool>();
    std::vector<std::pair<std::string, std::string>> rows;
    for (int p = 1; p <= ports; ++p)
        rows.emplace_back("COM" + std::to_string(p), numberOfPort(p));
    // argv[3] is the folder in which the parent appends the record lines; the pool reports it as
    // the attached program's local directory, which is where the client reads those lines.
    pool->run(pb::kCoolCard, rows, argv[3]);
    pb::ui::ShellOptions options;
    // A no-op exit handler leaves the shell no way to end the process, so the parent's kill is the
    // only way it ends.
    options.exitHandler = [](int) {};
    // The shell uses the in-process pool rather than a real modem-pool host, so no Wine or Windows
    // program is needed.
    options.modemPoolHost = [pool] { return pool; };
    pb::ui::AppShell shell(options);
    shell.startUp();
    if (!pb::bench::logInAsDemo(shell)) {
        std::fprintf(stderr, "soak client: the login did not succeed\n");
        return 1;
    }
    // Pressing start begins the service; app.exec() then runs it until the parent kills the
    // process.
    shell.mainController()->serviceView()->startButton->click();
    return app.exec();
}

struct Options {
    int minutes = 10;
    int ports = 512;
    int rate = 100; // SMS a second
    int outageSeconds = 60;
};

// values is taken by value, so sorting does not reorder the caller's vector. The index is q*size,
// capped at the last element. With 200 values, q 0.99 gives index 198 and q 1.0 gives 199, the
// maximum. An empty set yields -1.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(q * values.size()))];
}

int runSoak(const Options& o, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pb::sim::PlatformSim sim;
    if (!sim.start()) return 1;
    const int simPort = sim.port();
    // Every route ("*") answers after a random delay of up to 200 ms for the whole run.
    sim.setFault("*", {.kind = pb::sim::FaultKind::SlowReply, .delayMs = 200, .randomDelay = true});

    QTemporaryDir config, folder;
    // The records subfolder has to exist before the first append into it.
    QDir(folder.path()).mkpath("总保存记录");
    // Every port's file exists and has had its first look before the day starts.
    for (int p = 1; p <= o.ports; ++p)
        append(folder.path(), p, "准备");

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh temporary config directory keeps the client from reading or changing any existing
    // settings.
    env.insert("POOLBRIDGE_CONFIG_DIR", config.path());
    // The offscreen platform lets the widget-based client run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    client.setProcessEnvironment(env);
    // Forwarded channels send the client's output straight to this process's terminal.
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start(QCoreApplication::applicationFilePath(),
                 {"--client", QString::fromStdString(sim.baseUrl()), folder.path(),
                  QString::number(o.ports)});
    if (!client.waitForStarted()) return 1;
    // The pid is kept so the client's resident memory can be sampled while it runs.
    const qint64 pid = client.processId();

    const auto online = [&] { return static_cast<int>(sim.state().onlineNumbers().size()); };
    const auto until = [](const std::function<bool()>& done, int seconds) {
        const auto end = SteadyClock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (SteadyClock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    };
    // Startup counts as done once every port's number is online and the simulator has received at
    // least as many SMS as there are ports. The first looks at the preparation lines must be over
    // before timing begins. The wait gives up after 120 s.
    if (!until(
            [&] {
                return online() == o.ports && sim.state().receivedSmsCount() >= size_t(o.ports);
            },
            120)) {
        std::fprintf(stderr, "the service did not come up: %d of %d numbers online\n", online(),
                     o.ports);
        client.kill();
        return 1;
    }
    // The SMS received so far are the baseline; the drain check later waits for this baseline plus
    // every soak SMS.
    const size_t firstLooks = sim.state().receivedSmsCount();
    std::printf("%d ports online; %d SMS a second for %d min, platform away for %d s midway\n",
                o.ports, o.rate, o.minutes, o.outageSeconds);
    std::fflush(stdout);

    const auto start = SteadyClock::now();
    const auto end = start + std::chrono::minutes(o.minutes);
    // The outage is centred on the run's midpoint: minutes*30 seconds is half the run. With 10
    // minutes and 60 s, the platform goes away at 270 s and comes back at 330 s.
    const auto outageStart = start + std::chrono::seconds(o.minutes * 30 - o.outageSeconds / 2);
    const auto outageEnd = outageStart + std::chrono::seconds(o.outageSeconds);
    // Warm-up is a fifth of the run, capped at 120 s: 10 minutes gives 120 s, 5 minutes gives 60
    // s.
    const auto warmedUp = start + std::chrono::seconds(std::min(120, o.minutes * 12));
    // With 100 SMS a second, the step is 10,000 µs. main clamps the rate to 1..1000, so the step
    // is at least 1,000 µs and the division never sees zero.
    const auto step = std::chrono::microseconds(1'000'000 / o.rate);
    // The fixed seed makes the sequence of ports the same on every run.
    std::mt19937 random(11);
    std::vector<SteadyClock::time_point> appendedAt;
    std::vector<std::pair<double, long>> memory; // (seconds into the run, kB)
    bool away = false;
    auto nextSample = start;
    // Each due time advances by a fixed step from start, not from when the previous append
    // finished. A slow append therefore does not stretch the schedule; sleep_until simply returns
    // at once.
    for (auto due = start; due < end; due += step) {
        std::this_thread::sleep_until(due);
        const auto now = SteadyClock::now();
        // The simulator is stopped once, on the first tick inside the window, and the away flag
        // keeps this from repeating. With 0 outage seconds it never stops.
        if (!away && o.outageSeconds > 0 && now >= outageStart && now < outageEnd) {
            sim.stop();
            away = true;
            std::printf("platform away at %.0f s\n",
                        std::chrono::duration<double>(now - start).count());
        } else if (away && now >= outageEnd) {
            // The simulator restarts on its earlier port, so the client's configured address
            // reaches it again.
            if (!sim.start(simPort)) std::fprintf(stderr, "the simulator did not come back\n");
            away = false;
            std::printf("platform back at %.0f s\n",
                        std::chrono::duration<double>(now - start).count());
        }
        // Memory is sampled about every 10 s. nextSample moves by whole 10 s steps, so samples
        // stay on a 10 s grid from start.
        if (now >= nextSample) {
            memory.emplace_back(std::chrono::duration<double>(now - start).count(),
                                pb::bench::residentKb(QString::number(pid)));
            nextSample += std::chrono::seconds(10);
        }
        const int port = 1 + static_cast<int>(random() % o.ports);
        // The index of the append time in appendedAt is the SMS's sequence number, and that number
        // is written into its text right after.
        appendedAt.push_back(SteadyClock::now());
        append(folder.path(), port, "soak" + std::to_string(appendedAt.size() - 1) + "验证码");
    }
    const size_t sent = appendedAt.size();
    const bool drained =
        until([&] { return sim.state().receivedSmsCount() >= firstLooks + sent; }, 180);
    std::this_thread::sleep_for(std::chrono::seconds(5)); // anything doubled arrives too
    // A last memory sample is taken after the drain. It falls after the end of the run, which is
    // later than warm-up, so warmKb below is always set from some sample.
    memory.emplace_back(std::chrono::duration<double>(SteadyClock::now() - start).count(),
                        pb::bench::residentKb(QString::number(pid)));
    // The online count is read before the client is killed.
    const int onlineAtEnd = online();

    // Each SMS by its sequence number: how often it arrived, and when first.
    std::vector<int> seen(sent, 0);
    // Only the first arrival's time is kept per sequence number; later copies just raise its count
    // in seen.
    std::vector<SteadyClock::time_point> arrivedAt(sent);
    for (const pb::sim::ReceivedSms& sms : sim.state().receivedSms()) {
        // The sequence number is parsed from just after "soak": for example, "soak17" followed by
        // more text gives 17. Messages without "soak", such as the preparation lines, are skipped.
        const size_t at = sms.message.find("soak");
        if (at == std::string::npos) continue;
        const size_t seq = std::strtoul(sms.message.c_str() + at + 4, nullptr, 10);
        // A number outside the range appended is ignored. The post-increment records a repeat but
        // keeps the first arrival time.
        if (seq >= sent || seen[seq]++) continue;
        arrivedAt[seq] = sms.at;
    }
    const auto inOutage = [&](size_t seq) {
        return appendedAt[seq] >= outageStart && appendedAt[seq] < outageEnd;
    };
    // The backlog of the outage is gone when its last SMS has arrived; SMS
    // appended before then queue behind it.
    auto backlogCleared = outageEnd;
    // backlogCleared becomes the latest first arrival among SMS appended during the outage, and is
    // at least outageEnd when none arrived.
    for (size_t seq = 0; seq < sent; ++seq)
        if (seen[seq] && inOutage(seq)) backlogCleared = std::max(backlogCleared, arrivedAt[seq]);
    std::vector<double> latencies, outageLatencies, catchUpLatencies;
    for (size_t seq = 0; seq < sent; ++seq) {
        if (!seen[seq]) continue;
        const double ms = Ms(arrivedAt[seq] - appendedAt[seq]).count();
        // Each received SMS lands in exactly one bucket: appended during the outage; appended
        // after it but before its backlog cleared, so queued behind it; or neither.
        if (inOutage(seq))
            outageLatencies.push_back(ms);
        else if (appendedAt[seq] >= outageEnd && appendedAt[seq] < backlogCleared)
            catchUpLatencies.push_back(ms);
        else
            latencies.push_back(ms);
    }
    // lost counts sequence numbers that never arrived; doubled counts every copy beyond the first.
    size_t lost = 0, doubled = 0;
    for (int n : seen) {
        if (n == 0) ++lost;
        if (n > 1) doubled += n - 1;
    }
    client.kill();
    // Waiting after the kill reaps the client before the temporary directories are removed.
    client.waitForFinished();

    long warmKb = -1, maxKb = 0;
    for (const auto& [seconds, kb] : memory) {
        // warmKb is the first sample taken at or after warm-up. The sample's seconds value is
        // turned back into a time point, cut to whole milliseconds, to compare with warmedUp. The
        // highest value only counts samples from warm-up on.
        if (warmKb < 0 && start + std::chrono::milliseconds(long(seconds * 1000)) >= warmedUp)
            warmKb = kb;
        if (warmKb >= 0) maxKb = std::max(maxKb, kb);
    }
    std::printf("\nsoak: %d ports, %d min, %d SMS/s, platform delays 0-200 ms, away %d s\n",
                o.ports, o.minutes, o.rate, o.outageSeconds);
    std::printf("SMS appended %zu, received %zu, lost %zu, doubled %zu%s\n", sent, sent - lost,
                lost, doubled, drained ? "" : " (not drained within 180 s)");
    std::printf("latency outside the outage and its catch-up (ms): p50 %.1f  p99 %.1f  max %.1f  "
                "(%zu SMS)\n",
                quantile(latencies, 0.5), quantile(latencies, 0.99), quantile(latencies, 1.0),
                latencies.size());
    std::printf("latency while the backlog cleared (%.1f s after the platform came back, ms): "
                "p50 %.1f  p99 %.1f  max %.1f  (%zu SMS)\n",
                std::chrono::duration<double>(backlogCleared - outageEnd).count(),
                quantile(catchUpLatencies, 0.5), quantile(catchUpLatencies, 0.99),
                quantile(catchUpLatencies, 1.0), catchUpLatencies.size());
    std::printf(
        "latency of SMS that arrived during the outage (ms): p50 %.0f  max %.0f  (%zu SMS)\n",
        quantile(outageLatencies, 0.5), quantile(outageLatencies, 1.0), outageLatencies.size());
    // The first sample was taken at start, so memory.front() is the client's size when the soak
    // began.
    std::printf("client memory (kB): start %ld, after warm-up %ld, highest after %ld, end %ld; "
                "growth after warm-up %+ld kB\n",
                memory.front().second, warmKb, maxKb, memory.back().second,
                memory.back().second - warmKb);
    std::printf("memory samples (s:kB):");
    for (const auto& [seconds, kb] : memory)
        std::printf(" %.0f:%ld", seconds, kb);
    std::printf("\nnumbers online at the end: %d of %d\n", onlineAtEnd, o.ports);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Client mode needs exactly --client, the URL, the folder and the port count; any other
    // argument list runs the soak itself.
    if (argc == 5 && std::string(argv[1]) == "--client") return runClient(argc, argv);
    Options o;
    // Minutes and ports are at least 1, and outage seconds at least 0; atoi's 0 for text that is
    // not a number is raised to these floors.
    if (argc > 1) o.minutes = std::max(1, std::atoi(argv[1]));
    if (argc > 2) o.ports = std::max(1, std::atoi(argv[2]));
    if (argc > 3) o.rate = std::clamp(std::atoi(argv[3]), 1, 1000);
    if (argc > 4) o.outageSeconds = std::max(0, std::atoi(argv[4]));
    return runSoak(o, argc, argv);
}
