// Page 提现统计's behaviour and the menu 提现管理's items: 提现 asks for an
// amount and sends the withdrawal, 提现记录 lists the withdrawals with their
// states. Both run on the UI thread.
#pragma once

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

    void withdraw();              // 提现
    void loadWithdrawalRecords(); // 提现记录, once its page is in front

private:
    Session& session_;
    WithdrawalsPageView* view_;
};

} // namespace pb::ui
