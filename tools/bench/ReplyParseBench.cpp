// Reads platform replies that hold one object of many distinct keys, as a
// broken or hostile server may send, through the reply reader every upload
// worker uses, and prints how long each takes. Also a reply of 2,000 small
// objects, the shape of a long list page. A benchmark, not a test.
//   reply-parse-bench [KEYS...]   (default: 40000 80000)
#include "base/json/PlatformReply.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double medianMs(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string manyKeys(long keys) {
    std::string text = "{\"status\":\"0\"";
    for (long i = 0; i < keys; ++i)
        text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

std::string longList(int rows) {
    std::string text = "{\"status\":\"0\",\"data\":[";
    for (int i = 0; i < rows; ++i) {
        if (i) text += ',';
        text += "{\"mobile\":\"138" + std::to_string(10000000 + i) + "\",\"port\":\"COM" +
                std::to_string(i) + "\",\"state\":\"1\",\"price\":\"0.35\"}";
    }
    return text + "]}";
}

void report(const char* what, const std::string& text, int runs) {
    bool ok = true;
    const double ms =
        medianMs(runs, [&] { ok = ok && pb::PlatformReply::fromText(text).accepted(); });
    std::printf("%-28s %8.1f KB  %10.2f ms%s\n", what, text.size() / 1024.0, ms,
                ok ? "" : "  (not read!)");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::strtol(argv[i], nullptr, 10));
    if (counts.empty()) counts = {40000, 80000};
    for (long keys : counts) {
        const std::string label = std::to_string(keys) + " keys in one object";
        report(label.c_str(), manyKeys(keys), 3);
    }
    report("2000 rows of 4 keys", longList(2000), 5);
    return 0;
}
