// Page 提现统计: the merchant's withdrawal records.
#pragma once

#include <QWidget>

class QTreeWidget;

namespace pb::ui {

class WithdrawalsPageView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("提现统计");
    explicit WithdrawalsPageView(QWidget* parent = nullptr);

    QTreeWidget* withdrawList; // 提现日志列表框1
};

} // namespace pb::ui
