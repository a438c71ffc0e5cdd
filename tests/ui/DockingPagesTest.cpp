/*
 * Widget tests of the docking-code page, the hot-project and registration-request lists, and the
 * create-docking dialog, all driven through their views against the simulator `sim`. Each test
 * loads a list by pressing its refresh button and waiting until the page controller stops loading.
 * It then checks the request bodies the simulator recorded, the rows shown and the message boxes
 * raised. Faults with remaining set to 1 make one call refuse or answer slowly, and the later
 * loads in the same test succeed again. MessageBox::clearShown comes before each step whose box is
 * checked, so last() and shown() refer to that step alone.
 */
#include "ui/PagesFixture.h"

#include "ui/dialogs/CreateDockingController.h"
#include "ui/dialogs/CreateDockingDialog.h"
#include "ui/pages/demand/DemandPageController.h"
#include "ui/pages/demand/DemandPageView.h"
#include "ui/pages/docking/DockingPageController.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/projects/ProjectsPageController.h"
#include "ui/pages/projects/ProjectsPageView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

// Starts every test on the main window opened with fees, with the docking page's view and its code
// list at hand.
class DockingPages : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        openMainWithFees();
        // When opening the main window failed fatally, the views are not taken, so the test body
        // stops at its first use of them.
        if (HasFatalFailure()) return;
        docking = pages().dockingView();
        codes = docking->codeList;
    }
    // An ASSERT inside this void helper returns only from the helper, so a timed-out load lets the
    // test go on with the old rows. settle() then lets the queued calls and deleteLater of the
    // refresh run before rows are read.
    void loadCodes() {
        docking->refreshButton->click();
        ASSERT_TRUE(waitUntil([&] { return !pages().dockingController()->loading(); }));
        settle();
    }
    void loadHot() {
        pages().hotProjectsView()->refreshButton->click();
        ASSERT_TRUE(waitUntil([&] { return !pages().hotProjectsController()->loading(); }));
    }
    void loadRequests() {
        pages().requestsView()->refreshButton->click();
        ASSERT_TRUE(waitUntil([&] { return !pages().requestsController()->loading(); }));
    }
    void loadProjects() {
        pages().projectsView()->refreshButton->click();
        ASSERT_TRUE(waitUntil([&] { return !pages().projectsController()->loading(); }));
    }
    // Returns every item text in order, including the count line at index 0 that each search puts
    // first.
    std::vector<std::string> boxItems(const QComboBox* box) {
        std::vector<std::string> items;
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
        return items;
    }
    // Sends a synthetic FocusOut straight to the widget, so the edit reacts as if the merchant
    // left it without any real focus change. The creation test uses it to make the price edit cut
    // 1.999 to 1.99.
    static void loseFocus(QWidget* edit) {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(edit, &out);
    }

    ui::DockingPageView* docking = nullptr;
    QTreeWidget* codes = nullptr;
};

} // namespace

