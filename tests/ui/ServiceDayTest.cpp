// The service through a merchant's day, on a clock the tests turn: a
// modem-pool program that closes and comes back (with another SIM, or not
// at all), one that stops answering, a platform that refuses the stop, a
// second client on the same settings, settings files that cannot be written.
// The programs run in the test's own process; the platform is the simulator.
#include "ui/ServiceDriverProcess.h"
#include "ui/ServiceFixture.h"

#include "app/NumbersOffline.h"
#include "base/Gbk.h"

#include <QDir>
#include <QFile>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

const std::string kFirst = "13800138000";
const std::string kSecond = "13900139000";

// A 酷卡 whose folder and record files are the test's, on a turned clock.
class ServiceDay : public Service {
protected:
    ServiceDay() { turnedClock = std::make_shared<ManualClock>(); }
    void SetUp() override {
        Service::SetUp();
        QDir(folder.path()).mkpath("总保存记录");
    }

    void runProgram(const std::string& numberOnPort1, const std::string& numberOnPort2 = {}) {
        std::vector<std::pair<std::string, std::string>> rows = {{"COM1", numberOnPort1}};
        if (!numberOnPort2.empty()) rows.emplace_back("COM2", numberOnPort2);
        modemPool->run(kCoolCard, rows, folder.path().toStdString());
    }
    void startService() {
        view()->startButton->click();
        ASSERT_TRUE(turnUntil([&] { return engine().state() == ServiceState::Running; }));
        ASSERT_TRUE(turnUntil([&] { return logShows("本机所有号码上线成功", 0); }));
    }
    void sms(const std::string& text) {
        QFile file(folder.filePath("总保存记录/短信接收记录-COM1.txt"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray::fromStdString(
            encodeGbk("10086,2019-03-08 12:00:00,COM1," + text + "\r\n")));
    }
    // The SMS the platform took: number and text.
    std::vector<std::string> received() {
        std::vector<std::string> out;
        for (const sim::ReceivedSms& s : sim.state().receivedSms())
            out.push_back(s.mobile + " " + s.message);
        return out;
    }
    bool turnUntilLogShows(const std::string& text, std::int64_t simulatedMs = 60'000) {
        return turnUntil([&] { return logShows(text, 0); }, simulatedMs);
    }
    static bool contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    QTemporaryDir folder;
};

class ServiceDayWithoutClock : public Service {};

} // namespace

