/*
 * Carries out the two actions of the withdrawals menu. withdraw runs on the UI thread under a
 * BusyGuard keyed by one action name, so a second withdrawal is refused before its amount is asked
 * for. loadWithdrawalRecords hands the fetch to a ListLoad and the resulting rows to a ListFill
 * that fills the page's list.
 */
#include "ui/pages/withdrawals/WithdrawalsPageController.h"

#include "app/Session.h"
#include "finance/Withdrawals.h"
#include "ui/kit/BusyGuard.h"
#include "ui/kit/ListRows.h"
#include "ui/pages/withdrawals/WithdrawalsPageView.h"
#include "ui/shell/InputBox.h"
#include "ui/shell/MessageBox.h"

#include <QLocale>
#include <QTreeWidget>

namespace pb::ui {

namespace {

// The busy check and the guard both use this one key; they must match, or the early refusal would
// not see a withdrawal under way.
constexpr const char* kWithdrawAction = "cashWithdraw";

} // namespace

WithdrawalsPageController::WithdrawalsPageController(Session& session, WithdrawalsPageView* view)
    : QObject(view), session_(session), view_(view), load_(this), fill_(this) {}

void WithdrawalsPageController::withdraw() {
    QWidget* window = view_->window();
    // Asked before the amount: typed for a withdrawal that cannot go, the
    // amount would be dropped without a word.
    if (BusyGuard::busy(window, kWithdrawAction)) {
        MessageBox::show(window, QString::fromUtf8(kWithdrawPending));
        return;
    }
    const std::optional<QString> amount =
        InputBox::ask(window, QString::fromUtf8(kWithdrawTitle), QString::fromUtf8(kWithdrawPrompt),
                      QString::fromUtf8(kWithdrawInitialAmount), InputMode::Decimal);
    // Cancel and an empty confirmed text both end here, without a request.
    if (!amount || amount->isEmpty()) return;
    BusyGuard guard(window, kWithdrawAction);
    if (guard.refused()) return;
    // Sent exactly as typed: the platform reads the amount itself.
    const std::string message = requestWithdrawal(session_.api(), stdtext(*amount));
    // If the window went while the request ran, the outcome is not shown.
    if (guard.windowGone()) return;
    MessageBox::show(window, qtext(message));
}

void WithdrawalsPageController::loadWithdrawalRecords() {
    load_.start([] {},
                [api = session_.api(), clock = clockStyleOf(QLocale())] {
                    return fetchWithdrawalRows(api, clock);
                },
                [this](std::vector<std::vector<std::string>> rows) {
                    fill_.replaceRows(view_->withdrawList, std::move(rows), {});
                });
}

} // namespace pb::ui
