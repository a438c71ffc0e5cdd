// The frame the two security dialogs share: 300 pixels wide, one labelled
// field a row, rows 30 pixels apart from y = 50, then 确认修改 and 取消 under
// the last row. 取消 and "×" close the dialog.
#pragma once

#include "ui/kit/Form.h"
#include "ui/shell/FramedWindow.h"

class QPushButton;

namespace pb::ui {

class FieldsDialog : public FramedWindow {
    Q_OBJECT
public:
    QPushButton* confirmButton = nullptr; // 按钮1
    QPushButton* cancelButton = nullptr;  // 按钮2

protected:
    FieldsDialog(const QString& title, int rowCount, QWidget* mainWindow);

    // The next row: its label (60 pixels) and its field (200 pixels).
    template <typename Field>
    Field* placeRow(const char* labelName, const QString& caption, const char* fieldName) {
        const int y = rowTop(nextRow_++);
        placeLabel(this, labelName, caption, 10, y, 60, 20);
        return placeWidget<Field>(this, fieldName, 80, y, 200, 20);
    }
    // After the rows: the two buttons, and the window made a dialog over
    // `mainWindow`.
    void placeButtons(QWidget* mainWindow);

private:
    static int rowTop(int row) { return 50 + 30 * row; }

    int nextRow_ = 0;
};

} // namespace pb::ui
