#include "ui/dialogs/ChangeSecurityDialog.h"

#include "finance/Security.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/kit/Form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace pb::ui {

QStringList securityQuestions() {
    QStringList questions;
    for (const char* question : kSecurityQuestions)
        questions << QString::fromUtf8(question);
    return questions;
}

ChangeSecurityDialog::ChangeSecurityDialog(QWidget* mainWindow)
    : FramedWindow(QStringLiteral("修改密保"), 300, 200, 35, mainWindow) {
    placeLabel(this, "透明标签2", QStringLiteral("旧密保："), 10, 50, 60, 20);
    oldQuestion = placeWidget<QComboBox>(this, "组合框1", 80, 50, 200, 20);
    placeLabel(this, "透明标签1", QStringLiteral("旧答案："), 10, 80, 60, 20);
    oldAnswer = placeWidget<QLineEdit>(this, "编辑框1", 80, 80, 200, 20);
    placeLabel(this, "透明标签3", QStringLiteral("新密保："), 10, 110, 60, 20);
    newQuestion = placeWidget<QComboBox>(this, "组合框2", 80, 110, 200, 20);
    placeLabel(this, "透明标签4", QStringLiteral("新答案："), 10, 140, 60, 20);
    newAnswer = placeWidget<QLineEdit>(this, "编辑框2", 80, 140, 200, 20);
    for (QComboBox* box : {oldQuestion, newQuestion}) {
        box->addItems(securityQuestions());
        box->setCurrentIndex(0);
    }
    confirmButton = placeButton(this, "按钮1", QStringLiteral("确认修改"), 80, 170);
    cancelButton = placeButton(this, "按钮2", QStringLiteral("取消"), 190, 170);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    makeDialog(this, mainWindow);
}

} // namespace pb::ui
