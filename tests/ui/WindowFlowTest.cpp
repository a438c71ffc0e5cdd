/*
 * Exercises the shell's window sequence against the simulator: login window with its route list,
 * the agreement round trip, the notice, the main window, and the update check that can end the
 * program at start. Tests drive the windows by clicking buttons or emitting their signals, then
 * call settle() so queued work runs before checking what the shell holds and which requests the
 * simulator saw. Delay faults combined with WhenRequested let a test act while a request is still
 * pending, which covers windows deleted under a waiting handler. exitCodes and cleanedUp record
 * how the program ended.
 */
#include "ui/ShellFixture.h"

#include "base/Gbk.h"
#include "ui/main/MainWindow.h"
#include "ui/shell/ShellWindows.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

using WindowFlow = ShellFixture;

namespace {

// Visible windows of a kind, whoever made them.
template <typename Window> int openWindows() {
    int n = 0;
    // Walks every top-level widget, not the shell's pointers, so a stray second window or one the
    // shell has let go of is still counted; hidden windows are left out.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Window*>(w) && w->isVisible()) ++n;
    return n;
}

} // namespace

TEST_F(WindowFlow, StartShowsLoginWithTheRoutesAndNothingElse) {
    // Row 0 is not the default server, so the default shows only if it is restored.
    sim.state().setRoutes(
        {{"主线路", "line1/"}, {"备用线路一", "line2/"}, {"备用线路二", "line3/"}});
    start();
    ui::LoginWindow* login = shell->loginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), "星梭卡商端");
    EXPECT_EQ(login->size(), QSize(310, 240));
    ASSERT_EQ(login->routeBox->count(), 3);
    EXPECT_EQ(login->routeBox->itemText(1), "备用线路一");
    EXPECT_EQ(shell->mainWindow(), nullptr);
    // Without a choice the default server is the base URL, whatever row 0 said.
    EXPECT_EQ(shell->session().baseUrl, sim.baseUrl());
    EXPECT_EQ(shell->session().machineToken.size(), 32u);
    EXPECT_EQ(sim.requestsFor("check").size(), 1u);
}

// Under a bare X server every window would open at 0,0, one over the other:
// each opens centred on its screen, a dialog on the main window.
TEST_F(WindowFlow, WindowsOpenCentredOnTheScreenOrTheirOwner) {
    start();
    // Compares the window's centre with the centre of its screen's available area; a Manhattan
    // tolerance of 2 lets an offset of (1,1) pass and (2,1) fail.
    auto centredOnScreen = [](const QWidget* window) {
        const QPoint offset =
            window->geometry().center() - window->screen()->availableGeometry().center();
        return offset.manhattanLength() <= 2;
    };
    EXPECT_TRUE(centredOnScreen(shell->loginWindow())) << shell->loginWindow()->pos().x();
    logInAsDemo();
    ASSERT_NE(shell->noticeWindow(), nullptr);
    EXPECT_TRUE(centredOnScreen(shell->noticeWindow()));
    shell->noticeWindow()->close();
    settle();
    ui::MainWindow* main = shell->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(centredOnScreen(main));
    // After this shift the screen's centre and the main window's centre differ by 58 in Manhattan
    // length, so only a dialog placed on its owner passes the check below.
    main->move(main->pos() + QPoint(37, 21)); // the merchant moved it
    main->action(ui::SecurityItem::ChangePassword)->trigger();
    settle();
    // The password dialog is looked up as a direct child of the main window, with no object name.
    auto* dialog = main->findChild<ui::FramedWindow*>("", Qt::FindDirectChildrenOnly);
    ASSERT_NE(dialog, nullptr);
    EXPECT_LE((dialog->geometry().center() - main->geometry().center()).manhattanLength(), 2);
    dialog->close();
}

