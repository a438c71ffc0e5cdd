/*
 * Drives the projects page of the logged-in main window against the simulated platform. Each test
 * seeds the platform's projects and selection through sim.state(), presses the page's buttons or
 * calls its controller, then reads the project list, the wait bar, message boxes and the requests
 * the platform recorded. The ProjectsPage fixture opens the window with the fee rates loaded and
 * caches the page's view, list and controller. recordGrowth hooks the list model so a test can see
 * how rows arrive. Faults set with sim.setFault delay or refuse the next requests for an action,
 * which lets tests catch a load in flight or one that failed.
 */
#include "ui/PagesFixture.h"

#include "ui/kit/WaitBar.h"
#include "ui/pages/demand/DemandPageController.h"
#include "ui/pages/demand/DemandPageView.h"
#include "ui/pages/docking/DockingPageController.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/projects/ProjectsPageController.h"
#include "ui/pages/projects/ProjectsPageView.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

// Ids run upward from firstId in row order, and every price is 0.50. For example,
// numberedProjects(45) gives ids 1000 to 1044, so row r holds id 1000 + r.
std::vector<sim::Project> numberedProjects(int count, int firstId = 1000) {
    std::vector<sim::Project> projects;
    for (int i = 0; i < count; ++i)
        projects.push_back({firstId + i, "项目" + std::to_string(i), "0.50"});
    return projects;
}

class ProjectsPage : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        openMainWithFees();
        // An ASSERT failure in openMainWithFees only leaves that helper, so SetUp stops here
        // before reading pages from a window that may not exist.
        if (HasFatalFailure()) return;
        view = pages().projectsView();
        list = view->projectList;
        controller = pages().projectsController();
    }
    // Loads and waits for the list to be shown again.
    void load() {
        view->refreshButton->click();
        // Waits on the controller's flag rather than for a fixed time. settle then lets queued UI
        // work from the reply run before the test reads the list.
        ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));
        settle();
    }
    // The row count after each batch of rows added, and whether the list was
    // hidden meanwhile.
    void recordGrowth() {
        // Each rowsInserted signal counts as one batch, and the list as receiver context ties the
        // connection to the list's lifetime. hiddenWhileGrowing is ANDed, so a single batch seen
        // while the list is shown turns it false for the rest of the test.
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [this] {
            growth.push_back(list->topLevelItemCount());
            hiddenWhileGrowing = hiddenWhileGrowing && list->isHidden();
        });
    }

    ui::ProjectsPageView* view = nullptr;
    QTreeWidget* list = nullptr;
    ui::ProjectsPageController* controller = nullptr;
    std::vector<int> growth;
    // Starts true so that the AND in recordGrowth can only clear it.
    bool hiddenWhileGrowing = true;
};

} // namespace

TEST_F(ProjectsPage, FirstFillGrowsByATwentiethAndALaterFillIsSizedAtOnce) {
    // The second argument marks ids 1001 and 1044 as selected; with numberedProjects they sit in
    // rows 1 and 44.
    sim.state().setProjects(numberedProjects(45), {1001, 1044});
    recordGrowth();
    view->refreshButton->click();
    // Checked right after the click, before the event loop runs the load, so the list must be
    // hidden and the bar reset synchronously.
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(main->waitBar()->isVisible());
    EXPECT_EQ(main->waitBar()->value(), 0);
    ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));

    // Rows arrive two at a time. The steps 2, 4, ..., 44 make twenty-two batches, and the last one
    // adds the odd row, 45, for twenty-three in all.
    std::vector<int> expected;
    for (int rows = 2; rows <= 44; rows += 2)
        expected.push_back(rows);
    expected.push_back(45);
    EXPECT_EQ(growth, expected);
    EXPECT_TRUE(hiddenWhileGrowing);
    EXPECT_EQ(list->topLevelItemCount(), 45);
    EXPECT_FALSE(list->isHidden());
    EXPECT_FALSE(main->waitBar()->isVisible());
    EXPECT_TRUE(controller->listFilled());
    // The list request carries only the session token.
    EXPECT_EQ(sim.requestsFor("getAllItem").at(0).body, "token=" + token());

    // Column 2 is the user price of kind 1 with the platform's openFee (0.1, 0.2).
    EXPECT_EQ(rowTexts(list, 1),
              (std::vector<std::string>{"1001", "项目1", "0.70", "0.50", "接收验证码", ""}));
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(44)->checkState(0), Qt::Checked);
    // Row 0 holds id 1000, which the selection does not name.
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);

    growth.clear();
    // No selection is given this time, so nothing is marked on the platform.
    sim.state().setProjects(numberedProjects(50));
    load();
    // The list was filled before, so all fifty rows come in one insertion.
    EXPECT_EQ(growth, std::vector<int>{50});
    EXPECT_EQ(list->topLevelItemCount(), 50);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked); // a reload drops unsaved marks
}

