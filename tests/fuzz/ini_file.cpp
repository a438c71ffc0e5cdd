// The settings file: writing one key keeps every other key of the file.
#include "FuzzCheck.h"

#include "base/IniFile.h"
#include "base/Text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace pb;
using pb::fuzz::check;

namespace {

// A scratch file of this process, removed when the run ends.
class ScratchFile {
public:
    ScratchFile() : path_("/tmp/pb-fuzz-ini-" + std::to_string(::getpid()) + ".ini") {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }
    void write(const std::string& bytes) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read() const {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

// As the file's reader trims names.
std::string trimIni(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t\r") - b + 1);
}

// Every section and key named in the bytes (a superset of what reads finds).
std::set<std::pair<std::string, std::string>> namesIn(const std::string& bytes) {
    std::set<std::pair<std::string, std::string>> names;
    std::string section;
    for (std::string line : splitText(bytes, "\n")) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trimIni(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = t.substr(1, t.size() - 2);
        } else if (const size_t eq = line.find('='); eq != std::string::npos) {
            names.insert({section, line.substr(0, eq)});
        }
    }
    return names;
}

// The lines of the file without their line breaks (LF or CR LF); a last line
// without one keeps every byte it has.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t feed = bytes.find('\n'); feed != std::string::npos;
         feed = bytes.find('\n', start)) {
        const size_t stop = feed > start && bytes[feed - 1] == '\r' ? feed - 1 : feed;
        lines.push_back(bytes.substr(start, stop - start));
        start = feed + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// Section and key names as the program uses them: letters and digits.
std::string consumeName(FuzzedDataProvider& in) {
    std::string name;
    for (char c : in.ConsumeRandomLengthString(12))
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
    return name.empty() ? "k" : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile scratch;
    FuzzedDataProvider in(data, size);
    const std::string section = consumeName(in);
    const std::string key = consumeName(in);
    std::string value;
    for (char c : in.ConsumeRandomLengthString(40))
        if (c > ' ' && c < 0x7f) value += c;
    const std::string before = in.ConsumeRemainingBytesAsString();
    scratch.write(before);

    IniFile ini(scratch.path());
    const auto names = namesIn(before);
    std::set<std::pair<std::string, std::string>> others;
    for (const auto& [s, k] : names)
        if (toLowerAscii(trimIni(s)) != toLowerAscii(section) ||
            toLowerAscii(trimIni(k)) != toLowerAscii(key))
            others.insert({s, k});
    std::vector<std::string> valuesBefore;
    for (const auto& [s, k] : others)
        valuesBefore.push_back(ini.read(s, k));

    check(ini.write(section, key, value), "the scratch file can be written");
    check(ini.read(section, key) == value, "the key written reads back");
    size_t i = 0;
    for (const auto& [s, k] : others)
        check(ini.read(s, k) == valuesBefore[i++], "another key keeps its value",
              "[" + s + "] " + k);
    // Nothing else of the file changes: its lines are those before, byte for
    // byte and in order, with the written key's line changed, or that line
    // (and its section, at the end) added.
    const std::vector<std::string> linesBefore = linesOf(before);
    const std::vector<std::string> linesAfter = linesOf(scratch.read());
    const size_t n = linesBefore.size();
    const size_t m = linesAfter.size();
    size_t same = 0;
    while (same < n && same < m && linesBefore[same] == linesAfter[same])
        ++same;
    auto restEqual = [&](size_t inBefore, size_t inAfter) {
        return std::equal(linesBefore.begin() + static_cast<long>(inBefore), linesBefore.end(),
                          linesAfter.begin() + static_cast<long>(inAfter), linesAfter.end());
    };
    auto ofTheKey = [&](const std::string& line) {
        const size_t eq = line.find('=');
        return eq != std::string::npos &&
               toLowerAscii(trimIni(line.substr(0, eq))) == toLowerAscii(key);
    };
    const bool kept = (m == n && same == n) ||
                      (m == n && ofTheKey(linesBefore[same]) && restEqual(same + 1, same + 1)) ||
                      (m == n + 1 && restEqual(same, same + 1)) || (m == n + 2 && same == n);
    check(kept, "every other line keeps its bytes",
          same < n ? std::string_view(linesBefore[same]) : std::string_view());
    return 0;
}
