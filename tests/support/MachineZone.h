// Sets the machine's time zone (TZ) for the life of the object and restores
// the one before it afterwards.
#pragma once

#include <QByteArray>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace pb::test {

// POSIX zone texts that need no zone database.
inline constexpr const char* kZoneUtcPlus8 = "CST-8";
inline constexpr const char* kZoneUtc = "UTC0";

class MachineZone {
public:
    explicit MachineZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        qputenv("TZ", QByteArray(zone)); // the C library's own environment, on Windows too
        tzset();
    }
    ~MachineZone() {
        if (old_)
            qputenv("TZ", QByteArray::fromStdString(*old_));
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

private:
    std::optional<std::string> old_;
};

} // namespace pb::test
