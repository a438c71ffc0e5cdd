#include "ui/shell/AppShell.h"

#include "base/UiThread.h"
#include "net/HttpRequest.h"
#include "platform/wine/WineModemPoolHost.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/shell/LoginController.h"
#include "ui/shell/ShellWindows.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

namespace pb::ui {

AppShell::AppShell(ShellOptions options)
    : options_(std::move(options)), session_(std::make_unique<Session>()) {
    backgroundPool().start(kBackgroundThreads); // stopped by an earlier shell's shut-down
    if (!options_.exitHandler)
        options_.exitHandler = [](int code) { QCoreApplication::exit(code); };
    if (!options_.modemPoolHost)
        options_.modemPoolHost = [] { return std::make_shared<WineModemPoolHost>(); };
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
    auto* window = new LoginWindow;
    auto* controller = new LoginController(*this, window);
    login_ = window;
    if (!controller->runCreation()) {
        // The creation ended the program (no route list, or an update).
        delete window;
        return;
    }
    window->show();
    if (agreement_) agreement_->close();
}

void AppShell::openAgreement() {
    agreement_ = new AgreementWindow;
    connect(agreement_, &FramedWindow::closeMarkPressed, agreement_, &QWidget::close);
    connect(agreement_->acceptButton, &QAbstractButton::clicked, this, &AppShell::openLogin);
    agreement_->show();
    if (login_) login_->close();
}

void AppShell::loginSucceeded() {
    notice_ = new NoticeWindow(displayText(session_->noticeText));
    connect(notice_, &NoticeWindow::gone, this, &AppShell::openMainOnce);
    connect(notice_, &QObject::destroyed, this, &AppShell::openMainOnce);
    notice_->show();
    if (login_) login_->close();
}

void AppShell::openMainOnce() {
    if (main_ || mainWindowsOpened_ > 0 || exited_) return;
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
    abortAllHttpExchanges();
    if (mainController_) mainController_->stopBackgroundWork();
    backgroundPool().stop();
    resumeHttpExchanges();
}

} // namespace pb::ui
