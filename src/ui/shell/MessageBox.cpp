/*
 * Shows the program's message boxes. In scripted mode, each box is recorded and answered from a
 * shared static queue. Unscripted boxes are modal, and their answer comes from the button clicked.
 * setScripted empties the queue but not the record.
 */
#include "ui/shell/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace pb::ui {

bool MessageBox::scripted_ = false;
std::deque<BoxAnswer> MessageBox::answers_;
std::vector<ShownBox> MessageBox::shown_;

BoxAnswer MessageBox::show(QWidget* owner, const QString& text, const QString& title, BoxIcon icon,
                           BoxButtons buttons) {
    if (scripted_) {
        shown_.push_back({title, text, icon, buttons, owner});
        // Without a queued answer, a Yes/No box gets No and any other box gets Ok. A queued answer
        // is returned as it is, even if it does not fit the buttons.
        BoxAnswer answer = buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        return answer;
    }
    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(text);
    static const QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                               QMessageBox::Warning, QMessageBox::Question};
    // The table is indexed by the enum's value, so its order must follow the order of BoxIcon's
    // values.
    box.setIcon(kIcons[static_cast<int>(icon)]);
    if (buttons == BoxButtons::YesNo) {
        QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        box.exec();
        // Closing the box without pressing 是 also gives No.
        return box.clickedButton() == yes ? BoxAnswer::Yes : BoxAnswer::No;
    }
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
    return BoxAnswer::Ok;
}

void MessageBox::setScripted(bool scripted) {
    scripted_ = scripted;
    answers_.clear();
}

void MessageBox::setNextAnswer(BoxAnswer answer) {
    answers_.push_back(answer);
}

const std::vector<ShownBox>& MessageBox::shown() {
    return shown_;
}

std::optional<ShownBox> MessageBox::last() {
    if (shown_.empty()) return std::nullopt;
    return shown_.back();
}

void MessageBox::clearShown() {
    shown_.clear();
}

} // namespace pb::ui
