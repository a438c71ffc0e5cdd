#include "ui/pages/service/ServicePageController.h"

#include "bridge/ServiceEngine.h"
#include "bridge/ServiceLog.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/ShellWindows.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace pb::ui {

ServicePageController::ServicePageController(ServiceEngine& engine, ServicePageView* view)
    : QObject(view), engine_(engine), view_(view) {
    connect(&drain_, &QTimer::timeout, this, &ServicePageController::drainLogOnce);
}

void ServicePageController::startLogDrain(std::chrono::milliseconds interval) {
    drain_.start(interval);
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
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    logText_ = std::move(next);
}

} // namespace pb::ui
