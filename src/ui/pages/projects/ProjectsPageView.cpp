/*
 * Places 项目管理's widgets: the project list, whose sixth column 标识 is given width 0, and a row below
 * it. That row holds the keyword field, the search and refresh buttons, the 加入新创建的项目 and
 * select-all check boxes, and the save button. The controller reads the user price from column 2
 * and the platform price from column 3.
 */
#include "ui/pages/projects/ProjectsPageView.h"

#include "ui/kit/Form.h"

#include <QLineEdit>

namespace pb::ui {

ProjectsPageView::ProjectsPageView(QWidget* parent) : QWidget(parent) {
    projectList = placeList(this, "项目列表框",
                            {{"项目ID", 100},
                             {"名称", 200},
                             {"用户价", 100},
                             {"卡商价", 100},
                             {"项目类型", 100},
                             {"标识", 0}},
                            5, 20, 800, 390);
    keywordEdit = placeWidget<QLineEdit>(this, "关键字框", 10, 420, 100, 20);
    searchButton = placeButton(this, "搜索按钮", QStringLiteral("搜索"), 120, 420);
    refreshButton = placeButton(this, "刷新项目按钮", QStringLiteral("刷新"), 220, 420);
    newProjects = placeCheck(this, "新项目框", QStringLiteral("加入新创建的项目"), 320, 420, 150);
    selectAll = placeCheck(this, "新项目框1", QStringLiteral("选择所有项目"), 570, 420, 120);
    saveButton = placeButton(this, "确定设置按钮", QStringLiteral("确定设置"), 700, 420);
}

} // namespace pb::ui
