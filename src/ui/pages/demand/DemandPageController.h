// The behaviour of pages 对接请求 and 热门项目: the list loaded on a worker
// with both buttons disabled meanwhile, then filled a slice at a time; a
// failure is reported and keeps the old rows. The page's 创建对接 button
// opens the create-docking dialog, which the main controller wires.
#pragma once

#include "business/DemandLists.h"
#include "ui/kit/ListFill.h"
#include "ui/kit/ListLoad.h"

#include <QObject>

namespace pb {
struct Session;
}

namespace pb::ui {

class DemandPageView;

class DemandPageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view.
    DemandPageController(Session& session, DemandPageView* view);

    // 刷新: a load asked for while one runs joins it.
    void load();
    // The first visit of the page: loads when the list has no rows.
    void loadIfEmpty();
    bool loading() const { return load_.running() || fill_.running(); }

private:
    void apply(DemandList reply);

    Session& session_;
    DemandPageView* view_;
    ListLoad load_;
    ListFill fill_;
};

} // namespace pb::ui
