/*
 * Turns a framed window into an application-modal dialog that its "×" closes, centred on the main
 * window.
 */
#include "ui/dialogs/DialogFrame.h"

#include "ui/shell/FramedWindow.h"

namespace pb::ui {

void makeDialog(FramedWindow* dialog, QWidget* mainWindow) {
    dialog->setWindowFlag(Qt::Dialog, true);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &FramedWindow::closeMarkPressed, dialog, &QWidget::close);
    centerOnMainWindow(dialog, mainWindow);
}

} // namespace pb::ui
