#include "ui/shell/LoginController.h"

#include "app/Credentials.h"
#include "app/Deployment.h"
#include "app/LoginFlow.h"
#include "app/NumbersOffline.h"
#include "net/ApiEnvelope.h"
#include "ui/kit/BusyGuard.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"
#include "ui/shell/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace pb::ui {

// Every exchange below pumps events: meanwhile the merchant may press "×"
// (the program ends) or the agreement link (the window goes). After each one
// the handler goes on only while its window is there and the program has not
// ended; until the window is known to be there it touches nothing of `this`,
// only the locals it took beforehand.

LoginController::LoginController(AppShell& shell, LoginWindow* window)
    : QObject(window), shell_(shell), window_(window) {
    connect(window, &FramedWindow::closeMarkPressed, this, [window, appShell = &shell] {
        // "×" ends the program: whatever the window was waiting for is dropped.
        window->close();
        appShell->exitProgram();
    });
    connect(window->routeBox, &QComboBox::activated, this,
            [this](int row) { chooseRoute(shell_.session(), row); });
    connect(window->loginButton, &QPushButton::clicked, this, &LoginController::login);
    connect(window->registerLink, &ClickableLabel::pressed, this, [this] {
        const Session& s = shell_.session();
        shell_.openUrl(s.baseUrl + s.registerPath);
    });
    connect(window->agreementLink, &ClickableLabel::pressed, &shell_, &AppShell::openAgreement);
}

bool LoginController::runCreation() {
    BusyGuard guard(window_, "creation");
    if (guard.refused()) return false;
    AppShell& shell = shell_;
    applyBuiltInSkin(0, 0);
    const RouteList routes = fetchRouteList(defaultServerAddress());
    if (guard.windowGone() || shell.exited()) return false;
    if (!applyRoutes(routes)) return false;
    const RememberedLogin remembered = readRememberedLogin();
    if (remembered.remembered) {
        window_->accountEdit->setText(QString::fromStdString(remembered.userName));
        window_->passwordEdit->setText(QString::fromStdString(remembered.password));
        window_->rememberBox->setChecked(true);
    }
    Session& session = shell.session();
    session.machineToken = makeMachineToken();
    session.baseUrl = defaultServerAddress();
    const UpdateOffer offer = fetchUpdateOffer(session.baseUrl);
    if (guard.windowGone() || shell.exited()) return false;
    return !takeUpdate(offer);
}

bool LoginController::applyRoutes(const RouteList& routes) {
    window_->routeBox->clear();
    for (const std::string& name : routes.names)
        window_->routeBox->addItem(QString::fromStdString(name));
    applyRouteList(shell_.session(), routes);
    if (routes.succeeded()) return true;
    AppShell& shell = shell_;
    MessageBox::show(window_, QString::fromStdString(routes.message), QStringLiteral("Error"),
                     BoxIcon::Warning);
    shell.exitProgram();
    return false;
}

bool LoginController::takeUpdate(const UpdateOffer& offer) {
    // A name that would leave the run directory is not an update we can take.
    if (!offersNewerVersion(offer) || updateFileName(offer).empty()) return false;
    // From here on the program ends whatever happens to the window.
    AppShell& shell = shell_;
    window_->hide();
    MessageBox::show(nullptr, QStringLiteral("检测到新版本，点击确定更新"));
    if (!shell.exited()) {
        const UpdateOutcome outcome = installUpdate(offer, shell.options().updateSite);
        if (outcome != UpdateOutcome::Installed)
            MessageBox::show(nullptr, QStringLiteral("新版本下载失败，请稍后重新启动程序"),
                             kDefaultBoxTitle, BoxIcon::Warning);
    }
    shell.exitProgram();
    return true;
}

void LoginController::login() {
    LoginWindow* window = window_;
    const std::string userName = window->accountEdit->text().toStdString();
    const std::string password = window->passwordEdit->text().toStdString();
    if (loginInputMissing(userName, password)) {
        MessageBox::show(window, QStringLiteral("必填项不能为空"), QStringLiteral("Error"));
        return;
    }
    BusyGuard guard(window, "login", window->loginButton);
    if (guard.refused()) return;
    AppShell& shell = shell_;
    Session& session = shell.session();
    const LoginResult result = requestLogin(session.api(), userName, password);
    if (guard.windowGone() || shell.exited()) return;
    session.token = result.token;
    session.userName = userName;
    if (!result.succeeded) {
        // The guard enables the button again once the merchant has read this.
        MessageBox::show(window, QString::fromStdString(result.message), kDefaultBoxTitle,
                         BoxIcon::Warning);
        return;
    }
    // Numbers an earlier run could not take offline go first.
    takeLeftNumbersOffline(session.api(), userName);
    if (guard.windowGone() || shell.exited()) return;
    writeRememberedLogin(window->rememberBox->isChecked(), userName, password);
    std::string notice = fetchNotice(session.api());
    if (guard.windowGone() || shell.exited()) return;
    session.noticeText = std::move(notice);
    shell.loginSucceeded();
}

} // namespace pb::ui
