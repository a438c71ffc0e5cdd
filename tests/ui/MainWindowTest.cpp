#include "ui/ShellFixture.h"

#include "base/Text.h"
#include "bridge/ServiceEngine.h"
#include "bridge/ServiceLog.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/ChangeSecurityDialog.h"
#include "ui/dialogs/CreateDockingDialog.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/projects/ProjectsPageView.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/ShellWindows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

class Main : public ShellFixture {
protected:
    ui::MainWindow* openMain() { return openMainWindow(); }
};

} // namespace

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

TEST_F(Main, DrainShowsLinesFromSeveralThreadsTogetherInOrder) {
    ASSERT_NE(openMain(), nullptr);
    ASSERT_TRUE(waitUntil(
        [&] { return !shell->mainController()->serviceController()->logBoxText().empty(); }));
    shell->mainController()->stopBackgroundWork();
    shell->mainController()->serviceController()->drainLogOnce();
    std::thread a([&] { shell->mainController()->engine().log().appendLog("from a"); });
    a.join();
    std::thread b([&] { shell->mainController()->engine().log().appendLog("from b"); });
    b.join();
    shell->mainController()->serviceController()->drainLogOnce();
    const std::string text = shell->mainController()->serviceController()->logBoxText();
    EXPECT_LT(text.find("from a"), text.find("from b"));
    EXPECT_EQ(countLogLines(text), 4);
    EXPECT_EQ(shell->mainController()->serviceView()->logBox->document()->blockCount(),
              5); // 4 lines and the empty last block
}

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

TEST_F(Main, RefusedAccountInfoLeavesThePanesAsTheyWere) {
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
    EXPECT_EQ(sim.requestsFor("fee").size(), 1u);
    EXPECT_EQ(sim.requestsFor("fee")[0].body, "token=" + shell->session().token);
}

TEST_F(Main, CloseMarkAsksAndRefusesWhileTheServiceRuns) {
    ui::MainWindow* main = openMain();
    ui::MessageBox::clearShown();
    ui::MessageBox::setNextAnswer(ui::BoxAnswer::No);
    emit main->closeMark()->pressed();
    EXPECT_EQ(ui::MessageBox::last()->text, "是否确认退出卡商端？");
    EXPECT_EQ(ui::MessageBox::last()->title, "提示");
    EXPECT_EQ(ui::MessageBox::last()->buttons, ui::BoxButtons::YesNo);
    EXPECT_FALSE(shell->exited());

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
}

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
