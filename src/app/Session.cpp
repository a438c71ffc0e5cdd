/*
 * Sets the session's route list and picks its base URL from that list by row.
 */
#include "app/Session.h"

namespace pb {

void applyRouteList(Session& session, const RouteList& routes) {
    session.routeUrls = routes.urls;
    session.registerPath = routes.reg;
    if (!session.routeUrls.empty()) chooseRoute(session, 0);
}

// A row out of range, such as -1 or the list size, keeps the previous baseUrl.
void chooseRoute(Session& session, int row) {
    if (row >= 0 && row < static_cast<int>(session.routeUrls.size()))
        session.baseUrl = session.routeUrls[static_cast<size_t>(row)];
}

} // namespace pb
