// The guard of a handler that waits on the UI thread. While an exchange
// pumps events, anything may happen meanwhile: the same button may be pressed
// again, or the window may be closed and deleted, taking its controller with
// it. The guard refuses a second entry for the same action of the same
// window, disables the control that started the action for its duration,
// and tells the handler afterwards whether its window is gone; a handler
// whose window is gone must return without touching `this`.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace pb::ui {

class BusyGuard {
public:
    // `action` names the action within the window; `control` (may be null)
    // is disabled while the guard lives and enabled again afterwards.
    BusyGuard(QWidget* window, const char* action, QWidget* control = nullptr);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    // Whether `action` of `window` is under way: a handler can say so before
    // it asks the merchant for anything.
    static bool busy(const QWidget* window, const char* action);

    // The same action was already under way: the handler must return at once.
    bool refused() const { return refused_; }
    // The window has been deleted, or closed (a closed window is deleted as
    // soon as the events reach the loop again: its controller may already be
    // gone, or be gone before the handler's next step).
    bool windowGone() const;

private:
    class CloseWatch;
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
    QByteArray property_;
    std::unique_ptr<CloseWatch> closeWatch_;
    bool refused_ = false;
    bool reenable_ = false;
};

} // namespace pb::ui
