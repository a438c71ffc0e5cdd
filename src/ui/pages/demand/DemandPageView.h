// Pages 对接请求 and 热门项目: one read-only list of what platform users ask
// for, with 创建对接 and 刷新 under it. The two pages differ only in their
// names, columns and platform action, which a configuration gives.
#pragma once

#include "business/DemandLists.h"
#include "ui/kit/Form.h"

#include <QWidget>

#include <vector>

class QPushButton;
class QTreeWidget;

namespace pb::ui {

struct DemandPageConfig {
    const char* caption;  // the page's tab
    const char* listName; // 对接请求列表框 / 热门项目列表框
    std::vector<ListColumn> columns;
    const char* createName;  // 创建对接按钮1 / 创建对接按钮2
    const char* refreshName; // 刷新专属按钮1 / 刷新专属按钮2
    DemandList (*fetch)(const ApiContext&);
};

// 对接请求: what platform users ask merchants to dock (getRegisterCode).
extern const DemandPageConfig kRequestsPage;
// 热门项目: the projects platform users want most (getHotItem).
extern const DemandPageConfig kHotProjectsPage;

class DemandPageView : public QWidget {
    Q_OBJECT
public:
    DemandPageView(const DemandPageConfig& config, QWidget* parent = nullptr);

    const DemandPageConfig& config;
    QTreeWidget* list;
    QPushButton* createButton;
    QPushButton* refreshButton;
};

} // namespace pb::ui
