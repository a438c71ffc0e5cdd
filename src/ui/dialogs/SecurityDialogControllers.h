// The behaviour of ChangePasswordDialog and ChangeSecurityDialog: the input
// checks, then the security action on the UI thread and the platform's
// message. The dialogs stay open with what was typed, whatever the answer.
#pragma once

#include <QObject>
#include <QPointer>

namespace pb {
struct Session;
}

namespace pb::ui {

class ChangePasswordDialog;
class ChangeSecurityDialog;

class ChangePasswordController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the dialog; `mainWindow` shows the answer should
    // the dialog be closed while the request is under way.
    ChangePasswordController(Session& session, ChangePasswordDialog* dialog, QWidget* mainWindow);
    void changePassword(); // 按钮1 确认修改

private:
    Session& session_;
    ChangePasswordDialog* dialog_;
    QPointer<QWidget> mainWindow_;
};

class ChangeSecurityController : public QObject {
    Q_OBJECT
public:
    ChangeSecurityController(Session& session, ChangeSecurityDialog* dialog, QWidget* mainWindow);
    void changeSecurity(); // 按钮1 确认修改

private:
    Session& session_;
    ChangeSecurityDialog* dialog_;
    QPointer<QWidget> mainWindow_;
};

// The menu 安全中心's items: each opens its dialog with its controller.
ChangePasswordDialog* openChangePassword(Session& session, QWidget* mainWindow);
ChangeSecurityDialog* openChangeSecurity(Session& session, QWidget* mainWindow);

} // namespace pb::ui
