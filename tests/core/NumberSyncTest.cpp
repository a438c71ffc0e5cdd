// The number worker's passes, with a fake platform and a clock that moves
// only when told: every call the pass makes and every line it logs.
#include "bridge/rules/NumberSync.h"
#include "bridge/rules/PortTable.h"

#include "base/Text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pb;

namespace {

std::string describe(const std::vector<AnnounceEntry>& entries) {
    std::string out;
    for (const AnnounceEntry& e : entries)
        out += (out.empty() ? "" : ",") + e.mobile + "@" + std::to_string(e.remark);
    return "[" + out + "]";
}

std::string describe(const std::vector<OfflineEntry>& entries) {
    std::string out;
    for (const OfflineEntry& e : entries)
        out += (out.empty() ? "" : ",") + e.mobile + "@" + std::to_string(e.remark);
    return "[" + out + "]";
}

// Answers every "first" with a status per entry, the way the platform does.
JMap acceptAll(const std::vector<AnnounceEntry>& entries) {
    JList data;
    for (const AnnounceEntry& e : entries)
        data.Appender(
            CreateStoreMap({{"remark", e.remark}, {"mobile", e.mobile}, {"status", "上线成功"}}));
    return CreateStoreMap({{"status", "0"}, {"message", ""}, {"data", data}});
}

class FakePorts : public NumberSyncPorts {
public:
    bool keepRunning() override {
        return running && (stopAfterCalls < 0 || int(calls.size()) < stopAfterCalls);
    }
    std::string lookUpLocation(const std::string& number) override {
        calls.push_back("location " + number);
        return location;
    }
    PlatformReply downloadMobile(const std::vector<OfflineEntry>& entries) override {
        calls.push_back("down " + describe(entries));
        return PlatformReply::of(CreateStoreMap({{"status", "0"}}));
    }
    PlatformReply uploadMobileFirst(const std::vector<AnnounceEntry>& entries) override {
        calls.push_back("first " + describe(entries));
        lastFirst = entries;
        return PlatformReply::of(firstReply ? firstReply(entries) : acceptAll(entries));
    }
    PlatformReply uploadMobileRepeat() override {
        calls.push_back("repeat");
        return PlatformReply::of(repeatReply);
    }
    void log(const std::string& line) override { lines.push_back(line); }
    void rowsChanged(const std::vector<NumberRow>& rows) override {
        published = rows;
        ++publishes;
    }

    // The calls other than location lookups.
    std::vector<std::string> platformCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (!startsWith(c, "location")) out.push_back(c);
        return out;
    }
    void clear() {
        calls.clear();
        lines.clear();
    }

    bool running = true;
    int stopAfterCalls = -1;
    std::string location = "移动-广东-广州";
    std::function<JMap(const std::vector<AnnounceEntry>&)> firstReply;
    JMap repeatReply = CreateStoreMap({{"status", "0"}});
    std::vector<std::string> calls;
    std::vector<std::string> lines;
    std::vector<AnnounceEntry> lastFirst;
    std::vector<NumberRow> published;
    int publishes = 0;
};

std::string table(const std::vector<std::pair<int, std::string>>& ports) {
    std::string text;
    for (const auto& [port, number] : ports)
        text += std::to_string(port) + "," + number + "\r\n";
    return text;
}

class Passes : public ::testing::Test {
protected:
    // Pass after pass over the same table until `count` passes have run.
    void runPasses(const std::string& text, int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.advanceMs(1000);
            ASSERT_EQ(sync.runPass(text, ports), NumberSync::PassEnd::Done);
        }
    }
    const NumberRow& row(int port) { return sync.rows().at(static_cast<size_t>(port - 1)); }

    ManualClock clock;
    FakePorts ports;
    NumberSync sync{kCoolCardKind, clock};
    static constexpr int kCoolCardKind = 2;
};

} // namespace

TEST(PortTable, CellsBecomeTheTableText) {
    EXPECT_EQ(portTableFromCells({"COM3", "13800000003", "COM12", "13900000012"}),
              "3,13800000003\r\n12,13900000012\r\n");
    // Spaces go from the ends of the whole text only; the line breaks stay.
    EXPECT_EQ(portTableFromCells({" COM5", "A", "6 ", "B"}), "5,A\r\n6 ,B\r\n");
    EXPECT_EQ(portTableFromCells({}), "");
}

