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

namespace pb::ui {

namespace {

// The platform's answer; on the main window when the dialog went meanwhile.
void showAnswer(const BusyGuard& guard, QWidget* dialog, const QPointer<QWidget>& mainWindow,
                const std::string& message) {
    QWidget* owner = guard.windowGone() ? mainWindow.data() : dialog;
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
    ChangePasswordDialog* dialog = dialog_;
    BusyGuard guard(dialog, "security", dialog->confirmButton);
    if (guard.refused()) return;
    // Checked trimmed, compared and sent exactly as typed.
    const std::string oldPassword = stdtext(dialog->oldPassword->text());
    const std::string newPassword = stdtext(dialog->newPassword->text());
    const std::string confirmation = stdtext(dialog->confirmPassword->text());
    const std::string refusal = checkPasswordChange(oldPassword, newPassword, confirmation);
    if (!refusal.empty()) {
        MessageBox::show(dialog, qtext(refusal));
        return;
    }
    const QPointer<QWidget> mainWindow = mainWindow_;
    const std::string message = sendSecurityChange(
        session_.api(), passwordChangeFields(session_.token, oldPassword, newPassword));
    showAnswer(guard, dialog, mainWindow, message);
}

ChangeSecurityController::ChangeSecurityController(Session& session, ChangeSecurityDialog* dialog,
                                                   QWidget* mainWindow)
    : QObject(dialog), session_(session), dialog_(dialog), mainWindow_(mainWindow) {
    connect(dialog->confirmButton, &QPushButton::clicked, this,
            &ChangeSecurityController::changeSecurity);
}

void ChangeSecurityController::changeSecurity() {
    ChangeSecurityDialog* dialog = dialog_;
    BusyGuard guard(dialog, "security", dialog->confirmButton);
    if (guard.refused()) return;
    const std::string oldAnswer = stdtext(dialog->oldAnswer->text());
    const std::string newAnswer = stdtext(dialog->newAnswer->text());
    const std::string refusal = checkSecurityChange(oldAnswer, newAnswer);
    if (!refusal.empty()) {
        MessageBox::show(dialog, qtext(refusal));
        return;
    }
    const QPointer<QWidget> mainWindow = mainWindow_;
    const std::string message = sendSecurityChange(
        session_.api(),
        securityChangeFields(session_.token, dialog->oldQuestion->currentIndex(), oldAnswer,
                             dialog->newQuestion->currentIndex(), newAnswer));
    showAnswer(guard, dialog, mainWindow, message);
}

ChangePasswordDialog* openChangePassword(Session& session, QWidget* mainWindow) {
    auto* dialog = new ChangePasswordDialog(mainWindow);
    new ChangePasswordController(session, dialog, mainWindow);
    dialog->show();
    return dialog;
}

ChangeSecurityDialog* openChangeSecurity(Session& session, QWidget* mainWindow) {
    auto* dialog = new ChangeSecurityDialog(mainWindow);
    new ChangeSecurityController(session, dialog, mainWindow);
    dialog->show();
    return dialog;
}

} // namespace pb::ui