TEST_F(WindowFlow, ChoosingARouteSendsTheLoginThere) {
    start();
    ui::LoginWindow* login = shell->loginWindow();
    login->routeBox->setCurrentIndex(1);
    // In Qt, setCurrentIndex does not emit activated, so the signal is emitted by hand to reach
    // the shell's handler.
    emit login->routeBox->activated(1);
    logInAsDemo();
    ASSERT_EQ(sim.requestsFor("login").size(), 1u);
    // The login request's path carries the chosen route's suffix.
    EXPECT_EQ(sim.requestsFor("login")[0].path, "/line2/login");
}

TEST_F(WindowFlow, AgreementRoundTripRunsTheLoginCreationAgain) {
    start();
    const std::string firstToken = shell->session().machineToken;
    // The route list changes before the round trip, so the login window that comes back can only
    // show two rows if it fetches the list again.
    sim.state().setRoutes({{"新线路", ""}, {"新线路二", "other/"}});
    emit shell->loginWindow()->agreementLink->pressed();
    settle();
    ASSERT_NE(shell->agreementWindow(), nullptr);
    EXPECT_EQ(shell->loginWindow(), nullptr);
    EXPECT_EQ(shell->agreementWindow()->agreementText->toPlainText().count('\n'), 5);
    EXPECT_EQ(shell->agreementWindow()->acceptButton->text(), "我已阅读并同意此协议");

    shell->agreementWindow()->acceptButton->click();
    settle();
    EXPECT_EQ(shell->agreementWindow(), nullptr);
    ASSERT_NE(shell->loginWindow(), nullptr);
    // One clientRoute request from the first login window and one from the window made after
    // acceptance.
    EXPECT_EQ(sim.requestsFor("clientRoute").size(), 2u);
    // Accepting also produces a new machine token.
    EXPECT_NE(shell->session().machineToken, firstToken);
    ASSERT_EQ(shell->loginWindow()->routeBox->count(), 2);
    emit shell->loginWindow()->routeBox->activated(1);
    // The chosen row's suffix "other/" is appended to the simulator's base URL.
    EXPECT_EQ(shell->session().baseUrl, sim.baseUrl() + "other/");
}

TEST_F(WindowFlow, ClosingLoginOrAgreementOpensNothingElseAndEndsTheProgram) {
    for (bool fromAgreement : {false, true}) {
        SCOPED_TRACE(fromAgreement ? "AgreementWindow" : "LoginWindow");
        // Cleared on each pass, so each exit path must end the program exactly once with code 0.
        exitCodes.clear();
        start();
        if (fromAgreement) {
            emit shell->loginWindow()->agreementLink->pressed();
            settle();
            ASSERT_NE(shell->agreementWindow(), nullptr);
            emit shell->agreementWindow()->closeMark()->pressed();
        } else {
            emit shell->loginWindow()->closeMark()->pressed();
        }
        settle();
        EXPECT_EQ(shell->loginWindow(), nullptr);
        EXPECT_EQ(shell->agreementWindow(), nullptr);
        EXPECT_EQ(shell->noticeWindow(), nullptr);
        EXPECT_EQ(shell->mainWindow(), nullptr);
        EXPECT_EQ(exitCodes, std::vector<int>{0});
    }
}

