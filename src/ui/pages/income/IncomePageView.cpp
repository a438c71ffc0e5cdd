/*
 * Lays out the 收入统计 page. The income list sits on top, and one row below holds the start and end
 * pickers with their labels, the search button and the total label. The total label reads 总收入：0
 * until a search writes it.
 */
#include "ui/pages/income/IncomePageView.h"

#include "ui/kit/Form.h"

#include <QDateEdit>
#include <QLabel>

namespace pb::ui {

IncomePageView::IncomePageView(QWidget* parent) : QWidget(parent) {
    incomeList = placeList(this, "已做项目列表框",
                           {{"序号", 50},
                            {"项目ID", 80},
                            {"项目名称", 200},
                            {"手机号", 120},
                            {"收入", 80},
                            {"时间", 200}},
                           5, 20, 800, 390);
    placeLabel(this, "透明标签4", QStringLiteral("开始时间："), 10, 420, 60, 20);
    startDate = placeWidget<QDateEdit>(this, "日期框1", 72, 420, 110, 20);
    placeLabel(this, "透明标签5", QStringLiteral("结束时间："), 195, 420, 60, 20);
    endDate = placeWidget<QDateEdit>(this, "日期框2", 257, 420, 110, 20);
    // Both pickers open a calendar and start at today, so a search made before any change covers
    // the current day only.
    for (QDateEdit* d : {startDate, endDate}) {
        d->setCalendarPopup(true);
        d->setDate(QDate::currentDate());
    }
    searchButton = placeButton(this, "按钮1", QStringLiteral("搜索"), 380, 420);
    totalLabel = placeLabel(this, "透明标签3", QStringLiteral("总收入：0"), 490, 420, 200, 20);
}

} // namespace pb::ui
