/*
 * Tests the main window opened through the shell: its layout, the log box fed from ServiceLog by
 * the drain, the account panes refreshed on a timer, fee rates, closing and exiting while the
 * service runs, dialog centring, and navigation. Tests set faults in the simulated platform or
 * start the fake modem pool. They use waitUntil for state reached asynchronously before checking
 * it.
 */
#include "ui/ShellFixture.h"

#include "base/Text.h"
#include "bridge/ServiceEngine.h"
#include "bridge/ServiceLog.h"
#include "support/CommaDecimalLocale.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/ChangeSecurityDialog.h"
#include "ui/dialogs/CreateDockingDialog.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/projects/ProjectsPageView.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/FramedWindow.h"
#include "ui/shell/ShellWindows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <atomic>
#include <cstdio>
#include <latch>
#include <thread>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

class Main : public ShellFixture {
protected:
    // Exposes the shell fixture's openMainWindow under the name the tests use.
    ui::MainWindow* openMain() { return openMainWindow(); }
};

} // namespace

// Pins the window title and size, the seven tab texts in order, some column setups, the idle
// service state with only Start enabled, and the frame geometry.
TEST_F(Main, LayoutHasTheSevenPagesThePanesAndTheFrame) {
    ui::MainWindow* main = openMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), "青禾卡商端");
    EXPECT_EQ(main->size(), QSize(810, 520));
    QStringList pages;
    for (int i = 0; i < main->tabs()->count(); ++i)
        pages << main->tabs()->tabText(i);
    EXPECT_EQ(pages, QStringList({"服务管理", "项目管理", "对接管理", "收入统计", "提现统计",
                                  "对接请求", "热门项目"}));
    EXPECT_EQ(shell->mainController()->serviceView()->numberList->headerItem()->text(4),
              "工作状态");
    EXPECT_EQ(shell->mainController()->serviceView()->numberList->columnWidth(2), 100);
    EXPECT_TRUE(shell->mainController()->projectsView()->projectList->isColumnHidden(5));
    EXPECT_EQ(shell->mainController()->dockingView()->codeList->columnCount(), 10);
    EXPECT_EQ(main->paneText(ui::Pane::ServiceState), "状态：等待启动服务");
    EXPECT_FALSE(shell->mainController()->serviceView()->stopButton->isEnabled());
    EXPECT_TRUE(shell->mainController()->serviceView()->startButton->isEnabled());
    EXPECT_EQ(main->findChild<QWidget*>("外形框2")->height(), 65);
    EXPECT_EQ(main->closeMark()->geometry(), QRect(784, 5, 24, 16));
    EXPECT_TRUE(shell->mainController()->engine().mayClose());
    EXPECT_TRUE(shell->mainController()->engine().pool().started());
}

// The first line is a 10-character bracketed stamp followed by the startup text. The second line's
// text starts at index 11, after its stamp and a space.
TEST_F(Main, FirstLogLinesAreStampedAndShownByTheDrain) {
    ASSERT_NE(openMain(), nullptr);
    ASSERT_TRUE(waitUntil(
        [&] { return !shell->mainController()->serviceController()->logBoxText().empty(); }));
    const std::string text = shell->mainController()->serviceController()->logBoxText();
    auto parts = splitText(text, "\r\n");
    ASSERT_EQ(parts.size(), 2u) << text;
    EXPECT_EQ(parts[0].substr(0, 1), "[");
    EXPECT_EQ(parts[0].substr(10), " 星梭卡商端初始化成功，等待启动服务");
    EXPECT_EQ(parts[1].substr(11),
              "新酷卡请点击[工具>SOCKET服务对接设置>勾选启用SOCKET服务、主动上报端口信息]");
    EXPECT_TRUE(shell->mainController()->serviceView()->logBox->toPlainText().contains(
        "星梭卡商端初始化成功"));
}

