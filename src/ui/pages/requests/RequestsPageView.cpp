/*
 * Places the 对接请求 page's widgets: a seven-column list of requested projects, with the create and
 * refresh buttons below it. The buttons' object names end in 1, which keeps them apart from the
 * hot-projects page's buttons ending in 2.
 */
#include "ui/pages/requests/RequestsPageView.h"

#include "ui/kit/Form.h"

namespace pb::ui {

RequestsPageView::RequestsPageView(QWidget* parent) : QWidget(parent) {
    requestList = placeList(this, "对接请求列表框",
                            {{"序号", 50},
                             {"项目ID", 100},
                             {"项目名称", 200},
                             {"请求数", 60},
                             {"建议价格", 100},
                             {"请求时间", 150},
                             {"对接创建", 100}},
                            5, 20, 800, 390);
    createButton = placeButton(this, "创建对接按钮1", QStringLiteral("创建对接"), 10, 420);
    refreshButton = placeButton(this, "刷新专属按钮1", QStringLiteral("刷新"), 108, 420);
}

} // namespace pb::ui
