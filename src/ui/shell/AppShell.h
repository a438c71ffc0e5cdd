// The window flow: which windows are open, what opens the next one, and the
// orderly end of the program. It owns the session for the whole run.
#pragma once

#include "app/Session.h"
#include "app/Update.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace pb {
class InstanceLock;
class ModemPoolHost;
} // namespace pb

namespace pb::ui {

class AgreementWindow;
class LoginController;
class LoginWindow;
class MainController;
class MainWindow;
class NoticeWindow;

struct ShellOptions {
    std::chrono::milliseconds drainInterval{500};
    std::chrono::milliseconds refreshInterval{30'000};
    // How the process ends; the default leaves the event loop with code 0.
    std::function<void(int)> exitHandler;
    // How a web page is opened; the default is the desktop's browser.
    std::function<void(const std::string&)> urlOpener;
    UpdateSite updateSite = currentUpdateSite();
    // The machine the modem-pool program runs on; the default is this
    // machine's (platform/SystemModemPoolHost.h).
    std::function<std::shared_ptr<ModemPoolHost>()> modemPoolHost;
    // How long a stop keeps trying to take the numbers offline.
    std::chrono::milliseconds offlineAttempts{30'000};
    // Record files are looked at as soon as they change, besides every second.
    bool watchRecordFiles = true;
    // 新酷卡's socket on 127.0.0.1.
    unsigned short modemSocketPort = 16908;
};

class AppShell : public QObject {
    Q_OBJECT
public:
    explicit AppShell(ShellOptions options = {});
    ~AppShell() override;

    // Opens LoginWindow; its creation handler runs first. A client already
    // running on the same settings is told of, and this one ends at once,
    // without a request or a file written.
    void startUp();
    // Ends the program at once; the shut-down still runs.
    void exitProgram();
    bool exited() const { return exited_; }

    Session& session() { return *session_; }
    const ShellOptions& options() const { return options_; }
    void openUrl(const std::string& url) const;

    LoginWindow* loginWindow() const;
    AgreementWindow* agreementWindow() const;
    NoticeWindow* noticeWindow() const;
    MainWindow* mainWindow() const;
    MainController* mainController() const;
    int mainWindowsOpened() const { return mainWindowsOpened_; }

    // Steps of the flow, called by the controllers.
    void openLogin();
    void openAgreement();
    // AgreementWindow's accept button: a new LoginWindow, once.
    void acceptAgreement();
    void loginSucceeded();

private:
    void openMainOnce();
    void shutDown();

    ShellOptions options_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<InstanceLock> instanceLock_;
    QPointer<LoginWindow> login_;
    QPointer<AgreementWindow> agreement_;
    QPointer<NoticeWindow> notice_;
    QPointer<MainWindow> main_;
    QPointer<MainController> mainController_;
    int mainWindowsOpened_ = 0;
    bool exited_ = false;
    bool shutDown_ = false;
};

} // namespace pb::ui