TEST_F(Main, DrainShowsLinesAppendedConcurrentlyWholeAndEachThreadInOrder) {
    ASSERT_NE(openMain(), nullptr);
    ui::ServicePageController* drain = shell->mainController()->serviceController();
    ASSERT_TRUE(waitUntil([&] { return !drain->logBoxText().empty(); }));
    // Background work is stopped so that only the test's drainLogOnce calls move lines into the
    // box. The first call empties whatever was pending.
    shell->mainController()->stopBackgroundWork();
    drain->drainLogOnce();
    ServiceLog& log = shell->mainController()->engine().log();

    // In each round the threads start together and append while the drain
    // takes batches; the round's lines are then the newest in the box.
    constexpr int kThreads = 6;
    // 6 threads × 150 lines = 900 per round, under kLogBoxMaxLines, so a whole round is still in
    // the box after it ends.
    constexpr int kLines = 150; // a round fits the box's 1000 lines
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The count includes the main thread, so the appenders start together with the drain loop.
        std::latch go(kThreads + 1);
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                go.arrive_and_wait();
                for (int k = 0; k < kLines; ++k)
                    log.appendLog("round " + std::to_string(round) + " from " + std::to_string(t) +
                                  " line " + std::to_string(k));
                ++finished;
            });
        go.arrive_and_wait();
        // Draining while the appenders run interleaves batches with appends. After the joins, one
        // last drain collects the rest.
        while (finished < kThreads)
            drain->drainLogOnce();
        for (std::thread& t : threads)
            t.join();
        drain->drainLogOnce();

        const std::string text = drain->logBoxText();
        EXPECT_TRUE(endsWith(text, "\r\n"));
        const std::vector<std::string> lines = splitText(text, "\r\n");
        // The box keeps at most kLogBoxMaxLines. Round 0 gives 2 + 900 = 902 lines; round 1 would
        // give 1802, so it is capped.
        ASSERT_EQ(lines.size(),
                  std::min<size_t>(kLogBoxMaxLines, 2 + (round + 1) * kThreads * kLines));
        // Every line whole, each thread's lines once each and in their order.
        std::vector<int> next(kThreads, 0);
        // Checks only the last 900 lines, which are this round's.
        for (size_t i = lines.size() - kThreads * kLines; i < lines.size(); ++i) {
            // "[hh:mm:ss] round R from T line K", nothing more or less.
            int hh = -1, mm = -1, ss = -1, r = -1, t = -1, k = -1, used = 0;
            // %n stores the number of characters consumed, so used == size means nothing trails
            // the line. The ']' at index 9 pins the stamp width.
            const int read =
                std::sscanf(lines[i].c_str(), "[%2d:%2d:%2d] round %d from %d line %d%n", &hh, &mm,
                            &ss, &r, &t, &k, &used);
            ASSERT_TRUE(read == 6 && static_cast<size_t>(used) == lines[i].size() &&
                        lines[i].size() > 11 && lines[i][9] == ']')
                << lines[i];
            ASSERT_EQ(r, round) << lines[i];
            ASSERT_TRUE(t >= 0 && t < kThreads) << lines[i];
            // next[t] counts the lines seen from thread t, so each thread's k must appear as 0, 1,
            // 2… with no gap and no repeat.
            EXPECT_EQ(k, next[t]++) << "thread " << t << " out of order";
        }
        EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
    }
    // One block more than the line cap, because the text ends with a line break.
    EXPECT_EQ(shell->mainController()->serviceView()->logBox->document()->blockCount(),
              kLogBoxMaxLines + 1); // and the empty last block
}

// A 150 ms interval lets three getUserInfo requests arrive quickly. A balance of 3 shows as 3.00.
TEST_F(Main, AccountPanesAreRefreshedOnTheirInterval) {
    sim.state().addAccount("demo", "demo123", 3);
    refreshMs = 150;
    ui::MainWindow* main = openMain();
    ASSERT_TRUE(waitUntil([&] { return sim.requestsFor("getUserInfo").size() >= 3; }));
    ASSERT_TRUE(waitUntil([&] { return main->paneText(ui::Pane::Balance) == "余额：3.00元"; }));
    EXPECT_EQ(main->paneText(ui::Pane::Account), "账号：demo");
    EXPECT_EQ(main->paneText(ui::Pane::ThisOnline), "本机上卡：0");
    EXPECT_EQ(main->paneText(ui::Pane::WholeOnline), "全部上卡：0");
    auto seen = sim.requestsFor("getUserInfo")[0];
    EXPECT_EQ(seen.body,
              "token=" + shell->session().token + "&machineToken=" + shell->session().machineToken);
}