TEST_F(ServiceDay, AProgramRestartedWithAnotherSimSendsItsSmsUnderTheNewNumber) {
    runProgram(kFirst);
    startService();
    sms("验证码1");
    ASSERT_TRUE(turnUntil([&] { return received().size() == 1; }));

    // The program closes: a log line in the merchant's words, and no SMS of
    // its ports goes up until it is back.
    modemPool->quit(kCoolCard);
    ASSERT_TRUE(
        turnUntilLogShows("[错误] 猫池程序（酷卡）已关闭或无响应，暂停上传短信，正在重新检测"));
    const std::int64_t lostAt = turnedClock->monotonicMs();

    // It comes back within half a minute with another SIM on port 1.
    turnFor(5'000);
    runProgram(kSecond);
    ASSERT_TRUE(turnUntilLogShows("已重新连接猫池程序（酷卡），继续服务"));
    EXPECT_LT(turnedClock->monotonicMs() - lostAt, 30'000);
    ASSERT_TRUE(turnUntil([&] { return numberCalls().size() >= 3; }));
    EXPECT_EQ(numberCalls(), (std::vector<std::string>{"uploadMobile first " + kFirst + "@1",
                                                       "downloadMobile " + kFirst + "@1",
                                                       "uploadMobile first " + kSecond + "@1"}));
    ASSERT_TRUE(turnUntil([&] { return listRow(0).size() == 5 && listRow(0)[4] == "上线成功"; }));
    EXPECT_EQ(listRow(0)[2], kSecond);

    sms("验证码2");
    ASSERT_TRUE(turnUntil([&] { return received().size() == 2; }));
    EXPECT_EQ(received(), (std::vector<std::string>{kFirst + " 验证码1", kSecond + " 验证码2"}));
    EXPECT_EQ(engine().state(), ServiceState::Running);
}

TEST_F(ServiceDay, AProgramAwayForHalfAMinuteHasItsNumbersTakenOfflineAndStartsOverWhenBack) {
    runProgram(kFirst, kSecond);
    startService();
    ASSERT_EQ(sim.state().onlineNumbers(token).size(), 2u);

    modemPool->quit(kCoolCard);
    ASSERT_TRUE(turnUntilLogShows("已关闭或无响应"));
    const std::int64_t lostAt = turnedClock->monotonicMs();
    ASSERT_TRUE(turnUntil([&] { return contains(numberCalls(), "downloadAllMobile"); }));
    // About thirty seconds after the loss, on the service's clock.
    EXPECT_GE(turnedClock->monotonicMs() - lostAt, 30'000);
    EXPECT_LT(turnedClock->monotonicMs() - lostAt, 32'000);
    EXPECT_TRUE(sim.state().onlineNumbers(token).empty());
    ASSERT_TRUE(turnUntilLogShows("[错误] 猫池程序30秒内未恢复，本机号码全部下线"));
    ASSERT_TRUE(turnUntil([&] { return view()->numberList->topLevelItemCount() == 0; }));
    EXPECT_EQ(engine().state(), ServiceState::Running); // still looking for it

    // Back much later: a first pass again, every number in its own call.
    turnFor(60'000);
    runProgram(kFirst, kSecond);
    ASSERT_TRUE(turnUntilLogShows("检测到猫池程序（酷卡），号码重新上线"));
    ASSERT_TRUE(turnUntil([&] { return sim.state().onlineNumbers(token).size() == 2; }));
    const std::vector<std::string> calls = numberCalls();
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"uploadMobile first " + kFirst + "@1",
                                        "uploadMobile first " + kSecond + "@2"}));

    view()->stopButton->click();
    ASSERT_TRUE(turnUntil([&] { return engine().state() == ServiceState::Stopped; }));
    EXPECT_TRUE(numbersLeftOnline().empty());
}

TEST_F(ServiceDay, AProgramSilentForTenSecondsIsLookedForAgainAndKeepsItsNumbers) {
    runProgram(kFirst);
    startService();
    modemPool->setAnswering(false);
    const std::int64_t silentFrom = turnedClock->monotonicMs();
    ASSERT_TRUE(turnUntilLogShows("已关闭或无响应"));
    EXPECT_GE(turnedClock->monotonicMs() - silentFrom, 9'500); // its last answer came before
    EXPECT_LT(turnedClock->monotonicMs() - silentFrom, 11'500);
    // Found again, but not back while it does not answer.
    turnFor(6'000);
    EXPECT_FALSE(logShows("已重新连接", 0));
    modemPool->setAnswering(true);
    ASSERT_TRUE(turnUntilLogShows("已重新连接猫池程序（酷卡），继续服务"));
    ASSERT_TRUE(passesGoBy());
    EXPECT_EQ(numberCalls(), std::vector<std::string>{"uploadMobile first " + kFirst + "@1"});
    sms("验证码1");
    ASSERT_TRUE(turnUntil([&] { return received().size() == 1; }));
}

TEST_F(ServiceDay, AStopThePlatformRefusesIsTriedForHalfAMinuteAndLeavesItsNote) {
    runProgram(kFirst);
    startService();
    sim.setFault("downloadAllMobile", Fault{.kind = FaultKind::Refuse, .message = "服务器繁忙"});
    view()->stopButton->click();
    const std::int64_t stoppedAt = turnedClock->monotonicMs();
    ASSERT_TRUE(turnUntil([&] { return engine().state() == ServiceState::Stopped; }));
    EXPECT_GE(turnedClock->monotonicMs() - stoppedAt, 29'000);
    EXPECT_LT(turnedClock->monotonicMs() - stoppedAt, 31'000);
    // About once a second.
    EXPECT_GE(sim.requestsFor("downloadAllMobile").size(), 25u);
    EXPECT_LE(sim.requestsFor("downloadAllMobile").size(), 31u);
    EXPECT_TRUE(logShows("[错误] 平台未让本机号码下线；下次登录后将再次下线", 0));
    ASSERT_EQ(numbersLeftOnline().size(), 1u);

    // The next login takes them offline, and the note goes once the platform accepts.
    sim.clearFaults();
    start();
    logInAsDemo();
    EXPECT_TRUE(sim.state().onlineNumbers(token).empty());
    EXPECT_TRUE(numbersLeftOnline().empty());
}

TEST_F(ServiceDay, SettingsFilesThatCannotBeWrittenAreLoggedOnce) {
    // Folders in the files' places: nothing can be written there.
    QDir(configDir.path()).mkpath("NumbersOnline.json");
    QDir(configDir.path()).mkpath("SmsPositions.json");
    runProgram(kFirst);
    startService();
    EXPECT_TRUE(logShows("[错误] 无法写入设置文件夹中的NumbersOnline.json", 0));
    sms("验证码1");
    sms("验证码2");
    ASSERT_TRUE(turnUntil([&] { return received().size() == 2; }));
    sms("验证码3");
    ASSERT_TRUE(turnUntil([&] { return received().size() == 3; }));
    const std::string text = log();
    const std::string line = "[错误] 无法保存短信读取位置（SmsPositions.json）";
    ASSERT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(text.find(line), text.rfind(line));
}

TEST_F(ServiceDayWithoutClock, ASecondClientOnTheSameSettingsSaysSoAndEndsUntouched) {
    const QStringList filesBefore = QDir(configDir.path()).entryList(QDir::Files);
    sim.clearRequests();
    std::vector<int> secondExits;
    ui::ShellOptions second = options();
    second.exitHandler = [&](int code) { secondExits.push_back(code); };
    ui::MessageBox::clearShown();
    ui::AppShell other(second);
    other.startUp();
    settle();
    EXPECT_EQ(secondExits, std::vector<int>{0});
    ASSERT_EQ(ui::MessageBox::shown().size(), 1u);
    EXPECT_EQ(ui::MessageBox::shown()[0].text, QStringLiteral("星梭卡商端已在运行，不能重复打开"));
    EXPECT_EQ(other.loginWindow(), nullptr);
    // Nothing a start would send (the first client's own refresh may run meanwhile).
    for (const auto& request : sim.requests())
        EXPECT_TRUE(request.action == "getUserInfo" || request.action == "fee") << request.action;
    EXPECT_EQ(QDir(configDir.path()).entryList(QDir::Files), filesBefore);
    EXPECT_NE(shell->mainWindow(), nullptr); // the first one runs on
}

TEST_F(ServiceDayWithoutClock, TheLockOfAClientThatWasKilledIsTakenOver) {
    shell.reset(); // the first client is a process of its own here
    settle();
    QTemporaryDir folder;
    Driver driver(sim.baseUrl(), folder.path().toStdString(), kFirst, configDir.path());
    ASSERT_TRUE(driver.online());
    start();
    EXPECT_EQ(shell->loginWindow(), nullptr);
    EXPECT_EQ(exitCodes, std::vector<int>{0});

    driver.kill();
    exitCodes.clear();
    start();
    EXPECT_NE(shell->loginWindow(), nullptr);
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(ServiceDayWithoutClock, ClosingAfterAStopDoesNotWaitOnAnUploadInFlight) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("总保存记录");
    modemPool->run(kCoolCard, {{"COM1", kFirst}}, folder.path().toStdString());
    view()->startButton->click();
    ASSERT_TRUE(logShows("本机所有号码上线成功"));
    // The platform takes the SMS and says nothing for twenty seconds.
    sim.setFault("uploadMessage", Fault{.kind = FaultKind::Delay, .delayMs = 20000});
    QFile file(folder.filePath("总保存记录/短信接收记录-COM1.txt"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray::fromStdString(encodeGbk("10086,2019-03-08 12:00:00,COM1,验证码\r\n")));
    file.close();
    ASSERT_TRUE(waitUntil([&] { return !sim.requestsFor("uploadMessage").empty(); }));
    view()->stopButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Stopped));
    QElapsedTimer closing;
    closing.start();
    shell->exitProgram();
    EXPECT_LT(closing.elapsed(), 2500);
}
