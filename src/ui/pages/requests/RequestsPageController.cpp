/*
 * Drives the 对接请求 page through a DemandListLoad built from the request list, both buttons and
 * fetchDockingRequests. Each refresh or first-visit load passes the session's current API context
 * to it.
 */
#include "ui/pages/requests/RequestsPageController.h"

#include "app/Session.h"
#include "ui/pages/requests/RequestsPageView.h"

#include <QPushButton>

namespace pb::ui {

RequestsPageController::RequestsPageController(Session& session, RequestsPageView* view)
    : QObject(view), session_(session), load_(this, view->requestList, view->createButton,
                                              view->refreshButton, &fetchDockingRequests) {
    // Only refresh is connected here; the create button is just handed to load_.
    connect(view->refreshButton, &QPushButton::clicked, this,
            &RequestsPageController::loadDockingRequests);
}

void RequestsPageController::loadDockingRequests() {
    load_.load(session_.api());
}

void RequestsPageController::loadIfEmpty() {
    load_.loadIfEmpty(session_.api());
}

} // namespace pb::ui
