/*
 * Holds the two demand pages' configurations and builds either page from one of them. The list
 * fills most of the page, and the two buttons sit below it.
 */
#include "ui/pages/demand/DemandPageView.h"

namespace pb::ui {

// Each column is a caption and a width. The seven widths here add up to 760 pixels, within the
// list's 800.
const DemandPageConfig kRequestsPage = {"对接请求",
                                        "对接请求列表框",
                                        {{"序号", 50},
                                         {"项目ID", 100},
                                         {"项目名称", 200},
                                         {"请求数", 60},
                                         {"建议价格", 100},
                                         {"请求时间", 150},
                                         {"对接创建", 100}},
                                        "创建对接按钮1",
                                        "刷新专属按钮1",
                                        &fetchDockingRequests};

// Six columns adding up to 650 pixels; the fetch is fetchHotProjects instead of
// fetchDockingRequests.
const DemandPageConfig kHotProjectsPage = {"热门项目",
                                           "热门项目列表框",
                                           {{"序号", 50},
                                            {"项目ID", 100},
                                            {"项目名称", 200},
                                            {"热度占比", 100},
                                            {"对接创建", 100},
                                            {"项目选中", 100}},
                                           "创建对接按钮2",
                                           "刷新专属按钮2",
                                           &fetchHotProjects};

DemandPageView::DemandPageView(const DemandPageConfig& pageConfig, QWidget* parent)
    : QWidget(parent), config(pageConfig) {
    list = placeList(this, config.listName, config.columns, 5, 20, 800, 390);
    createButton = placeButton(this, config.createName, QStringLiteral("创建对接"), 10, 420);
    refreshButton = placeButton(this, config.refreshName, QStringLiteral("刷新"), 108, 420);
}

} // namespace pb::ui
