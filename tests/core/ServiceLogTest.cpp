/*
 * Tests ServiceLog's time stamps and the trimming of its log box. Appended lines queue until
 * takePending drains them. logBoxAfterAppend keeps only the newest thousand lines of the box.
 */
#include "bridge/ServiceLog.h"

#include "base/Clock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pb;

namespace {

// Each line ends in CRLF and carries its number, so the first kept line shows where trimming
// began.
std::string lines(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

} // namespace

TEST(ServiceLog, LinesAreStampedOnTheTwentyFourHourClock) {
    auto clock = std::make_shared<ManualClock>();
    clock->setLocalNow({2019, 3, 8, 21, 5, 7});
    // The manual clock is installed before appendLog stamps the line, and it is cleared at the end
    // of the test.
    Clock::setCurrent(clock);
    ServiceLog log;
    log.appendLog("本机所有号码上线成功");
    EXPECT_EQ(log.takePending(), std::vector<std::string>{"[21:05:07] 本机所有号码上线成功"});
    EXPECT_TRUE(log.takePending().empty());
    Clock::setCurrent(nullptr);
}

TEST(ServiceLog, LogBoxKeepsAtMostAThousandLines) {
    struct Case {
        int existing;
        int added;
        int firstKept;
    } cases[] = {{995, 10, 5}, {990, 10, 0}, {0, 1200, 200}};
    for (const auto& c : cases) {
        std::string box = lines(0, c.existing);
        std::string after = logBoxAfterAppend(box, lines(c.existing, c.added));
        EXPECT_EQ(countLogLines(after), std::min(1000, c.existing + c.added));
        EXPECT_EQ(after.substr(0, after.find("\r\n")), "line " + std::to_string(c.firstKept));
    }
    EXPECT_EQ(countLogLines(""), 0);
    // A bare LF also ends a line, and a last line without a break still counts.
    EXPECT_EQ(countLogLines("a\nb"), 2);
}
