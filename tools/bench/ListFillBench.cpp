// How long the UI thread stops at once while a page fills a long list: each
// business page loads ROWS rows from the simulator (the project list twice:
// its first fill, then a refill in which every row changed) while a 1 ms
// timer on the UI thread notes the longest gap between two of its ticks. The
// client runs in this process against the simulator over loopback.
// A benchmark, not a test:  list-fill-bench [ROWS]
#include "PlatformSim.h"

#include "DemoLogin.h"
#include "EventLoopWait.h"
#include "app/Deployment.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/main/Navigator.h"
#include "ui/pages/demand/DemandPageController.h"
#include "ui/pages/demand/DemandPageView.h"
#include "ui/pages/docking/DockingPageController.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/projects/ProjectsPageController.h"
#include "ui/pages/projects/ProjectsPageView.h"
#include "ui/pages/withdrawals/WithdrawalsPageController.h"
#include "ui/pages/withdrawals/WithdrawalsPageView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

namespace sim = pb::sim;

// The longest time between two turns of the UI thread's event loop, as seen
// by a timer that asks to run every millisecond.
class PauseMeter {
public:
    // Every tick records the time since the previous tick and restarts the clock. While the UI
    // thread is busy, no tick can run, so the next gap measured covers the whole stall.
    PauseMeter() {
        // A precise timer asks Qt to keep the 1 ms interval rather than coarsen it, so an idle
        // loop shows gaps near 1 ms and a long gap points to a busy thread.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.nsecsElapsed());
            since_.restart();
        });
    }
    // Clears the previous result and starts the clock before the first tick, so the first gap
    // counted runs from this call.
    void start() {
        longest_ = 0;
        since_.start();
        timer_.start();
    }
    // Counts the gap since the last tick too, so a stall that lasts until stop, with no tick after
    // it, still counts. Nanoseconds become milliseconds: 2,500,000 ns reads 2.5 ms.
    double stopMs() {
        timer_.stop();
        longest_ = std::max(longest_, since_.nsecsElapsed());
        return static_cast<double>(longest_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

// One line of the report. prepare sets the simulator's data before the page is shown, load asks
// for it, and filled is polled until it holds or 120 s pass.
struct Measure {
    const char* name;
    pb::ui::Page page;
    std::function<void()> prepare; // the simulator's rows
    std::function<void()> load;    // what the merchant presses
    std::function<bool()> filled;  // the page shows every row
};

std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The row count defaults to 20,000. A text that atoi cannot read gives 0, which is raised to
    // 1.
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20'000;

    // The variable points at a temporary folder, which is removed when config goes out of scope at
    // the end of main.
    QTemporaryDir config;
    qputenv("POOLBRIDGE_CONFIG_DIR", config.path().toUtf8());
    sim::PlatformSim sim;
    // Without the simulator no page can load, so the run ends with status 1.
    if (!sim.start()) return 1;
    pb::setDefaultServerAddress(sim.baseUrl());
    pb::ui::MessageBox::setScripted(true);

    pb::ui::ShellOptions options;
    options.exitHandler = [](int) {};
    pb::ui::AppShell shell(options);
    shell.startUp();
    if (!pb::bench::logInAsDemo(shell)) {
        std::fprintf(stderr, "the login did not succeed\n");
        return 1;
    }
    pb::ui::MainController& pages = *shell.mainController();

    // Project ids run from 1000 up; even rows cost 1.20 and odd rows 0.50. Every third row is
    // selected: with 5 rows, ids 1000 and 1003.
    auto projects = [&](const char* namePrefix) {
        std::vector<sim::Project> list;
        for (int i = 0; i < rows; ++i)
            list.push_back({1000 + i, numbered(namePrefix, i), i % 2 ? "0.50" : "1.20"});
        std::vector<int> selected;
        for (int i = 0; i < rows; i += 3)
            selected.push_back(1000 + i);
        sim.state().setProjects(std::move(list), selected);
    };
    QTreeWidget* projectList = pages.projectsView()->projectList;
    // The count check alone could pass on a list still holding earlier rows of the same size. The
    // last row's text only matches once the fill has reached the end of the new data.
    auto lastRowReads = [rows](QTreeWidget* list, int column, const std::string& text) {
        return list->topLevelItemCount() == rows &&
               list->topLevelItem(rows - 1)->text(column).toStdString() == text;
    };

    const std::vector<Measure> measures = {
        {"项目列表 (first fill)", pb::ui::Page::Projects, [&] { projects("项目"); },
         [&] { pages.projectsView()->refreshButton->click(); },
         [&] {
             // The list must also be visible and the controller done loading, so a list filled
             // while still hidden does not end the wait.
             return !pages.projectsController()->loading() && !projectList->isHidden() &&
                    lastRowReads(projectList, 1, numbered("项目", rows - 1));
         }},
        {"项目列表 (refill, every row renamed)", pb::ui::Page::Projects,
         [&] { projects("新项目"); }, [&] { pages.projectsView()->refreshButton->click(); },
         [&] {
             // The refill has the same row count as the first fill, so only the new prefix on the
             // last row tells the two lists apart.
             return !pages.projectsController()->loading() && !projectList->isHidden() &&
                    lastRowReads(projectList, 1, numbered("新项目", rows - 1));
         }},
        {"对接管理", pb::ui::Page::Docking,
         [&] {
             std::vector<sim::DockingCode> codes;
             for (int i = 0; i < rows; ++i)
                 codes.push_back({.itemId = 1000 + i,
                                  .code = numbered("C", i),
                                  .itemName = numbered("项目", i),
                                  .price = "1.50"});
             sim.state().setDockingCodes(std::move(codes));
         },
         [&] { pages.dockingView()->refreshButton->click(); },
         [&] {
             // Column 0 of the last row is expected to read the row count, e.g. "20000" for 20,000
             // rows.
             return !pages.dockingController()->loading() &&
                    lastRowReads(pages.dockingView()->codeList, 0, std::to_string(rows));
         }},
        {"提现记录", pb::ui::Page::Withdrawals,
         [&] {
             // The dates are consecutive seconds, and status cycles through 0 to 3 so that every
             // status occurs.
             sim::Json records = sim::Json::array();
             for (int i = 0; i < rows; ++i)
                 records.push_back({{"alipayName", "张三"},
                                    {"alipayUserName", "zs@example.com"},
                                    {"amount", "100.50"},
                                    {"date", std::to_string(1552020000 + i)},
                                    {"status", std::to_string(i % 4)},
                                    {"remark", numbered("备注", i)}});
             sim.state().setWithdrawals(records);
         },
         [&] { pages.navigator()->showWithdrawalRecords(); },
         [&] {
             // This page is loaded through the navigator rather than a refresh button, and is
             // checked the same way, on column 0.
             return !pages.withdrawalsController()->loading() &&
                    lastRowReads(pages.withdrawalsView()->withdrawList, 0, std::to_string(rows));
         }},
    };
    // A copy, so the two demand pages can be appended after the four fixed measures.
    std::vector<Measure> all = measures;
    // The key names are passed in because the requests data uses itemId/itemName while the
    // hot-items data uses id/name.
    auto demand = [&](const char* idKey, const char* nameKey) {
        sim::Json items = sim::Json::array();
        for (int i = 0; i < rows; ++i)
            items.push_back({{idKey, 1000 + i},
                             {nameKey, numbered("项目", i)},
                             {"percent", "0.5"},
                             {"times", "3"},
                             {"price", "1.5"},
                             {"date", "2019-03-08 12:40:00"},
                             {"created", "已创建"},
                             {"selected", "是"}});
        return items;
    };
    auto demandMeasure = [&](const char* name, pb::ui::Page page, pb::ui::DemandPageView* view,
                             pb::ui::DemandPageController* controller,
                             std::function<void()> prepare) {
        // view and controller are captured by value. rows and lastRowReads are captured by
        // reference, and they live in main for as long as every measure does.
        return Measure{name, page, std::move(prepare), [view] { view->refreshButton->click(); },
                       [&, view, controller] {
                           return !controller->loading() &&
                                  lastRowReads(view->list, 0, std::to_string(rows));
                       }};
    };
    all.push_back(demandMeasure(
        "对接请求", pb::ui::Page::Requests, pages.requestsView(), pages.requestsController(),
        [&] { sim.state().setRegisterCodes(demand("itemId", "itemName")); }));
    all.push_back(demandMeasure("热门项目", pb::ui::Page::HotProjects, pages.hotProjectsView(),
                                pages.hotProjectsController(),
                                [&] { sim.state().setHotItems(demand("id", "name")); }));

    // The window is shown so the pages really paint; otherwise the meter would miss painting cost.
    shell.mainWindow()->show();
    PauseMeter meter;
    std::printf("longest UI-thread pause while a page fills %d rows\n", rows);
    // What the machine alone costs: the same meter while nothing fills.
    meter.start();
    // A condition that is never true just runs the event loop for 3 s. This gives the pause the
    // machine shows with no fill.
    pb::bench::waitFor([] { return false; }, 3000, 1);
    std::printf("%-40s %8.1f ms\n", "(nothing filling, 3 s)", meter.stopMs());
    for (const Measure& m : all) {
        m.prepare();
        shell.mainWindow()->showPage(m.page);
        // The page's own first paint is over before the meter starts, so only the fill is timed.
        pb::bench::waitFor([] { return false; }, 200, 10); // the page painted
        meter.start();
        m.load();
        // The condition is polled every 1 ms for up to 120 s. If it is still false, done is false
        // and the line is marked as not filled.
        const bool done = pb::bench::waitFor(m.filled, 120'000, 1);
        const double longest = meter.stopMs();
        std::printf("%-40s %8.1f ms%s\n", m.name, longest, done ? "" : " (not filled in 120 s)");
        // Flushed so each result shows as soon as it is measured, even when stdout is a pipe.
        std::fflush(stdout);
    }
    return 0;
}
