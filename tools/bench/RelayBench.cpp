// How fast an SMS goes from the modem-pool program's record file to the
// platform: the time from a line appended to its upload received by the
// simulator, over 200 SMS one after another, with the record-file watcher and
// with the one-second poll alone; and a burst of 64 ports x 5 SMS. Then the
// same on one port whose file already holds 200,000 lines (a busy port after
// some months), and the client's memory while 1,000 SMS go through it. The
// client runs in this process against the simulator over loopback; the
// modem-pool program is an in-process one whose record files lie in a
// temporary folder.
// A benchmark, not a test:  relay-bench [SMS]
#include "FakeModemPool.h"
#include "PlatformSim.h"

#include "BenchFiles.h"
#include "DemoLogin.h"
#include "EventLoopWait.h"
#include "app/Deployment.h"
#include "base/Gbk.h"
#include "bridge/ServiceEngine.h"
#include "ui/main/MainController.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kPorts = 64;

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    return pb::bench::waitFor(done, timeoutMs, 1);
}

std::string number(int port) {
    return pb::bench::numberOfPort(port);
}

void append(const QTemporaryDir& folder, int port, const std::string& text) {
    pb::bench::appendRecordLine(folder.path(), port, "10086", text);
}

using pb::bench::residentKb;

struct Setup {
    bool watcher = true;
    int count = 200;
    // Lines already in port 1's file; with them, every SMS goes to port 1.
    int bigFileLines = 0;
    // SMS sent through port 1 after the measured ones, the memory read before and after.
    int memorySms = 0;
};

struct Run {
    std::vector<double> latencies; // ms
    double burstMs = -1;
    long memoryBeforeKb = -1;
    long memoryAfterKb = -1;
};