TEST_F(ProjectsPage, RefillRewritesWhatChangedInARowWhoseProjectIdStays) {
    // Only 305, in row 1, is selected.
    sim.state().setProjects({{12, "淘宝", "0.50"}, {305, "京东", "0.45"}}, {305});
    load();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
    // Same id in row 0 with a new name and price; a new id in row 1; a new
    // row whose project id is 0.
    sim.state().setProjects({{12, "淘宝新名", "9.00"}, {7, "微信", "1.20"}, {0, "零号", "0.10"}},
                            {12});
    load();
    // The refill rewrites rows 0 and 1 in place and appends row 2. Row 0's new price of 9.00 shows
    // a user price of 9.90 in column 2.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // A renamed and repriced project shows its new name and prices.
    EXPECT_EQ(rowTexts(list, 0),
              (std::vector<std::string>{"12", "淘宝新名", "9.90", "9.00", "接收验证码", ""}));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked); // checks follow every reload
    EXPECT_EQ(rowTexts(list, 1)[1], "微信");
    // Row 1 now holds id 7, which is not in the selection {12}, so the mark row 1 had for 305 is
    // cleared.
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // A row appended empty has no project yet, so project 0 is written into it.
    EXPECT_EQ(rowTexts(list, 2)[0], "0");
    EXPECT_EQ(rowTexts(list, 2)[1], "零号");
}

TEST_F(ProjectsPage, EmptyDataEmptiesTheListAndShowsIt) {
    load();
    ASSERT_EQ(list->topLevelItemCount(), 45); // the demo's projects
    sim.state().setProjects({});
    load();
    // An empty reply still counts as a successful load: the list is shown, empty, and the wait bar
    // goes away.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(list->isHidden());
    EXPECT_FALSE(main->waitBar()->isVisible());
}

TEST_F(ProjectsPage, FailedLoadSaysNothingAndKeepsTheListHiddenUntilALoadSucceeds) {
    load();
    // remaining = 1 makes only the next getAllItem fail, so the load at the end of the test goes
    // through.
    sim.setFault("getAllItem", Fault{.kind = FaultKind::Refuse, .remaining = 1});
    ui::MessageBox::clearShown();
    load();
    EXPECT_TRUE(ui::MessageBox::shown().empty());
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(view->refreshButton->isEnabled());
    // The wait bar stays on screen after the failure, while the refresh button stays usable for
    // another try.
    EXPECT_TRUE(main->waitBar()->isVisible());
    EXPECT_FALSE(controller->catalogue()->succeeded); // the dialog searches the failed reply
    load();
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->topLevelItemCount(), 45);
}

TEST_F(ProjectsPage, ASecondLoadWhileOneRunsJoinsIt) {
    // The 400 ms delay keeps the first request in flight while the next two triggers arrive.
    sim.setFault("getAllItem", Fault{.kind = FaultKind::Delay, .delayMs = 400, .remaining = 1});
    recordGrowth();
    view->refreshButton->click(); // 刷新
    controller->loadIfEmpty();    // the top-bar button while the list is empty
    view->refreshButton->click();
    ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));
    settle();
    // All three triggers share the one request.
    EXPECT_EQ(sim.requestsFor("getAllItem").size(), 1u);
    EXPECT_EQ(growth.back(), 45);
    EXPECT_EQ(growth.size(), 23u); // one stepwise fill: 2, 4, ... 44, 45
    controller->loadIfEmpty();     // rows present: nothing to load
    settle();
    EXPECT_EQ(sim.requestsFor("getAllItem").size(), 1u);
}

