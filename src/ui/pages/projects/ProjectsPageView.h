// Page 项目管理: the platform's projects and which of them the numbers serve.
#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace pb::ui {

class ProjectsPageView : public QWidget {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("项目管理");
    explicit ProjectsPageView(QWidget* parent = nullptr);

    QTreeWidget* projectList;   // 项目列表框
    QLineEdit* keywordEdit;     // 关键字框
    QPushButton* searchButton;  // 搜索按钮
    QPushButton* refreshButton; // 刷新项目按钮
    QCheckBox* newProjects;     // 新项目框
    QCheckBox* selectAll;       // 新项目框1
    QPushButton* saveButton;    // 确定设置按钮
};

} // namespace pb::ui
