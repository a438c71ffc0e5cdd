// The title strip's dispatcher: each button shows its page, loading the
// page's list when it has no rows yet, pops up one of the two menus at the
// mouse position, or opens the online-service page; and the menus' items.
#pragma once

#include "ui/main/Navigation.h"

#include <QObject>

namespace pb::ui {

class AppShell;
class MainController;
class MainWindow;

class Navigator : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the window; wires the two menus' items.
    Navigator(AppShell& shell, MainController& pages, MainWindow* window);

    void navigate(NavTarget target);
    // 提现记录: page 提现统计 in front, then its records loaded.
    void showWithdrawalRecords();

private:
    AppShell& shell_;
    MainController& pages_;
    MainWindow* window_;
};

} // namespace pb::ui