// "×" or the agreement link while the login window's own exchange waits on a
// slow server: the window is deleted under the waiting handler, and nothing
// of the pending flow may go on.
TEST_F(WindowFlow, LoginWindowLeftWhileItsLoginOrNoticeWaits) {
    struct Case {
        const char* slowAction;
        // true presses the close mark, false the agreement link; each exit is paired with each
        // slow request.
        bool closeMark; // else the agreement link
    } cases[] = {{"login", true}, {"getNotice", true}, {"login", false}, {"getNotice", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slowAction) + (c.closeMark ? " / ×" : " / agreement link"));
        exitCodes.clear();
        sim.clearRequests();
        sim.setFault(c.slowAction, Fault{.kind = FaultKind::Delay, .delayMs = 1500});
        start();
        ui::LoginWindow* login = shell->loginWindow();
        ASSERT_NE(login, nullptr);
        // Following the test's own description, the window is left while its slow request is still
        // pending, so the handler waits on a window that is already gone.
        const WhenRequested duringTheExchange(sim, c.slowAction, [&] {
            if (c.closeMark)
                emit shell->loginWindow()->closeMark()->pressed();
            else
                emit shell->loginWindow()->agreementLink->pressed();
        });
        logInAsDemo();
        settle();
        EXPECT_EQ(shell->loginWindow(), nullptr);
        EXPECT_EQ(shell->noticeWindow(), nullptr);
        EXPECT_EQ(shell->mainWindow(), nullptr);
        EXPECT_EQ(openWindows<ui::NoticeWindow>(), 0);
        EXPECT_EQ(openWindows<ui::MainWindow>(), 0);
        EXPECT_TRUE(sim.requestsFor("getUserInfo").empty());
        EXPECT_TRUE(sim.requestsFor("fee").empty());
        // When getNotice is the slow request it has already been made, so its absence is checked
        // only when login is the slow one.
        if (std::string(c.slowAction) == "login") {
            EXPECT_TRUE(sim.requestsFor("getNotice").empty());
        }
        if (c.closeMark) {
            EXPECT_EQ(exitCodes, std::vector<int>{0});
            EXPECT_TRUE(shell->exited());
        } else {
            // The agreement link replaces the login window instead of ending the program, so there
            // is no exit and the agreement window stays open.
            EXPECT_TRUE(exitCodes.empty());
            ASSERT_NE(shell->agreementWindow(), nullptr);
            EXPECT_TRUE(shell->agreementWindow()->isVisible());
        }
        sim.clearFaults();
    }
}

TEST_F(WindowFlow, AcceptingTwiceWhileTheRouteListLoadsOpensOneLoginWindow) {
    start();
    emit shell->loginWindow()->agreementLink->pressed();
    settle();
    ui::AgreementWindow* agreement = shell->agreementWindow();
    ASSERT_NE(agreement, nullptr);
    sim.setFault("clientRoute", Fault{.kind = FaultKind::Delay, .delayMs = 1000});
    // A QPointer lets the second click be skipped if the first acceptance has already deleted the
    // button.
    QPointer<QPushButton> accept = agreement->acceptButton;
    // The second press while the first one's route list is under way (the
    // login window's start asked for one already).
    const WhenRequested duringTheExchange(
        sim, "clientRoute",
        [&] {
            if (accept) accept->click();
        },
        2);
    accept->click();
    settle();
    ASSERT_TRUE(duringTheExchange.fired());
    // Two acceptances, yet only one login window and no third route request.
    EXPECT_EQ(openWindows<ui::LoginWindow>(), 1);
    EXPECT_EQ(sim.requestsFor("clientRoute").size(), 2u);
    EXPECT_EQ(shell->agreementWindow(), nullptr);
    ASSERT_NE(shell->loginWindow(), nullptr);
    EXPECT_TRUE(shell->loginWindow()->isVisible());
}

TEST_F(WindowFlow, AgreementClosedWhileTheNewLoginWindowLoadsOpensNothing) {
    start();
    emit shell->loginWindow()->agreementLink->pressed();
    settle();
    sim.setFault("clientRoute", Fault{.kind = FaultKind::Delay, .delayMs = 1000});
    const WhenRequested duringTheExchange(
        sim, "clientRoute", [&] { emit shell->agreementWindow()->closeMark()->pressed(); }, 2);
    shell->agreementWindow()->acceptButton->click();
    settle();
    ASSERT_TRUE(duringTheExchange.fired());
    EXPECT_EQ(openWindows<ui::LoginWindow>(), 0);
    EXPECT_EQ(shell->loginWindow(), nullptr);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(WindowFlow, ShutDownWithTheNoticeOpenOpensNoMainWindow) {
    start();
    logInAsDemo();
    ASSERT_NE(shell->noticeWindow(), nullptr);
    // Seen by the application: a MainWindow shown while the shell goes.
    struct ShowWatch : QObject {
        int mainWindowsShown = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            // An application-wide filter sees the Show event of any MainWindow, even one the shell
            // never kept; returning false lets the event continue.
            if (e->type() == QEvent::Show && qobject_cast<ui::MainWindow*>(o)) ++mainWindowsShown;
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    // The shell is destroyed while the notice is open; nothing that follows the notice may start.
    shell.reset();
    settle();
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.mainWindowsShown, 0);
    EXPECT_TRUE(sim.requestsFor("getUserInfo").empty());
    EXPECT_TRUE(sim.requestsFor("fee").empty());
}

TEST_F(WindowFlow, NoRouteListEndsTheProgramWithTheFallbackMessage) {
    // An unreadable route list ends the program at start, after a warning box.
    sim.setFault("clientRoute", Fault{FaultKind::NotJson});
    start();
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "抱歉，暂时连接不上服务器");
    EXPECT_EQ(ui::MessageBox::last()->title, "Error");
    EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::Warning);
    EXPECT_TRUE(shell->exited());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_EQ(shell->loginWindow(), nullptr);
}