TEST_F(DockingPages, CodesAreListedWithTheirKindsAndPrices) {
    loadCodes();
    // The list request carries the token and the machine token in that order, and nothing else.
    EXPECT_EQ(sim.requestsFor("getMerchantCode").at(0).body,
              "token=" + token() + "&machineToken=" + machineToken());
    // The simulator's default list has four codes; the row texts below are its first two.
    ASSERT_EQ(codes->topLevelItemCount(), 4);
    // Exclusive uses dockFee (0.08, at least 0.15), public openDockFee (0.05, at least 0.1).
    EXPECT_EQ(rowTexts(codes, 0),
              (std::vector<std::string>{"1", "12-A8K2", "[12]淘宝", "0.70", "0.55", "3/2", "41人",
                                        "普通", "专属", "开启"}));
    EXPECT_EQ(rowTexts(codes, 1),
              (std::vector<std::string>{"2", "7-Q7M3", "[7]微信", "1.40", "1.30", "1/1", "9人",
                                        "邀请", "公开", "开启"}));
    // Column 9 is the open state; the third default code is closed.
    EXPECT_EQ(rowTexts(codes, 2)[9], "关闭");
    for (QPushButton* b : {docking->createButton, docking->removeButton, docking->refreshButton})
        EXPECT_TRUE(b->isEnabled());

    // An empty reply is a successful load, so it empties the list and leaves all three buttons
    // enabled.
    sim.state().setDockingCodes({});
    loadCodes();
    EXPECT_EQ(codes->topLevelItemCount(), 0);
    for (QPushButton* b : {docking->createButton, docking->removeButton, docking->refreshButton})
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(DockingPages, FailedRefreshKeepsTheRowsAndHoldsBackDeleting) {
    loadCodes();
    sim.setFault("getMerchantCode",
                 Fault{.kind = FaultKind::Refuse, .message = "稍后再试", .remaining = 1});
    ui::MessageBox::clearShown();
    docking->refreshButton->click();
    // While the refused refresh is in flight, refresh and delete are disabled.
    EXPECT_FALSE(docking->refreshButton->isEnabled());
    EXPECT_FALSE(docking->removeButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !pages().dockingController()->loading(); }));
    // A refused refresh leaves the four rows from the earlier load in place.
    EXPECT_EQ(codes->topLevelItemCount(), 4);
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "稍后再试");
    EXPECT_EQ(ui::MessageBox::last()->title, "提示");
    EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::Warning);
    EXPECT_TRUE(docking->createButton->isEnabled());
    EXPECT_TRUE(docking->refreshButton->isEnabled());
    // After the failure, refresh and create come back, but delete stays disabled.
    EXPECT_FALSE(docking->removeButton->isEnabled());
}

TEST_F(DockingPages, OpenCloseAndDeleteSendTheirPiecesOfTheCode) {
    // Codes are given as id, code text, project name and price; the row shows id and text joined
    // by a dash, so 12 and ab-cd become 12-ab-cd.
    sim.state().setDockingCodes(
        {{12, "ab-cd", "淘宝", "0.55"}, {305, "JD58", "京东", "0.50"}, {7, "", "微信", "1.30"}});
    loadCodes();
    ASSERT_EQ(rowTexts(codes, 0)[1], "12-ab-cd");
    choose(codes, 0);
    // setCode's answer under the default title with OK only; removeCode's
    // failure under 提示 with a warning.
    struct Case {
        QAction* item;
        const char* action;
        std::string body;
        QString title;
        ui::BoxIcon icon;
    } cases[] = {
        {docking->openAction, "setCode", "&code=cd&type=1", "信息：", ui::BoxIcon::None},
        {docking->closeAction, "setCode", "&code=cd&type=0", "信息：", ui::BoxIcon::None},
        {docking->removeAction, "removeCode", "&itemId=ab", "提示", ui::BoxIcon::Warning},
    };
    for (const Case& c : cases) {
        sim.clearRequests();
        ui::MessageBox::clearShown();
        c.item->trigger();
        ASSERT_EQ(sim.requestsFor(c.action).size(), 1u) << c.action;
        EXPECT_EQ(sim.requestsFor(c.action)[0].body, "token=" + token() + c.body);
        ASSERT_EQ(ui::MessageBox::shown().size(), 1u);
        EXPECT_EQ(ui::MessageBox::last()->text, "对接码不存在");
        EXPECT_EQ(ui::MessageBox::last()->title, c.title);
        EXPECT_EQ(ui::MessageBox::last()->icon, c.icon);
        EXPECT_EQ(ui::MessageBox::last()->buttons, ui::BoxButtons::Ok);
    }
    EXPECT_EQ(codes->topLevelItemCount(), 3); // the failed delete keeps its row

    // Row 1 is 305-JD58, which the simulator knows, so opening succeeds.
    choose(codes, 1);
    ui::MessageBox::clearShown();
    docking->openAction->trigger();
    EXPECT_EQ(ui::MessageBox::last()->title, "信息：");
    EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::None);
    EXPECT_EQ(ui::MessageBox::last()->text, "对接码已开启");
    EXPECT_EQ(rowTexts(codes, 1)[9], "开启"); // no reload
    ui::MessageBox::clearShown();
    // A successful delete shows no box and drops the row locally, so the numbers in column 0 read
    // 1 and 3.
    docking->removeButton->click();
    EXPECT_TRUE(ui::MessageBox::shown().empty());
    EXPECT_EQ(column(codes, 0), (std::vector<std::string>{"1", "3"})); // a gap until the next load
    EXPECT_EQ(sim.state().dockingCodes().size(), 2u);

    // A code the platform gave no text: nothing is sent, and the merchant is told why.
    choose(codes, 1);
    // Code 7 has an empty text, so its row shows only the id and a trailing dash.
    ASSERT_EQ(rowTexts(codes, 1)[1], "7-");
    sim.clearRequests();
    docking->removeButton->click();
    EXPECT_TRUE(sim.requestsFor("removeCode").empty());
    EXPECT_EQ(ui::MessageBox::last()->title, "提示");
    EXPECT_EQ(ui::MessageBox::last()->text, "该对接码为空，无法删除");
    EXPECT_EQ(codes->topLevelItemCount(), 2);

    // No current row: deleting does nothing.
    codes->clearSelection();
    codes->setCurrentItem(nullptr);
    docking->removeButton->click();
    EXPECT_TRUE(sim.requestsFor("removeCode").empty());
}