// One client run: log in, start the service on 64 ports, then measure.
Run measure(pb::sim::PlatformSim& sim, const Setup& setup) {
    Run run;
    QTemporaryDir config, folder;
    qputenv("POOLBRIDGE_CONFIG_DIR", config.path().toUtf8());
    QDir(folder.path()).mkpath("总保存记录");
    auto pool = std::make_shared<pb::sim::FakeModemPool>();
    std::vector<std::pair<std::string, std::string>> rows;
    for (int p = 1; p <= kPorts; ++p)
        rows.emplace_back("COM" + std::to_string(p), number(p));
    pool->run(pb::kCoolCard, rows, folder.path().toStdString());
    if (setup.bigFileLines > 0) {
        QFile file(folder.filePath("总保存记录/短信接收记录-COM1.txt"));
        file.open(QIODevice::WriteOnly);
        QByteArray bytes;
        for (int i = 0; i < setup.bigFileLines; ++i)
            bytes += QByteArray::fromStdString(
                pb::encodeGbk("10086,2019-03-08 12:00:00,COM1,【某某科技】您的验证码是" +
                              std::to_string(100000 + i) +
                              "，5分钟内有效，请勿泄露给他人。如非本人操作请忽略\r\n"));
        file.write(bytes);
        std::printf("port 1's file: %d lines, %.1f MB\n", setup.bigFileLines, bytes.size() / 1e6);
    }
    // Every port has had a look at its file: the first-look cap is out of the way.
    for (int p = 1; p <= kPorts; ++p)
        append(folder, p, "准备");

    pb::ui::ShellOptions options;
    options.exitHandler = [](int) {};
    options.modemPoolHost = [pool] { return pool; };
    options.watchRecordFiles = setup.watcher;
    pb::ui::AppShell shell(options);
    shell.startUp();
    if (!pb::bench::logInAsDemo(shell)) {
        std::fprintf(stderr, "the login did not succeed\n");
        return run;
    }
    pb::ui::MainController* main = shell.mainController();
    main->serviceView()->startButton->click();
    const size_t before = sim.state().receivedSmsCount();
    if (!waitFor([&] { return sim.state().receivedSmsCount() >= before + kPorts; }, 30000)) {
        std::fprintf(stderr, "the service did not come up\n");
        return run;
    }
    waitFor([] { return false; }, 1500);

    std::mt19937 random(7);
    for (int i = 0; i < setup.count; ++i) {
        const int port = setup.bigFileLines > 0 ? 1 : 1 + i % kPorts;
        const std::string text = "验证码" + std::to_string(100000 + i);
        const size_t seen = sim.state().receivedSmsCount();
        const auto appended = SteadyClock::now();
        append(folder, port, text);
        if (!waitFor([&] { return sim.state().receivedSmsCount() > seen; }, 10000)) break;
        const auto at = sim.state().lastSmsAt();
        run.latencies.push_back(std::chrono::duration<double, std::milli>(at - appended).count());
        // Arrivals at random moments, not in step with the poll.
        waitFor([] { return false; }, 20 + static_cast<int>(random() % 200));
    }

    if (setup.memorySms > 0) {
        auto relay = [&](int first) {
            for (int i = 0; i < setup.memorySms; ++i) {
                const size_t seen = sim.state().receivedSmsCount();
                append(folder, 1, "验证码" + std::to_string(first + i));
                if (!waitFor([&] { return sim.state().receivedSmsCount() > seen; }, 10000)) break;
            }
        };
        // A first thousand fills the log box to its 1000 lines; the simulator
        // in this process forgets the requests it recorded before each count.
        relay(500000);
        sim.clearRequests();
        run.memoryBeforeKb = residentKb();
        relay(600000);
        sim.clearRequests();
        run.memoryAfterKb = residentKb();
    }
    if (setup.bigFileLines > 0) {
        main->serviceView()->stopButton->click();
        waitFor([&] { return main->engine().state() == pb::ServiceState::Stopped; }, 30000);
        return run;
    }

    const size_t seen = sim.state().receivedSmsCount();
    SteadyClock::time_point lastAppend;
    for (int n = 0; n < 5; ++n)
        for (int p = 1; p <= kPorts; ++p) {
            append(folder, p, "突发" + std::to_string(p) + "-" + std::to_string(n));
            lastAppend = SteadyClock::now();
        }
    if (waitFor([&] { return sim.state().receivedSmsCount() >= seen + 5 * kPorts; }, 30000))
        run.burstMs =
            std::chrono::duration<double, std::milli>(sim.state().lastSmsAt() - lastAppend).count();
    main->serviceView()->stopButton->click();
    waitFor([&] { return main->engine().state() == pb::ServiceState::Stopped; }, 30000);
    return run;
}

void report(const char* label, Run run) {
    if (run.latencies.empty()) {
        std::printf("%-28s no measurement\n", label);
        return;
    }
    std::sort(run.latencies.begin(), run.latencies.end());
    auto at = [&](double q) {
        return run.latencies[std::min(run.latencies.size() - 1,
                                      static_cast<size_t>(q * run.latencies.size()))];
    };
    std::printf("%-34s %6zu %8.1f %8.1f %8.1f %14s\n", label, run.latencies.size(), at(0.5),
                at(0.99), run.latencies.back(),
                run.burstMs < 0 ? "-" : std::to_string(static_cast<int>(run.burstMs)).c_str());
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pb::sim::PlatformSim sim;
    if (!sim.start()) return 1;
    pb::setDefaultServerAddress(sim.baseUrl());
    pb::ui::MessageBox::setScripted(true);
    const Run watched = measure(sim, {.watcher = true, .count = count});
    const Run polled = measure(sim, {.watcher = false, .count = count});
    const Run big =
        measure(sim, {.watcher = true, .count = count, .bigFileLines = 200'000, .memorySms = 1000});
    std::printf("SMS relay, record file to platform, %d ports (ms)\n", kPorts);
    std::printf("%-34s %6s %8s %8s %8s %14s\n", "", "SMS", "p50", "p99", "max", "64x5 burst");
    report("file watcher and poll", watched);
    report("one-second poll alone", polled);
    report("port 1 at 200,000 lines, watcher", big);
    std::printf("client memory over 1000 SMS on that port: %ld kB -> %ld kB\n", big.memoryBeforeKb,
                big.memoryAfterKb);
    return 0;
}
