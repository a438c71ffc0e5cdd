// MainWindow: the merchant's workplace, as a frame and a host. The title
// strip carries the nine navigation buttons; the tab control 总选择夹 hosts
// the seven pages (their tab bar stays hidden under the strip); the status
// bar has five panes. The pages' own widgets live in their views
// (ui/pages), which MainController creates and adds here.
#pragma once

#include "ui/main/Navigation.h"
#include "ui/shell/FramedWindow.h"

#include <array>

class QAction;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace pb::ui {

class MainWindow : public FramedWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Pages are added in tab order (Page::Service first).
    void addPage(QWidget* view, const QString& caption);
    void showPage(Page page);
    Page currentPage() const;
    QTabWidget* tabs() const { return tabs_; }

    QPushButton* navButton(NavTarget target) const;
    QMenu* withdrawMenu() const { return withdrawMenu_; }
    QMenu* securityMenu() const { return securityMenu_; }
    QAction* action(WithdrawItem item) const;
    QAction* action(SecurityItem item) const;

    QString paneText(Pane pane) const;
    void setPaneText(Pane pane, const QString& text);

    ClickableLabel* minimiseMark() const { return minimiseMark_; }
    QPlainTextEdit* scratchBox() const { return scratchBox_; } // 编辑框1, hidden
    QProgressBar* waitBar() const { return waitBar_; }         // 等待框

signals:
    // The window's own close requests ("×" or the system's) go to the controller.
    void closeRequested();
    void navigationRequested(NavTarget target);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* tabs_;
    std::array<QPushButton*, kNavButtons.size()> navButtons_{};
    ClickableLabel* minimiseMark_;
    QStatusBar* statusBar_;
    std::array<QLabel*, kPaneCount> panes_{};
    QPlainTextEdit* scratchBox_;
    QProgressBar* waitBar_;
    QMenu* withdrawMenu_;
    QMenu* securityMenu_;
};

} // namespace pb::ui
