// Every SMS reaches the platform: record files and the 新酷卡 socket, through
// the real service against the simulator, with the modem-pool programs in
// the test's own process.
#include "ui/ServiceDriverProcess.h"
#include "ui/ServiceFixture.h"

#include "base/Gbk.h"
#include "base/Number.h"
#include "bridge/IntakePositions.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <thread>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

const std::string kNumber = "13800138000";

// A 酷卡 whose folder is a temporary one: its record files are the test's to write.
class RecordIntake : public Service {
protected:
    void SetUp() override {
        Service::SetUp();
        modemPool->run(kCoolCard, {{"COM1", kNumber}}, folder.path().toStdString());
        QDir(folder.path()).mkpath("总保存记录");
    }

    std::string recordFile() const {
        return folder.filePath("总保存记录/短信接收记录-COM1.txt").toStdString();
    }
    static std::string line(const std::string& text) {
        return "10086,2019-03-08 12:00:00,COM1," + text + "\r\n";
    }
    void append(const std::string& lines) {
        QFile file(QString::fromStdString(recordFile()));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray::fromStdString(encodeGbk(lines)));
    }
    void rewrite(const std::string& lines) {
        QFile::remove(QString::fromStdString(recordFile()));
        append(lines);
    }
    std::string lines(int from, int to) {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += line("验证码" + std::to_string(i) + "，请勿泄露");
        return text;
    }
    std::vector<std::string> received() {
        std::vector<std::string> texts;
        for (const sim::ReceivedSms& sms : sim.state().receivedSms())
            texts.push_back(sms.message);
        return texts;
    }
    bool receivedCount(size_t count, int timeoutMs = 10000) {
        return waitUntil([&] { return received().size() >= count; }, timeoutMs);
    }
    std::vector<std::string> codes(int from, int to) {
        std::vector<std::string> texts;
        for (int i = from; i <= to; ++i)
            texts.push_back("验证码" + std::to_string(i) + "，请勿泄露");
        return texts;
    }
    void startService() {
        view()->startButton->click();
        ASSERT_TRUE(logShows("本机所有号码上线成功"));
    }
    // The position of the port's last line is on the disk: the client knows
    // the platform has every line so far. (An SMS whose reply is still on its
    // way when the program ends may go twice: the platform took it, the
    // client never heard.)
    bool caughtUp(int lines) {
        return waitUntil([&] {
            return IntakePositions(configDir.filePath("SmsPositions.json").toStdString())
                       .position("C:\\Modem\\", 1) == lines;
        });
    }

    // The looks of one port's file, each taking what is new once.
    void takesNewLinesOfEachLook() {
        startService();
        // A first look at 12 lines takes the five newest.
        append(lines(1, 12));
        ASSERT_TRUE(receivedCount(5));
        // A later look takes every new line, more than five too.
        append(lines(13, 20));
        ASSERT_TRUE(receivedCount(13));
        // A shorter file is taken from its first line; a line with too few
        // fields is skipped and counted.
        rewrite(lines(21, 22) + "10086,2019-03-08,COM1\r\n" + lines(23, 23));
        ASSERT_TRUE(receivedCount(16));
        append(lines(24, 24));
        ASSERT_TRUE(receivedCount(17));
        waitUntil([] { return false; }, 1500); // a poll or two more: nothing twice
        std::vector<std::string> expected = codes(8, 23);
        expected.push_back(codes(24, 24)[0]);
        EXPECT_EQ(received(), expected);
    }

    QTemporaryDir folder;
};

// The same, looking at the files only once a second.
class RecordIntakePollOnly : public RecordIntake {
protected:
    RecordIntakePollOnly() { watchRecordFiles = false; }
};

// A 新酷卡 whose socket is the test's own server.
class SocketIntake : public Service {
protected:
    SocketIntake() {
        server.listen(QHostAddress::LocalHost);
        modemSocketPort = server.serverPort();
    }
    QTcpSocket* accepted() {
        if (!waitUntil([&] { return server.hasPendingConnections(); })) return nullptr;
        return server.nextPendingConnection();
    }
    static QByteArray message(const std::string& port, const std::string& number,
                              const std::string& time, const std::string& text) {
        return QByteArray::fromStdString(
            encodeGbk("+NEW_SMS:" + port + "┇" + number + "┇10086┇" + time + "┇" + text));
    }
    std::string now(int secondsAgo = 0) {
        return QDateTime::currentDateTime()
            .addSecs(-secondsAgo)
            .toString("yyyy-MM-dd HH:mm:ss")
            .toStdString();
    }
    std::vector<std::string> received() {
        std::vector<std::string> texts;
        for (const sim::ReceivedSms& sms : sim.state().receivedSms())
            texts.push_back(sms.mobile + " " + sms.message);
        return texts;
    }

