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

WithdrawalsPageController::WithdrawalsPageController(Session& session, WithdrawalsPageView* view)
    : QObject(view), session_(session), view_(view) {}

void WithdrawalsPageController::withdraw() {
    QWidget* window = view_->window();
    const std::optional<QString> amount =
        InputBox::ask(window, QString::fromUtf8(kWithdrawTitle), QString::fromUtf8(kWithdrawPrompt),
                      QString::fromUtf8(kWithdrawInitialAmount), InputMode::Decimal);
    if (!amount || amount->isEmpty()) return;
    BusyGuard guard(window, "cashWithdraw");
    if (guard.refused()) return;
    // Sent exactly as typed: the platform reads the amount itself.
    const std::string message = requestWithdrawal(session_.api(), stdtext(*amount));
    if (guard.windowGone()) return;
    MessageBox::show(window, qtext(message));
}

void WithdrawalsPageController::loadWithdrawalRecords() {
    QWidget* window = view_->window();
    BusyGuard guard(window, "withdrawalRecords");
    if (guard.refused()) return;
    const auto rows = fetchWithdrawalRows(session_.api(), clockStyleOf(QLocale()));
    if (guard.windowGone()) return;
    fillListRows(view_->withdrawList, rows);
}

} // namespace pb::ui
