/*
 * Loads a demand list through ListLoad with both buttons disabled, then fills the rows through
 * ListFill. The fetch function comes from the view's configuration, so one class serves both
 * demand pages.
 */
#include "ui/pages/demand/DemandPageController.h"

#include "app/Session.h"
#include "ui/kit/ListRows.h"
#include "ui/pages/demand/DemandPageView.h"
#include "ui/shell/MessageBox.h"

#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

DemandPageController::DemandPageController(Session& session, DemandPageView* view)
    : QObject(view), session_(session), view_(view), load_(this), fill_(this) {
    connect(view->refreshButton, &QPushButton::clicked, this, &DemandPageController::load);
}

void DemandPageController::load() {
    // The first step runs before the fetch. The second captures the API context and the fetch
    // pointer by value, so it reads nothing of the controller.
    load_.start(
        [this] {
            view_->createButton->setEnabled(false);
            view_->refreshButton->setEnabled(false);
        },
        [api = session_.api(), fetch = view_->config.fetch] { return fetch(api); },
        [this](DemandList reply) { apply(std::move(reply)); });
}

void DemandPageController::loadIfEmpty() {
    if (view_->list->topLevelItemCount() == 0) load();
}

void DemandPageController::apply(DemandList reply) {
    auto enableButtons = [this] {
        view_->createButton->setEnabled(true);
        view_->refreshButton->setEnabled(true);
    };
    if (!reply.succeeded) {
        // The old rows stay, so that the merchant can retry with 刷新.
        enableButtons();
        MessageBox::show(view_->window(), qtext(reply.message), QStringLiteral("提示"),
                         BoxIcon::Warning);
        return;
    }
    // On success the buttons come back only after the fill finishes, because enableButtons is the
    // fill's completion.
    fill_.replaceRows(view_->list, std::move(reply.rows), enableButtons);
}

} // namespace pb::ui
