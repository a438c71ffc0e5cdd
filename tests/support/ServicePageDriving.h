// What a test does with the client's windows as the merchant would: log in,
// press 启动服务 until the program is found, read a row of the number list.
#pragma once

#include "bridge/ServiceEngine.h"
#include "support/UiWaiting.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/ShellWindows.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace pb::test {

inline void logIn(ui::LoginWindow& login, const QString& account, const QString& password) {
    login.accountEdit->setText(account);
    login.passwordEdit->setText(password);
    login.loginButton->click();
    settle();
}

// The five cells of a row of the number list; none when the row is not there.
inline std::vector<std::string> numberListRow(const ui::ServicePageView& view, int row) {
    QTreeWidgetItem* item = view.numberList->topLevelItem(row);
    std::vector<std::string> cells;
    for (int c = 0; item && c < 5; ++c)
        cells.push_back(item->text(c).toStdString());
    return cells;
}

// Presses 启动服务 until the service runs: a program that has only just
// started (a double Wine has not shown yet) is not found, and the merchant
// presses again. False when it does not run within a minute.
inline bool pressStartUntilRunning(const ui::ServicePageView& view, const ServiceEngine& engine) {
    QElapsedTimer timer;
    timer.start();
    while (engine.state() != ServiceState::Running && timer.elapsed() < 60000) {
        view.startButton->click();
        waitUntil([&] { return !engine.detecting(); }, 30000);
        if (engine.state() != ServiceState::Running) waitUntil([] { return false; }, 500);
    }
    return engine.state() == ServiceState::Running;
}

} // namespace pb::test
