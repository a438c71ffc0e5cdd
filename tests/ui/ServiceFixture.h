// The main window open on the service page, with what the service tests
// look at: the buttons and the pane, the log, the number list, and the
// number calls the simulator saw from this run.
#pragma once

#include "ui/ShellFixture.h"

#include "support/ServicePageDriving.h"

#include "bridge/ServiceEngine.h"
#include "ui/main/MainController.h"
#include "ui/main/MainWindow.h"
#include "ui/pages/service/ServicePageController.h"
#include "ui/pages/service/ServicePageView.h"

#include <QPushButton>
#include <QTreeWidget>

namespace pb::test {

class Service : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        main = openMainWindow();
        ASSERT_NE(main, nullptr);
        token = shell->session().machineToken;
    }

    ui::ServicePageView* view() { return shell->mainController()->serviceView(); }
    ServiceEngine& engine() { return shell->mainController()->engine(); }
    bool waitForState(ServiceState state, int timeoutMs = 10000) {
        return waitUntil([&] { return engine().state() == state; }, timeoutMs);
    }
    std::string log() {
        shell->mainController()->serviceController()->drainLogOnce();
        return shell->mainController()->serviceController()->logBoxText();
    }
    bool logShows(const std::string& text, int timeoutMs = 10000) {
        return waitUntil([&] { return log().find(text) != std::string::npos; }, timeoutMs);
    }
    // The number calls the simulator saw from this run: action, type, numbers.
    std::vector<std::string> numberCalls() {
        std::vector<std::string> out;
        for (const sim::NumberEvent& e : sim.state().numberEvents()) {
            if (e.machineToken != token) continue;
            std::string line = e.action + (e.type.empty() ? "" : " " + e.type);
            for (const auto& [mobile, remark] : e.numbers)
                line += " " + mobile + "@" + std::to_string(remark);
            out.push_back(line);
        }
        return out;
    }
    // Turns the clock on a step at a time, handling events and giving the
    // service's threads `realMsPerStep` to follow each step, until done();
    // false when `simulatedMs` passed first.
    bool turnUntil(const std::function<bool()>& done, std::int64_t simulatedMs = 60'000,
                   std::int64_t stepMs = 100, int realMsPerStep = 3) {
        for (std::int64_t turned = 0;; turned += stepMs) {
            if (done()) return true;
            if (turned >= simulatedMs) return false;
            turnedClock->advanceMs(stepMs);
            waitUntil([] { return false; }, realMsPerStep);
        }
    }
    // Time goes by on the clock, as it would with nothing to wait for.
    void turnFor(std::int64_t simulatedMs) {
        turnUntil([] { return false; }, simulatedMs, 500);
    }
    // The number worker has read the program's table `passes` more times.
    bool passesGoBy(int passes = 3) {
        const int until = modemPool->passesRead() + passes;
        auto done = [&] { return modemPool->passesRead() >= until; };
        return turnedClock ? turnUntil(done) : waitUntil(done, 10000);
    }
    std::vector<std::string> listRow(int row) { return numberListRow(*view(), row); }
    struct Look {
        QString pane;
        bool startEnabled;
        bool stopEnabled;
        QString stopCaption;
        bool operator==(const Look&) const = default;
    };
    Look look() {
        return {main->paneText(ui::Pane::ServiceState), view()->startButton->isEnabled(),
                view()->stopButton->isEnabled(), view()->stopButton->text()};
    }

    ui::MainWindow* main = nullptr;
    std::string token;
};

} // namespace pb::test
