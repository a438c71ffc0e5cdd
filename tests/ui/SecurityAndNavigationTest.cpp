/*
 * Checks the two security dialogs and the main window's navigation against the simulated platform.
 * SecurityDialogs opens the change-password and change-security dialogs from the main window's
 * actions, fills their fields and confirms. It then compares the message box shown, and the single
 * security request the platform decoded, field by field. Navigation presses the main window's nav
 * buttons and waits until none of the four list controllers is loading before checking the page
 * shown and which list actions reached the platform. Menus, the withdrawal records action and the
 * online-service button are covered too, the last through the URLs recorded when it is pressed.
 */
#include "ui/PagesFixture.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/ChangeSecurityDialog.h"
#include "ui/pages/demand/DemandPageController.h"
#include "ui/pages/demand/DemandPageView.h"
#include "ui/pages/docking/DockingPageController.h"
#include "ui/pages/docking/DockingPageView.h"
#include "ui/pages/projects/ProjectsPageController.h"
#include "ui/pages/projects/ProjectsPageView.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

class SecurityDialogs : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        ASSERT_NE(openMain(), nullptr);
        // Clears any message boxes raised during login so each test sees only its own.
        ui::MessageBox::clearShown();
    }
    ui::ChangePasswordDialog* openPassword() {
        main->action(ui::SecurityItem::ChangePassword)->trigger();
        settle();
        // Null when the action opened no dialog; findChild looks only among the main window's
        // descendants.
        return main->findChild<ui::ChangePasswordDialog*>();
    }
    ui::ChangeSecurityDialog* openSecurity() {
        main->action(ui::SecurityItem::ChangeSecurity)->trigger();
        settle();
        return main->findChild<ui::ChangeSecurityDialog*>();
    }
    // The security request's fields, in order, as the platform decoded them.
    std::vector<std::pair<std::string, std::string>> sentFields() {
        const auto sent = sim.requestsFor("security");
        // Empty unless exactly one security request was sent, so a missing or repeated send fails
        // the comparison.
        if (sent.size() != 1) return {};
        return sim::parseBody(sent[0].body, true);
    }
};

using Fields = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST_F(SecurityDialogs, PasswordChecksThenSendsWhatWasTypedAndStaysOpen) {
    // Whitespace-only fields count as empty, but spaces are not trimmed otherwise. 'abc ' does not
    // match 'abc', and ' demo123' goes to the platform as typed and is refused. The successful
    // change comes last, so the account's stored password at the end is the one it set.
    struct Case {
        const char* oldText;
        const char* newText;
        const char* confirmation;
        const char* message;
        const char* sentOld; // nullptr: nothing sent
    } cases[] = {
        {"demo123", "   ", "   ", "必填项不能为空", nullptr},
        {"   ", "abc", "abc", "必填项不能为空", nullptr},
        {"demo123", "abc", "", "必填项不能为空", nullptr},
        {"demo123", "abc ", "abc", "两次输入的密码不一致", nullptr},
        {" demo123", "abc", "abc", "原密码错误", " demo123"}, // the space is sent
        {"demo123", "新密码", "新密码", "密码修改成功", "demo123"},
    };
    for (const Case& c : cases) {
        const std::string label =
            std::string("[") + c.oldText + "][" + c.newText + "][" + c.confirmation + "]";
        sim.clearRequests();
        ui::MessageBox::clearShown();
        // Each case opens a fresh dialog, because the previous one was closed by Cancel.
        ui::ChangePasswordDialog* dialog = openPassword();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        dialog->oldPassword->setText(c.oldText);
        dialog->newPassword->setText(c.newText);
        dialog->confirmPassword->setText(c.confirmation);
        dialog->confirmButton->click();
        settle();
        ASSERT_TRUE(ui::MessageBox::last()) << label;
        EXPECT_EQ(ui::MessageBox::last()->text, c.message) << label;
        EXPECT_EQ(ui::MessageBox::last()->title, "信息：") << label;
        EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::None) << label;
        // While the dialog is open, it owns the box.
        EXPECT_EQ(ui::MessageBox::last()->owner, dialog) << label;
        if (c.sentOld) {
            // Both passwords travel as Base64 of their GBK bytes, after the token and the type,
            // with the new one before the old.
            EXPECT_EQ(sentFields(), (Fields{{"token", token()},
                                            {"type", "changePassword"},
                                            {"newPassword", base64OfGbk(c.newText)},
                                            {"oldPassword", base64OfGbk(c.sentOld)}}))
                << label;
        } else {
            EXPECT_TRUE(sim.requestsFor("security").empty()) << label;
        }
        // Open with everything as typed, whatever happened.
        EXPECT_TRUE(dialog->isVisible()) << label;
        EXPECT_EQ(dialog->oldPassword->text(), c.oldText) << label;
        EXPECT_EQ(dialog->confirmPassword->text(), c.confirmation) << label;
        EXPECT_TRUE(dialog->confirmButton->isEnabled()) << label;
        // Cancel removes the dialog, so after settle the main window has no such child.
        dialog->cancelButton->click();
        settle();
        EXPECT_EQ(main->findChild<ui::ChangePasswordDialog*>(), nullptr) << label;
    }
    // Chinese travels as Base64 of its two-byte GBK codes.
    EXPECT_EQ(sim.state().account("demo").passwordBase64, "0MLD3MLr");
}

