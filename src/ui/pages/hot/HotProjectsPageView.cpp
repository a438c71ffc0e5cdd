/*
 * Places the 热门项目 page's widgets: a six-column project list and, below it, the create and refresh
 * buttons. Their object names end in 2, which tells them apart from the other pages' buttons.
 */
#include "ui/pages/hot/HotProjectsPageView.h"

#include "ui/kit/Form.h"

namespace pb::ui {

HotProjectsPageView::HotProjectsPageView(QWidget* parent) : QWidget(parent) {
    hotList = placeList(this, "热门项目列表框",
                        {{"序号", 50},
                         {"项目ID", 100},
                         {"项目名称", 200},
                         {"热度占比", 100},
                         {"对接创建", 100},
                         {"项目选中", 100}},
                        5, 20, 800, 390);
    createButton = placeButton(this, "创建对接按钮2", QStringLiteral("创建对接"), 10, 420);
    refreshButton = placeButton(this, "刷新专属按钮2", QStringLiteral("刷新"), 108, 420);
}

} // namespace pb::ui