    QTcpServer server;
};

} // namespace

TEST_F(RecordIntake, EachLookTakesTheNewLinesOnce) {
    takesNewLinesOfEachLook();
}

TEST_F(RecordIntakePollOnly, EachLookTakesTheNewLinesOnce) {
    takesNewLinesOfEachLook();
}

TEST_F(RecordIntake, AnUploadedSmsIsLoggedWithItsPriceAndTheBalanceShown) {
    sim.state().setSmsPrice("0.5");
    startService();
    append(line("您的验证码是1234，5分钟内有效,请勿泄露"));
    ASSERT_TRUE(receivedCount(1));
    EXPECT_EQ(received()[0], "您的验证码是1234，5分钟内有效,请勿泄露"); // commas kept
    EXPECT_TRUE(logShows("[短信上传成功] [+0.5元] COM1 " + kNumber +
                         " 您的验证码是1234，5分钟内有效,请勿泄露"));
    const std::string balance = "余额：" + formatMoney(sim.state().account("demo").balance) + "元";
    ASSERT_TRUE(
        waitUntil([&] { return main->paneText(ui::Pane::Balance).toStdString() == balance; }));
}

TEST_F(RecordIntake, NothingIsLostWhileThePlatformIsAwayAndNothingIsSentTwice) {
    startService();
    append(lines(1, 1));
    ASSERT_TRUE(receivedCount(1));
    sim.setFault("uploadMessage", Fault{FaultKind::NotJson});
    for (int i = 2; i <= 9; ++i) {
        append(lines(i, i));
        waitUntil([] { return false; }, 300);
    }
    EXPECT_TRUE(logShows("[] COM1 " + kNumber + " 验证码2，请勿泄露")); // each try logged
    EXPECT_EQ(received().size(), 1u);
    sim.clearFaults();
    ASSERT_TRUE(receivedCount(9));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(received(), codes(1, 9));
}

TEST_F(RecordIntake, ARestartResumesWhereTheLastRunStopped) {
    startService();
    append(lines(1, 3));
    ASSERT_TRUE(receivedCount(3));
    ASSERT_TRUE(caughtUp(3));
    // The program ends, SMS arrive while it is closed, and it starts again.
    shell.reset();
    settle();
    append(lines(4, 11));
    ASSERT_NE(openMainWindow(), nullptr);
    main = shell->mainWindow();
    startService();
    ASSERT_TRUE(receivedCount(11));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(received(), codes(1, 11)); // all eight, not only the five newest
}

TEST_F(SocketIntake, PushedMessagesAreFramedAndUploadedInOrder) {
    modemPool->run(kNewCoolCard, {{"COM5", kNumber}});
    view()->startButton->click();
    ASSERT_TRUE(logShows("本机所有号码上线成功"));
    QTcpSocket* program = accepted();
    ASSERT_NE(program, nullptr);
    // Two messages in one write, then one written in two pieces.
    program->write(message("COM5", kNumber, now(60), "一") + message("COM5", kNumber, now(), "二"));
    program->flush();
    waitUntil([] { return false; }, 50);
    const QByteArray third = message("COM5", kNumber, now(), "三,3");
    program->write(third.left(20));
    program->flush();
    waitUntil([] { return false; }, 60);
    program->write(third.mid(20));
    program->flush();
    // Stale, and six parts: dropped.
    waitUntil([] { return false; }, 400);
    program->write(message("COM5", kNumber, now(600), "旧"));
    program->flush();
    waitUntil([] { return false; }, 400);
    program->write(message("COM5", kNumber, now(), "四┇五"));
    program->flush();
    ASSERT_TRUE(waitUntil([&] { return received().size() >= 3; }));
    waitUntil([] { return false; }, 800);
    EXPECT_EQ(received(),
              (std::vector<std::string>{kNumber + " 一", kNumber + " 二", kNumber + " 三,3"}));
    EXPECT_TRUE(logShows("] COM5 " + kNumber + " 三,3"));

    // After a stop the connection stays, and what it brings is still uploaded.
    view()->stopButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Stopped));
    program->write(message("COM5", kNumber, now(), "停止后"));
    program->flush();
    // The numbers are offline now, so the platform refuses it; but it went.
    EXPECT_TRUE(logShows("[号码不在线] COM5 " + kNumber + " 停止后"));
}

