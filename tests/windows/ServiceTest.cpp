// The Windows client's service through its real buttons, with the modem-pool
// host in the client's own process, a double of each kind running beside it
// in the same Wine prefix and the platform simulator on Linux.
#include "DoubleProcess.h"
#include "RemoteSimulator.h"
#include "support/ServicePageDriving.h"

#include "app/Deployment.h"
#include "bridge/ModemPool.h"
#include "bridge/ServiceEngine.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/InputBox.h"
#include "ui/shell/MessageBox.h"
#include "ui/shell/ShellWindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace pb;
using namespace pb::test;

namespace {

QString doublesDir() {
    return QStringLiteral(POOLBRIDGE_DOUBLES_DIR);
}

QString doubleExe(const QString& name) {
    return doublesDir() + "/" + name + "/" + name + ".exe";
}

// A row of a double's list view: kinds 1, 2 and 4 have the port in column 0
// and the number in column 3, kind 3 one further right.
std::string doubleRow(const std::string& port, const std::string& number, int kind) {
    return kind == kNewCoolCard ? "1\t" + port + "\t在线\t移动\t" + number
                                : port + "\t在线\t移动\t" + number + "\t-60";
}

class ServiceOnWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the simulator or the doubles the test cannot run: that is a failure.
        ASSERT_FALSE(RemoteSimulator::baseUrl().empty())
            << "POOLBRIDGE_SIM_URL is not set: run through scripts/windows/with-simulator.sh";
        ASSERT_TRUE(QFileInfo::exists(doubleExe("CoolCard")))
            << "no doubles in " << POOLBRIDGE_DOUBLES_DIR;
        ASSERT_TRUE(configDir.isValid() && work.isValid());
        qputenv("POOLBRIDGE_CONFIG_DIR", configDir.path().toUtf8());
        setDefaultServerAddress(RemoteSimulator::baseUrl());
        ui::MessageBox::setScripted(true);
        ui::InputBox::setScripted(true);
    }

    void TearDown() override {
        shell.reset();
        settle();
        ui::MessageBox::setScripted(false);
        ui::MessageBox::clearShown();
        ui::InputBox::setScripted(false);
    }

    // The shell as main.cpp makes it, but for the exit, which leaves the
    // test running: the modem-pool host is this machine's, in this process.
    void start() {
        ui::ShellOptions options;
        options.exitHandler = [this](int code) { exitCodes.push_back(code); };
        options.urlOpener = [](const std::string&) {};
        options.drainInterval = std::chrono::milliseconds(100);
        shell = std::make_unique<ui::AppShell>(options);
        shell->startUp();
        settle();
    }

    void logInToMainWindow() {
        start();
        ASSERT_NE(shell->loginWindow(), nullptr);
        logIn(*shell->loginWindow(), "demo", "demo123");
        ASSERT_NE(shell->noticeWindow(), nullptr);
        shell->noticeWindow()->close();
        settle();
        ASSERT_NE(shell->mainWindow(), nullptr);
        token = shell->session().machineToken;
    }

    ui::ServicePageView* view() { return shell->mainController()->serviceView(); }
    ServiceEngine& engine() { return shell->mainController()->engine(); }
    std::string log() {
        shell->mainController()->serviceController()->drainLogOnce();
        return shell->mainController()->serviceController()->logBoxText();
    }
    bool logShows(const std::string& text, int timeoutMs = 10000) {
        return waitUntil([&] { return log().find(text) != std::string::npos; }, timeoutMs);
    }
    std::vector<std::string> listRow(int row) { return numberListRow(*view(), row); }

    bool startServiceAndWaitForFirstPass() {
        return pressStartUntilRunning(*view(), engine()) && logShows("本机所有号码上线成功", 30000);
    }

    bool stopService() {
        view()->stopButton->click();
        return waitUntil([&] { return engine().state() == ServiceState::Stopped; }, 40000);
    }

    QTemporaryDir configDir;
    QTemporaryDir work;
    std::unique_ptr<ui::AppShell> shell;
    std::vector<int> exitCodes;
    std::string token;
};

struct KindCase {
    const char* program;
    int kind;
};

class EachKind : public ServiceOnWindows, public ::testing::WithParamInterface<KindCase> {};

} // namespace

// One service day per kind: the program is found by its process and list
// view, its numbers go online in their own calls (port 2 empty), an SMS it
// receives reaches the platform once with its text as the program wrote it
// (GBK on disk or on the socket), and the stop takes every number offline.
TEST_P(EachKind, RunsAServiceDay) {
    const KindCase c = GetParam();
    const QString programDir = doublesDir() + "/" + c.program;
    QDir(programDir + "/接收记录").removeRecursively();
    QDir(programDir + "/总保存记录").removeRecursively();
    QFile::remove(programDir + "/当前端口本机号文件.txt");

    DoubleProcess program(
        doubleExe(c.program), work.path(),
        {doubleRow("COM1", "13800000001", c.kind), doubleRow("COM3", "13800000003", c.kind)});
    ASSERT_TRUE(program.started());
    if (c.kind == kDingDingMoka) {
        ASSERT_TRUE(waitUntil(
            [&] { return QFileInfo::exists(programDir + "/当前端口本机号文件.txt"); }, 20000));
    }
    logInToMainWindow();
    // Asked once the shell runs: a shell's end stops every exchange until the next one.
    const size_t smsBefore = RemoteSimulator::receivedSms().size();
    ASSERT_TRUE(startServiceAndWaitForFirstPass()) << log();
    EXPECT_EQ(RemoteSimulator::numberCalls(token),
              (std::vector<std::string>{"uploadMobile first 13800000001@1",
                                        "uploadMobile first 13800000003@3"}));
    EXPECT_NE(log().find("执行路径：" + QDir::toNativeSeparators(programDir).toStdString() + "\\"),
              std::string::npos)
        << log();
    ASSERT_TRUE(waitUntil([&] { return listRow(2).size() == 5 && listRow(2)[4] == "上线成功"; }));
    EXPECT_EQ(listRow(1), (std::vector<std::string>{"2", "COM2", "", "", ""}));
    EXPECT_EQ(listRow(2)[3], "移动-广东-广州");

    const std::string text = "您的验证码是4096，5分钟内有效,请勿泄露【青禾】";
    program.command("sms\tCOM1\t13800000001\t" + text);
    ASSERT_TRUE(logShows("[短信上传成功] [+0.35元] COM1 13800000001 " + text, 15000)) << log();
    waitUntil([] { return false; }, 3000); // a few passes: nothing is sent twice
    const std::vector<std::string> sms = RemoteSimulator::receivedSms();
    ASSERT_EQ(sms.size(), smsBefore + 1);
    EXPECT_EQ(sms.back(), "13800000001 " + text);

    ASSERT_TRUE(stopService());
    EXPECT_EQ(RemoteSimulator::numberCalls(token).back(), "downloadAllMobile");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EachKind,
    ::testing::Values(KindCase{"叮叮摩卡", kDingDingMoka}, KindCase{"CoolCard", kCoolCard},
                      KindCase{"新酷卡", kNewCoolCard}, KindCase{"PowerMMS", kPowerMms}),
    [](const auto& kindCase) { return "Kind" + std::to_string(kindCase.param.kind); });
