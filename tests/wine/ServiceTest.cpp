// The service through its real buttons, with the modem-pool doubles running
// under Wine and the simulator as the platform: what the platform saw is the
// record of every pass.
#include "WineFixture.h"
#include "support/ServicePageDriving.h"
#include "ui/ServiceFixture.h"

#include "platform/wine/WineModemPoolHost.h"

using namespace pb;
using namespace pb::test;

namespace {

class ServiceUnderWine : public Service {
protected:
    void SetUp() override {
        if (const std::string missing = wineMissing(); !missing.empty()) GTEST_SKIP() << missing;
        hostFactory = [] { return std::make_shared<WineModemPoolHost>(); };
        work = fs::temp_directory_path() / ("pb-service-" + std::to_string(getpid()));
        fs::create_directories(work);
        Service::SetUp();
    }
    void TearDown() override {
        Service::TearDown();
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // Presses 启动服务 and waits for the first pass to have announced. A
    // double that Wine has not shown yet is not found: press again, as the
    // merchant would.
    bool startAndWaitForFirstPass() {
        if (!pressStartUntilRunning(*view(), engine())) return false;
        if (!turnedClock) return logShows("本机所有号码上线成功", 30000);
        return turnUntil([&] { return logShows("本机所有号码上线成功", 0); }, 30'000, 100, 10);
    }
    // The number calls from the given one on.
    std::vector<std::string> callsFrom(size_t first) {
        const std::vector<std::string> calls = numberCalls();
        return {calls.begin() + static_cast<long>(std::min(first, calls.size())), calls.end()};
    }
    bool waitForCalls(size_t count, int timeoutMs = 15000) {
        return waitUntil([&] { return numberCalls().size() >= count; }, timeoutMs);
    }
    bool received(size_t count, int timeoutMs = 15000) {
        return waitUntil([&] { return sim.state().receivedSms().size() >= count; }, timeoutMs);
    }
    bool called(const std::string& call, int timeoutMs = 15000) {
        return waitUntil(
            [&] {
                const auto calls = numberCalls();
                return std::find(calls.begin(), calls.end(), call) != calls.end();
            },
            timeoutMs);
    }
    // The double's record files and number file of an earlier test are not this one's.
    void forgetFilesOf(const std::string& program) {
        fs::remove_all(doublesDir() / program / "总保存记录");
        fs::remove_all(doublesDir() / program / "接收记录");
        fs::remove(doublesDir() / program / "当前端口本机号文件.txt");
    }
    bool stop() {
        view()->stopButton->click();
        return waitForState(ServiceState::Stopped, 40000);
    }

    fs::path work;
};

struct KindCase {
    const char* program;
    int kind;
};

class EachKind : public ServiceUnderWine, public ::testing::WithParamInterface<KindCase> {};

} // namespace

// Each kind is found by its process and list view, and its first pass
// announces every number in its own call: ports 1 and 3, port 2 empty.
TEST_P(EachKind, IsDetectedAndItsNumbersAnnounced) {
    const KindCase c = GetParam();
    // 叮叮摩卡 writes its number file when it starts: not the one of an earlier run.
    const fs::path numberFile = doublesDir() / c.program / "当前端口本机号文件.txt";
    fs::remove(numberFile);
    DoubleProgram program(
        doubleExe(c.program), work,
        {doubleRow("COM1", "13800000001", c.kind), doubleRow("COM3", "13800000003", c.kind)});
    if (c.kind == kDingDingMoka) {
        ASSERT_TRUE(eventually([&] { return fs::exists(numberFile); }));
    }
    ASSERT_TRUE(startAndWaitForFirstPass());
    EXPECT_EQ(numberCalls(), (std::vector<std::string>{"uploadMobile first 13800000001@1",
                                                       "uploadMobile first 13800000003@3"}));
    EXPECT_NE(log().find("执行路径：" + windowsPathOf(doublesDir() / c.program) + "\\"),
              std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return listRow(2).size() == 5 && listRow(2)[4] == "上线成功"; }));
    EXPECT_EQ(listRow(1), (std::vector<std::string>{"2", "COM2", "", "", ""}));
    EXPECT_EQ(listRow(2)[3], "移动-广东-广州");
    const auto online = sim.state().onlineNumbers(token);
    ASSERT_EQ(online.size(), 2u);
    EXPECT_EQ(online[0].province, "广东");
    ASSERT_TRUE(stop());
    EXPECT_EQ(numberCalls().back(), "downloadAllMobile");
}

