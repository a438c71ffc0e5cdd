// ChangePasswordDialog: the merchant's login password.
#pragma once

#include "ui/shell/FramedWindow.h"

class QLineEdit;
class QPushButton;

namespace pb::ui {

class ChangePasswordDialog : public FramedWindow {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* mainWindow);

    QLineEdit* oldPassword;     // 编辑框1
    QLineEdit* newPassword;     // 编辑框2
    QLineEdit* confirmPassword; // 编辑框3
    QPushButton* confirmButton; // 按钮1
    QPushButton* cancelButton;  // 按钮2
};

} // namespace pb::ui
