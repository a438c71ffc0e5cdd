// Deployment settings: where the platform is, and where the phone-number
// location service is. Each has a default, overridden by an environment
// variable, overridden by a command-line flag (which calls the setter).
#pragma once

#include <string>

namespace pb {

// The platform's default server: the build-time default, POOLBRIDGE_SERVER,
// --server. Always ends in "/".
std::string defaultServerAddress();
void setDefaultServerAddress(const std::string& url);

// The location service ("/dianhua_api/open/location" below it): the
// platform's default server, POOLBRIDGE_LOCATION_SERVER, --location-server.
// Always ends in "/".
std::string locationServerAddress();
void setLocationServerAddress(const std::string& url);

// Adds the trailing "/" a base URL needs.
std::string withTrailingSlash(std::string url);

} // namespace pb
