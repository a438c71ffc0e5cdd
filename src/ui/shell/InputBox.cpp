/*
 * Shows the program's input boxes. In scripted mode, each request is recorded in shown_ and
 * answered from the answers_ queue, without a dialog. The queue and the record are static and
 * shared by every caller. setScripted empties the queue but keeps the record, which only
 * clearShown empties.
 */
#include "ui/shell/InputBox.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace pb::ui {

bool InputBox::scripted_ = false;
std::deque<InputBox::ScriptedAnswer> InputBox::answers_;
std::vector<ShownInput> InputBox::shown_;

std::optional<QString> InputBox::ask(QWidget* owner, const QString& title, const QString& prompt,
                                     const QString& initial, InputMode mode) {
    if (scripted_) {
        shown_.push_back({title, prompt, initial, mode, owner});
        // With the queue empty, the box counts as confirmed with its initial text unchanged.
        if (answers_.empty()) return initial;
        const ScriptedAnswer answer = answers_.front();
        answers_.pop_front();
        if (!answer.accepted) return std::nullopt;
        return answer.text;
    }
    QInputDialog box(owner);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(initial);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    if (mode == InputMode::Decimal) {
        // Not QDoubleValidator: it takes the locale's decimal comma.
        if (auto* edit = box.findChild<QLineEdit*>()) edit->setValidator(decimalValidator(edit));
    }
    // Cancel or closing the dialog gives nullopt; OK gives the text, even when it is empty.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

QValidator* InputBox::decimalValidator(QObject* parent) {
    // Digits, then at most one point with optional digits after it. The empty text, "12", "12.5",
    // "12." and "." all match; "1,5" does not.
    static const QRegularExpression kDecimal(QStringLiteral("[0-9]*(\\.[0-9]*)?"));
    return new QRegularExpressionValidator(kDecimal, parent);
}

void InputBox::setScripted(bool scripted) {
    scripted_ = scripted;
    answers_.clear();
}

void InputBox::setNextAnswer(const QString& text) {
    answers_.push_back({true, text});
}

void InputBox::setNextCancel() {
    answers_.push_back({false, QString()});
}

const std::vector<ShownInput>& InputBox::shown() {
    return shown_;
}

std::optional<ShownInput> InputBox::last() {
    if (shown_.empty()) return std::nullopt;
    return shown_.back();
}

void InputBox::clearShown() {
    shown_.clear();
}

} // namespace pb::ui
