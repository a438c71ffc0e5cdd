// The machine's local time of a moment, in the zone the C library is set to
// (TZ honoured). One implementation per platform (base/localtime/), chosen
// by the build.
#pragma once

#include <ctime>

namespace pb {

// False when the system cannot tell (parts are then not to be used).
bool localTimeOf(std::time_t when, std::tm& parts);

} // namespace pb