TEST_F(SecurityDialogs, SecurityQuestionGoesByPositionWithTheAnswersAsTyped) {
    struct Case {
        int oldChoice;
        const char* oldAnswer;
        int newChoice;
        const char* newAnswer;
        const char* message;
        bool sent;
    } cases[] = {
        {0, "   ", 0, "上海", "必填项不能为空", false},
        {0, "北京", 0, "\u3000", "必填项不能为空", false},
        {0, "北京", 0, "上海", "原密保问题或答案错误", true}, // lists untouched: 0 and 0
        {1, "北京", 4, " 上海", "密保修改成功", true},        // 你的出生地在哪里？
    };
    for (const Case& c : cases) {
        const std::string label =
            std::to_string(c.oldChoice) + c.oldAnswer + std::to_string(c.newChoice) + c.newAnswer;
        sim.clearRequests();
        ui::MessageBox::clearShown();
        ui::ChangeSecurityDialog* dialog = openSecurity();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->oldQuestion->currentIndex(), 0);
        EXPECT_EQ(dialog->newQuestion->count(), 5);
        EXPECT_EQ(dialog->newQuestion->itemText(4), "你的出生地在哪里？");
        // Index 0 is the default, so only other positions are set.
        if (c.oldChoice) dialog->oldQuestion->setCurrentIndex(c.oldChoice);
        if (c.newChoice) dialog->newQuestion->setCurrentIndex(c.newChoice);
        dialog->oldAnswer->setText(c.oldAnswer);
        dialog->newAnswer->setText(c.newAnswer);
        dialog->confirmButton->click();
        settle();
        ASSERT_TRUE(ui::MessageBox::last()) << label;
        EXPECT_EQ(ui::MessageBox::last()->text, c.message) << label;
        EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::None) << label;
        if (c.sent) {
            // The answers reuse the password field names. The new answer goes as newPassword and
            // the old one as oldPassword, each as Base64 of GBK, with the positions as new_choice
            // and old_choice.
            EXPECT_EQ(sentFields(), (Fields{{"token", token()},
                                            {"type", "changeIssue"},
                                            {"new_choice", std::to_string(c.newChoice)},
                                            {"newPassword", base64OfGbk(c.newAnswer)},
                                            {"oldPassword", base64OfGbk(c.oldAnswer)},
                                            {"old_choice", std::to_string(c.oldChoice)}}))
                << label;
        } else {
            EXPECT_TRUE(sim.requestsFor("security").empty()) << label;
        }
        EXPECT_TRUE(dialog->isVisible()) << label;
        EXPECT_EQ(dialog->newAnswer->text(), c.newAnswer) << label;
        // Closing through the dialog's own signal must remove it the way Cancel does.
        emit dialog->closeMarkPressed(); // "×"
        settle();
        EXPECT_EQ(main->findChild<ui::ChangeSecurityDialog*>(), nullptr) << label;
    }
    // Only the last case succeeded, so the account holds its choice 4 and its answer with the
    // leading space.
    EXPECT_EQ(sim.state().account("demo").questionChoice, 4);
    EXPECT_EQ(sim.state().account("demo").answerBase64, base64OfGbk(" 上海"));
}