TEST_F(DockingPages, MenuOnlyOverACurrentRowAndTheCopies) {
    QStringList items;
    for (QAction* a : docking->codeMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // A dash stands for each separator.
    EXPECT_EQ(items, QStringList({"复制对接码", "删除对接", "-", "开启对接", "关闭对接", "-",
                                  "复制所有对接码"}));

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("old");
    docking->copyAllAction->trigger(); // an empty list
    EXPECT_EQ(clipboard->text(), "");

    loadCodes();
    // Without a current row the context menu is not shown.
    emit codes->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(docking->codeMenu->isVisible());
    choose(codes, 2);
    emit codes->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(docking->codeMenu->isVisible());
    docking->codeMenu->hide();

    docking->copyAction->trigger();
    // Copying takes the full id-text of the current row, here the third default code.
    EXPECT_EQ(clipboard->text(), "305-JD58");
    sim.state().setDockingCodes(
        {{12, "A8K2", "淘宝", "0.55"}, {7, "Q7M3", "微信", "1.30"}, {305, "JD58", "京东", "0.50"}});
    loadCodes();
    docking->copyAllAction->trigger();
    // Copy all writes each row as id-text, three spaces and the project name, with CRLF between
    // rows and none after the last.
    EXPECT_EQ(clipboard->text(), "12-A8K2   淘宝\r\n7-Q7M3   微信\r\n305-JD58   京东");
}

TEST_F(DockingPages, DialogSearchListsAnIdHitAndANameHitAndNeedsAChosenProject) {
    ui::CreateDockingDialog* dialog = pages().createDocking()->openEmpty();
    // Opened empty, the dialog is application-modal.
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    dialog->searchEdit->setText("12");
    dialog->searchButton->click(); // before any project list: nothing found
    EXPECT_EQ(boxItems(dialog->projectBox), std::vector<std::string>{"共查询到0个符合项目"});

    // Projects are given as id, name and price.
    sim.state().setProjects({{305, "A30", "0.45"}, {12, "B", "0.50"}});
    loadProjects();
    dialog->searchEdit->setText("30");
    dialog->searchButton->click();
    // The keyword 30 matches the id 305 and also the name A30, so the same project is listed
    // twice, once per hit, both carrying 305 as item data.
    EXPECT_EQ(boxItems(dialog->projectBox),
              (std::vector<std::string>{"共查询到2个符合项目", "[305]A30", "[305]A30"}));
    // Index 0 is the count line, so no project is chosen yet and confirming must refuse.
    EXPECT_EQ(dialog->projectBox->currentIndex(), 0);
    EXPECT_EQ(dialog->projectBox->itemData(2).toLongLong(), 305);

    ui::MessageBox::clearShown();
    dialog->confirmButton->click();
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "请先选择项目");
    EXPECT_EQ(ui::MessageBox::last()->title, "提示");
    // The warning is owned by the main window, not by the dialog.
    EXPECT_EQ(ui::MessageBox::last()->owner, main);
    EXPECT_TRUE(sim.requestsFor("createCode").empty());
    // A refused confirm leaves the button enabled for another try.
    EXPECT_TRUE(dialog->confirmButton->isEnabled());

    dialog->searchEdit->clear();
    dialog->searchButton->click(); // an empty keyword leaves the box as it is
    EXPECT_EQ(dialog->projectBox->count(), 3);
    dialog->close();
}

