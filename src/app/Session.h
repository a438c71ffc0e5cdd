// The login's shared state: who is logged in, where the platform is, and the
// fee rates. Texts written while LoginWindow is open (token, baseUrl,
// machineToken) are fixed before the main window opens; workers never read
// the session itself, they get a copy of its ApiContext.
#pragma once

#include "net/ApiEnvelope.h"

#include <array>
#include <string>
#include <vector>

namespace pb {

struct Session {
    std::string userName; // the account logged in
    std::string token;
    std::string noticeText;
    std::string baseUrl;
    std::vector<std::string> routeUrls;
    std::string registerPath;
    std::string machineToken;

    // Set on the UI thread once the fee load has come back; 0 until then.
    std::array<float, 6> feeRates{};

    ApiContext api() const { return {baseUrl, token, machineToken}; }
};

// Stores the routes and the registration path and chooses row 0 when there is one.
void applyRouteList(Session& session, const RouteList& routes);
// baseUrl := the route of the row (rows counted from 0); other rows change nothing.
void chooseRoute(Session& session, int row);

} // namespace pb
