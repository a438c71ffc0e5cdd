// What the three dialogs share: a modal window over the main window, centred
// on it when created, that "×" closes.
#pragma once

class QWidget;

namespace pb::ui {

class FramedWindow;

void makeDialog(FramedWindow* dialog, QWidget* mainWindow);

} // namespace pb::ui
