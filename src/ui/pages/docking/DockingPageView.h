// Page 对接管理: the merchant's exclusive docking codes.
#pragma once

#include <QWidget>

class QAction;
class QMenu;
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

    // 专属对接1, the list's popup menu, and its items in order (separators
    // after 删除对接 and after 关闭对接).
    QMenu* codeMenu;
    QAction* copyAction;    // 复制对接码
    QAction* removeAction;  // 删除对接
    QAction* openAction;    // 开启对接
    QAction* closeAction;   // 关闭对接
    QAction* copyAllAction; // 复制所有对接码
};

} // namespace pb::ui