TEST_F(ProjectsPage, SearchStepsFromHitToHitWrapsAndSurvivesReloads) {
    // Rows 3 and 7 get names containing the keyword; the other eight keep numbered names without
    // it.
    std::vector<sim::Project> projects = numberedProjects(10);
    projects[3].name = "美团外卖";
    projects[7].name = "饿了么外卖";
    sim.state().setProjects(projects);
    load();
    view->keywordEdit->setText("外卖");
    std::vector<int> hits;
    for (int i = 0; i < 2; ++i) {
        view->searchButton->click();
        // Each press moves the current item to the next hit after it, first row 3 and then row 7.
        hits.push_back(list->indexOfTopLevelItem(list->currentItem()));
    }
    load(); // the cursor stays on row 7
    // The reload kept row 7 current. No hit lies below it, so the search wraps to row 3.
    view->searchButton->click();
    hits.push_back(list->indexOfTopLevelItem(list->currentItem()));
    EXPECT_EQ(hits, (std::vector<int>{3, 7, 3}));
    EXPECT_TRUE(list->currentItem()->isSelected());

    // An id matches as well as a name; an empty keyword takes the next row.
    view->keywordEdit->setText("1009");
    view->searchButton->click();
    // Row 9 holds id 1009, since numberedProjects starts at 1000.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 9);
    view->keywordEdit->clear();
    view->searchButton->click();
    // From row 9, the next row wraps round to row 0.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);
    view->keywordEdit->setText("无此项目");
    view->searchButton->click();
    // With no hit, the current item stays where it was.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);
}

TEST_F(ProjectsPage, SelectAllAndSavingTheSelection) {
    // Only id 7, in row 1, starts selected.
    sim.state().setProjects({{12, "淘宝", "0.50"}, {7, "微信", "1.20"}, {305, "京东", "0.45"}},
                            {7});
    load();
    view->selectAll->click();
    EXPECT_EQ(view->selectAll->text(), "不选所有项目");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list->topLevelItem(r)->checkState(0), Qt::Checked);
    view->selectAll->click();
    EXPECT_EQ(view->selectAll->text(), "选择所有项目");
    for (int r = 0; r < 3; ++r) // the loaded mark of 微信 goes too
        EXPECT_EQ(list->topLevelItem(r)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(sim.requestsFor("itemSet").empty()); // nothing sent until 确定设置

    // Each case gives the rows to check, the new-projects box, the data field the save must send
    // and the selection the platform should then hold. Rows {2, 0} are sent as [12,305], in row
    // order rather than check order.
    struct Case {
        std::vector<int> checkedRows;
        bool newProjects;
        std::string data;
        std::vector<int> selected;
    } cases[] = {
        {{}, false, "[]", {}}, {{2, 0}, true, "[12,305]", {12, 305}}, // in row order
    };
    for (const Case& c : cases) {
        // Clears every row first so that each case starts with no marks.
        for (int r = 0; r < 3; ++r)
            list->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
        for (int r : c.checkedRows)
            list->topLevelItem(r)->setCheckState(0, Qt::Checked);
        view->newProjects->setChecked(c.newProjects);
        // Cleared so the size check below counts this save's request alone.
        sim.clearRequests();
        ui::MessageBox::clearShown();
        view->saveButton->click();
        ASSERT_EQ(sim.requestsFor("itemSet").size(), 1u);
        // The body carries the token, then autoSelect as 1 or 0 from the new-projects box, then
        // the ids as a bracketed array.
        EXPECT_EQ(sim.requestsFor("itemSet")[0].body,
                  "token=" + token() + "&autoSelect=" + (c.newProjects ? "1" : "0") +
                      "&data=" + c.data);
        ASSERT_TRUE(ui::MessageBox::last());
        EXPECT_EQ(ui::MessageBox::last()->text, "项目设置成功");
        EXPECT_EQ(ui::MessageBox::last()->title, "提示");
        // A success is reported with the warning icon and owned by the main window.
        EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::Warning);
        EXPECT_EQ(ui::MessageBox::last()->owner, main);
        EXPECT_EQ(sim.state().selectedProjects(), c.selected);
        EXPECT_EQ(sim.state().autoSelect(), c.newProjects ? 1 : 0);
    }
    EXPECT_TRUE(view->saveButton->isEnabled());
}

