// The benchmarks' client logs the simulator's demo account in, as a merchant
// would, and closes the notice: the main window is open afterwards unless
// the login failed (false).
#pragma once

#include "EventLoopWait.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ShellWindows.h"

#include <QLineEdit>
#include <QPushButton>

namespace pb::bench {

inline bool logInAsDemo(ui::AppShell& shell) {
    ui::LoginWindow* login = shell.loginWindow();
    if (!login) return false;
    login->accountEdit->setText("demo");
    login->passwordEdit->setText("demo123");
    login->loginButton->click();
    if (!waitFor([&] { return shell.noticeWindow() != nullptr; }, 10'000, 10)) return false;
    shell.noticeWindow()->close();
    return waitFor([&] { return shell.mainController() != nullptr; }, 5000, 10);
}

} // namespace pb::bench
