/*
 * Shows the service engine on its page. Start and stop clicks go straight to the engine. The
 * engine's stateChanged and rowsChanged signals redraw the buttons, the status pane and the number
 * list, and a timer drains the engine's pending log into the log box. logText_ mirrors the box's
 * text as std::string, so each drain can choose between appending and replacing the whole box.
 */
#include "ui/pages/service/ServicePageController.h"

#include "bridge/ServiceEngine.h"
#include "bridge/ServiceLog.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/ShellWindows.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTreeWidget>

namespace pb::ui {

ServicePageController::ServicePageController(ServiceEngine& engine, ServicePageView* view,
                                             MainWindow* window)
    : QObject(view), engine_(engine), view_(view), window_(window) {
    connect(&drain_, &QTimer::timeout, this, &ServicePageController::drainLogOnce);
    connect(view->startButton, &QPushButton::clicked, &engine, &ServiceEngine::startService);
    connect(view->stopButton, &QPushButton::clicked, &engine, &ServiceEngine::requestStop);
    connect(&engine, &ServiceEngine::stateChanged, this, &ServicePageController::showState);
    connect(&engine, &ServiceEngine::rowsChanged, this, &ServicePageController::showRows);
    // Drawn once now, since stateChanged reports only later changes.
    showState();
}

void ServicePageController::showState() {
    const ServiceStateLook look = lookOf(engine_.state());
    window_->setPaneText(Pane::ServiceState, QString::fromUtf8(look.paneText));
    view_->startButton->setEnabled(look.startEnabled);
    view_->stopButton->setEnabled(look.stopEnabled);
    view_->stopButton->setText(QString::fromUtf8(look.stopCaption));
}

void ServicePageController::showRows() {
    const std::vector<NumberRow> rows = engine_.takeRowsNotice();
    QTreeWidget* list = view_->numberList;
    const int count = static_cast<int>(rows.size());
    // The list is brought to the new row count, dropping rows from the end or appending empty
    // ones.
    while (list->topLevelItemCount() > count)
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> added;
    for (int r = list->topLevelItemCount(); r < count; ++r) {
        // A new row r gets its 1-based port number and COM name: r = 0 gives "1" and "COM1". These
        // two columns are never rewritten afterwards.
        const QString port = QString::number(r + 1);
        added.append(new QTreeWidgetItem(QStringList{port, QStringLiteral("COM") + port}));
    }
    // All new rows are added in one call rather than one by one.
    list->addTopLevelItems(added);
    // Only the cells that changed are written: a pass over 512 ports mostly changes nothing.
    auto write = [](QTreeWidgetItem* item, int column, const std::string& text) {
        const QString value = QString::fromStdString(text);
        if (item->text(column) != value) item->setText(column, value);
    };
    for (int r = 0; r < count; ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        const NumberRow& row = rows[static_cast<size_t>(r)];
        write(item, 2, row.number);
        write(item, 3, row.location);
        write(item, 4, row.status);
    }
}

void ServicePageController::startLogDrain(std::chrono::milliseconds interval) {
    drain_.start(interval);
    // Drains once at once, so pending lines appear without waiting a whole interval.
    drainLogOnce();
}

void ServicePageController::stopLogDrain() {
    drain_.stop();
}

void ServicePageController::drainLogOnce() {
    applyLogBlock(logBlock(engine_.log().takePending()));
}

void ServicePageController::applyLogBlock(const std::string& block) {
    if (block.empty()) return;
    // logBoxAfterAppend gives the box's next text, which may have dropped old text. Example: with
    // 100 bytes shown and a 20-byte block, a result of 120 bytes is a plain append, while anything
    // shorter replaces the whole box.
    std::string next = logBoxAfterAppend(logText_, block);
    QPlainTextEdit* box = view_->logBox;
    if (next.size() == logText_.size() + block.size()) {
        // Nothing dropped: one append at the end.
        QTextCursor cursor(box->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(displayText(block));
    } else {
        box->setPlainText(displayText(next));
    }
    // Both paths end scrolled to the bottom, so the newest line is in view.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    // Stored only after the box shows it, so logText_ stays equal to the box's text for the next
    // size comparison.
    logText_ = std::move(next);
}

} // namespace pb::ui