// An SMS the program receives reaches the platform once, with its number
// and its text as the merchant's program wrote it (GBK on disk or on the
// socket, commas inside the text kept).
TEST_P(EachKind, ReceivesAnSmsAndUploadsItOnce) {
    const KindCase c = GetParam();
    fs::remove_all(doublesDir() / c.program /
                   (c.kind == kDingDingMoka ? "接收记录" : "总保存记录"));
    const fs::path numberFile = doublesDir() / c.program / "当前端口本机号文件.txt";
    fs::remove(numberFile);
    DoubleProgram program(doubleExe(c.program), work, {doubleRow("COM1", "13800000001", c.kind)});
    if (c.kind == kDingDingMoka) {
        ASSERT_TRUE(eventually([&] { return fs::exists(numberFile); }));
    }
    ASSERT_TRUE(startAndWaitForFirstPass());
    const std::string text = "您的验证码是4096，5分钟内有效,请勿泄露【青禾】";
    program.command("sms\tCOM1\t13800000001\t" + text);
    ASSERT_TRUE(waitUntil([&] { return !sim.state().receivedSms().empty(); }, 15000)) << log();
    // A second SMS goes up after the first: had the first gone twice, it
    // would stand between them.
    program.command("sms\tCOM1\t13800000001\t第二条");
    ASSERT_TRUE(received(2));
    const auto got = sim.state().receivedSms();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].mobile, "13800000001");
    EXPECT_EQ(got[0].message, text);
    EXPECT_EQ(got[1].message, "第二条");
    EXPECT_TRUE(logShows("[短信上传成功] [+0.35元] COM1 13800000001 " + text));
    ASSERT_TRUE(stop());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EachKind,
    ::testing::Values(KindCase{"叮叮摩卡", kDingDingMoka}, KindCase{"CoolCard", kCoolCard},
                      KindCase{"新酷卡", kNewCoolCard}, KindCase{"PowerMMS", kPowerMms}),
    [](const auto& kindCase) { return "Kind" + std::to_string(kindCase.param.kind); });

TEST_F(ServiceUnderWine, LaterPassesFollowTheProgramsPorts) {
    auto rows = [](const std::vector<std::pair<std::string, std::string>>& ports) {
        std::vector<std::string> out;
        for (const auto& [port, number] : ports)
            out.push_back(doubleRow(port, number));
        return out;
    };
    DoubleProgram program(doubleExe("PowerMMS"), work,
                          rows({{"COM1", "13800000001"},
                                {"COM2", "13800000002"},
                                {"COM3", "13800000003"},
                                {"COM5", "13800000005"},
                                {"COM8", "13800000008"}}));
    ASSERT_TRUE(startAndWaitForFirstPass());
    ASSERT_EQ(numberCalls().size(), 5u);

    // The number on port 3 changes: withdrawn and its successor announced in one pair.
    program.setRows(rows({{"COM1", "13800000001"},
                          {"COM2", "13800000002"},
                          {"COM3", "13900000003"},
                          {"COM5", "13800000005"},
                          {"COM8", "13800000008"}}));
    ASSERT_TRUE(waitForCalls(7));
    EXPECT_EQ(callsFrom(5), (std::vector<std::string>{"downloadMobile 13800000003@3",
                                                      "uploadMobile first 13900000003@3"}));

    // A number on the empty port 4 goes online at the end of its pass.
    program.setRows(rows({{"COM1", "13800000001"},
                          {"COM2", "13800000002"},
                          {"COM3", "13900000003"},
                          {"COM4", "13800000004"},
                          {"COM5", "13800000005"},
                          {"COM8", "13800000008"}}));
    ASSERT_TRUE(waitForCalls(8));
    EXPECT_EQ(callsFrom(7), std::vector<std::string>{"uploadMobile first 13800000004@4"});
    ASSERT_TRUE(waitUntil([&] { return listRow(3).size() == 5 && listRow(3)[4] == "上线成功"; }));

    // The number on port 2 goes: withdrawn.
    program.setRows(rows({{"COM1", "13800000001"},
                          {"COM3", "13900000003"},
                          {"COM4", "13800000004"},
                          {"COM5", "13800000005"},
                          {"COM8", "13800000008"}}));
    ASSERT_TRUE(waitForCalls(10));
    EXPECT_EQ(callsFrom(8),
              (std::vector<std::string>{"downloadMobile 13800000002@2", "uploadMobile first"}));
    ASSERT_TRUE(waitUntil([&] { return listRow(1)[2].empty(); }));

    // The ports shrink from 8 to 5: the rows stay, port 8's number is withdrawn.
    program.setRows(rows({{"COM1", "13800000001"},
                          {"COM3", "13900000003"},
                          {"COM4", "13800000004"},
                          {"COM5", "13800000005"}}));
    ASSERT_TRUE(waitForCalls(12));
    EXPECT_EQ(callsFrom(10),
              (std::vector<std::string>{"downloadMobile 13800000008@8", "uploadMobile first"}));
    EXPECT_EQ(view()->numberList->topLevelItemCount(), 8);

    // Stop pressed twice: one stop, one all-offline.
    view()->stopButton->click();
    view()->stopButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Stopped, 40000));
    EXPECT_EQ(numberCalls().size(), 13u);
    EXPECT_EQ(numberCalls().back(), "downloadAllMobile");

    // A start after the stop looks for the program again: it is gone now.
    program.quit();
    view()->startButton->click();
    ASSERT_TRUE(logShows("未检测到（丁丁摩卡、洗刷刷、酷卡、新酷卡）", 30000));
    EXPECT_EQ(engine().state(), ServiceState::Stopped);
}

