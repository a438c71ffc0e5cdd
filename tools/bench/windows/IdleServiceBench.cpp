// The cost of an idle service on Windows: the client with its service
// running over 64 ports online and the modem-pool host in its own process,
// measured for 60 seconds (CPU time and working set of this process alone;
// the double and the simulator are not counted). A benchmark, not a test.
// With --picture FILE it also relays one SMS and saves the main window then
// (the README's picture of the client under Wine).
// Under Wine, with the Linux simulator (one command):
//   scripts/wine-session.sh $PWD/build-windows env LC_ALL=zh_CN.UTF-8
//     scripts/windows/with-simulator.sh build/tools/platform-sim/platform-sim
//     wine build-windows/tools/bench/windows/idle-service-bench.exe [SECONDS]
#include "DoubleProcess.h"
#include "EventLoopWait.h"
#include "RemoteSimulator.h"
#include "support/UiWaiting.h"

#include "app/Deployment.h"
#include "bridge/ServiceEngine.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <windows.h>

#include <psapi.h>
#undef MessageBox // windows.h's name for MessageBoxW, not the client's box

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace pb;
using namespace pb::test;

double processCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               10'000.0;
    };
    return ms(kernel) + ms(user);
}

double workingSetMb() {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

int fail(const char* why) {
    std::fprintf(stderr, "idle-service-bench: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int seconds = 60;
    QString picture;
    for (int i = 1; i < argc; ++i) {
        if (QString(argv[i]) == "--picture" && i + 1 < argc)
            picture = QString::fromLocal8Bit(argv[++i]);
        else
            seconds = std::atoi(argv[i]);
    }
    if (RemoteSimulator::baseUrl().empty()) return fail("POOLBRIDGE_SIM_URL is not set");
    QTemporaryDir configDir, work;
    qputenv("POOLBRIDGE_CONFIG_DIR", configDir.path().toUtf8());
    setDefaultServerAddress(RemoteSimulator::baseUrl());
    ui::MessageBox::setScripted(true);

    std::vector<std::string> rows;
    for (int port = 1; port <= 64; ++port)
        rows.push_back("COM" + std::to_string(port) + "\t在线\t移动\t138" +
                       std::to_string(10000000 + port) + "\t-60");
    DoubleProcess program(QStringLiteral(POOLBRIDGE_DOUBLES_DIR) + "/CoolCard/CoolCard.exe",
                          work.path(), rows);
    if (!program.started()) return fail("the double did not start");

    ui::ShellOptions options;
    options.exitHandler = [](int) {};
    auto shell = std::make_unique<ui::AppShell>(options);
    shell->startUp();
    settle();
    ui::LoginWindow* login = shell->loginWindow();
    if (!login) return fail("no login window");
    login->accountEdit->setText("demo");
    login->passwordEdit->setText("demo123");
    login->loginButton->click();
    settle();
    if (!shell->noticeWindow()) return fail("the login did not succeed");
    shell->noticeWindow()->close();
    settle();
    ServiceEngine& engine = shell->mainController()->engine();
    auto* view = shell->mainController()->serviceView();
    auto* logs = shell->mainController()->serviceController();
    const bool online = waitUntil(
        [&] {
            if (engine.state() != ServiceState::Running && !engine.detecting())
                view->startButton->click();
            logs->drainLogOnce();
            return logs->logBoxText().find("本机所有号码上线成功") != std::string::npos;
        },
        120'000);
    if (!online) return fail("the numbers did not go online");
    waitUntil([] { return false; }, 5000); // the location lookups and first looks settle
    if (!picture.isEmpty()) {
        const std::string text = "您的验证码是4096，5分钟内有效【青禾】";
        program.command("sms\tCOM2\t13810000002\t" + text);
        waitUntil(
            [&] {
                logs->drainLogOnce();
                return logs->logBoxText().find(text) != std::string::npos;
            },
            15'000);
        waitUntil([] { return false; }, 1000);
        if (!shell->mainWindow()->grab().save(picture)) return fail("the picture was not saved");
    }

    const double cpuBefore = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    // The event loop sleeps between its events, as in the program.
    bench::waitFor([] { return false; }, seconds * 1000, 1000);
    const double cpuMs = processCpuMs() - cpuBefore;
    const double wallMs = static_cast<double>(wall.elapsed());
    std::printf("idle service, 64 ports online, %.0f s: client %.0f ms of CPU (%.2f %% of a core), "
                "working set %.0f MB\n",
                wallMs / 1000.0, cpuMs, 100.0 * cpuMs / wallMs, workingSetMb());
    view->stopButton->click();
    waitUntil([&] { return engine.state() == ServiceState::Stopped; }, 40'000);
    shell.reset();
    return 0;
}
