// Windows: the runtime converts moments from 1970 on. An earlier one is read
// with the zone's offset at 1970-01-01 (no daylight saving), as the C library
// on Linux reads a zone given by TZ.
#include "base/LocalTime.h"

namespace pb {

namespace {

// The civil date and time of a count of seconds from 1970-01-01 on the same
// clock (Howard Hinnant's days-to-civil algorithm).
std::tm civilTimeOf(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    std::tm parts{};
    parts.tm_mday = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    parts.tm_mon = static_cast<int>(monthIndex < 10 ? monthIndex + 2 : monthIndex - 10);
    parts.tm_year = static_cast<int>(yearOfEra + era * 400 + (parts.tm_mon <= 1 ? 1 : 0) - 1900);
    parts.tm_hour = static_cast<int>(rest / 3600);
    parts.tm_min = static_cast<int>(rest / 60 % 60);
    parts.tm_sec = static_cast<int>(rest % 60);
    parts.tm_wday = static_cast<int>((days % 7 + 11) % 7); // 1970-01-01 was a Thursday
    return parts;
}

} // namespace

bool localTimeOf(std::time_t when, std::tm& parts) {
    if (when >= 0) return localtime_s(&parts, &when) == 0;
    const std::time_t epoch = 0;
    std::tm atEpoch{};
    if (localtime_s(&atEpoch, &epoch) != 0) return false;
    // The local clock at the epoch is the zone's offset east of UTC.
    const long long offset = ((atEpoch.tm_year - 70) * 365LL + atEpoch.tm_yday) * 86400 +
                             atEpoch.tm_hour * 3600 + atEpoch.tm_min * 60 + atEpoch.tm_sec;
    parts = civilTimeOf(static_cast<long long>(when) + offset);
    return true;
}

} // namespace pb
