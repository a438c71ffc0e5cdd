// Page 服务管理's behaviour: the log box follows the service log, a batch of
// lines at a time.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>

namespace pb {
class ServiceEngine;
}

namespace pb::ui {

class ServicePageView;

class ServicePageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view.
    ServicePageController(ServiceEngine& engine, ServicePageView* view);

    // The log drain: a pass every interval while started.
    void startLogDrain(std::chrono::milliseconds interval);
    void stopLogDrain();
    // One drain pass: takes the pending lines and appends them to the box.
    void drainLogOnce();
    // The log box's text as the drain keeps it (lines end in CR LF).
    const std::string& logBoxText() const { return logText_; }

private:
    void applyLogBlock(const std::string& block);

    ServiceEngine& engine_;
    ServicePageView* view_;
    std::string logText_;
    QTimer drain_;
};

} // namespace pb::ui
