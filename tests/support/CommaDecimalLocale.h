// A comma-decimal locale for the length of a test, for the C library and for
// Qt, as a German user's start-up would apply it. Numbers the program writes
// or reads must not notice.
#pragma once

#include <QLocale>

#include <clocale>
#include <cstdio>
#include <string>

namespace pb::test {

class CommaDecimalLocale {
public:
    CommaDecimalLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        // The C library's name for it: glibc's, then the Windows runtime's.
        const bool set = std::setlocale(LC_ALL, "de_DE.UTF-8") ||
                         std::setlocale(LC_ALL, "German_Germany.1252");
        if (!set) return;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        available_ = true;
    }
    ~CommaDecimalLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        QLocale::setDefault(QLocale::c());
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    // False only when the locale is not installed on this machine.
    bool available() const { return available_; }
    // The premise of every test under it: the C library now writes a comma.
    static bool cLibraryWritesAComma() {
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        return std::string(probe) == "0,5";
    }
    static constexpr const char* kUnavailable =
        "the locale de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it); "
        "the comma-decimal test cannot run";

private:
    std::string previous_;
    bool available_ = false;
};

} // namespace pb::test
