/*
 * Builds a four-row dialog that pairs a question box with an answer field, first for the old and
 * then for the new security question. Both boxes hold the same list and start on its first
 * question.
 */
#include "ui/dialogs/ChangeSecurityDialog.h"

#include "finance/Security.h"

#include <QComboBox>
#include <QLineEdit>

namespace pb::ui {

// Converts each UTF-8 entry of kSecurityQuestions in order, so a box index equals the question's
// position in that list.
QStringList securityQuestions() {
    QStringList questions;
    for (const char* question : kSecurityQuestions)
        questions << QString::fromUtf8(question);
    return questions;
}

ChangeSecurityDialog::ChangeSecurityDialog(QWidget* mainWindow)
    : FieldsDialog(QStringLiteral("修改密保"), 4, mainWindow) {
    oldQuestion = placeRow<QComboBox>("透明标签2", QStringLiteral("旧密保："), "组合框1");
    oldAnswer = placeRow<QLineEdit>("透明标签1", QStringLiteral("旧答案："), "编辑框1");
    newQuestion = placeRow<QComboBox>("透明标签3", QStringLiteral("新密保："), "组合框2");
    newAnswer = placeRow<QLineEdit>("透明标签4", QStringLiteral("新答案："), "编辑框2");
    for (QComboBox* box : {oldQuestion, newQuestion}) {
        box->addItems(securityQuestions());
        box->setCurrentIndex(0);
    }
    placeButtons(mainWindow);
}

} // namespace pb::ui
