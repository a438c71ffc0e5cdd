// Takes a picture of each of the seven windows and of the business and finance pages,
// filled from the simulator's demo data, for the documentation. Run it under a real display (Xvfb
// will do): screenshots OUTPUT_DIR
#include "FakeModemPool.h"
#include "PlatformSim.h"
#include "app/Deployment.h"
#include "base/Gbk.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/ChangeSecurityDialog.h"
#include "ui/dialogs/CreateDockingController.h"
#include "ui/dialogs/CreateDockingDialog.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/demand/DemandPageController.h"
#include "ui/pages/demand/DemandPageView.h"
#include "ui/pages/docking/DockingPageController.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/income/IncomePageView.h"
#include "ui/pages/projects/ProjectsPageController.h"
#include "ui/pages/projects/ProjectsPageView.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/pages/withdrawals/WithdrawalsPageController.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

void settle(int ms = 300) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool save(QWidget* window, const QDir& dir, const char* name) {
    window->show();
    window->raise();
    settle();
    const QString path = dir.filePath(QString(name) + ".png");
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 10'000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        settle(50);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The merchant's clock: millisecond times of the withdrawal records are
    // shown in the machine's zone, the same pictures on every machine.
    setenv("TZ", "CST-8", 1);
    tzset();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QDir out(argc > 1 ? argv[1] : "docs/screenshots");
    QDir().mkpath(out.path());

    QTemporaryDir config;
    qputenv("POOLBRIDGE_CONFIG_DIR", config.path().toUtf8());
    pb::sim::PlatformSim sim;
    if (!sim.start()) return 1;
    pb::setDefaultServerAddress(sim.baseUrl());
    pb::ui::MessageBox::setScripted(true);

    QTemporaryDir records;
    QDir(records.path()).mkpath("总保存记录");
    auto modemPool = std::make_shared<pb::sim::FakeModemPool>();
    modemPool->run(
        pb::kCoolCard,
        {{"COM1", "13800138001"}, {"COM2", "13012345672"}, {"COM3", ""}, {"COM4", "18912345674"}},
        records.path().toStdString());

    pb::ui::ShellOptions options;
    options.exitHandler = [](int) {};
    options.urlOpener = [](const std::string&) {};
    options.modemPoolHost = [modemPool] { return modemPool; };
    options.refreshInterval = std::chrono::milliseconds(1000); // panes with the numbers online
    pb::ui::AppShell shell(options);
    shell.startUp();
    bool ok = true;

    pb::ui::LoginWindow* login = shell.loginWindow();
    login->accountEdit->setText("demo");
    login->passwordEdit->setText("demo123");
    ok &= save(login, out, "login");

    shell.openAgreement();
    ok &= save(shell.agreementWindow(), out, "agreement");
    shell.agreementWindow()->acceptButton->click();
    settle();

    login = shell.loginWindow();
    login->accountEdit->setText("demo");
    login->passwordEdit->setText("demo123");
    login->loginButton->click();
    settle();
    ok &= save(shell.noticeWindow(), out, "notice");
    shell.noticeWindow()->close();
    settle(1200); // the first drain and the first account refresh

    pb::ui::MainWindow* main = shell.mainWindow();
    // A real service run: a 酷卡 with four ports (one empty) in this process,
    // its record files in a temporary folder, and an SMS relayed.
    pb::ui::MainController* controller = shell.mainController();
    controller->serviceView()->startButton->click();
    waitFor([&] {
        controller->serviceController()->drainLogOnce();
        return controller->serviceController()->logBoxText().find("本机所有号码上线成功") !=
               std::string::npos;
    });
    settle(1200);
    {
        QFile record(records.filePath("总保存记录/短信接收记录-COM2.txt"));
        record.open(QIODevice::Append);
        record.write(QByteArray::fromStdString(pb::encodeGbk(
            "10086,2019-03-08 "
            "12:00:00,COM2,【京东】您的验证码是482916，5分钟内有效，请勿泄露。\r\n")));
    }
    waitFor([&] { return !sim.state().receivedSms().empty(); });
    settle(1200); // the drain and the balance pane
    main->move(100, 80);
    ok &= save(main, out, "main");

    // The business pages, each with its list loaded and a row chosen.
    pb::ui::MainController& pages = *shell.mainController();
    waitFor([&] { return shell.session().feeRates[5] != 0.0f; });
    pages.projectsController()->loadProjectList();
    pages.dockingController()->loadDockingCodes();
    pages.requestsController()->load();
    pages.hotProjectsController()->load();
    ok &= waitFor([&] {
        return !pages.projectsController()->loading() && !pages.dockingController()->loading() &&
               !pages.requestsController()->loading() && !pages.hotProjectsController()->loading();
    });
    auto choose = [](QTreeWidget* list, int row) { list->setCurrentItem(list->topLevelItem(row)); };
    choose(pages.projectsView()->projectList, 2);
    choose(pages.dockingView()->codeList, 1);
    choose(pages.requestsView()->list, 2);
    choose(pages.hotProjectsView()->list, 0);
    const struct {
        pb::ui::NavTarget target;
        const char* name;
    } shots[] = {{pb::ui::NavTarget::Projects, "projects"},
                 {pb::ui::NavTarget::Docking, "docking"},
                 {pb::ui::NavTarget::Requests, "requests"},
                 {pb::ui::NavTarget::HotProjects, "hot-projects"}};
    for (const auto& shot : shots) {
        main->navButton(shot.target)->click();
        ok &= save(main, out, shot.name);
    }

    // The finance pages: three days of income searched, and the withdrawal records.
    main->navButton(pb::ui::NavTarget::Income)->click();
    pages.incomeView()->startDate->setDate(QDate(2019, 3, 6));
    pages.incomeView()->endDate->setDate(QDate(2019, 3, 8));
    pages.incomeView()->searchButton->click();
    ok &= save(main, out, "income");
    main->action(pb::ui::WithdrawItem::Records)->trigger();
    waitFor([&] { return !pages.withdrawalsController()->loading(); });
    ok &= save(main, out, "withdrawals");

    // The dialog as the 对接请求 page opens it, prefilled from the chosen row.
    pages.requestsView()->createButton->click();
    ok &= save(pages.createDocking()->openNonModal(), out, "create-docking");
    pages.createDocking()->openNonModal()->close();
    ok &= save(new pb::ui::ChangePasswordDialog(main), out, "change-password");
    ok &= save(new pb::ui::ChangeSecurityDialog(main), out, "change-security");
    return ok ? 0 : 1;
}
