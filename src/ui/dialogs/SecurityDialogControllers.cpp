/*
 * Wires each security dialog's 确认修改 to a handler that reads the fields, runs the local check,
 * sends the change through the session's API and shows the platform's message. Both handlers go
 * through confirmChange. Its BusyGuard refuses a second press while the send waits, and it tells
 * whether the dialog was closed meanwhile, in which case the main window shows the message. The
 * open functions create each dialog, attach its controller as the dialog's child and show it.
 */
#include "ui/dialogs/SecurityDialogControllers.h"

#include "app/Session.h"
#include "finance/Security.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/ChangeSecurityDialog.h"
#include "ui/kit/BusyGuard.h"
#include "ui/kit/ListRows.h"
#include "ui/shell/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace pb::ui {

namespace {

// Either dialog's 确认修改: the check's refusal on the dialog, or the change
// sent and the platform's answer, on the main window when the dialog went
// meanwhile. The dialog's texts are read before anything is sent.
void confirmChange(Session& session, FieldsDialog* dialog, const QPointer<QWidget>& mainWindow,
                   const std::function<std::string()>& check, const std::function<JMap()>& fields) {
    // Marks "security" busy on the dialog and disables 确认修改; a press arriving while an earlier one
    // still waits is refused here.
    BusyGuard guard(dialog, "security", dialog->confirmButton);
    if (guard.refused()) return;
    const std::string refusal = check();
    if (!refusal.empty()) {
        MessageBox::show(dialog, qtext(refusal));
        return;
    }
    // Copied before the send: if the dialog is deleted meanwhile, the controller goes with it, and
    // so does the mainWindow_ that the reference points into, but this copy stays valid.
    const QPointer<QWidget> main = mainWindow;
    const std::string message = sendSecurityChange(session.api(), fields());
    // When the dialog is gone the message goes to the main window, or is not shown if that is gone
    // too; otherwise it stays on the dialog, which keeps what was typed.
    QWidget* owner = guard.windowGone() ? main.data() : dialog;
    if (owner) MessageBox::show(owner, qtext(message));
}

} // namespace

ChangePasswordController::ChangePasswordController(Session& session, ChangePasswordDialog* dialog,
                                                   QWidget* mainWindow)
    : QObject(dialog), session_(session), dialog_(dialog), mainWindow_(mainWindow) {
    connect(dialog->confirmButton, &QPushButton::clicked, this,
            &ChangePasswordController::changePassword);
}

void ChangePasswordController::changePassword() {
    // Checked trimmed, compared and sent exactly as typed.
    const std::string oldPassword = stdtext(dialog_->oldPassword->text());
    const std::string newPassword = stdtext(dialog_->newPassword->text());
    const std::string confirmation = stdtext(dialog_->confirmPassword->text());
    // Everything the lambdas read is copied into locals first, so neither lambda reads the widgets
    // or session_ through the controller; the by-reference captures are fine because confirmChange
    // uses them only during this call.
    const std::string token = session_.token;
    confirmChange(
        session_, dialog_, mainWindow_,
        [&] { return checkPasswordChange(oldPassword, newPassword, confirmation); },
        [&] { return passwordChangeFields(token, oldPassword, newPassword); });
}

ChangeSecurityController::ChangeSecurityController(Session& session, ChangeSecurityDialog* dialog,
                                                   QWidget* mainWindow)
    : QObject(dialog), session_(session), dialog_(dialog), mainWindow_(mainWindow) {
    connect(dialog->confirmButton, &QPushButton::clicked, this,
            &ChangeSecurityController::changeSecurity);
}

void ChangeSecurityController::changeSecurity() {
    const std::string oldAnswer = stdtext(dialog_->oldAnswer->text());
    const std::string newAnswer = stdtext(dialog_->newAnswer->text());
    // The questions are sent as combo-box indices, not as their texts.
    const int oldChoice = dialog_->oldQuestion->currentIndex();
    const int newChoice = dialog_->newQuestion->currentIndex();
    const std::string token = session_.token;
    confirmChange(
        session_, dialog_, mainWindow_, [&] { return checkSecurityChange(oldAnswer, newAnswer); },
        [&] { return securityChangeFields(token, oldChoice, oldAnswer, newChoice, newAnswer); });
}

// The controller needs no owner of its own: its QObject parent is the dialog, so it lives exactly
// as long as the dialog.
ChangePasswordDialog* openChangePassword(Session& session, QWidget* mainWindow) {
    auto* dialog = new ChangePasswordDialog(mainWindow);
    new ChangePasswordController(session, dialog, mainWindow);
    dialog->show();
    return dialog;
}

// Same pattern as openChangePassword, for the security-question dialog.
ChangeSecurityDialog* openChangeSecurity(Session& session, QWidget* mainWindow) {
    auto* dialog = new ChangeSecurityDialog(mainWindow);
    new ChangeSecurityController(session, dialog, mainWindow);
    dialog->show();
    return dialog;
}

} // namespace pb::ui
