/*
 * Builds the create-docking form with every control at a fixed position: an editable project box
 * with a search field and button beside it, the merchant's price, the public check box and the
 * message. The constructor connects only 取消 to close the window. The other controls are public
 * members, so their reactions are connected by whoever receives the dialog.
 */
#include "ui/dialogs/CreateDockingDialog.h"

#include "ui/dialogs/DialogFrame.h"
#include "ui/kit/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace pb::ui {

CreateDockingDialog::CreateDockingDialog(QWidget* mainWindow)
    : FramedWindow(QStringLiteral("创建对接"), 470, 210, 35, mainWindow) {
    placeLabel(this, "透明标签3", QStringLiteral("项目名称："), 10, 50, 60, 20);
    projectBox = placeWidget<QComboBox>(this, "项目选择框", 80, 50, 180, 20);
    projectBox->setEditable(true);
    projectBox->lineEdit()->setPlaceholderText(QStringLiteral("请搜索项目关键字或者ID"));
    // The prompt is also set as the edit text, so the box starts holding it as real text: code
    // reading the project box's text gets this prompt until the merchant types.
    projectBox->setEditText(QStringLiteral("请搜索项目关键字或者ID"));
    searchEdit = placeWidget<QLineEdit>(this, "项目搜索框", 270, 50, 80, 20);
    searchButton = placeButton(this, "搜索按钮1", QStringLiteral("搜索"), 360, 50);
    placeLabel(this, "透明标签4", QStringLiteral("卡商实收："), 10, 80, 60, 20);
    priceEdit = placeWidget<QLineEdit>(this, "卡商价框", 80, 80, 80, 20);
    publicBox = placeWidget<QCheckBox>(this, "选择框1", 170, 80, 120, 20);
    publicBox->setText(QStringLiteral("设置为公开对接"));
    placeLabel(this, "透明标签6", QStringLiteral("对接留言："), 10, 108, 60, 20);
    messageEdit = placeWidget<QPlainTextEdit>(this, "项目留言框", 80, 110, 370, 60);
    confirmButton = placeButton(this, "确认添加按钮", QStringLiteral("确认创建"), 250, 180);
    cancelButton = placeButton(this, "确认添加按钮1", QStringLiteral("取消"), 360, 180);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    // Runs last, so the window becomes an application-modal dialog centred on the main window once
    // its size and children are in place.
    makeDialog(this, mainWindow);
}

} // namespace pb::ui
