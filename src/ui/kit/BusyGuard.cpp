#include "ui/kit/BusyGuard.h"

#include <QVariant>

namespace pb::ui {

BusyGuard::BusyGuard(QWidget* window, const char* action, QWidget* control)
    : window_(window), control_(control), property_(QByteArray("pbBusy_") + action) {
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

} // namespace pb::ui