TEST_F(Main, BalanceAndFeesReadTheSameUnderACommaDecimalLocale) {
    test::CommaDecimalLocale comma;
    if (!comma.available()) GTEST_SKIP() << test::CommaDecimalLocale::kUnavailable;
    // Confirms that the C library really writes a comma, otherwise the checks below would prove
    // nothing.
    ASSERT_TRUE(test::CommaDecimalLocale::cLibraryWritesAComma());
    sim.state().addAccount("demo", "demo123", 12.5);
    ui::MainWindow* main = openMain();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(waitUntil([&] { return main->paneText(ui::Pane::Balance) == "余额：12.50元"; }))
        << main->paneText(ui::Pane::Balance).toStdString();
    ASSERT_TRUE(waitUntil([&] { return shell->session().feeRates[5] != 0.0f; }));
    EXPECT_FLOAT_EQ(shell->session().feeRates[0], 0.1f);
    EXPECT_FLOAT_EQ(shell->session().feeRates[5], 0.15f);
}

TEST_F(Main, RefusedAccountInfoLeavesThePanesAsTheyWere) {
    // No remaining count is set, so every getUserInfo is refused and the panes keep their initial
    // texts.
    sim.setFault("getUserInfo", Fault{.kind = FaultKind::Refuse, .status = "1"});
    refreshMs = 100;
    ui::MainWindow* main = openMain();
    ASSERT_TRUE(waitUntil([&] { return sim.requestsFor("getUserInfo").size() >= 2; }));
    settle();
    EXPECT_EQ(main->paneText(ui::Pane::Account), "账号：886");
    EXPECT_EQ(main->paneText(ui::Pane::Balance), "余额：0");
}

TEST_F(Main, FeeRatesAreLoadedOnce) {
    openMain();
    ASSERT_TRUE(waitUntil([&] { return shell->session().feeRates[5] != 0.0f; }));
    EXPECT_FLOAT_EQ(shell->session().feeRates[0], 0.1f);
    EXPECT_FLOAT_EQ(shell->session().feeRates[5], 0.15f);
    // One fee request only, even after several refreshes.
    EXPECT_EQ(sim.requestsFor("fee").size(), 1u);
    EXPECT_EQ(sim.requestsFor("fee")[0].body, "token=" + shell->session().token);
}

// Close asks with Yes/No, and No keeps the program open. While the service runs, Yes is refused
// with a warning and the window stays. Once the service stops, Yes exits with code 0.
TEST_F(Main, CloseMarkAsksAndRefusesWhileTheServiceRuns) {
    ui::MainWindow* main = openMain();
    ui::MessageBox::clearShown();
    ui::MessageBox::setNextAnswer(ui::BoxAnswer::No);
    emit main->closeMark()->pressed();
    EXPECT_EQ(ui::MessageBox::last()->text, "是否确认退出卡商端？");
    EXPECT_EQ(ui::MessageBox::last()->title, "提示");
    EXPECT_EQ(ui::MessageBox::last()->buttons, ui::BoxButtons::YesNo);
    EXPECT_FALSE(shell->exited());

    // One port with a number gives the service something to start with.
    modemPool->run(kCoolCard, {{"COM1", "13800138000"}});
    shell->mainController()->serviceView()->startButton->click();
    ASSERT_TRUE(waitUntil(
        [&] { return shell->mainController()->engine().state() == ServiceState::Running; }));
    ui::MessageBox::setNextAnswer(ui::BoxAnswer::Yes);
    main->close(); // the system's close goes the same way
    settle();
    EXPECT_EQ(ui::MessageBox::last()->text, "请先结束服务后关闭");
    EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::Warning);
    EXPECT_FALSE(shell->exited());
    ASSERT_NE(shell->mainWindow(), nullptr);

    shell->mainController()->serviceView()->stopButton->click();
    ASSERT_TRUE(waitUntil(
        [&] { return shell->mainController()->engine().state() == ServiceState::Stopped; }));
    ui::MessageBox::setNextAnswer(ui::BoxAnswer::Yes);
    emit main->closeMark()->pressed();
    EXPECT_TRUE(shell->exited());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