// The code is made for the project the box shows: text typed over a chosen
// item names that item only when it is an item's text, otherwise no project.
TEST_F(DockingPages, TheProjectSentIsTheOneTheBoxShows) {
    sim.state().setProjects({{305, "京东A", "0.45"}, {12, "淘宝A", "0.50"}});
    loadProjects();
    ui::CreateDockingDialog* dialog = pages().createDocking()->openEmpty();
    dialog->searchEdit->setText("A");
    dialog->searchButton->click();
    ASSERT_EQ(boxItems(dialog->projectBox),
              (std::vector<std::string>{"共查询到2个符合项目", "[305]京东A", "[12]淘宝A"}));
    // Each case types over the box after an item was chosen and expects either the item whose
    // exact text was typed or no project at all.
    struct Case {
        const char* typed;
        const char* itemId; // nullptr: no project chosen, nothing sent
    } cases[] = {
        {"淘宝", nullptr},
        {"", nullptr},
        {"[12]淘宝A", "12"},
        {"[305]京东A", "305"},
    };
    dialog->priceEdit->setText("1.5");
    for (const Case& c : cases) {
        dialog->projectBox->setCurrentIndex(1); // [305]京东A chosen first
        // Edit text replaces the shown text without changing the current index, which stays at the
        // [305] item.
        dialog->projectBox->setEditText(QString::fromUtf8(c.typed));
        sim.clearRequests();
        ui::MessageBox::clearShown();
        dialog->confirmButton->click();
        const auto sent = sim.requestsFor("createCode");
        ASSERT_TRUE(ui::MessageBox::last()) << c.typed;
        if (!c.itemId) {
            EXPECT_TRUE(sent.empty()) << c.typed;
            EXPECT_EQ(ui::MessageBox::last()->text, "请先选择项目") << c.typed;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.typed;
        // The following & shows the id is not just a prefix of a longer number.
        EXPECT_NE(sent[0].body.find(std::string("&itemId=") + c.itemId + "&"), std::string::npos)
            << sent[0].body;
    }
    dialog->close();
}

TEST_F(DockingPages, CreationSendsThePriceCutToCentsAndReloadsTheCodes) {
    loadProjects();
    loadCodes();
    ui::CreateDockingDialog* dialog = pages().createDocking()->openEmpty();
    // In the default projects, the first 京东 hit has id 305, as the expected body below shows.
    dialog->searchEdit->setText("京东");
    dialog->searchButton->click();
    dialog->projectBox->setCurrentIndex(1);
    dialog->priceEdit->setText("1.999");
    loseFocus(dialog->priceEdit);
    // The price is cut to cents, not rounded: 1.999 becomes 1.99.
    EXPECT_EQ(dialog->priceEdit->text(), "1.99");
    // The message goes out percent-encoded as UTF-8, with the space as %20 and the & as %26.
    dialog->messageEdit->setPlainText("欢迎 & 对接");

    // A refresh whose answer was made before the creation is still on its
    // way: the list must end up showing the new code all the same.
    sim.setFault("getMerchantCode",
                 Fault{.kind = FaultKind::SlowReply, .delayMs = 300, .remaining = 1});
    docking->refreshButton->click();
    // Waiting for the second list request makes sure the slow refresh was sent before the
    // creation.
    ASSERT_TRUE(waitUntil([&] { return sim.requestsFor("getMerchantCode").size() == 2; }));
    ui::MessageBox::clearShown();
    dialog->confirmButton->click();
    ASSERT_EQ(sim.requestsFor("createCode").size(), 1u);
    EXPECT_EQ(sim.requestsFor("createCode")[0].body,
              "token=" + token() +
                  "&itemId=305&price=1.99&isOpen=0&message=%E6%AC%A2%E8%BF%8E%20%26%20%E5%AF%B9"
                  "%E6%8E%A5");
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "创建成功，对接码：DJ1003");
    EXPECT_EQ(ui::MessageBox::last()->title, "提示");
    // The new code DJ1003 appears as a fifth row even though the slow refresh answered with the
    // older list.
    ASSERT_TRUE(waitUntil([&] { return codes->topLevelItemCount() == 5; }));
    EXPECT_EQ(rowTexts(codes, 4)[1], "305-DJ1003");
    // The public box was unchecked, so the code is exclusive and isOpen was sent as 0.
    EXPECT_EQ(rowTexts(codes, 4)[8], "专属");
    EXPECT_TRUE(waitUntil([&] { return !pages().dockingController()->loading(); }));
    EXPECT_TRUE(dialog->isVisible()); // the dialog stays, inputs unchanged
    EXPECT_EQ(dialog->priceEdit->text(), "1.99");

    dialog->publicBox->setChecked(true);
    // Nothing in the dialog is cleared, so the same inputs make another code, now public.
    dialog->confirmButton->click(); // a second press, a second code
    ASSERT_TRUE(waitUntil([&] { return codes->topLevelItemCount() == 6; }));
    EXPECT_EQ(rowTexts(codes, 5)[8], "公开");

    sim.setFault("createCode",
                 Fault{.kind = FaultKind::Refuse, .message = "价格过低", .remaining = 1});
    sim.clearRequests();
    dialog->confirmButton->click();
    EXPECT_EQ(ui::MessageBox::last()->text, "价格过低");
    settle();
    // A refused creation shows the server's text and starts no reload of the codes.
    EXPECT_TRUE(sim.requestsFor("getMerchantCode").empty()); // no reload after a failure
    dialog->close();
}

