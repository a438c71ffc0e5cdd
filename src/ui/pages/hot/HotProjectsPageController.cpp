/*
 * Drives the 热门项目 page by handing its list, both buttons and fetchHotProjects to a DemandListLoad
 * that does the loading. The controller only passes the session's API context each time a load or
 * first-visit load is asked for.
 */
#include "ui/pages/hot/HotProjectsPageController.h"

#include "app/Session.h"
#include "ui/pages/hot/HotProjectsPageView.h"

#include <QPushButton>

namespace pb::ui {

HotProjectsPageController::HotProjectsPageController(Session& session, HotProjectsPageView* view)
    : QObject(view), session_(session),
      load_(this, view->hotList, view->createButton, view->refreshButton, &fetchHotProjects) {
    // Only the refresh button is connected here; the create button is just handed to load_.
    connect(view->refreshButton, &QPushButton::clicked, this,
            &HotProjectsPageController::loadHotProjects);
}

void HotProjectsPageController::loadHotProjects() {
    load_.load(session_.api());
}

void HotProjectsPageController::loadIfEmpty() {
    load_.loadIfEmpty(session_.api());
}

} // namespace pb::ui