TEST_F(SocketIntake, AFailedConnectionIsLoggedOnceAndMadeAgain) {
    const quint16 port = server.serverPort();
    server.close();
    modemPool->run(kNewCoolCard, {{"COM5", kNumber}});
    view()->startButton->click();
    ASSERT_TRUE(logShows("连接失败或已断开"));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    ASSERT_TRUE(logShows("新酷卡SOCKET已重新连接", 12000));
    const std::string text = log();
    EXPECT_EQ(text.find("连接失败或已断开"), text.rfind("连接失败或已断开"));
    QTcpSocket* program = accepted();
    ASSERT_NE(program, nullptr);
    program->write(message("COM5", kNumber, now(), "重连后"));
    program->flush();
    ASSERT_TRUE(waitUntil([&] { return received().size() == 1; }));
}

TEST_F(RecordIntake, AClientKilledMidServiceAndStartedAgainLosesNothing) {
    shell.reset(); // the client runs in the driver's process here
    settle();
    const QString config = configDir.path();
    auto driver =
        std::make_unique<Driver>(sim.baseUrl(), folder.path().toStdString(), kNumber, config);
    ASSERT_TRUE(driver->online());
    append(lines(1, 3));
    ASSERT_TRUE(receivedCount(3));
    ASSERT_TRUE(caughtUp(3));

    // Killed while caught up: nothing is sent again, and what came while it
    // was gone is sent after it starts.
    driver->kill();
    append(lines(4, 12));
    driver = std::make_unique<Driver>(sim.baseUrl(), folder.path().toStdString(), kNumber, config);
    ASSERT_TRUE(driver->online());
    ASSERT_TRUE(receivedCount(12));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(received(), codes(1, 12));

    // Killed in the middle of a burst: nothing lost. Only an SMS whose reply
    // was on its way at the moment of the kill can go twice (the platform
    // took it, the client never heard).
    sim.setFault("uploadMessage", Fault{.kind = FaultKind::Delay, .delayMs = 50});
    append(lines(13, 40));
    ASSERT_TRUE(receivedCount(20));
    driver->kill();
    sim.clearFaults();
    driver = std::make_unique<Driver>(sim.baseUrl(), folder.path().toStdString(), kNumber, config);
    ASSERT_TRUE(driver->online());
    ASSERT_TRUE(waitUntil([&] {
        const auto got = received();
        return std::find(got.begin(), got.end(), codes(40, 40)[0]) != got.end();
    }));
    waitUntil([] { return false; }, 1500);
    std::vector<std::string> got = received();
    const size_t total = got.size();
    got.erase(std::unique(got.begin(), got.end()), got.end());
    EXPECT_EQ(got, codes(1, 40));
    EXPECT_LE(total - got.size(), 1u);
}

TEST_F(RecordIntake, AHalfWrittenLastLineWaitsForItsEnd) {
    startService();
    append(lines(1, 1));
    ASSERT_TRUE(receivedCount(1));
    // Written in two pieces: the first has no line break yet.
    const std::string whole = line("验证码2，请勿泄露");
    const size_t cut = whole.find("验证码") + 3;
    append(whole.substr(0, cut));
    waitUntil([] { return false; }, 300);
    append(whole.substr(cut));
    ASSERT_TRUE(receivedCount(2));
    // A last line that never gets its line break still goes, once the file
    // has stayed as it is.
    append("10086,2019-03-08 12:00:00,COM1,验证码3，请勿泄露");
    ASSERT_TRUE(receivedCount(3, 5000));
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(received(), codes(1, 3));
}

TEST_F(RecordIntake, EachRunHasOneWatcher) {
    startService();
    append(lines(1, 1));
    ASSERT_TRUE(receivedCount(1));
    // Stopped while an upload waits for the platform, then started again.
    sim.setFault("uploadMessage", Fault{FaultKind::NotJson});
    append(lines(2, 2));
    ASSERT_TRUE(waitUntil([&] { return sim.requestsFor("uploadMessage").size() >= 3; }));
    view()->stopButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Stopped));
    view()->startButton->click();
    ASSERT_TRUE(waitForState(ServiceState::Running));
    sim.clearFaults();
    ASSERT_TRUE(receivedCount(2));
    waitUntil([] { return false; }, 2500);
    EXPECT_EQ(engine().pool().activeTasks("recordWatcher"), 1);
    EXPECT_EQ(received(), codes(1, 2));
}