// 确定设置 and 选择所有项目 act only on a list a load has shown: before the
// first load, while it runs or after a failed one, an empty choice must not
// replace the merchant's choice on the platform.
TEST_F(ProjectsPage, SelectionControlsActOnlyOnALoadedList) {
    sim.state().setProjects({{12, "淘宝", "0.50"}}, {12});
    // Presses both controls while the list is not usable and checks they did nothing. There must
    // be no itemSet request, the select-all box must stay unchecked with its default caption, and
    // both controls must be disabled.
    auto pressBoth = [&](const char* when) {
        sim.clearRequests();
        view->selectAll->click();
        view->saveButton->click();
        settle();
        EXPECT_TRUE(sim.requestsFor("itemSet").empty()) << when;
        EXPECT_FALSE(view->selectAll->isChecked()) << when;
        EXPECT_EQ(view->selectAll->text(), "选择所有项目") << when;
        EXPECT_FALSE(view->saveButton->isEnabled()) << when;
        EXPECT_FALSE(view->selectAll->isEnabled()) << when;
    };
    pressBoth("before the first load");
    // A 2 s delay keeps the load running while pressBoth runs.
    sim.setFault("getAllItem", Fault{.kind = FaultKind::Delay, .delayMs = 2000, .remaining = 1});
    view->refreshButton->click();
    // Waits for the request to reach the platform, so the load is under way rather than merely
    // queued.
    ASSERT_TRUE(waitUntil([&] { return sim.requestsFor("getAllItem").size() == 1; }));
    pressBoth("while the first load runs");
    ASSERT_TRUE(waitUntil([&] { return !controller->loading(); }));
    EXPECT_TRUE(view->saveButton->isEnabled());
    EXPECT_TRUE(view->selectAll->isEnabled());

    sim.setFault("getAllItem", Fault{.kind = FaultKind::Refuse, .remaining = 1});
    load();
    pressBoth("after a failed reload");
    // The platform keeps the selection {12} it had before the failed reload.
    EXPECT_EQ(sim.state().selectedProjects(), std::vector<int>{12});

    load();
    // After a good load, row 0 is checked from the platform's selection, so saving sends [12] and
    // the platform still holds {12}.
    view->saveButton->click();
    EXPECT_EQ(sim.requestsFor("itemSet").size(), 1u);
    EXPECT_EQ(sim.state().selectedProjects(), std::vector<int>{12});
}

// A selection far longer than a form's usual 8 KB reaches the platform.
TEST_F(ProjectsPage, FiveThousandSelectedProjectsAreSaved) {
    // Ids 1000 to 5999 have four digits each. With their commas, the data field alone is about
    // 5000 × 5 = 25,000 characters, three times 8 KB.
    sim.state().setProjects(numberedProjects(5000));
    load();
    view->selectAll->click();
    ui::MessageBox::clearShown();
    view->saveButton->click();
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "项目设置成功");
    EXPECT_EQ(sim.state().selectedProjects().size(), 5000u);
}

TEST_F(ProjectsPage, NewProjectsBoxFollowsTheReply) {
    // Unchecked before the load, so any later check can only come from the reply.
    view->newProjects->setChecked(false);
    load();
    EXPECT_TRUE(view->newProjects->isChecked()); // the demo's autoSelect is 1
    view->newProjects->setChecked(false);
    // Saves autoSelect=0, so the next load reads 0 back and leaves the box unchecked.
    view->saveButton->click();
    load();
    EXPECT_FALSE(view->newProjects->isChecked());
}

// Every list loads on a worker: while the platform takes 3 seconds to answer,
// an event posted to the window is handled at once.
TEST_F(ProjectsPage, WindowStaysResponsiveWhileTheListsLoad) {
    // Each list action answers 3 s late, once.
    for (const char* action : {"getAllItem", "getMerchantCode", "getHotItem", "getRegisterCode"})
        sim.setFault(action, Fault{.kind = FaultKind::Delay, .delayMs = 3000, .remaining = 1});
    QElapsedTimer clock;
    clock.start();
    pages().projectsController()->loadProjectList();
    pages().dockingController()->loadDockingCodes();
    pages().hotProjectsController()->load();
    pages().requestsController()->load();
    // Starting all four loads must not wait for any reply.
    EXPECT_LT(clock.elapsed(), 500);

    qint64 handledAfter = -1;
    QElapsedTimer sincePost;
    sincePost.start();
    // Queues a zero-time single shot on the main window. How long it takes to run shows whether
    // the event loop is free while the loads wait.
    QTimer::singleShot(0, main, [&] { handledAfter = sincePost.elapsed(); });
    ASSERT_TRUE(waitUntil([&] { return handledAfter >= 0; }, 1000));
    EXPECT_LT(handledAfter, 200);
    RecordProperty("eventHandledAfterMs", static_cast<int>(handledAfter));
    // The projects load is still running when the event is handled.
    EXPECT_TRUE(pages().projectsController()->loading());

    ASSERT_TRUE(waitUntil(
        [&] {
            return !pages().projectsController()->loading() &&
                   !pages().dockingController()->loading() &&
                   !pages().hotProjectsController()->loading() &&
                   !pages().requestsController()->loading();
        },
        8000));
    // No load could finish before its 3 s delay.
    EXPECT_GE(clock.elapsed(), 3000);
    // These are the row counts of the demo data for each list.
    EXPECT_EQ(list->topLevelItemCount(), 45);
    EXPECT_EQ(pages().dockingView()->codeList->topLevelItemCount(), 4);
    EXPECT_EQ(pages().hotProjectsView()->list->topLevelItemCount(), 7);
    EXPECT_EQ(pages().requestsView()->list->topLevelItemCount(), 4);
}

