// ChangeSecurityDialog: the merchant's security question and answer.
#pragma once

#include "ui/dialogs/FieldsDialog.h"

class QComboBox;
class QLineEdit;

namespace pb::ui {

// The security questions, identified on the wire by their position from 0.
QStringList securityQuestions();

class ChangeSecurityDialog : public FieldsDialog {
    Q_OBJECT
public:
    explicit ChangeSecurityDialog(QWidget* mainWindow);

    QComboBox* oldQuestion; // 组合框1
    QLineEdit* oldAnswer;   // 编辑框1
    QComboBox* newQuestion; // 组合框2
    QLineEdit* newAnswer;   // 编辑框2
};

} // namespace pb::ui
