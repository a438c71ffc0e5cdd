/*
 * Places page 提现统计's single list at 5,20, with seven fixed-width columns and a size of 800 by 420
 * pixels.
 */
#include "ui/pages/withdrawals/WithdrawalsPageView.h"

#include "ui/kit/Form.h"

namespace pb::ui {

WithdrawalsPageView::WithdrawalsPageView(QWidget* parent) : QWidget(parent) {
    withdrawList = placeList(this, "提现日志列表框1",
                             {{"序号", 50},
                              {"姓名", 100},
                              {"支付宝账号", 180},
                              {"提现金额", 80},
                              {"提现申请时间", 150},
                              {"处理结果", 80},
                              {"备注", 150}},
                             5, 20, 800, 420);
}

} // namespace pb::ui
