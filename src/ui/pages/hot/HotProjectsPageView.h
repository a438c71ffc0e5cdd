// Page 热门项目: the projects platform users want most.
#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace pb::ui {

class HotProjectsPageView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("热门项目");
    explicit HotProjectsPageView(QWidget* parent = nullptr);

    QTreeWidget* hotList;       // 热门项目列表框
    QPushButton* createButton;  // 创建对接按钮2
    QPushButton* refreshButton; // 刷新专属按钮2
};

} // namespace pb::ui