TEST_F(SecurityDialogs, AnswerOfADialogClosedMeanwhileShowsOnTheMainWindow) {
    ui::ChangePasswordDialog* dialog = openPassword();
    ASSERT_NE(dialog, nullptr);
    dialog->oldPassword->setText("demo123");
    dialog->newPassword->setText("n");
    dialog->confirmPassword->setText("n");
    // The reply is held 300 ms so the dialog can be deleted while the request is in flight.
    sim.setFault("security", Fault{.kind = FaultKind::Delay, .delayMs = 300, .remaining = 1});
    // Runs the deletion as soon as the platform sees the security request.
    const WhenRequested meanwhile(sim, "security", [dialog] { delete dialog; });
    dialog->confirmButton->click();
    settle();
    ASSERT_TRUE(meanwhile.fired());
    EXPECT_EQ(main->findChild<ui::ChangePasswordDialog*>(), nullptr);
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "密码修改成功");
    // With its dialog gone, the success message falls back to the main window as owner.
    EXPECT_EQ(ui::MessageBox::last()->owner, main);
}

namespace {

class Navigation : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        ASSERT_NE(openMain(), nullptr);
        ui::MessageBox::clearShown();
    }
    void press(ui::NavTarget target) {
        main->navButton(target)->click();
        // Navigation may start a list load. Waiting until all four controllers are idle keeps one
        // case's load from spilling into the next.
        ASSERT_TRUE(waitUntil([&] { return !anyLoading(); }));
        settle();
    }
    bool anyLoading() {
        return pages().projectsController()->loading() || pages().dockingController()->loading() ||
               pages().requestsController()->loading() ||
               pages().hotProjectsController()->loading();
    }
};

} // namespace

