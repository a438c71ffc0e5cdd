/*
 * Builds the 对接管理 page's widgets: a ten-column list of docking codes, a row of three buttons under
 * it, and a popup menu for the list. Widgets are only placed and named here. Their object names
 * match the names the controller's comments use, and the controller connects their signals and
 * fills the list.
 */
#include "ui/pages/docking/DockingPageView.h"

#include "ui/kit/Form.h"

#include <QMenu>
#include <QTreeWidget>

namespace pb::ui {

DockingPageView::DockingPageView(QWidget* parent) : QWidget(parent) {
    codeList = placeList(this, "专属对接列表框",
                         {{"序号", 50},
                          {"对接码", 100},
                          {"项目名称", 140},
                          {"用户价", 50},
                          {"卡商价", 50},
                          {"在线/可用", 120},
                          {"接入人数", 80},
                          {"类型", 50},
                          {"方式", 50},
                          {"状态", 50}},
                         5, 20, 800, 390);
    createButton = placeButton(this, "创建对接按钮", QStringLiteral("创建对接"), 10, 420);
    removeButton = placeButton(this, "删除专属对接", QStringLiteral("删除专属对接"), 110, 420);
    refreshButton = placeButton(this, "刷新专属按钮", QStringLiteral("刷新"), 210, 420);

    // With CustomContextMenu a right click shows no default menu and emits
    // customContextMenuRequested instead, so codeMenu can be shown at the mouse position.
    codeList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu has the page as its parent, so it is deleted with the page.
    codeMenu = new QMenu(this);
    codeMenu->setObjectName("专属对接1");
    copyAction = codeMenu->addAction(QStringLiteral("复制对接码"));
    removeAction = codeMenu->addAction(QStringLiteral("删除对接"));
    codeMenu->addSeparator();
    openAction = codeMenu->addAction(QStringLiteral("开启对接"));
    closeAction = codeMenu->addAction(QStringLiteral("关闭对接"));
    codeMenu->addSeparator();
    copyAllAction = codeMenu->addAction(QStringLiteral("复制所有对接码"));
}

} // namespace pb::ui
