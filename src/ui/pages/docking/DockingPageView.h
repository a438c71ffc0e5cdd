// Page 对接管理: the merchant's exclusive docking codes.
#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace pb::ui {

class DockingPageView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("对接管理");
    explicit DockingPageView(QWidget* parent = nullptr);

    QTreeWidget* codeList;      // 专属对接列表框
    QPushButton* createButton;  // 创建对接按钮
    QPushButton* removeButton;  // 删除专属对接
    QPushButton* refreshButton; // 刷新专属按钮
};

} // namespace pb::ui