TEST_F(DockingPages, HotAndRequestListsShowTheReplyAndKeepOldRowsOnFailure) {
    // An id may come as a number or as a string; fields left out become empty cells.
    sim.state().setHotItems(sim::Json::parse(
        R"([{"id":88,"name":"小红书","percent":0.5,"created":"已创建"},{"id":"95","name":"快手"}])"));
    loadHot();
    QTreeWidget* hot = pages().hotProjectsView()->list;
    EXPECT_EQ(sim.requestsFor("getHotItem").at(0).body,
              "token=" + token() + "&machineToken=" + machineToken());
    EXPECT_EQ(rowTexts(hot, 0),
              (std::vector<std::string>{"1", "88", "小红书", "0.5", "已创建", ""}));
    EXPECT_EQ(rowTexts(hot, 1), (std::vector<std::string>{"2", "95", "快手", "", "", ""}));

    loadRequests();
    QTreeWidget* requests = pages().requestsView()->list;
    ASSERT_EQ(requests->topLevelItemCount(), 4);
    // The simulator's default request list has four rows.
    EXPECT_EQ(rowTexts(requests, 3), (std::vector<std::string>{"4", "126", "得物", "2", "0.8",
                                                               "2019-03-05 18:03", "未创建"}));

    struct Case {
        const char* action;
        QTreeWidget* list;
        QPushButton* create;
        QPushButton* refresh;
        std::function<void()> load;
        int rows;
    } cases[] = {
        {"getHotItem", hot, pages().hotProjectsView()->createButton,
         pages().hotProjectsView()->refreshButton, [&] { loadHot(); }, 2},
        {"getRegisterCode", requests, pages().requestsView()->createButton,
         pages().requestsView()->refreshButton, [&] { loadRequests(); }, 4},
    };
    for (const Case& c : cases) {
        sim.setFault(c.action, Fault{.kind = FaultKind::Refuse, .message = "忙", .remaining = 1});
        ui::MessageBox::clearShown();
        // While a load is in flight, create and refresh are both disabled.
        c.refresh->click();
        EXPECT_FALSE(c.create->isEnabled());
        EXPECT_FALSE(c.refresh->isEnabled());
        // Refresh is still disabled here, so the click inside the load helper sends nothing; the
        // helper only waits for the refused load to end.
        c.load(); // the refused one
        EXPECT_EQ(c.list->topLevelItemCount(), c.rows) << c.action;
        ASSERT_TRUE(ui::MessageBox::last());
        EXPECT_EQ(ui::MessageBox::last()->text, "忙");
        EXPECT_EQ(ui::MessageBox::last()->title, "提示");
        EXPECT_TRUE(c.create->isEnabled());
        EXPECT_TRUE(c.refresh->isEnabled());
    }
    // An empty array empties the hot list, and create stays enabled with no rows.
    sim.state().setHotItems(sim::Json::array());
    loadHot();
    EXPECT_EQ(hot->topLevelItemCount(), 0);
    EXPECT_TRUE(pages().hotProjectsView()->createButton->isEnabled());
}

