// Page 对接请求: what platform users ask merchants to dock.
#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace pb::ui {

class RequestsPageView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("对接请求");
    explicit RequestsPageView(QWidget* parent = nullptr);

    QTreeWidget* requestList;   // 对接请求列表框
    QPushButton* createButton;  // 创建对接按钮1
    QPushButton* refreshButton; // 刷新专属按钮1
};

} // namespace pb::ui
