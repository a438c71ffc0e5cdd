/*
 * Builds page 服务管理's widgets at fixed pixel positions: the five-column number list on the left,
 * the read-only log box beside it, and the two buttons and the check box below them.
 */
#include "ui/pages/service/ServicePageView.h"

#include "ui/kit/Form.h"

#include <QPlainTextEdit>

namespace pb::ui {

ServicePageView::ServicePageView(QWidget* parent) : QWidget(parent) {
    numberList =
        placeList(this, "号码列表框",
                  {{"序号", 50}, {"COM", 80}, {"手机号", 100}, {"归属地", 120}, {"工作状态", 100}},
                  5, 20, 470, 390);
    logBox = placeWidget<QPlainTextEdit>(this, "日志框", 480, 20, 325, 390);
    logBox->setReadOnly(true);
    startButton = placeButton(this, "开始工作按钮", QStringLiteral("启动服务"), 10, 420);
    stopButton = placeButton(this, "停止工作按钮", QStringLiteral("结束服务"), 111, 420);
    trackChanges = placeCheck(this, "选择框2", QStringLiteral("换卡跟踪变更"), 210, 420, 120);
}

} // namespace pb::ui