TEST_F(ServiceUnderWine, AProgramBusyForTwelveSecondsIsLookedForAgainAndKeepsItsNumbers) {
    DoubleProgram program(doubleExe("CoolCard"), work,
                          {doubleRow("COM1", "13800000001"), doubleRow("COM2", "13800000002")});
    ASSERT_TRUE(startAndWaitForFirstPass());
    program.command("stall\t1\t12000");
    ASSERT_TRUE(logShows("[错误] 猫池程序（酷卡）已关闭或无响应", 20000));
    ASSERT_TRUE(logShows("已重新连接猫池程序（酷卡），继续服务", 30000));
    EXPECT_EQ(numberCalls().size(), 2u); // nothing withdrawn, nothing announced again
    EXPECT_EQ(listRow(1)[2], "13800000002");
    ASSERT_TRUE(stop());
}

TEST_F(ServiceUnderWine, AProgramKilledMidServiceLetsTheStopComplete) {
    DoubleProgram program(doubleExe("新酷卡"), work, {doubleRow("COM1", "13800000001", 3)});
    ASSERT_TRUE(startAndWaitForFirstPass());
    program.kill();
    ASSERT_TRUE(logShows("[错误] 猫池程序（新酷卡）已关闭或无响应"));
    QElapsedTimer stopping;
    stopping.start();
    ASSERT_TRUE(stop());
    EXPECT_LT(stopping.elapsed(), 20000);
    EXPECT_EQ(numberCalls(),
              (std::vector<std::string>{"uploadMobile first 13800000001@1", "downloadAllMobile"}));
    EXPECT_TRUE(sim.state().onlineNumbers(token).empty());
}

// A program that lists its ports before it has read its SIMs: the numbers go
// online as their cells fill, and their SMS go up.
TEST_F(ServiceUnderWine, NumbersThatTurnUpAfterTheFirstPassGoOnline) {
    forgetFilesOf("CoolCard");
    DoubleProgram program(doubleExe("CoolCard"), work,
                          {doubleRow("COM1", ""), doubleRow("COM2", "")});
    // Rows without numbers make a table with no number: the first pass.
    ASSERT_TRUE(startAndWaitForFirstPass());
    EXPECT_TRUE(numberCalls().empty());
    program.setRows({doubleRow("COM1", "13800000001"), doubleRow("COM2", "13800000002")});
    ASSERT_TRUE(called("uploadMobile first 13800000001@1 13800000002@2"));
    ASSERT_TRUE(waitUntil([&] { return sim.state().onlineNumbers(token).size() == 2; }));
    program.command("sms\tCOM2\t13800000002\t验证码2222");
    ASSERT_TRUE(received(1));
    EXPECT_EQ(sim.state().receivedSms()[0].mobile, "13800000002");

    // A cell that reads empty for a while, and comes back: online again.
    program.setRows({doubleRow("COM1", "13800000001"), doubleRow("COM2", "")});
    ASSERT_TRUE(called("downloadMobile 13800000002@2"));
    ASSERT_TRUE(waitUntil([&] { return numberCalls().back() == "uploadMobile first"; }));
    const size_t before = numberCalls().size();
    program.setRows({doubleRow("COM1", "13800000001"), doubleRow("COM2", "13800000002")});
    ASSERT_TRUE(waitForCalls(before + 1));
    EXPECT_EQ(callsFrom(before), std::vector<std::string>{"uploadMobile first 13800000002@2"});
    ASSERT_TRUE(waitUntil([&] { return listRow(1).size() == 5 && listRow(1)[4] == "上线成功"; }));
    program.command("sms\tCOM2\t13800000002\t验证码3333");
    ASSERT_TRUE(received(2));
    ASSERT_TRUE(stop());
}

