/*
 * Runs the 收入统计 search: the two date pickers become a range, the income is fetched on the UI
 * thread under a BusyGuard, and the rows and the total caption are written. The range is checked
 * before the guard is taken, so a refused range never clears the list.
 */
#include "ui/pages/income/IncomePageController.h"

#include "app/Session.h"
#include "finance/Income.h"
#include "ui/kit/BusyGuard.h"
#include "ui/kit/ListRows.h"
#include "ui/pages/income/IncomePageView.h"
#include "ui/shell/MessageBox.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace pb::ui {

namespace {

// Keeps only the calendar date; the pickers carry no time of day.
DateTime calendarDate(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

} // namespace

IncomePageController::IncomePageController(Session& session, IncomePageView* view)
    : QObject(view), session_(session), view_(view) {
    for (QDateEdit* picker : {view->startDate, view->endDate})
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    connect(view->searchButton, &QPushButton::clicked, this, &IncomePageController::searchIncome);
}

void IncomePageController::searchIncome() {
    QWidget* window = view_->window();
    // An empty result means incomeRange refused the two dates, and kIncomeRangeTooLong gives the
    // reason.
    const auto range =
        incomeRange(calendarDate(view_->startDate->date()), calendarDate(view_->endDate->date()));
    if (!range) {
        // The list and the total keep what they showed.
        MessageBox::show(window, QString::fromUtf8(kIncomeRangeTooLong));
        return;
    }
    // A refused guard ends the search before the list is cleared.
    BusyGuard guard(window, "searchIncome", view_->searchButton);
    if (guard.refused()) return;
    view_->incomeList->clear();
    const IncomeRecords records = fetchIncome(session_.api(), *range);
    // fetchIncome blocks, and the window can be closed meanwhile; in that case the view is no
    // longer written.
    if (guard.windowGone()) return;
    fillListRows(view_->incomeList, records.rows);
    view_->totalLabel->setText(qtext(records.totalCaption));
}

} // namespace pb::ui
