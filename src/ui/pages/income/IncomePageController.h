// Page 收入统计's behaviour: the search button lists the income between the
// two dates and shows its total. The search runs on the UI thread.
#pragma once

#include <QObject>

namespace pb {
struct Session;
}

namespace pb::ui {

class IncomePageView;

class IncomePageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view; sets the pickers' display format.
    IncomePageController(Session& session, IncomePageView* view);

    void searchIncome(); // 按钮1

private:
    Session& session_;
    IncomePageView* view_;
};

} // namespace pb::ui
