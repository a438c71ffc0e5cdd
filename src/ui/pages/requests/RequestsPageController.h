// Page 对接请求's behaviour: the projects platform users ask docking codes for, loaded in the
// background. Its 创建对接 button opens the create-docking dialog, which the main controller wires.
#pragma once

#include "ui/kit/DemandListLoad.h"

#include <QObject>

namespace pb {
struct Session;
}

namespace pb::ui {

class RequestsPageView;

class RequestsPageController : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the view.
    RequestsPageController(Session& session, RequestsPageView* view);

    void loadDockingRequests(); // 刷新专属按钮1
    void loadIfEmpty();
    bool loading() const { return load_.running(); }

private:
    Session& session_;
    DemandListLoad load_;
};

} // namespace pb::ui