TEST_F(Navigation, ButtonsShowTheirPagesAndLoadAListOnlyWhileItHasNoRows) {
    // Service and Income have no list; the other four pages each load one list on their first
    // visit.
    struct Case {
        ui::NavTarget target;
        ui::Page page;
        const char* action; // the list's load; nullptr: none
        std::function<QTreeWidget*()> list;
    } cases[] = {
        {ui::NavTarget::Service, ui::Page::Service, nullptr, nullptr},
        {ui::NavTarget::Projects, ui::Page::Projects, "getAllItem",
         [&] { return pages().projectsView()->projectList; }},
        {ui::NavTarget::Docking, ui::Page::Docking, "getMerchantCode",
         [&] { return pages().dockingView()->codeList; }},
        {ui::NavTarget::Requests, ui::Page::Requests, "getRegisterCode", // 对接请求: page 5
         [&] { return pages().requestsView()->list; }},
        {ui::NavTarget::HotProjects, ui::Page::HotProjects, "getHotItem", // 热门项目: page 6
         [&] { return pages().hotProjectsView()->list; }},
        {ui::NavTarget::Income, ui::Page::Income, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string label = c.action ? c.action : "no list";
        sim.clearRequests();
        press(c.target);
        EXPECT_EQ(main->currentPage(), c.page) << label;
        if (!c.action) {
            // A page without a list must not start any of the five list loads, the withdrawal
            // records included.
            for (const char* list :
                 {"getAllItem", "getMerchantCode", "getRegisterCode", "getHotItem", "getRecord"})
                EXPECT_TRUE(sim.requestsFor(list).empty()) << label << " " << list;
            continue;
        }
        EXPECT_EQ(sim.requestsFor(c.action).size(), 1u) << label;
        EXPECT_GT(c.list()->topLevelItemCount(), 0) << label;
        // Filled: showing the page again loads nothing.
        press(ui::NavTarget::Service);
        press(c.target);
        EXPECT_EQ(sim.requestsFor(c.action).size(), 1u) << label;
    }
    EXPECT_EQ(static_cast<int>(ui::Page::Requests), 5);
    EXPECT_EQ(static_cast<int>(ui::Page::HotProjects), 6);
    // The last case left Income showing, at tab index 3.
    EXPECT_EQ(main->tabs()->currentIndex(), 3);
}

TEST_F(Navigation, AListLeftEmptyIsLoadedAgainOnTheNextVisit) {
    // A failed first load, then a load with no data: each visit loads again.
    sim.setFault("getHotItem", Fault{.kind = FaultKind::Refuse, .message = "忙", .remaining = 1});
    // The refused load shows the platform's message and leaves the list empty.
    press(ui::NavTarget::HotProjects);
    EXPECT_EQ(ui::MessageBox::last()->text, "忙");
    // The next replies are an empty array: loaded, but still without rows.
    sim.state().setHotItems(sim::Json::array());
    press(ui::NavTarget::HotProjects);
    press(ui::NavTarget::HotProjects);
    // Three visits make three requests, since the list never gained a row.
    EXPECT_EQ(sim.requestsFor("getHotItem").size(), 3u);
    EXPECT_EQ(pages().hotProjectsView()->list->topLevelItemCount(), 0);
}

TEST_F(Navigation, MenusPopUpAtTheMouseAndTheRecordsItemShowsPage4) {
    // The position is read back so the check holds wherever the platform actually put the cursor.
    QCursor::setPos(300, 200);
    const QPoint mouse = QCursor::pos();
    struct Case {
        ui::NavTarget target;
        QMenu* menu;
        QStringList items;
    } cases[] = {
        {ui::NavTarget::WithdrawMenu, main->withdrawMenu(), {"提现", "提现记录"}},
        {ui::NavTarget::SecurityMenu, main->securityMenu(), {"修改密码", "修改密保"}},
    };
    for (const Case& c : cases) {
        // These two buttons pop up menus instead of switching pages.
        main->navButton(c.target)->click();
        settle();
        EXPECT_TRUE(c.menu->isVisible());
        EXPECT_EQ(c.menu->pos(), mouse);
        QStringList items;
        for (QAction* a : c.menu->actions())
            items << a->text();
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(main->currentPage(), ui::Page::Service); // no page changes
        c.menu->hide();
    }
    // Page 4 has no button of its own.
    for (const auto& button : ui::kNavButtons) {
        // Every nav button is pressed in turn. Menus they pop up are hidden each time so the next
        // click reaches the window.
        main->navButton(button.target)->click();
        settle();
        EXPECT_NE(main->currentPage(), ui::Page::Withdrawals) << button.caption;
        main->withdrawMenu()->hide();
        main->securityMenu()->hide();
    }
    // Only the records item shows page 4, and it starts the records load.
    main->action(ui::WithdrawItem::Records)->trigger();
    EXPECT_EQ(main->currentPage(), ui::Page::Withdrawals);
    EXPECT_TRUE(waitUntil([&] { return sim.requestsFor("getRecord").size() == 1u; }));
}

TEST_F(Navigation, OnlineServiceOpensTheServicePageOfTheRoute) {
    // Cleared so the single entry checked below comes from this press.
    openedUrls.clear();
    press(ui::NavTarget::OnlineService);
    ASSERT_EQ(openedUrls.size(), 1u);
    // baseUrl ends in '/', so appending 'service' gives a single separator.
    ASSERT_TRUE(endsWith(shell->session().baseUrl, "/"));
    EXPECT_EQ(openedUrls[0], shell->session().baseUrl + "service");
    EXPECT_EQ(main->currentPage(), ui::Page::Service);
    // Opening the service page raises no message box.
    EXPECT_FALSE(ui::MessageBox::last());
}
