// The client as a process of its own, for the tests that kill it: logs the
// demo account in, starts the service on a 酷卡 whose folder the test gives,
// prints "online" once its number is announced, and runs until killed.
//   service-driver SERVER_URL FOLDER NUMBER
#include "FakeModemPool.h"

#include "app/Deployment.h"
#include "bridge/ServiceEngine.h"
#include "ui/main/MainController.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    pb::setDefaultServerAddress(argv[1]);
    auto pool = std::make_shared<pb::sim::FakeModemPool>();
    pool->run(pb::kCoolCard, {{"COM1", argv[3]}}, argv[2]);
    pb::ui::MessageBox::setScripted(true);
    pb::ui::ShellOptions options;
    options.exitHandler = [](int) {};
    options.modemPoolHost = [pool] { return pool; };
    pb::ui::AppShell shell(options);
    shell.startUp();
    pb::ui::LoginWindow* login = shell.loginWindow();
    if (!login) return 3;
    login->accountEdit->setText("demo");
    login->passwordEdit->setText("demo123");
    login->loginButton->click();
    if (shell.noticeWindow()) shell.noticeWindow()->close();
    QCoreApplication::processEvents();
    pb::ui::MainController* main = shell.mainController();
    if (!main) return 4;
    main->serviceView()->startButton->click();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        main->serviceController()->drainLogOnce();
        if (main->serviceController()->logBoxText().find("本机所有号码上线成功") ==
            std::string::npos)
            return;
        std::printf("online\n");
        std::fflush(stdout);
        watch.stop();
    });
    watch.start(50);
    return app.exec();
}