// The program closed and started again with another SIM on port 1: the old
// number is withdrawn, the new one goes online, and port 1's SMS go up under it.
TEST_F(ServiceUnderWine, AProgramRestartedWithAnotherSimIsFollowed) {
    forgetFilesOf("CoolCard");
    auto program = std::make_unique<DoubleProgram>(doubleExe("CoolCard"), work,
                                                   std::vector{doubleRow("COM1", "13800000001")});
    ASSERT_TRUE(startAndWaitForFirstPass());
    program->quit();
    ASSERT_TRUE(logShows("[错误] 猫池程序（酷卡）已关闭或无响应，暂停上传短信，正在重新检测"));
    program = std::make_unique<DoubleProgram>(doubleExe("CoolCard"), work,
                                              std::vector{doubleRow("COM1", "13900000001")});
    ASSERT_TRUE(logShows("已重新连接猫池程序（酷卡），继续服务", 30000));
    ASSERT_TRUE(called("uploadMobile first 13900000001@1"));
    EXPECT_EQ(numberCalls(), (std::vector<std::string>{"uploadMobile first 13800000001@1",
                                                       "downloadMobile 13800000001@1",
                                                       "uploadMobile first 13900000001@1"}));
    program->command("sms\tCOM1\t13900000001\t新卡的验证码");
    ASSERT_TRUE(received(1));
    EXPECT_EQ(sim.state().receivedSms()[0].mobile, "13900000001");
    ASSERT_TRUE(stop());
}

// The program closed for good: its numbers go offline about half a minute
// later, on the service's clock, and the service keeps looking for it.
class TurnedServiceUnderWine : public ServiceUnderWine {
protected:
    TurnedServiceUnderWine() { turnedClock = std::make_shared<ManualClock>(); }
};

TEST_F(TurnedServiceUnderWine, AProgramClosedForGoodHasItsNumbersTakenOffline) {
    DoubleProgram program(doubleExe("PowerMMS"), work,
                          {doubleRow("COM1", "13800000001"), doubleRow("COM2", "13800000002")});
    ASSERT_TRUE(startAndWaitForFirstPass());
    program.quit();
    ASSERT_TRUE(turnUntil([&] { return logShows("已关闭或无响应", 0); }, 30'000, 100, 10));
    const std::int64_t lostAt = turnedClock->monotonicMs();
    ASSERT_TRUE(turnUntil(
        [&] { return !numberCalls().empty() && numberCalls().back() == "downloadAllMobile"; },
        60'000, 100, 10));
    EXPECT_GE(turnedClock->monotonicMs() - lostAt, 29'000);
    EXPECT_LT(turnedClock->monotonicMs() - lostAt, 33'000);
    EXPECT_TRUE(sim.state().onlineNumbers(token).empty());
    ASSERT_TRUE(turnUntil([&] { return view()->numberList->topLevelItemCount() == 0; }));
    EXPECT_EQ(engine().state(), ServiceState::Running);
}

// A second client on the same settings while the first one serves: a
// message, an exit, and not a request.
TEST_F(ServiceUnderWine, ASecondClientSaysSoAndEnds) {
    DoubleProgram program(doubleExe("CoolCard"), work, {doubleRow("COM1", "13800000001")});
    ASSERT_TRUE(startAndWaitForFirstPass());
    const size_t requests = sim.requests().size();
    std::vector<int> exits;
    ui::ShellOptions second = options();
    second.exitHandler = [&](int code) { exits.push_back(code); };
    ui::MessageBox::clearShown();
    {
        ui::AppShell other(second);
        other.startUp();
        settle();
        EXPECT_EQ(other.loginWindow(), nullptr);
    }
    EXPECT_EQ(exits, std::vector<int>{0});
    ASSERT_EQ(ui::MessageBox::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBox::shown()[0].text, QStringLiteral("星梭卡商端已在运行，不能重复打开"));
    for (size_t i = requests; i < sim.requests().size(); ++i) {
        const std::string action = sim.requests()[i].action;
        EXPECT_TRUE(action == "getUserInfo" || action == "fee" || action == "uploadMobile")
            << action;
    }
}
