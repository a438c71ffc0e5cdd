// Every SMS reaches the platform: record files and the 新酷卡 socket, through
// the real service against the simulator, with the modem-pool programs in
// the test's own process and the service's clock turned by the test.
#include "ui/ServiceDriverProcess.h"
#include "ui/ServiceFixture.h"

#include "base/Gbk.h"
#include "base/Number.h"
#include "bridge/IntakePositions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

const std::string kNumber = "13800138000";
const std::string kOtherNumber = "13900139000";

// A 酷卡 whose folder is a temporary one: its record files are the test's to write.
class RecordIntake : public Service {
protected:
    RecordIntake() { turnedClock = std::make_shared<ManualClock>(); }
    void SetUp() override {
        Service::SetUp();
        modemPool->run(kCoolCard, {{"COM1", kNumber}}, folder.path().toStdString());
        QDir(folder.path()).mkpath("总保存记录");
    }

    std::string recordFile(int port = 1) const {
        return folder.filePath(QString("总保存记录/短信接收记录-COM%1.txt").arg(port))
            .toStdString();
    }
    static std::string line(const std::string& text) {
        return "10086,2019-03-08 12:00:00,COM1," + text + "\r\n";
    }
    void append(const std::string& lines, int port = 1) {
        QFile file(QString::fromStdString(recordFile(port)));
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
    bool receivedCount(size_t count) {
        return turnUntil([&] { return received().size() >= count; });
    }
    std::vector<std::string> codes(int from, int to) {
        std::vector<std::string> texts;
        for (int i = from; i <= to; ++i)
            texts.push_back("验证码" + std::to_string(i) + "，请勿泄露");
        return texts;
    }
    void startService() {
        view()->startButton->click();
        ASSERT_TRUE(turnUntil([&] { return logShows("本机所有号码上线成功", 0); }));
    }
    // The mark at the file's end is on the disk: the client knows the
    // platform has every line so far. (An SMS whose reply is still on its way
    // when the program ends may go twice: the platform took it, the client
    // never heard.)
    bool caughtUp() {
        return waitUntil(
            [&] { return markOffset() == QFileInfo(QString::fromStdString(recordFile())).size(); });
    }
    // Where port 1's mark stands on the disk; -1 without one.
    std::int64_t markOffset() const {
        const auto mark = IntakePositions(configDir.filePath("SmsPositions.json").toStdString())
                              .mark("C:\\Modem\\", 1);
        return mark ? mark->offset : -1;
    }
    // The client ends; SMS arrive while it is closed; it starts again,
    // with `numberNow` on port 1.
    void restartWith(const std::string& newLines, const std::string& numberNow = kNumber) {
        shell.reset();
        settle();
        append(newLines);
        modemPool->setRows(kCoolCard, {{"COM1", numberNow}});
        ASSERT_NE(openMainWindow(), nullptr);
        main = shell->mainWindow();
        startService();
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
        // A file cut shorter is read again from its start, as a first look;
        // a line with too few fields is skipped and counted.
        rewrite(lines(21, 22) + "10086,2019-03-08,COM1\r\n" + lines(23, 23));
        ASSERT_TRUE(receivedCount(16));
        append(lines(24, 24));
        ASSERT_TRUE(receivedCount(17));
        turnFor(3'000); // three polls more: nothing twice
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
        turnedClock = std::make_shared<ManualClock>();
        turnedClock->setLocalNow(localDateTime(started));
        server.listen(QHostAddress::LocalHost);
        modemSocketPort = server.serverPort();
    }
    QTcpSocket* startAndAccept() {
        modemPool->run(kNewCoolCard, {{"COM5", kNumber}, {"COM6", kOtherNumber}});
        view()->startButton->click();
        if (!turnUntil([&] { return logShows("本机所有号码上线成功", 0); })) return nullptr;
        if (!waitUntil([&] { return server.hasPendingConnections(); })) return nullptr;
        return server.nextPendingConnection();
    }
    // Written as a read of its own: the client is given a moment to take it.
    static void send(QTcpSocket* program, const QByteArray& bytes) {
        program->write(bytes);
        program->flush();
        waitUntil([] { return false; }, 30);
    }
    static QByteArray message(const std::string& port, const std::string& number,
                              const std::string& time, const std::string& text) {
        return QByteArray::fromStdString(
            encodeGbk("+NEW_SMS:" + port + "┇" + number + "┇10086┇" + time + "┇" + text));
    }
    // The service's local time, less some seconds, as the program writes it.
    std::string now(int secondsAgo = 0) {
        return formatDateTime(localDateTime(started - std::chrono::seconds(secondsAgo)),
                              "yyyy-MM-dd ", "HH:mm:ss", false);
    }
    std::vector<std::string> received() {
        std::vector<std::string> texts;
        for (const sim::ReceivedSms& sms : sim.state().receivedSms())
            texts.push_back(sms.mobile + " " + sms.message);
        return texts;
    }

    const std::chrono::system_clock::time_point started = std::chrono::system_clock::now();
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
        turnFor(300);
    }
    ASSERT_TRUE(
        turnUntil([&] { return logShows("[] COM1 " + kNumber + " 验证码2，请勿泄露", 0); }));
    EXPECT_EQ(received().size(), 1u);
    sim.clearFaults();
    ASSERT_TRUE(receivedCount(9));
    turnFor(3'000);
    // Every SMS once. The backlog's order is not promised: lanes that waited
    // through the outage may reach the platform in either order once it is back.
    std::vector<std::string> got = received();
    std::vector<std::string> want = codes(1, 9);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST_F(RecordIntake, ARestartResumesWhereTheLastRunStoppedForTheSameSim) {
    startService();
    append(lines(1, 3));
    ASSERT_TRUE(receivedCount(3));
    ASSERT_TRUE(caughtUp());
    restartWith(lines(4, 11));
    ASSERT_TRUE(receivedCount(11));
    turnFor(3'000);
    EXPECT_EQ(received(), codes(1, 11)); // all eight, not only the five newest

    // Closed for long: the newest thirty of what came meanwhile, and a word
    // on what was passed over.
    ASSERT_TRUE(caughtUp());
    restartWith(lines(12, 51));
    ASSERT_TRUE(receivedCount(41));
    std::vector<std::string> expected = codes(1, 11);
    for (const std::string& code : codes(22, 51))
        expected.push_back(code);
    EXPECT_EQ(received(), expected);
    EXPECT_TRUE(
        logShows("[提示] COM1 " + kNumber + " 在程序关闭期间收到的短信较多，跳过较早的10条", 0));
}

TEST_F(RecordIntake, ARestartWithAnotherSimOnThePortSendsNothingOfTheOldOnesUnderIt) {
    startService();
    append(lines(1, 3));
    ASSERT_TRUE(receivedCount(3));
    ASSERT_TRUE(caughtUp());
    restartWith(lines(4, 15), kOtherNumber);
    ASSERT_TRUE(receivedCount(8));
    turnFor(3'000);
    const auto sms = sim.state().receivedSms();
    ASSERT_EQ(sms.size(), 8u);
    for (size_t i = 3; i < sms.size(); ++i) {
        EXPECT_EQ(sms[i].mobile, kOtherNumber);
        EXPECT_EQ(sms[i].message, codes(11, 15)[i - 3]); // the five newest
    }
    EXPECT_TRUE(logShows("[提示] COM1 " + kOtherNumber + " 是此端口的新卡", 0));
}

TEST_F(RecordIntakePollOnly, APortWaitingForThePlatformDoesNotHoldUpTheOthers) {
    modemPool->setRows(kCoolCard, {{"COM1", kNumber}, {"COM2", kOtherNumber}});
    startService();
    ASSERT_TRUE(turnUntil([&] { return sim.state().onlineNumbers(token).size() == 2; }));
    sim.setFault("uploadMessage", Fault{.kind = FaultKind::NotJson, .mobile = kNumber});
    append(lines(1, 1), 1);
    ASSERT_TRUE(turnUntil([&] { return sim.requestsFor("uploadMessage").size() >= 2; }));
    append(lines(2, 2), 2);
    ASSERT_TRUE(receivedCount(1));
    EXPECT_EQ(sim.state().receivedSms()[0].mobile, kOtherNumber);
    sim.clearFaults();
    ASSERT_TRUE(receivedCount(2));
    EXPECT_EQ(sim.state().receivedSms()[1].mobile, kNumber);
}

TEST_F(RecordIntake, AnSmsGoesUpWhileTheOneBeforeItOnThePortWaitsForItsReply) {
    startService();
    append(lines(1, 1));
    ASSERT_TRUE(receivedCount(1));
    // The platform takes the next SMS at once and answers it seconds later.
    sim.setFault(
        "uploadMessage",
        Fault{.kind = FaultKind::SlowReply, .delayMs = 3000, .remaining = 1, .mobile = kNumber});
    append(lines(2, 2));
    ASSERT_TRUE(receivedCount(2));
    append(lines(3, 3));
    ASSERT_TRUE(logShows(" COM1 " + kNumber + " 验证码3，请勿泄露"));
    // The reply to the one before is still on its way.
    EXPECT_FALSE(logShows(" COM1 " + kNumber + " 验证码2，请勿泄露", 0));
    ASSERT_TRUE(logShows(" COM1 " + kNumber + " 验证码2，请勿泄露"));
    ASSERT_TRUE(caughtUp());
    turnFor(3'000);
    EXPECT_EQ(received(), codes(1, 3));
}

TEST_F(RecordIntake, TheMarkStaysBeforeALineNotYetAnsweredThoughLaterLinesWere) {
    startService();
    append(lines(1, 1));
    ASSERT_TRUE(receivedCount(1));
    ASSERT_TRUE(caughtUp());
    const std::int64_t answered = markOffset();
    // No usable reply to the next SMS: it is sent again after a second on the
    // service's clock, which stands still meanwhile (the file watcher starts
    // the looks).
    sim.setFault("uploadMessage",
                 Fault{.kind = FaultKind::NotJson, .remaining = 1, .mobile = kNumber});
    append(lines(2, 2));
    ASSERT_TRUE(waitUntil([&] { return sim.requestsFor("uploadMessage").size() == 2; }));
    append(lines(3, 3));
    ASSERT_TRUE(logShows(" COM1 " + kNumber + " 验证码3，请勿泄露"));
    EXPECT_EQ(received(), (std::vector<std::string>{codes(1, 1)[0], codes(3, 3)[0]}));
    waitUntil([] { return false; }, 300); // time for a mark that would move
    EXPECT_EQ(markOffset(), answered);
    // Sent again and answered: the mark moves over both.
    ASSERT_TRUE(receivedCount(3));
    ASSERT_TRUE(caughtUp());
    turnFor(3'000);
    EXPECT_EQ(received(),
              (std::vector<std::string>{codes(1, 1)[0], codes(3, 3)[0], codes(2, 2)[0]}));
}

TEST_F(RecordIntake, AHalfWrittenLineGoesUpWholeOnce) {
    startService();
    const std::string whole = line("验证码2，请勿泄露");
    const size_t cut = whole.find("验证码") + 3;
    // Written in two pieces, seconds apart on the service's clock.
    size_t expected = 0;
    for (std::int64_t gapMs : {700, 1500}) {
        SCOPED_TRACE(gapMs);
        append(whole.substr(0, cut));
        turnFor(gapMs);
        append(whole.substr(cut));
        ASSERT_TRUE(receivedCount(++expected));
        turnFor(3'000);
        EXPECT_EQ(received(), std::vector<std::string>(expected, codes(2, 2)[0]));
    }
    // A last line that never gets its line break still goes, once the file
    // has stayed as it is for a while; not before.
    append("10086,2019-03-08 12:00:00,COM1,验证码3，请勿泄露");
    turnFor(1'500);
    EXPECT_EQ(received().size(), expected);
    ASSERT_TRUE(receivedCount(expected + 1));
    EXPECT_EQ(received().back(), codes(3, 3)[0]);
}

TEST_F(RecordIntake, EachRunHasOneWatcher) {
    startService();
    append(lines(1, 1));
    ASSERT_TRUE(receivedCount(1));
    // Stopped while an upload waits for the platform, then started again.
    sim.setFault("uploadMessage", Fault{FaultKind::NotJson});
    append(lines(2, 2));
    ASSERT_TRUE(turnUntil([&] { return sim.requestsFor("uploadMessage").size() >= 3; }));
    view()->stopButton->click();
    ASSERT_TRUE(turnUntil([&] { return engine().state() == ServiceState::Stopped; }));
    view()->startButton->click();
    ASSERT_TRUE(turnUntil([&] { return engine().state() == ServiceState::Running; }));
    sim.clearFaults();
    ASSERT_TRUE(receivedCount(2));
    turnFor(3'000);
    EXPECT_EQ(engine().pool().activeTasks("recordWatcher"), 1);
    EXPECT_EQ(received(), codes(1, 2));
}

TEST_F(SocketIntake, PushedMessagesAreFramedAndUploadedInOrder) {
    QTcpSocket* program = startAndAccept();
    ASSERT_NE(program, nullptr);
    // Two messages in one write; one written in two pieces 300 ms apart;
    // one whose text holds "+TD:"; one stale and one of six parts, dropped.
    send(program, message("COM5", kNumber, now(60), "一") + message("COM5", kNumber, now(), "二"));
    const QByteArray third = message("COM5", kNumber, now(), "三,3");
    send(program, third.left(20));
    turnFor(300);
    send(program, third.mid(20));
    send(program, message("COM5", kNumber, now(), "回复+TD:退订，验证码4"));
    send(program, message("COM5", kNumber, now(600), "旧"));
    send(program, message("COM5", kNumber, now(), "四┇五"));
    send(program, message("COM5", kNumber, now(), "六"));
    ASSERT_TRUE(turnUntil([&] { return received().size() >= 5; }));
    turnFor(1'000);
    EXPECT_EQ(received(),
              (std::vector<std::string>{kNumber + " 一", kNumber + " 二", kNumber + " 三,3",
                                        kNumber + " 回复+TD:退订，验证码4", kNumber + " 六"}));
    EXPECT_TRUE(logShows("] COM5 " + kNumber + " 三,3", 0));
    EXPECT_TRUE(logShows("[错误] 新酷卡推送的短信不完整或无法读取，未上传", 0));

    // After a stop the connection stays, and what it brings is still uploaded.
    view()->stopButton->click();
    ASSERT_TRUE(turnUntil([&] { return engine().state() == ServiceState::Stopped; }));
    send(program, message("COM5", kNumber, now(), "停止后"));
    // The numbers are offline now, so the platform refuses it; but it went.
    EXPECT_TRUE(turnUntil([&] { return logShows("[号码不在线] COM5 " + kNumber + " 停止后", 0); }));
}

TEST_F(SocketIntake, AnSmsWithoutAReplyGoesBehindTheOthers) {
    QTcpSocket* program = startAndAccept();
    ASSERT_NE(program, nullptr);
    sim.setFault("uploadMessage", Fault{.kind = FaultKind::NotJson, .mobile = kNumber});
    send(program, message("COM5", kNumber, now(), "先到"));
    send(program, message("COM6", kOtherNumber, now(), "后到"));
    ASSERT_TRUE(turnUntil([&] { return received().size() == 1; }));
    EXPECT_EQ(received()[0], kOtherNumber + " 后到");
    sim.clearFaults();
    ASSERT_TRUE(turnUntil([&] { return received().size() == 2; }));
    EXPECT_EQ(received()[1], kNumber + " 先到"); // late, but not lost
}

TEST_F(SocketIntake, AFailedConnectionIsLoggedOnceAndMadeAgain) {
    const quint16 port = server.serverPort();
    server.close();
    modemPool->run(kNewCoolCard, {{"COM5", kNumber}});
    view()->startButton->click();
    ASSERT_TRUE(turnUntil([&] { return logShows("连接失败或已断开", 0); }));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    ASSERT_TRUE(turnUntil([&] { return logShows("新酷卡SOCKET已重新连接", 0); }));
    const std::string text = log();
    EXPECT_EQ(text.find("连接失败或已断开"), text.rfind("连接失败或已断开"));
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    QTcpSocket* program = server.nextPendingConnection();
    send(program, message("COM5", kNumber, now(), "重连后"));
    ASSERT_TRUE(turnUntil([&] { return received().size() == 1; }));
}

// The client in a process of its own, on the system's clock.
class KilledClient : public RecordIntake {
protected:
    KilledClient() { turnedClock.reset(); }
    // A last SMS goes up after the others: had any gone twice, it would
    // stand before it.
    std::vector<std::string> receivedUpToAMarker() {
        append(line("标记"));
        waitUntil(
            [&] {
                const auto got = received();
                return !got.empty() && got.back() == "标记";
            },
            20000);
        std::vector<std::string> got = received();
        if (!got.empty() && got.back() == "标记") got.pop_back();
        return got;
    }
};

TEST_F(KilledClient, KilledMidServiceAndStartedAgainLosesNothing) {
    shell.reset(); // the client runs in the driver's process here
    settle();
    const QString config = configDir.path();
    auto driver =
        std::make_unique<Driver>(sim.baseUrl(), folder.path().toStdString(), kNumber, config);
    ASSERT_TRUE(driver->online());
    append(lines(1, 3));
    ASSERT_TRUE(waitUntil([&] { return received().size() == 3; }));
    ASSERT_TRUE(caughtUp());

    // Killed while caught up: nothing is sent again, and what came while it
    // was gone is sent after it starts.
    driver->kill();
    append(lines(4, 12));
    driver = std::make_unique<Driver>(sim.baseUrl(), folder.path().toStdString(), kNumber, config);
    ASSERT_TRUE(driver->online());
    EXPECT_EQ(receivedUpToAMarker(), codes(1, 12));
    const size_t before = received().size(); // the marker too

    // Killed in the middle of a burst: nothing lost. Only an SMS whose reply
    // was on its way at the moment of the kill can go twice (the platform
    // took it, the client never heard).
    sim.setFault("uploadMessage", Fault{.kind = FaultKind::Delay, .delayMs = 50});
    append(lines(13, 40));
    ASSERT_TRUE(waitUntil([&] { return received().size() >= before + 8; }, 20000));
    driver->kill();
    sim.clearFaults();
    driver = std::make_unique<Driver>(sim.baseUrl(), folder.path().toStdString(), kNumber, config);
    ASSERT_TRUE(driver->online());
    std::vector<std::string> got = receivedUpToAMarker();
    got.erase(got.begin(), got.begin() + static_cast<long>(before));
    const size_t total = got.size();
    got.erase(std::unique(got.begin(), got.end()), got.end());
    EXPECT_EQ(got, codes(13, 40));
    EXPECT_LE(total - got.size(), 1u);
}
