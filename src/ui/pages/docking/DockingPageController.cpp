/*
 * Runs the docking page. It loads the code list through ListLoad, builds the rows on the worker
 * with the fee rates of that moment, fills them through ListFill, and keeps the user-price column
 * in step with later rates. The context menu and buttons copy one or all codes, switch a code open
 * or closed, or remove it. The last two send a request under a BusyGuard and check that the window
 * still exists before touching it.
 */
#include "ui/pages/docking/DockingPageController.h"

#include "app/Session.h"
#include "business/DockingCodes.h"
#include "ui/kit/BusyGuard.h"
#include "ui/kit/ListRows.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/shell/MessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

namespace {

const QString kFailureTitle = QStringLiteral("提示");

} // namespace

DockingPageController::DockingPageController(Session& session, DockingPageView* view)
    : QObject(view), session_(session), view_(view), load_(this), fill_(this), prices_(this) {
    // Removal is reached both from the button and from the context menu; both lead to the same
    // slot.
    connect(view->refreshButton, &QPushButton::clicked, this, [this] { loadDockingCodes(); });
    connect(view->removeButton, &QPushButton::clicked, this,
            &DockingPageController::removeDockingCode);
    connect(view->codeList, &QWidget::customContextMenuRequested, this,
            &DockingPageController::showCodeMenu);
    connect(view->copyAction, &QAction::triggered, this, &DockingPageController::copyDockingCode);
    connect(view->removeAction, &QAction::triggered, this,
            &DockingPageController::removeDockingCode);
    connect(view->openAction, &QAction::triggered, this, [this] { setDockingOpen(true); });
    connect(view->closeAction, &QAction::triggered, this, [this] { setDockingOpen(false); });
    connect(view->copyAllAction, &QAction::triggered, this,
            &DockingPageController::copyAllDockingCodes);
}

void DockingPageController::loadDockingCodes(LoadWish wish) {
    const ApiContext api = session_.api();
    load_.start(
        [this] {
            view_->createButton->setEnabled(false);
            view_->refreshButton->setEnabled(false);
            view_->removeButton->setEnabled(false);
        },
        // The rows' texts are made on the worker too, with the fee rates of
        // this moment; rates that come later are written by showUserPrices.
        [api, rates = session_.feeRates] {
            DockingCodeList codes = fetchDockingCodes(api);
            // ListedCodes keeps the rates its rows were made with, so applyDockingCodes can
            // compare them with the session afterwards.
            return ListedCodes{codes, dockingCodeRows(codes.codes, rates), rates};
        },
        [this](ListedCodes codes) { applyDockingCodes(std::move(codes)); }, wish);
}

void DockingPageController::loadIfEmpty() {
    if (view_->codeList->topLevelItemCount() == 0) loadDockingCodes();
}

void DockingPageController::applyDockingCodes(ListedCodes codes) {
    if (!codes.succeeded) {
        // The rows shown stay; deleting waits for a load that succeeds.
        view_->createButton->setEnabled(true);
        view_->refreshButton->setEnabled(true);
        MessageBox::show(view_->window(), qtext(codes.message), kFailureTitle, BoxIcon::Warning);
        return;
    }
    // Example: a load starts with rates A, and setFeeRates stores B while the worker runs. The
    // rows carry A's prices, so after the fill rates != session_.feeRates and showUserPrices
    // rewrites them with B.
    fill_.replaceRows(view_->codeList, std::move(codes.rows), [this, rates = codes.rates] {
        view_->createButton->setEnabled(true);
        view_->refreshButton->setEnabled(true);
        view_->removeButton->setEnabled(true);
        // The fee rates came while the codes were on their way.
        if (rates != session_.feeRates) showUserPrices();
    });
}

void DockingPageController::showUserPrices() {
    // Each row's user price comes from its columns 4 and 8 with the session's current rates.
    // Column 3 is written only when its text differs.
    prices_.eachRow(view_->codeList, [this](QTreeWidgetItem* row) {
        const QString price =
            qtext(userPriceOfRow(stdtext(row->text(4)), stdtext(row->text(8)), session_.feeRates));
        if (row->text(3) != price) row->setText(3, price);
    });
}

void DockingPageController::showCodeMenu() {
    // With no current row no menu appears; each action's slot still checks the row itself.
    if (currentRow(view_->codeList) < 0) return;
    view_->codeMenu->popup(QCursor::pos());
}

void DockingPageController::copyDockingCode() {
    const int row = currentRow(view_->codeList);
    if (row < 0) return;
    QGuiApplication::clipboard()->setText(qtext(cellText(view_->codeList, row, 1)));
}

// Pairs columns 1 and 2 of every row in display order; with no rows, allDockingCodesText gets an
// empty vector.
void DockingPageController::copyAllDockingCodes() {
    std::vector<std::pair<std::string, std::string>> rows;
    QTreeWidget* list = view_->codeList;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        rows.emplace_back(cellText(list, r, 1), cellText(list, r, 2));
    QGuiApplication::clipboard()->setText(qtext(allDockingCodesText(rows)));
}

void DockingPageController::setDockingOpen(bool open) {
    const int row = currentRow(view_->codeList);
    if (row < 0) return;
    QWidget* window = view_->window();
    // A refused guard drops the request. When the window is gone after the request, no message is
    // shown.
    BusyGuard guard(window, "setCode");
    if (guard.refused()) return;
    // The code sent is the one codeToSwitch derives from column 1, not column 1 as shown.
    const std::string code = codeToSwitch(cellText(view_->codeList, row, 1));
    const std::string message = switchDockingCode(session_.api(), code, open);
    if (guard.windowGone()) return;
    // The list is not reloaded: 状态 changes with the next load.
    MessageBox::show(window, qtext(message));
}

void DockingPageController::removeDockingCode() {
    const int row = currentRow(view_->codeList);
    if (row < 0) return;
    QWidget* window = view_->window();
    const std::string column1 = cellText(view_->codeList, row, 1);
    const std::optional<std::string> code = codeToRemove(column1);
    if (!code) {
        // "12-" alone: the platform gave this code no text, and the project
        // id must not be sent in its place.
        MessageBox::show(window, QStringLiteral("该对接码为空，无法删除"), kFailureTitle,
                         BoxIcon::Warning);
        return;
    }
    BusyGuard guard(window, "removeCode");
    if (guard.refused()) return;
    // A refused guard, a vanished window or a failed reply all leave the list untouched.
    const ActionReply reply = pb::removeDockingCode(session_.api(), *code);
    if (guard.windowGone()) return;
    if (!reply.succeeded) {
        MessageBox::show(window, qtext(reply.message), kFailureTitle, BoxIcon::Warning);
        return;
    }
    // The list may have been reloaded while the request was under way: the
    // row removed is the one that still shows this code, if any.
    QTreeWidget* list = view_->codeList;
    // Example: "12-ab" was on row 3, and a reload moved it to row 5. Row 3 no longer matches, so
    // the scan finds row 5 and that item is taken and deleted. If no row shows the code, nothing
    // is removed.
    int shown = cellText(list, row, 1) == column1 ? row : -1;
    for (int r = 0; shown < 0 && r < list->topLevelItemCount(); ++r)
        if (cellText(list, r, 1) == column1) shown = r;
    if (shown >= 0) delete list->takeTopLevelItem(shown);
}

} // namespace pb::ui