TEST_F(WindowFlow, NoticeShowsItsLineBreaksAndClosingItOpensMainOnce) {
    sim.state().setNotice("第一行\r\n第二行");
    start();
    logInAsDemo();
    EXPECT_EQ(shell->loginWindow(), nullptr);
    ui::NoticeWindow* notice = shell->noticeWindow();
    ASSERT_NE(notice, nullptr);
    // The widget shows the notice with plain line breaks, while the session keeps the text exactly
    // as it came.
    EXPECT_EQ(notice->noticeText->toPlainText(), "第一行\n第二行");
    EXPECT_EQ(shell->session().noticeText, "第一行\r\n第二行");
    EXPECT_EQ(shell->mainWindow(), nullptr);
    emit notice->closeMark()->pressed();
    settle();
    EXPECT_EQ(shell->noticeWindow(), nullptr);
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_EQ(shell->mainWindowsOpened(), 1);
}

TEST_F(WindowFlow, NoticeDeletedWithoutClosingStillOpensMainOnce) {
    start();
    logInAsDemo();
    // Deleting the notice directly, with no close event, must still open the main window exactly
    // once.
    delete shell->noticeWindow();
    settle();
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_EQ(shell->mainWindowsOpened(), 1);
}

TEST_F(WindowFlow, NewerVersionIsDownloadedBesideTheProgramAndTheProgramEnds) {
    // The fields are version, program name, download path and file content.
    sim.state().setUpdate({"2.0", "client", "download/update.bin", "NEW-BUILD"});
    start();
    EXPECT_EQ(ui::MessageBox::shown().at(0).text, "检测到新版本，点击确定更新");
    EXPECT_EQ(ui::MessageBox::shown().at(0).title, "信息：");
    // The file name is the program name, "v" and the version: "client" + "v" + "2.0" gives
    // clientv2.0.
    QFile file(runDir.filePath("clientv2.0"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "NEW-BUILD");
    // The running program's path from the update options is handed to the clean-up hook.
    EXPECT_EQ(cleanedUp, std::vector<std::string>{options().updateSite.executablePath});
    EXPECT_TRUE(shell->exited());
}

TEST_F(WindowFlow, FailedDownloadKeepsTheRunningProgram) {
    sim.state().setUpdate({"1.5", "client", "download/update.bin", "x"});
    // The download fails with HTTP 500, so no file is written and there is nothing to clean up,
    // yet the program still ends.
    sim.setFault("update.bin", Fault{FaultKind::Http500});
    start();
    EXPECT_TRUE(QDir(runDir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(cleanedUp.empty());
    EXPECT_TRUE(shell->exited());
}

TEST_F(WindowFlow, UpdateNamesThatLeaveTheRunDirectoryAreRefused) {
    // The name would lead out of the run directory; the update is dropped before any message or
    // download, and login goes on as usual.
    sim.state().setUpdate({"2", "../../evil", "download/update.bin", "x"});
    start();
    EXPECT_FALSE(shell->exited());
    EXPECT_TRUE(ui::MessageBox::shown().empty());
    EXPECT_TRUE(sim.requestsFor("update.bin").empty());
    ASSERT_NE(shell->loginWindow(), nullptr);
    EXPECT_TRUE(shell->loginWindow()->isVisible());
}
