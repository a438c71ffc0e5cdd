#include "ui/kit/WaitBar.h"

#include <QProgressBar>
#include <QTimer>

namespace pb::ui {

namespace {

constexpr int kTicks = 100;
constexpr int kCeiling = 85;

// The one run of a bar; a child of the bar, so it ends with it.
class WaitBarRun : public QTimer {
public:
    explicit WaitBarRun(QProgressBar* bar) : QTimer(bar), bar_(bar) {
        setObjectName("waitBarRun");
        connect(this, &QTimer::timeout, this, [this] {
            if (bar_->value() != kCeiling) bar_->setValue(bar_->value() + 1);
            if (++ticks_ >= kTicks) stop();
        });
    }
    void restart(std::chrono::milliseconds tick) {
        ticks_ = 0;
        bar_->setRange(0, 100);
        bar_->setValue(0);
        bar_->show();
        bar_->raise();
        start(tick);
    }

private:
    QProgressBar* bar_;
    int ticks_ = 0;
};

} // namespace

void runWaitBar(QProgressBar* bar, std::chrono::milliseconds tick) {
    // The run is the bar's one timer child of that name (WaitBarRun adds no
    // meta-object of its own, so it is found as a QTimer).
    auto* found = bar->findChild<QTimer*>("waitBarRun", Qt::FindDirectChildrenOnly);
    auto* run = found ? static_cast<WaitBarRun*>(found) : new WaitBarRun(bar);
    run->restart(tick);
}

} // namespace pb::ui
