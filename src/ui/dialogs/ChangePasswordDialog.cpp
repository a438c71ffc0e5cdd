#include "ui/dialogs/ChangePasswordDialog.h"

#include "ui/dialogs/DialogFrame.h"
#include "ui/kit/Form.h"

#include <QLineEdit>
#include <QPushButton>

namespace pb::ui {

ChangePasswordDialog::ChangePasswordDialog(QWidget* mainWindow)
    : FramedWindow(QStringLiteral("修改密码"), 300, 170, 35, mainWindow) {
    placeLabel(this, "透明标签1", QStringLiteral("旧密码："), 10, 50, 60, 20);
    oldPassword = placeWidget<QLineEdit>(this, "编辑框1", 80, 50, 200, 20);
    placeLabel(this, "透明标签2", QStringLiteral("新密码："), 10, 80, 60, 20);
    newPassword = placeWidget<QLineEdit>(this, "编辑框2", 80, 80, 200, 20);
    newPassword->setEchoMode(QLineEdit::Password);
    placeLabel(this, "透明标签3", QStringLiteral("确认密码："), 10, 110, 60, 20);
    confirmPassword = placeWidget<QLineEdit>(this, "编辑框3", 80, 110, 200, 20);
    confirmPassword->setEchoMode(QLineEdit::Password);
    confirmButton = placeButton(this, "按钮1", QStringLiteral("确认修改"), 80, 140);
    cancelButton = placeButton(this, "按钮2", QStringLiteral("取消"), 190, 140);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    makeDialog(this, mainWindow);
}

} // namespace pb::ui
