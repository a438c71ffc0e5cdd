// ChangePasswordDialog: the merchant's login password.
#pragma once

#include "ui/dialogs/FieldsDialog.h"

class QLineEdit;

namespace pb::ui {

class ChangePasswordDialog : public FieldsDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* mainWindow);

    QLineEdit* oldPassword;     // 编辑框1
    QLineEdit* newPassword;     // 编辑框2
    QLineEdit* confirmPassword; // 编辑框3
};

} // namespace pb::ui
