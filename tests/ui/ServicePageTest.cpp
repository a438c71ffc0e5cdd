// The service page driven through its buttons, against the simulator over
// real HTTP, with the modem-pool programs in the test's own process.
#include "ui/ServiceFixture.h"

#include "app/NumbersOffline.h"
#include "base/Gbk.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

// The service on a clock the test turns.
class TurnedService : public Service {
protected:
    // Set in the constructor and not in SetUp, because ShellFixture::SetUp installs the clock only
    // when turnedClock is already non-null, and Service::SetUp then opens the main window on it.
    TurnedService() { turnedClock = std::make_shared<ManualClock>(); }
};

} // namespace

// Look gathers the pane text, whether start and stop are enabled, and the stop button's caption,
// so each stage of the service is checked as one value.
TEST_F(Service, TheButtonsAndThePaneFollowTheServiceFromStartToStop) {
    using L = Look;
    EXPECT_EQ(look(), (L{"状态：等待启动服务", true, false, "结束服务"}));
    modemPool->run(kCoolCard, {{"COM1", "13800138000"}, {"COM2", "13000000001"}});
    view()->startButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Running));
    EXPECT_EQ(look(), (L{"状态：正在服务", false, true, "结束服务"}));
    ASSERT_TRUE(logShows("本机所有号码上线成功"));
    EXPECT_NE(log().find("执行路径：C:\\Modem\\"), std::string::npos);
    // Waits on the fifth column of row 1, so both rows read 上线成功 before row 0 is compared whole.
    ASSERT_TRUE(waitUntil([&] { return listRow(1).size() == 5 && listRow(1)[4] == "上线成功"; }));
    EXPECT_EQ(listRow(0),
              (std::vector<std::string>{"1", "COM1", "13800138000", "移动-广东-广州", "上线成功"}));
    EXPECT_EQ(sim.state().onlineNumbers(token).size(), 2u);

    // The platform answers slowly, so the stop is seen under way.
    sim.setFault("downloadAllMobile", Fault{.kind = FaultKind::Delay, .delayMs = 600});
    // With the 600 ms delay on downloadAllMobile, the stop is still under way when look() is read
    // right after the click.
    view()->stopButton->click();
    EXPECT_EQ(look(), (L{"状态：结束服务中", false, true, "结束服务中"}));
    view()->stopButton->click(); // a second press changes nothing
    EXPECT_EQ(look(), (L{"状态：结束服务中", false, true, "结束服务中"}));
    ASSERT_TRUE(waitForState(ServiceState::Stopped));
    EXPECT_EQ(look(), (L{"状态：已结束服务", true, false, "已结束服务"}));
    EXPECT_EQ(view()->numberList->topLevelItemCount(), 0);
    // Exactly one downloadAllMobile request shows that the second press sent nothing.
    EXPECT_EQ(sim.requestsFor("downloadAllMobile").size(), 1u);
    EXPECT_TRUE(sim.state().onlineNumbers(token).empty());
    EXPECT_TRUE(logShows("本机所有号码下线成功"));
    EXPECT_TRUE(numbersLeftOnline().empty());
}

TEST_F(Service, DetectionTriesTheKindsInOrderAndAgainAtEveryStart) {
    view()->startButton->click();
    // With no program running, the log names all four kinds that were tried, and the engine stays
    // Idle.
    ASSERT_TRUE(logShows("未检测到（丁丁摩卡、洗刷刷、酷卡、新酷卡）"));
    EXPECT_EQ(engine().state(), ServiceState::Idle);

    // 叮叮摩卡 and 洗刷刷 both run: 叮叮摩卡 is taken and its number file read.
    QTemporaryDir dir;
    QFile file(dir.filePath("当前端口本机号文件.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(encodeGbk("COM1 13800000001\r\nCOM3 13800000003\r\n")));
    file.close();
    // The program gets no rows, only a folder. Its numbers come from the number file, and each
    // port becomes the remark: "COM3 13800000003" is sent as 13800000003@3.
    modemPool->run(kDingDingMoka, {}, dir.path().toStdString());
    modemPool->run(kPowerMms, {{"COM1", "13900000009"}});
    view()->startButton->click();
    ASSERT_TRUE(logShows("本机所有号码上线成功"));
    EXPECT_EQ(numberCalls(), (std::vector<std::string>{"uploadMobile first 13800000001@1",
                                                       "uploadMobile first 13800000003@3"}));
    EXPECT_EQ(view()->numberList->topLevelItemCount(), 3);
    view()->stopButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Stopped));

    // 叮叮摩卡 was closed meanwhile: the next start finds 洗刷刷.
    modemPool->quit(kDingDingMoka);
    view()->startButton->click();
    // The fourth call follows the two uploads and the stop's downloadAllMobile, so index 3 is the
    // first call of the new start.
    ASSERT_TRUE(waitUntil([&] { return numberCalls().size() == 4; }));
    EXPECT_EQ(numberCalls()[3], "uploadMobile first 13900000009@1");
}

TEST_F(Service, ASlowSearchKeepsTheWindowResponsiveAndASecondPressDoesNothing) {
    modemPool->run(kCoolCard, {{"COM1", "13800138000"}});
    modemPool->setSearchDelay(std::chrono::milliseconds(800));
    bool handled = false;
    view()->startButton->click();
    // A zero-delay single shot runs only when the event loop turns. handled becoming true
    // therefore shows that the UI thread was not held by the 800 ms search.
    QTimer::singleShot(0, [&] { handled = true; });
    ASSERT_TRUE(waitUntil([&] { return handled; }));
    EXPECT_TRUE(engine().detecting()); // the window went on while the search ran
    view()->startButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Running));
    settle();
    // Two presses led to one search.
    EXPECT_EQ(modemPool->searches(), 1);
    ASSERT_TRUE(logShows("本机所有号码上线成功"));
    const std::string text = log();
    ASSERT_NE(text.find("执行路径："), std::string::npos);
    // find equal to rfind means the execution path was logged once.
    EXPECT_EQ(text.find("执行路径："), text.rfind("执行路径："));
}

