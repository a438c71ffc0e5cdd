// Page 服务管理's behaviour: the start and stop buttons drive the service
// engine; the buttons, pane 1 and the number list follow the engine's state
// and rows; the log box follows the service log, a batch of lines at a time.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

namespace pb {
class ServiceEngine;
}

namespace pb::ui {

class MainWindow;
class ServicePageView;

class ServicePageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view.
    ServicePageController(ServiceEngine& engine, ServicePageView* view, MainWindow* window);

    // The log drain: a pass every interval while started.
    void startLogDrain(std::chrono::milliseconds interval);
    void stopLogDrain();
    // One drain pass: takes the pending lines and appends them to the box.
    void drainLogOnce();
    // The log box's text as the drain keeps it (lines end in CR LF).
    const std::string& logBoxText() const { return logText_; }

private:
    void applyLogBlock(const std::string& block);
    void showState();
    void showRows();

    ServiceEngine& engine_;
    ServicePageView* view_;
    MainWindow* window_;
    std::string logText_;
    QTimer drain_;
};

} // namespace pb::ui
