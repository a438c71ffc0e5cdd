/*
 * Builds the main window's fixed layout: the minimise and close marks, the nine strip buttons
 * taken from kNavButtons, a tab widget whose hidden bar leaves page switching to showPage, a wait
 * bar, a five-pane status bar and the two popup menus. Enum values index straight into these: Page
 * into the tabs, Pane into panes_, and WithdrawItem and SecurityItem into the menus' action lists.
 * Each list is therefore built in its enum's order.
 */
#include "ui/main/MainWindow.h"

#include "ui/kit/Form.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace pb::ui {

MainWindow::MainWindow(QWidget* parent)
    : FramedWindow(QStringLiteral("青禾卡商端"), 810, 520, 65, parent) {
    setPicture(10, 5, 55);
    findChild<QLabel*>("窗口标题")->hide(); // the strip carries the navigation instead
    closeMark()->setGeometry(784, 5, 24, 16);
    minimiseMark_ = new ClickableLabel(QStringLiteral("—"), this);
    minimiseMark_->setObjectName("透明标签1");
    minimiseMark_->setAlignment(Qt::AlignCenter);
    minimiseMark_->setGeometry(760, 5, 20, 20);
    minimiseMark_->setCursor(Qt::PointingHandCursor);
    minimiseMark_->setProperty("frameMark", true);
    connect(minimiseMark_, &ClickableLabel::pressed, this, &QWidget::showMinimized);
    connect(this, &FramedWindow::closeMarkPressed, this, &MainWindow::closeRequested);

    // navButtons_[i] keeps kNavButtons' order, which navButton relies on to find a button by
    // target. Each click emits navigationRequested with that button's own target.
    for (size_t i = 0; i < kNavButtons.size(); ++i) {
        const NavButton& nav = kNavButtons[i];
        QPushButton* button =
            placeButton(this, nav.name, QString::fromUtf8(nav.caption), nav.x, 25, 60, 30);
        button->setProperty("nav", true);
        connect(button, &QPushButton::clicked, this,
                [this, target = nav.target] { emit navigationRequested(target); });
        navButtons_[i] = button;
    }

    // The tab bar lies under the title strip (the pages are reached through
    // the strip's buttons), so the pages keep their full 450 pixels.
    tabs_ = placeWidget<QTabWidget>(this, "总选择夹", 0, 50, 810, 450);
    // Widgets created later stack on top, so the strip, picture, nav buttons and marks are raised
    // again over the tab widget placed after them.
    tabs_->tabBar()->hide();
    titleStrip()->raise();
    picture()->raise();
    for (QPushButton* b : navButtons_)
        b->raise();
    closeMark()->raise();
    minimiseMark_->raise();

    scratchBox_ = placeWidget<QPlainTextEdit>(this, "编辑框1", 632, 10, 64, 54);
    scratchBox_->hide();
    waitBar_ = placeWidget<QProgressBar>(this, "等待框", 305, 250, 200, 20);
    // A 0..0 range makes the bar an indeterminate busy indicator; runWaitBar resets it to 0..100
    // when a run starts.
    waitBar_->setRange(0, 0);
    waitBar_->hide();

    // At y 500 and 20 pixels high, the status bar fills the window down to 520, below the tabs'
    // 50+450.
    statusBar_ = placeWidget<QStatusBar>(this, "状态条", 0, 500, 810, 20);
    statusBar_->setSizeGripEnabled(false);
    // Both tables follow Pane order; ServiceState gets stretch 3 and the other four panes get 2.
    static constexpr const char* kFirstTexts[kPaneCount] = {
        "账号：886", "状态：等待启动服务", "本机上卡：0", "全部上卡：0", "余额：0"};
    static constexpr int kStretch[kPaneCount] = {2, 3, 2, 2, 2};
    for (int i = 0; i < kPaneCount; ++i) {
        panes_[i] = new QLabel(QString::fromUtf8(kFirstTexts[i]), statusBar_);
        panes_[i]->setObjectName(QStringLiteral("状态条%1").arg(i));
        statusBar_->addWidget(panes_[i], kStretch[i]);
    }

    withdrawMenu_ = new QMenu(this);
    withdrawMenu_->setObjectName("提现管理");
    withdrawMenu_->addAction(QStringLiteral("提现"));
    withdrawMenu_->addAction(QStringLiteral("提现记录"));
    securityMenu_ = new QMenu(this);
    securityMenu_->setObjectName("安全中心");
    securityMenu_->addAction(QStringLiteral("修改密码"));
    securityMenu_->addAction(QStringLiteral("修改密保"));
}

void MainWindow::addPage(QWidget* view, const QString& caption) {
    tabs_->addTab(view, caption);
}

void MainWindow::showPage(Page page) {
    tabs_->setCurrentIndex(static_cast<int>(page));
}

Page MainWindow::currentPage() const {
    return static_cast<Page>(tabs_->currentIndex());
}

QPushButton* MainWindow::navButton(NavTarget target) const {
    for (size_t i = 0; i < kNavButtons.size(); ++i)
        if (kNavButtons[i].target == target) return navButtons_[i];
    return nullptr;
}

// at() relies on each menu keeping the two actions added in the constructor, in enum order.
QAction* MainWindow::action(WithdrawItem item) const {
    return withdrawMenu_->actions().at(static_cast<int>(item));
}

QAction* MainWindow::action(SecurityItem item) const {
    return securityMenu_->actions().at(static_cast<int>(item));
}

QString MainWindow::paneText(Pane pane) const {
    return panes_[static_cast<size_t>(pane)]->text();
}

void MainWindow::setPaneText(Pane pane, const QString& text) {
    panes_[static_cast<size_t>(pane)]->setText(text);
}

// Ignoring the event keeps the window open whichever way the close was asked. The controller,
// connected to closeRequested, decides what happens next.
void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing is the controller's decision: it asks, refuses while the
    // service runs, and ends the program itself.
    event->ignore();
    emit closeRequested();
}

} // namespace pb::ui