TEST_F(DockingPages, PrefillFromARequestOrHotRowReusesTheOpenDialog) {
    ui::MessageBox::clearShown();
    // With no current row, a warning with an empty title is shown and no dialog opens.
    pages().hotProjectsView()->createButton->click(); // no rows, no current row
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "请选择要创建对接的项目");
    EXPECT_EQ(ui::MessageBox::last()->title, "");
    EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::Warning);
    EXPECT_EQ(pages().createDocking()->openNonModal(), nullptr);

    loadRequests();
    QTreeWidget* requests = pages().requestsView()->list;
    choose(requests, 2); // 122 陌陌, suggested price 1.5
    pages().requestsView()->createButton->click();
    // Pressing create on a request row opens the dialog without modality.
    ui::CreateDockingDialog* dialog = pages().createDocking()->openNonModal();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(dialog->searchEdit->text(), "陌陌");
    EXPECT_EQ(boxItems(dialog->projectBox),
              (std::vector<std::string>{"共查询到1个项目", "[122]陌陌"}));
    EXPECT_EQ(dialog->projectBox->currentIndex(), 1);
    EXPECT_EQ(dialog->projectBox->currentData().toLongLong(), 122);
    EXPECT_EQ(dialog->priceEdit->text(), "1.5");
    // The public box comes checked in the prefilled dialog.
    EXPECT_TRUE(dialog->publicBox->isChecked());

    // From the hot page while it is open: the same dialog, prefilled anew;
    // a created-flag in Chinese leaves the price as it was.
    loadHot();
    QTreeWidget* hot = pages().hotProjectsView()->list;
    choose(hot, 0); // 88 小红书, 已创建
    dialog->publicBox->setChecked(false);
    pages().hotProjectsView()->createButton->click();
    // The dialog that is already open is returned again, not a second one.
    EXPECT_EQ(pages().createDocking()->openNonModal(), dialog);
    EXPECT_EQ(main->findChildren<ui::CreateDockingDialog*>().size(), 1);
    EXPECT_EQ(dialog->searchEdit->text(), "小红书");
    EXPECT_EQ(dialog->projectBox->itemText(1), "[88]小红书");
    // The hot row's 已创建 flag gives no price, so 1.5 from the request stays, while the public box
    // is checked again.
    EXPECT_EQ(dialog->priceEdit->text(), "1.5");
    EXPECT_TRUE(dialog->publicBox->isChecked());

    sim.clearRequests();
    dialog->confirmButton->click();
    ASSERT_EQ(sim.requestsFor("createCode").size(), 1u);
    EXPECT_EQ(sim.requestsFor("createCode")[0].body,
              "token=" + token() + "&itemId=88&price=1.5&isOpen=1&message=");
    dialog->cancelButton->click();
    // settle() lets the cancelled dialog's deferred deletion run before asking for the open dialog
    // again.
    settle();
    EXPECT_EQ(pages().createDocking()->openNonModal(), nullptr);
}
