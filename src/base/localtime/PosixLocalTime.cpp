// Linux: the C library's own conversion, for any moment.
#include "base/LocalTime.h"

namespace pb {

bool localTimeOf(std::time_t when, std::tm& parts) {
    return localtime_r(&when, &parts) != nullptr;
}

} // namespace pb
