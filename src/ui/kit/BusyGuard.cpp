#include "ui/kit/BusyGuard.h"

#include <QEvent>
#include <QVariant>

namespace pb::ui {

// Sees the close events the window receives. Whether one was accepted shows
// afterwards: an accepted close hides the window, a refused one (MainWindow
// asks first) leaves it as it was.
class BusyGuard::CloseWatch : public QObject {
public:
    explicit CloseWatch(QWidget* window) { window->installEventFilter(this); }
    bool closeSeen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) closeSeen = true;
        return QObject::eventFilter(watched, event);
    }
};

namespace {

QByteArray busyMark(const char* action) {
    return QByteArray("pbBusy_") + action;
}

} // namespace

bool BusyGuard::busy(const QWidget* window, const char* action) {
    return window && window->property(busyMark(action).constData()).toBool();
}

BusyGuard::BusyGuard(QWidget* window, const char* action, QWidget* control)
    : window_(window), control_(control), property_(busyMark(action)) {
    if (!window) {
        refused_ = true;
        return;
    }
    // The mark lives on the window, not on the controller: it must be
    // readable after the controller is gone, and it dies with the window.
    if (window->property(property_.constData()).toBool()) {
        refused_ = true;
        return;
    }
    window->setProperty(property_.constData(), true);
    closeWatch_ = std::make_unique<CloseWatch>(window);
    if (control_ && control_->isEnabled()) {
        control_->setEnabled(false);
        reenable_ = true;
    }
}

BusyGuard::~BusyGuard() {
    if (refused_) return;
    if (window_) window_->setProperty(property_.constData(), QVariant());
    if (reenable_ && control_) control_->setEnabled(true);
}

bool BusyGuard::windowGone() const {
    if (window_.isNull()) return true;
    return closeWatch_ && closeWatch_->closeSeen && !window_->isVisible();
}

} // namespace pb::ui