TEST(PortTable, RowsOfTheTable) {
    struct Case {
        int kind;
        std::string text;
        std::map<int, std::string> numbers;
        int highest;
    } cases[] = {
        {1, "COM1 A\r\nCOM3 B\r\n", {{1, "A"}, {3, "B"}}, 3},
        {1, "COMX A\r\nPORT7 B", {{0, "B"}}, 0},  // no number after "COM", no "COM": port 0
        {1, "COM2 A B\r\nCOM4 C", {{4, "C"}}, 4}, // three cells: skipped
        {2, "12,A\r\n3,B\r\n3,C", {{12, "A"}, {3, "C"}}, 12}, // a later row wins
        {2, "5,A,B\r\n6", {}, 0},
        {3, "7,", {}, 0},                        // the trailing separator adds no cell
        {4, ",A", {{0, "A"}}, 0},                // an empty port cell is port 0
        {2, "99999999,A\r\n2,B", {{2, "B"}}, 2}, // no modem pool has that port
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PortMap map = readPortTable(c.kind, c.text);
        EXPECT_EQ(map.numbers, c.numbers);
        EXPECT_EQ(map.highestPort, c.highest);
    }
}

TEST(Announce, EntriesAndLocations) {
    EXPECT_EQ(operatorCode("中国电信"), "1");
    EXPECT_EQ(operatorCode("移动"), "2");
    EXPECT_EQ(operatorCode("中国联通"), "3");
    EXPECT_EQ(operatorCode("未知"), "4");
    const AnnounceEntry entry = announceEntryOf("13800138000", 3, "移动-广东-广州");
    EXPECT_EQ(entry.operatorCode, "2");
    EXPECT_EQ(entry.province, "%E5%B9%BF%E4%B8%9C");
    EXPECT_EQ(
        announceList({entry}).json().dump(),
        R"([{"mobile":"13800138000","remark":3,"operator":"2","province":"%E5%B9%BF%E4%B8%9C","city":"%E5%B9%BF%E5%B7%9E"}])");
    EXPECT_EQ(offlineList({{"A", 3}}).json().dump(), R"([{"mobile":"A","remark":3}])");

    const std::string n = "13800138000";
    const std::string full =
        R"({"responseHeader":{"status":200},"response":{"13800138000":{"detail":{"operator":"移动","province":"广东","area":[{"city":"广州"}]}}}})";
    EXPECT_EQ(locationFromReply(n, full), "移动-广东-广州");
    EXPECT_EQ(locationFromReply(n, percentEncodeUtf8(full)), "移动-广东-广州"); // decoded first
    EXPECT_EQ(locationFromReply(n, replaceAll(full, R"("province":"广东",)", "")),
              "移动-未知-广州");
    EXPECT_EQ(locationFromReply(n, R"({"responseHeader":{"status":404}})"), kUnknownLocation);
    EXPECT_EQ(locationFromReply(n, "<html>"), kUnknownLocation);
    EXPECT_EQ(announceEntryOf(n, 1, kUnknownLocation).operatorCode, "4");
    EXPECT_EQ(announceEntryOf(n, 1, kUnknownLocation).city, "%E6%9C%AA%E7%9F%A5");
}

TEST_F(Passes, FirstPassAnnouncesEachNumberInItsOwnCallAndLeavesEmptyPortsEmpty) {
    NumberSync kindOne(1, clock);
    ASSERT_EQ(kindOne.runPass("COM1 A\r\nCOM3 B", ports), NumberSync::PassEnd::Done);
    EXPECT_EQ(kindOne.rows().size(), 3u);
    EXPECT_EQ(kindOne.rows()[1], NumberRow{});
    EXPECT_EQ(ports.calls,
              (std::vector<std::string>{"location A", "first [A@1]", "location B", "first [B@3]"}));
    EXPECT_EQ(ports.lines, (std::vector<std::string>{"COM1 A 上线成功", "COM3 B 上线成功",
                                                     "本机所有号码上线成功"}));
    EXPECT_EQ(kindOne.rows()[0].status, "上线成功");
    EXPECT_TRUE(kindOne.rows()[0].online);
    EXPECT_EQ(kindOne.rows()[0].location, "移动-广东-广州");
    EXPECT_EQ(ports.published, kindOne.rows());
}