TEST_F(TurnedService, AProgramThatStopsAnsweringHasNoNumberWithdrawn) {
    modemPool->run(kCoolCard, {{"COM1", "13800138000"}, {"COM2", "13000000001"}});
    view()->startButton->click();
    ASSERT_TRUE(turnUntil([&] { return logShows("本机所有号码上线成功", 0); }));
    modemPool->setAnswering(false);
    const int passes = modemPool->passesRead();
    // Eight simulated seconds stay below the ten seconds of silence after which the program counts
    // as lost.
    turnFor(8'000); // eight passes' worth, short of a lost program
    EXPECT_EQ(modemPool->passesRead(), passes);
    modemPool->setAnswering(true);
    // turnedClock is set here, so passesGoBy turns the clock rather than waiting in real time.
    ASSERT_TRUE(passesGoBy(2));
    EXPECT_FALSE(logShows("已关闭或无响应", 0));
    EXPECT_EQ(numberCalls(), (std::vector<std::string>{"uploadMobile first 13800138000@1",
                                                       "uploadMobile first 13000000001@2"}));
    EXPECT_EQ(listRow(1)[2], "13000000001");
}

TEST_F(Service, AProgramThatEndsMidServiceStillLetsTheStopComplete) {
    modemPool->run(kPowerMms, {{"COM1", "13800138000"}});
    view()->startButton->click();
    ASSERT_TRUE(logShows("本机所有号码上线成功"));
    modemPool->quit(kPowerMms);
    ASSERT_TRUE(logShows("已关闭或无响应"));
    view()->stopButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Stopped, 5000));
    EXPECT_EQ(numberCalls().back(), "downloadAllMobile");
    EXPECT_TRUE(sim.state().onlineNumbers(token).empty());
}

TEST_F(TurnedService, APlatformThatIsGoneLetsTheStopEndAndTheNextLoginTakesTheNumbersOffline) {
    modemPool->run(kCoolCard, {{"COM1", "13800138000"}});
    view()->startButton->click();
    ASSERT_TRUE(turnUntil([&] { return logShows("本机所有号码上线成功", 0); }));
    ASSERT_EQ(sim.state().onlineNumbers(token).size(), 1u);

    // Gone mid-service: the number worker's calls repeat until the stop.
    sim.setFault("uploadMobile", Fault{FaultKind::NotJson});
    sim.setFault("downloadMobile", Fault{FaultKind::NotJson});
    sim.setFault("downloadAllMobile", Fault{FaultKind::NotJson});
    // A new number on COM1 makes the worker withdraw the old one, which is what the downloadMobile
    // count below waits on.
    modemPool->setRows(kCoolCard, {{"COM1", "13900000001"}});
    // Three downloadMobile requests show that the failing call is repeated rather than dropped.
    ASSERT_TRUE(turnUntil([&] { return sim.requestsFor("downloadMobile").size() >= 3; }));
    const std::int64_t stoppedAt = turnedClock->monotonicMs();
    view()->stopButton->click();
    ASSERT_TRUE(turnUntil([&] { return engine().state() == ServiceState::Stopped; }));
    // The stop gives up within its half minute of retries, although the platform never answered.
    EXPECT_LT(turnedClock->monotonicMs() - stoppedAt, 31'000); // the stop's half minute
    EXPECT_TRUE(logShows("[错误] 无法连接平台，本机号码未能下线；下次登录后将自动下线"));
    EXPECT_TRUE(log().find("[错误] 本机号码下线失败，1秒后重试") != std::string::npos);
    ASSERT_EQ(numbersLeftOnline().size(), 1u);
    EXPECT_EQ(numbersLeftOnline()[0].machineToken, token);

    // The platform is back; the merchant quits and logs in again.
    sim.clearFaults();
    // start() drops the old shell and builds a new one, like a merchant launching the program
    // again.
    start();
    // Requests are cleared after start-up, so the list below begins with the login.
    sim.clearRequests();
    logInAsDemo();
    const auto requests = sim.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].action, "login");
    EXPECT_EQ(requests[1].action, "downloadAllMobile"); // before anything else
    // The offline call carries the token of the earlier session that was left online.
    EXPECT_NE(requests[1].body.find("machineToken=" + token), std::string::npos);
    EXPECT_TRUE(sim.state().onlineNumbers(token).empty());
    EXPECT_TRUE(numbersLeftOnline().empty());
}

TEST_F(Service, AStopDoesNotWaitOutASilentPlatform) {
    modemPool->run(kCoolCard, {{"COM1", "13800138000"}});
    view()->startButton->click();
    ASSERT_TRUE(logShows("本机所有号码上线成功"));
    // The platform takes the withdrawal and says nothing for 20 seconds.
    sim.setFault("downloadMobile", Fault{.kind = FaultKind::Delay, .delayMs = 20000});
    modemPool->setRows(kCoolCard, {{"COM1", "13900000001"}});
    ASSERT_TRUE(waitUntil([&] { return !sim.requestsFor("downloadMobile").empty(); }));
    QElapsedTimer stopping;
    stopping.start();
    view()->stopButton->click();
    // Allows up to 15 seconds for Stopped, but the check below requires the stop to end within 5
    // seconds of real time.
    ASSERT_TRUE(waitForState(ServiceState::Stopped, 15000));
    EXPECT_LT(stopping.elapsed(), 5000);
}