TEST_F(ProjectsPage, WaitBarCreepsToEightyFiveAndStaysShown) {
    QProgressBar* bar = main->waitBar();
    // A 1 ms tick lets the whole run finish quickly.
    ui::runWaitBar(bar, std::chrono::milliseconds(1));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    // The run's timer is a child of the bar named waitBarRun; once it stops, the run is over.
    ASSERT_TRUE(waitUntil([&] { return !bar->findChild<QTimer*>("waitBarRun")->isActive(); }));
    EXPECT_EQ(bar->value(), 85); // a hundred ticks, the last fifteen at 85
    EXPECT_TRUE(bar->isVisible());
    // Restarting on the same bar must keep a single waitBarRun timer rather than adding a second.
    ui::runWaitBar(bar, std::chrono::milliseconds(1000));
    EXPECT_EQ(bar->value(), 0); // a new run starts from 0
    EXPECT_EQ(bar->findChildren<QTimer*>("waitBarRun").size(), 1);
}

// The fee rates may arrive after the lists were filled: the user prices are
// written again with them.
class LateFeeRates : public PagesFixture {};

TEST_F(LateFeeRates, UserPricesFollowTheFeeRatesWhenTheyArrive) {
    // The fee rates answer 2 s late, so the lists are filled first. This fixture has no SetUp that
    // waits for the rates.
    sim.setFault("fee", Fault{.kind = FaultKind::Delay, .delayMs = 2000, .remaining = 1});
    sim.state().setProjects({{12, "淘宝", "10.00"}});
    // Both codes have the same project and price; A1 is open (isOpen 1) and A2 is not.
    sim.state().setDockingCodes(
        {{.itemId = 12, .code = "A1", .itemName = "淘宝", .price = "10.00", .isOpen = 1},
         {.itemId = 12, .code = "A2", .itemName = "淘宝", .price = "10.00", .isOpen = 0}});
    ASSERT_NE(openMain(), nullptr);
    pages().projectsView()->refreshButton->click();
    pages().dockingView()->refreshButton->click();
    ASSERT_TRUE(waitUntil([&] {
        return !pages().projectsController()->loading() && !pages().dockingController()->loading();
    }));
    QTreeWidget* projects = pages().projectsView()->projectList;
    QTreeWidget* codes = pages().dockingView()->codeList;
    // Rate 0 is still zero here, so the lists show the platform price unchanged.
    ASSERT_EQ(shell->session().feeRates[0], 0.0f); // filled before the rates came
    EXPECT_EQ(column(projects, 2), std::vector<std::string>{"10.00"});
    EXPECT_EQ(column(codes, 3), (std::vector<std::string>{"10.00", "10.00"}));

    // openFee 0.1, openDockFee 0.05 (public), dockFee 0.08 (exclusive)
    EXPECT_TRUE(waitUntil([&] { return column(projects, 2)[0] == "11.00"; }));
    // A1, the open code, gets 10.00 × 1.05 = 10.50 and A2 gets 10.00 × 1.08 = 10.80. The projects
    // column moves from 10.00 to 11.00 once the rates arrive.
    EXPECT_TRUE(waitUntil([&] {
        return column(codes, 3) == std::vector<std::string>{"10.50", "10.80"};
    }));
}
