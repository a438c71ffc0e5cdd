// Page 收入统计: the merchant's income between two dates.
#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace pb::ui {

class IncomePageView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("收入统计");
    explicit IncomePageView(QWidget* parent = nullptr);

    QDateEdit* startDate;      // 日期框1
    QDateEdit* endDate;        // 日期框2
    QPushButton* searchButton; // 按钮1
    QTreeWidget* incomeList;   // 已做项目列表框
    QLabel* totalLabel;        // 透明标签3
};

} // namespace pb::ui