TEST_F(Passes, LaterPassesWithdrawAndAnnounceWhatChanged) {
    runPasses(table({{1, "A1"}, {2, "A2"}, {3, "A3"}, {5, "A5"}, {8, "A8"}}), 4);
    ports.clear();
    struct Step {
        const char* what;
        std::vector<std::pair<int, std::string>> ports;
        std::vector<std::string> calls;
    } steps[] = {
        {"A3 -> B3 on port 3: one withdrawal, then B3 announced with it",
         {{1, "A1"}, {2, "A2"}, {3, "B3"}, {5, "A5"}, {8, "A8"}},
         {"down [A3@3]", "first [B3@3]"}},
        {"C4 on the empty port 4 goes out at the end of the pass",
         {{1, "A1"}, {2, "A2"}, {3, "B3"}, {4, "C4"}, {5, "A5"}, {8, "A8"}},
         {"first [C4@4]"}},
        {"A2 leaves port 2: withdrawn",
         {{1, "A1"}, {3, "B3"}, {4, "C4"}, {5, "A5"}, {8, "A8"}},
         {"down [A2@2]", "first []"}},
        {"D2 on port 2 while A8x replaces A8: D2 goes out with that withdrawal",
         {{1, "A1"}, {2, "D2"}, {3, "B3"}, {4, "C4"}, {5, "A5"}, {8, "A8x"}},
         {"down [A8@8]", "first [D2@2,A8x@8]"}},
        {"ports shrink to 5: A8x withdrawn, the rows stay",
         {{1, "A1"}, {2, "D2"}, {3, "B3"}, {4, "C4"}, {5, "A5"}},
         {"down [A8x@8]", "first []"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ports.clear();
        runPasses(table(step.ports));
        EXPECT_EQ(ports.platformCalls(), step.calls);
    }
    EXPECT_EQ(sync.rows().size(), 8u);
    EXPECT_EQ(row(2).number, "D2");
    EXPECT_EQ(row(8), NumberRow{});
    EXPECT_EQ(row(3).number, "B3");
    EXPECT_EQ(row(4).status, "上线成功"); // the withdrawal's reply is shown as well
    EXPECT_TRUE(row(4).online);
}

// Numbers that turn up after the first pass go online at the end of their
// pass: a program that lists its ports before it has read its SIMs, a cell
// that reads empty for one pass, a SIM moved to another port.
TEST_F(Passes, NumbersThatTurnUpLaterGoOnlineAtTheEndOfTheirPass) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<int, std::string>>> passes;
        std::vector<std::string> lastPassCalls;
        std::vector<int> onlinePorts;
    } cases[] = {
        {"ports listed before their SIMs are read",
         {{{1, ""}, {2, ""}}, {{1, "A1"}, {2, "A2"}}},
         {"first [A1@1,A2@2]"},
         {1, 2}},
        {"a cell empty for one pass",
         {{{1, "A1"}, {2, "A2"}}, {{1, "A1"}, {2, ""}}, {{1, "A1"}, {2, "A2"}}},
         {"first [A2@2]"},
         {1, 2}},
        {"a SIM moved from port 1 to port 2",
         {{{1, "A1"}}, {{2, "A1"}}},
         {"down [A1@1]", "first []", "first [A1@2]"},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock caseClock;
        NumberSync fresh(kCoolCardKind, caseClock);
        FakePorts calls;
        for (const auto& pass : c.passes) {
            calls.clear();
            caseClock.advanceMs(1000);
            ASSERT_EQ(fresh.runPass(table(pass), calls), NumberSync::PassEnd::Done);
        }
        EXPECT_EQ(calls.platformCalls(), c.lastPassCalls);
        std::vector<int> online;
        for (size_t r = 0; r < fresh.rows().size(); ++r) {
            if (fresh.rows()[r].online) online.push_back(static_cast<int>(r + 1));
            if (!fresh.rows()[r].number.empty()) {
                EXPECT_EQ(fresh.rows()[r].status, "上线成功");
            }
        }
        EXPECT_EQ(online, c.onlinePorts);
        EXPECT_EQ(calls.published, fresh.rows());
    }
}

// Only a number whose own entry says so is online (its SMS go up); the
// numbers the platform did not take are offered again with the next repeat.
TEST_F(Passes, OnlineMeansTheNumbersOwnEntryAcceptedIt) {
    bool refuseB = true;
    ports.firstReply = [&](const std::vector<AnnounceEntry>& entries) {
        JList data;
        for (const AnnounceEntry& e : entries) {
            const bool refused = refuseB && e.mobile == "B2";
            data.Appender(CreateStoreMap({{"remark", e.remark},
                                          {"mobile", e.mobile},
                                          {"status", refused ? "号码格式错误" : "上线成功"}}));
        }
        return CreateStoreMap({{"status", "0"}, {"message", ""}, {"data", data}});
    };
    const std::string text = table({{1, "A1"}, {2, "B2"}});
    runPasses(text);
    EXPECT_TRUE(row(1).online);
    EXPECT_FALSE(row(2).online);
    EXPECT_EQ(row(2).status, "号码格式错误");

    // Not again in the passes between; again with the repeat, about two
    // minutes on, and online once the platform takes it.
    ports.clear();
    runPasses(text, 120);
    EXPECT_TRUE(ports.platformCalls().empty());
    refuseB = false;
    runPasses(text);
    EXPECT_EQ(ports.platformCalls(), (std::vector<std::string>{"repeat", "first [B2@2]"}));
    EXPECT_TRUE(row(2).online);
    EXPECT_EQ(ports.lines, std::vector<std::string>{"COM2 B2 上线成功"});

    // An accepted call that lists no entries puts nobody online.
    ports.firstReply = [](const auto&) { return CreateStoreMap({{"status", "0"}}); };
    ports.clear();
    runPasses(table({{1, "A1"}, {2, "B2"}, {3, "C3"}}));
    EXPECT_EQ(ports.platformCalls(), std::vector<std::string>{"first [C3@3]"});
    EXPECT_FALSE(row(3).online);
    EXPECT_EQ(row(3).status, "正在上线");
}

TEST_F(Passes, ARepeatGoesOutAboutEveryTwoMinutesWhileNumbersAreOnline) {
    const std::string text = table({{1, "A1"}, {2, "A2"}});
    runPasses(text);
    ports.clear();
    runPasses(text, 120); // 120 s after the announce: not yet due
    EXPECT_TRUE(ports.platformCalls().empty());
    runPasses(text);
    EXPECT_EQ(ports.platformCalls(), std::vector<std::string>{"repeat"}); // one call for both
    ports.clear();
    runPasses(text, 120);
    EXPECT_TRUE(ports.platformCalls().empty());
    runPasses(text);
    EXPECT_EQ(ports.platformCalls(), std::vector<std::string>{"repeat"});
    EXPECT_TRUE(ports.lines.empty()); // success is silent
}

TEST_F(Passes, RefusalsAreLogged) {
    const JMap refusedBlank = CreateStoreMap({{"status", "1"}, {"message", ""}});
    const JMap refused = CreateStoreMap({{"status", "1"}, {"message", "号码格式错误"}});
    ports.firstReply = [&](const auto&) { return refusedBlank; };
    runPasses(table({{1, "A1"}}));
    EXPECT_EQ(ports.lines.front(), "[错误] 号码上传失败");
    EXPECT_EQ(row(1).status, "正在上线");
    EXPECT_FALSE(row(1).online);
    ports.firstReply = [&](const auto&) { return refused; };
    ports.clear();
    runPasses(table({{1, "B1"}}));
    EXPECT_EQ(ports.lines, std::vector<std::string>{"[错误] 号码格式错误"});
    ports.firstReply = [&](const auto&) { return refusedBlank; };
    ports.clear();
    runPasses(table({{1, "C1"}}));
    EXPECT_EQ(ports.lines, std::vector<std::string>{"[错误] 此号码下线失败"});

    // Each repeat offers the refused C1 again, and it is refused again.
    struct Repeat {
        JMap reply;
        std::vector<std::string> lines;
    } repeats[] = {{JMap(), {"[错误] 二次号码上传失败", "[错误] 号码上传失败"}},
                   {refused, {"号码格式错误", "[错误] 号码上传失败"}},
                   {CreateStoreMap({{"status", "0"}}), {"[错误] 号码上传失败"}}};
    for (const Repeat& r : repeats) {
        ports.repeatReply = r.reply;
        ports.clear();
        clock.advanceMs(NumberSync::kReannounceMs);
        runPasses(table({{1, "C1"}}));
        EXPECT_EQ(ports.platformCalls(), (std::vector<std::string>{"repeat", "first [C1@1]"}));
        EXPECT_EQ(ports.lines, r.lines);
    }
}

TEST_F(Passes, RepliesNamingNoRowChangeNothing) {
    ports.firstReply = [](const auto&) {
        JMap reply;
        reply.FromJSON(R"({"status":"0","data":[{"remark":99,"mobile":"X","status":"上线成功"},
                           {"remark":"x","mobile":"Y","status":"上线成功"}]})");
        return reply;
    };
    runPasses(table({{1, "A1"}}));
    EXPECT_EQ(row(1).status, "正在上线");
    EXPECT_EQ(ports.lines, std::vector<std::string>{"本机所有号码上线成功"});
}

TEST_F(Passes, AStopEndsThePassAtTheNextTest) {
    ports.stopAfterCalls = 2; // stopped while the first number is announced
    EXPECT_EQ(sync.runPass(table({{1, "A1"}, {2, "A2"}}), ports), NumberSync::PassEnd::Stopped);
    EXPECT_EQ(ports.calls, (std::vector<std::string>{"location A1", "first [A1@1]"}));
    // The reply that came is still read; the next row is not.
    EXPECT_EQ(ports.lines, std::vector<std::string>{"COM1 A1 上线成功"});
    ports.running = false;
    ports.stopAfterCalls = -1;
    ports.clear();
    EXPECT_EQ(sync.runPass(table({{1, "A1"}}), ports), NumberSync::PassEnd::Stopped);
    EXPECT_TRUE(ports.calls.empty());
}
