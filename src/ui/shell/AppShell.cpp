#include "ui/shell/AppShell.h"

#include "app/InstanceLock.h"
#include "base/UiThread.h"
#include "net/HttpRequest.h"
#include "platform/SystemModemPoolHost.h"
#include "ui/kit/BusyGuard.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/shell/LoginController.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

namespace pb::ui {

AppShell::AppShell(ShellOptions options)
    : options_(std::move(options)), session_(std::make_unique<Session>()) {
    // Both were stopped by an earlier shell's shut-down, if there was one.
    backgroundPool().start(kBackgroundThreads);
    resumeHttpExchanges();
    if (!options_.exitHandler)
        options_.exitHandler = [](int code) { QCoreApplication::exit(code); };
    if (!options_.modemPoolHost) options_.modemPoolHost = makeSystemModemPoolHost;
    if (!options_.urlOpener)
        options_.urlOpener = [](const std::string& url) {
            QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
        };
}

AppShell::~AppShell() {
    shutDown();
    delete login_;
    delete agreement_;
    delete notice_;
    delete main_;
}

void AppShell::startUp() {
    if (!instanceLock_) instanceLock_ = std::make_unique<InstanceLock>();
    if (instanceLock_->heldByAnother()) {
        MessageBox::show(nullptr, QStringLiteral("星梭卡商端已在运行，不能重复打开"),
                         kDefaultBoxTitle, BoxIcon::Warning);
        exitProgram();
        return;
    }
    openLogin();
}

LoginWindow* AppShell::loginWindow() const {
    return login_;
}
AgreementWindow* AppShell::agreementWindow() const {
    return agreement_;
}
NoticeWindow* AppShell::noticeWindow() const {
    return notice_;
}
MainWindow* AppShell::mainWindow() const {
    return main_;
}
MainController* AppShell::mainController() const {
    return mainController_;
}

void AppShell::openUrl(const std::string& url) const {
    options_.urlOpener(url);
}

void AppShell::openLogin() {
    if (exited_) return;
    QPointer<LoginWindow> window = new LoginWindow;
    auto* controller = new LoginController(*this, window);
    login_ = window;
    if (!controller->runCreation()) {
        // The program ended (no route list, an update), or the window went
        // while its creation waited.
        delete window;
        return;
    }
    window->show();
    if (agreement_) agreement_->close();
}

void AppShell::openAgreement() {
    if (exited_) return;
    agreement_ = new AgreementWindow;
    connect(agreement_, &FramedWindow::closeMarkPressed, this, [this] {
        // "×" ends the program, even while a new LoginWindow is being made.
        if (agreement_) agreement_->close();
        exitProgram();
    });
    connect(agreement_->acceptButton, &QAbstractButton::clicked, this, &AppShell::acceptAgreement);
    agreement_->show();
    if (login_) login_->close();
}

void AppShell::acceptAgreement() {
    // The new LoginWindow's creation waits for the route list: meanwhile the
    // button must not make a second one.
    BusyGuard guard(agreement_, "accept", agreement_ ? agreement_->acceptButton : nullptr);
    if (guard.refused()) return;
    openLogin();
}

void AppShell::loginSucceeded() {
    if (exited_) return;
    notice_ = new NoticeWindow(displayText(session_->noticeText));
    connect(notice_, &NoticeWindow::gone, this, &AppShell::openMainOnce);
    connect(notice_, &QObject::destroyed, this, &AppShell::openMainOnce);
    notice_->show();
    if (login_) login_->close();
}

void AppShell::openMainOnce() {
    // The shut-down deletes NoticeWindow too: that is no way to MainWindow.
    if (main_ || mainWindowsOpened_ > 0 || exited_ || shutDown_) return;
    ++mainWindowsOpened_;
    main_ = new MainWindow;
    mainController_ = new MainController(*this, main_);
    main_->show();
    mainController_->onMainWindowCreated();
}

void AppShell::exitProgram() {
    if (exited_) return;
    exited_ = true;
    shutDown();
    options_.exitHandler(0);
}

void AppShell::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Exchanges stay refused from here on: nothing of a flow that was under
    // way may reach the platform once the program ends. The service loops
    // are told to stop before their pool joins them.
    abortAllHttpExchanges();
    if (mainController_) mainController_->stopBackgroundWork();
    backgroundPool().stop();
}

} // namespace pb::ui
