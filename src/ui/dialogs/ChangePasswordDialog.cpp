/*
 * Builds a three-row dialog of an old-password field and the new and confirm fields, of which only
 * the last two hide what is typed, then places its buttons against the main window.
 */
#include "ui/dialogs/ChangePasswordDialog.h"

#include <QLineEdit>

namespace pb::ui {

ChangePasswordDialog::ChangePasswordDialog(QWidget* mainWindow)
    : FieldsDialog(QStringLiteral("修改密码"), 3, mainWindow) {
    oldPassword = placeRow<QLineEdit>("透明标签1", QStringLiteral("旧密码："), "编辑框1");
    newPassword = placeRow<QLineEdit>("透明标签2", QStringLiteral("新密码："), "编辑框2");
    newPassword->setEchoMode(QLineEdit::Password);
    confirmPassword = placeRow<QLineEdit>("透明标签3", QStringLiteral("确认密码："), "编辑框3");
    confirmPassword->setEchoMode(QLineEdit::Password);
    placeButtons(mainWindow);
}

} // namespace pb::ui
