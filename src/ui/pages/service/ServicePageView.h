// Page 服务管理: the number list the service mirrors, the service log and
// the start and stop buttons.
#pragma once

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace pb::ui {

class ServicePageView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("服务管理");
    explicit ServicePageView(QWidget* parent = nullptr);

    QTreeWidget* numberList;  // 号码列表框
    QPlainTextEdit* logBox;   // 日志框
    QPushButton* startButton; // 开始工作按钮
    QPushButton* stopButton;  // 停止工作按钮
    QCheckBox* trackChanges;  // 选择框2
};

} // namespace pb::ui
