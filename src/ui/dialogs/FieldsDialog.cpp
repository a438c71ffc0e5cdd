/*
 * Sizes the shared security-dialog frame from its row count and, once the rows are placed, puts
 * the two buttons below the last row.
 */
#include "ui/dialogs/FieldsDialog.h"

#include "ui/dialogs/DialogFrame.h"

#include <QPushButton>

namespace pb::ui {

FieldsDialog::FieldsDialog(const QString& title, int rowCount, QWidget* mainWindow)
    : FramedWindow(title, 300, rowTop(rowCount) + 30, 35, mainWindow) {}

void FieldsDialog::placeButtons(QWidget* mainWindow) {
    // With two rows placed, y = 50 + 30·2 = 110, inside the height rowTop(2) + 30 = 140 that the
    // constructor reserved.
    const int y = rowTop(nextRow_);
    confirmButton = placeButton(this, "按钮1", QStringLiteral("确认修改"), 80, y);
    cancelButton = placeButton(this, "按钮2", QStringLiteral("取消"), 190, y);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
    makeDialog(this, mainWindow);
}

} // namespace pb::ui
