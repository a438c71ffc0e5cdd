// A running platform simulator, a private settings folder, scripted message
// boxes and a window flow whose exit and browser are recorded, not real.
#pragma once

#include "FakeModemPool.h"
#include "PlatformSim.h"
#include "app/Deployment.h"
#include "base/Clock.h"
#include "support/UiWaiting.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/InputBox.h"
#include "ui/shell/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace pb::test {

// Runs `fn` once on the UI thread as soon as the simulator has received
// `count` requests for `action`: with a delay fault on it, while the client
// waits for the answer.
class WhenRequested {
public:
    WhenRequested(const sim::PlatformSim& sim, std::string action, std::function<void()> fn,
                  size_t count = 1) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &sim, action, fn, count] {
            if (sim.requestsFor(action).size() < count) return;
            timer_.stop();
            fired_ = true;
            fn();
        });
        timer_.start(1);
    }
    bool fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(configDir.isValid() && runDir.isValid());
        qputenv("POOLBRIDGE_CONFIG_DIR", configDir.path().toUtf8());
        if (turnedClock) Clock::setCurrent(turnedClock);
        ASSERT_TRUE(sim.start());
        setDefaultServerAddress(sim.baseUrl());
        ui::MessageBox::setScripted(true);
        ui::MessageBox::clearShown();
        ui::InputBox::setScripted(true);
        ui::InputBox::clearShown();
    }

    void TearDown() override {
        shell.reset();
        settle();
        if (turnedClock) Clock::setCurrent(nullptr);
        ui::MessageBox::setScripted(false);
        ui::MessageBox::clearShown();
        ui::InputBox::setScripted(false);
        ui::InputBox::clearShown();
    }

    ui::ShellOptions options() {
        ui::ShellOptions o;
        o.exitHandler = [this](int code) { exitCodes.push_back(code); };
        o.urlOpener = [this](const std::string& url) { openedUrls.push_back(url); };
        o.refreshInterval = std::chrono::milliseconds(refreshMs);
        o.drainInterval = std::chrono::milliseconds(100);
        o.updateSite.runDirectory = runDir.path().toStdString();
        o.updateSite.executablePath = runDir.path().toStdString() + "/poolbridge";
        o.updateSite.startCleanup = [this](const std::string& exe) {
            cleanedUp.push_back(exe);
            return true;
        };
        o.modemPoolHost = [this]() -> std::shared_ptr<ModemPoolHost> {
            return hostFactory ? hostFactory() : modemPool;
        };
        o.watchRecordFiles = watchRecordFiles;
        o.modemSocketPort = modemSocketPort;
        return o;
    }

    // Logs the demo account in from the open login window.
    void logInAsDemo();
    // Starts, logs in and closes the notice: the main window is open.
    ui::MainWindow* openMainWindow();

    ui::AppShell& start() {
        // The program has one shell at a time: the last one shuts down first.
        shell.reset();
        settle();
        shell = std::make_unique<ui::AppShell>(options());
        shell->startUp();
        settle();
        return *shell;
    }

    QTemporaryDir configDir;
    QTemporaryDir runDir;
    sim::PlatformSim sim;
    std::unique_ptr<ui::AppShell> shell;
    std::vector<int> exitCodes;
    std::vector<std::string> openedUrls;
    std::vector<std::string> cleanedUp;
    // Set in a test's constructor: the program's clock moves only when the
    // test turns it.
    std::shared_ptr<ManualClock> turnedClock;
    int refreshMs = 30'000;
    bool watchRecordFiles = true;
    unsigned short modemSocketPort = 16908;
    // The machine's modem-pool programs: none until a test runs one.
    std::shared_ptr<sim::FakeModemPool> modemPool = std::make_shared<sim::FakeModemPool>();
    // Another host in its place (the Wine tests give the real one).
    std::function<std::shared_ptr<ModemPoolHost>()> hostFactory;
};

} // namespace pb::test

#include "support/ServicePageDriving.h"
#include "ui/shell/ShellWindows.h"

#include <QLineEdit>
#include <QPushButton>

inline pb::ui::MainWindow* pb::test::ShellFixture::openMainWindow() {
    start();
    logInAsDemo();
    if (shell->noticeWindow()) shell->noticeWindow()->close();
    settle();
    return shell->mainWindow();
}

inline void pb::test::ShellFixture::logInAsDemo() {
    ASSERT_NE(shell->loginWindow(), nullptr);
    logIn(*shell->loginWindow(), "demo", "demo123");
}