// The dialog's position is the main window's position plus half the size difference. For 810×520
// and 300×170 at (101,50): 101+255 = 356 and 50+175 = 225. At x = −101 the x is 154. The other
// dialogs: (810−300)/2 = 255 and (520−200)/2 = 160; for 470×210, (810−470)/2 = 170 and (520−210)/2
// = 155.
TEST_F(Main, DialogsAreCentredOverTheMainWindowTruncatingTowardsZero) {
    ui::MainWindow* main = openMain();
    struct Case {
        QPoint mainAt;
        QPoint expected;
    } cases[] = {{{101, 50}, {356, 225}}, {{-101, 50}, {154, 225}}};
    for (const auto& c : cases) {
        main->move(c.mainAt);
        auto* dialog = new ui::ChangePasswordDialog(main);
        EXPECT_EQ(dialog->size(), QSize(300, 170));
        EXPECT_EQ(dialog->pos(), c.expected);
        delete dialog;
    }
    main->move(0, 0);
    auto* odd = new ui::ChangeSecurityDialog(main); // 300 x 200: 405 - 150, 260 - 100
    EXPECT_EQ(odd->pos(), QPoint(255, 160));
    delete odd;
    auto* docking = new ui::CreateDockingDialog(main); // 470 x 210
    EXPECT_EQ(docking->pos(), QPoint(170, 155));
    delete docking;

    // The program's own sizes never leave a half: an odd one does. Towards
    // zero means down on the right of the origin and up on its left.
    QWidget odd301x171;
    // Half of 509 and of 349 is 254.5 and 174.5. At (101,50) that gives 355.5 and 224.5, truncated
    // to 355 and 224. At (−401,−301) it gives −146.5 and −126.5, truncated to −146 and −126.
    odd301x171.resize(301, 171);
    struct OddCase {
        QPoint mainAt;
        QPoint expected;
    } oddCases[] = {
        {{101, 50}, {355, 224}},      // 355.5, 224.5
        {{-401, -301}, {-146, -126}}, // -146.5, -126.5
    };
    for (const auto& c : oddCases) {
        main->move(c.mainAt);
        ui::centerOnMainWindow(&odd301x171, main);
        EXPECT_EQ(odd301x171.pos(), c.expected) << c.mainAt.x();
    }
}

// The posted loop spins until engine.running() turns false, so exitProgram must stop the service
// before the pool is joined, or the join would wait for the 10 s deadline.
TEST_F(Main, ExitStopsTheServiceLoopsBeforeTheirPoolJoins) {
    ASSERT_NE(openMain(), nullptr);
    ServiceEngine& engine = shell->mainController()->engine();
    modemPool->run(kCoolCard, {{"COM1", "13800138000"}});
    shell->mainController()->serviceView()->startButton->click();
    ASSERT_TRUE(waitUntil([&] { return engine.state() == ServiceState::Running; }));
    // A service loop runs while the service does; this one gives up by
    // itself after ten seconds so that a fault cannot hang the test.
    std::atomic<bool> looping{false};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    engine.pool().post("serviceLoop", [&] {
        looping = true;
        while (engine.running() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    ASSERT_TRUE(waitUntil([&] { return looping.load(); }));
    const auto start = std::chrono::steady_clock::now();
    shell->exitProgram();
    // The bound of 5 s is half the loop's own deadline, so a passing check shows that exit ended
    // the loop rather than waiting for it to give up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

// The HotProjects, Requests and Projects buttons select tabs 6, 5 and 1. OnlineService opens the
// session's base URL plus "service".
TEST_F(Main, NavigationShowsPagesAndTheServicePage) {
    ui::MainWindow* main = openMain();
    main->navButton(ui::NavTarget::HotProjects)->click();
    EXPECT_EQ(main->tabs()->currentIndex(), 6);
    main->navButton(ui::NavTarget::Requests)->click();
    EXPECT_EQ(main->tabs()->currentIndex(), 5);
    main->navButton(ui::NavTarget::Projects)->click();
    EXPECT_EQ(main->tabs()->currentIndex(), 1);
    main->navButton(ui::NavTarget::OnlineService)->click();
    EXPECT_EQ(openedUrls.back(), shell->session().baseUrl + "service");
}
