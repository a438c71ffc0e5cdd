/*
 * Loads a hot-project or request list through ListLoad. The begin step disables both buttons. The
 * fetch function runs on a worker with a copy of the API context, and the reply is applied on the
 * UI thread, where it either replaces every row or reports the failure.
 */
#include "ui/kit/DemandListLoad.h"

#include "ui/kit/ListRows.h"
#include "ui/shell/MessageBox.h"

#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

DemandListLoad::DemandListLoad(QObject* context, QTreeWidget* list, QPushButton* createButton,
                               QPushButton* refreshButton, Fetch fetch)
    : list_(list), createButton_(createButton), refreshButton_(refreshButton), fetch_(fetch),
      load_(context) {}

void DemandListLoad::load(const ApiContext& api) {
    // Uses the default JoinRunning wish: a load asked for while one runs fetches nothing more.
    load_.start(
        [this] {
            createButton_->setEnabled(false);
            refreshButton_->setEnabled(false);
        },
        [api, fetch = fetch_] { return fetch(api); },
        [this](const DemandList& reply) { apply(reply); });
}

void DemandListLoad::loadIfEmpty(const ApiContext& api) {
    // Only an empty list triggers a fetch, so rows already shown are kept until 刷新.
    if (list_->topLevelItemCount() == 0) load(api);
}

void DemandListLoad::apply(const DemandList& reply) {
    // The buttons come back before the outcome is checked, so a failure also leaves 刷新 usable.
    createButton_->setEnabled(true);
    refreshButton_->setEnabled(true);
    if (!reply.succeeded) {
        // The old rows stay, so that the merchant can retry with 刷新.
        MessageBox::show(list_->window(), qtext(reply.message), QStringLiteral("提示"),
                         BoxIcon::Warning);
        return;
    }
    // The rows are rebuilt from scratch, so any current row or selection is lost.
    fillListRows(list_, reply.rows);
}

} // namespace pb::ui
