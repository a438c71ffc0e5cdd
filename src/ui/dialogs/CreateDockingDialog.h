// CreateDockingDialog: a docking code for a project at the merchant's price.
#pragma once

#include "ui/shell/FramedWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pb::ui {

class CreateDockingDialog : public FramedWindow {
    Q_OBJECT
public:
    explicit CreateDockingDialog(QWidget* mainWindow);

    QComboBox* projectBox;       // 项目选择框
    QLineEdit* searchEdit;       // 项目搜索框
    QPushButton* searchButton;   // 搜索按钮1
    QLineEdit* priceEdit;        // 卡商价框
    QCheckBox* publicBox;        // 选择框1
    QPlainTextEdit* messageEdit; // 项目留言框
    QPushButton* confirmButton;  // 确认添加按钮
    QPushButton* cancelButton;   // 确认添加按钮1
};

} // namespace pb::ui
