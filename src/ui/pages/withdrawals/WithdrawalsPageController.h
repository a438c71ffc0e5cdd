// Page 提现统计's behaviour and the menu 提现管理's items: 提现 asks for an
// amount and sends the withdrawal on the UI thread; 提现记录 lists the
// withdrawals with their states, fetched and read on a worker and listed a
// slice at a time.
#pragma once

#include "ui/kit/ListFill.h"
#include "ui/kit/ListLoad.h"

#include <QObject>

namespace pb {
struct Session;
}

namespace pb::ui {

class WithdrawalsPageView;

class WithdrawalsPageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view. The records' hours follow the clock of
    // the default locale (the user's, unless one has been set).
    WithdrawalsPageController(Session& session, WithdrawalsPageView* view);

    // 提现. While one withdrawal is under way, a second one is refused with
    // a word before the amount is asked for.
    void withdraw();
    // 提现记录, once its page is in front. Asked again while a load runs, it
    // joins that load.
    void loadWithdrawalRecords();
    bool loading() const { return load_.running() || fill_.running(); }

private:
    Session& session_;
    WithdrawalsPageView* view_;
    ListLoad load_;
    ListFill fill_;
};

} // namespace pb::ui
