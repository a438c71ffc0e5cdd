// Page 热门项目's behaviour: the projects in demand, loaded in the background.
// Its 创建对接 button opens the create-docking dialog, which the main
// controller wires.
#pragma once

#include "ui/kit/DemandListLoad.h"

#include <QObject>

namespace pb {
struct Session;
}

namespace pb::ui {

class HotProjectsPageView;

class HotProjectsPageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view.
    HotProjectsPageController(Session& session, HotProjectsPageView* view);

    void loadHotProjects(); // 刷新专属按钮2
    void loadIfEmpty();
    bool loading() const { return load_.running(); }

private:
    Session& session_;
    DemandListLoad load_;
};

} // namespace pb::ui
