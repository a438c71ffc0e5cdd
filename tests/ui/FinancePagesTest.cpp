/*
 * Drives the income and withdrawal pages of the opened main window against the simulated platform,
 * and checks what they send and what they show. The fixture opens the main window in SetUp and
 * keeps its income view. Its helpers set both date edits, click search and settle, or trigger the
 * records action and wait for loading to end. Each test seeds sim.state(), may set a one-shot
 * Fault on one request kind, and clears recorded requests and shown boxes. It then compares the
 * recorded request bodies with ones built by formBody. DefaultLocale swaps Qt's default locale for
 * one case, so that times and numbers can be checked per clock style and decimal style.
 */
#include "ui/PagesFixture.h"

#include "base/Text.h"
#include "support/MachineZone.h"
#include "ui/dialogs/ChangePasswordDialog.h"
#include "ui/dialogs/ChangeSecurityDialog.h"
#include "ui/pages/income/IncomePageController.h"
#include "ui/pages/income/IncomePageView.h"
#include "ui/pages/withdrawals/WithdrawalsPageController.h"
#include "ui/pages/withdrawals/WithdrawalsPageView.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>

#include <clocale>

using namespace pb;
using namespace pb::test;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

// Income records at 2019-03-08 with the prices given.
sim::Json incomeWithPrices(const std::vector<std::string>& prices) {
    // Builds one record per price, each with the same item, mobile and time, so that only the
    // price column and the total change between cases. An empty vector gives an empty array.
    sim::Json records = sim::Json::array();
    for (const std::string& price : prices)
        records.push_back({{"itemId", "12"},
                           {"itemName", "淘宝"},
                           {"mobile", "13800138000"},
                           {"price", price},
                           {"time", "2019-03-08 12:40:00"}});
    return records;
}

// The default locale for the life of the object (the pages read the
// merchant's clock from it).
class DefaultLocale {
public:
    // old_ is default-constructed before the body runs, and a default QLocale takes the current
    // default, so it holds the locale that was in force before setDefault replaces it.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Puts the saved default back, so that later cases and tests don't inherit this case's locale.
    ~DefaultLocale() { QLocale::setDefault(old_); }
    // Copying is deleted so that exactly one object restores the saved locale.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale old_;
};

// Used as the 24-hour clock locale in the withdrawal time cases.
const QLocale kTwentyFourHour(QLocale::Chinese, QLocale::China);
// Used as the 12-hour clock locale; in the expected times, 16:00 becomes 04:00 under it.
const QLocale kTwelveHour(QLocale::English, QLocale::UnitedStates);

class FinancePages : public PagesFixture {
protected:
    // Opening must succeed before the income view is taken. clearShown drops any boxes shown while
    // opening, so that each test's MessageBox::last() sees only its own boxes.
    void SetUp() override {
        PagesFixture::SetUp();
        ASSERT_NE(openMain(), nullptr);
        income = pages().incomeView();
        ui::MessageBox::clearShown();
    }

    // Sets the start date before the end date, clicks, then settles so that the reply has been
    // applied before the caller reads the list or the total.
    void search(QDate start, QDate end) {
        income->startDate->setDate(start);
        income->endDate->setDate(end);
        income->searchButton->click();
        settle();
    }
    void searchMarch8() { search(QDate(2019, 3, 8), QDate(2019, 3, 8)); }
    // Returns the whole label text, prefix included, e.g. "总收入：0.5".
    std::string total() const { return income->totalLabel->text().toStdString(); }

    void showRecords() {
        main->action(ui::WithdrawItem::Records)->trigger();
        // Fails the test if loading() never turns false, then settles so that the list shows the
        // reply.
        ASSERT_TRUE(waitUntil([&] { return !pages().withdrawalsController()->loading(); }));
        settle();
    }
    QTreeWidget* records() { return pages().withdrawalsView()->withdrawList; }

    // Joins the pairs as key=value with '&' between them and URL-encodes only the values. The
    // first pair gets no leading '&'.
    std::string formBody(const std::vector<std::pair<std::string, std::string>>& pairs) {
        std::string body;
        for (const auto& [key, value] : pairs)
            body += (body.empty() ? "" : "&") + key + "=" + urlEncodeComponent(value);
        return body;
    }

    ui::IncomePageView* income = nullptr;
};

} // namespace

// Each case first reruns the March 8 search, so the list holds one row, then searches its own
// range. Ranges up to 1 to 30 March are sent with unpadded months and days, and a reversed range
// is sent unchanged. 1 to 31 March and 15 December to 14 January are refused with the one-month
// box, no further request, and the row and total left as they were.
TEST_F(FinancePages, IncomeSearchSendsCalendarDatesOrRefusesAMonth) {
    // A search that succeeded first: a refused range keeps what it shows.
    sim.state().setIncome(incomeWithPrices({"0.5"}));
    searchMarch8();
    ASSERT_EQ(income->incomeList->topLevelItemCount(), 1);
    struct Case {
        QDate start, end;
        const char* beginDate; // nullptr: refused
        const char* endDate;
    } cases[] = {
        {{2019, 3, 1}, {2019, 3, 31}, nullptr, nullptr},
        {{2019, 3, 1}, {2019, 3, 30}, "2019-3-1", "2019-3-30"},
        {{2019, 3, 8}, {2019, 3, 8}, "2019-3-8", "2019-3-8"},
        {{2019, 3, 30}, {2019, 3, 1}, "2019-3-30", "2019-3-1"}, // sent as it is
        {{2018, 12, 15}, {2019, 1, 14}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string label = c.start.toString(Qt::ISODate).toStdString() + " to " +
                                  c.end.toString(Qt::ISODate).toStdString();
        sim.clearRequests();
        ui::MessageBox::clearShown();
        searchMarch8();
        search(c.start, c.end);
        const auto sent = sim.requestsFor("getRecord");
        if (!c.beginDate) {
            ASSERT_TRUE(ui::MessageBox::last()) << label;
            EXPECT_EQ(ui::MessageBox::last()->text, "最大查询可查询一月内数据") << label;
            EXPECT_EQ(ui::MessageBox::last()->title, "信息：") << label;
            EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::None) << label;
            // Only one request was recorded: the reset search of this iteration.
            EXPECT_EQ(sent.size(), 1u) << label; // only the March 8 search
            EXPECT_EQ(income->incomeList->topLevelItemCount(), 1) << label;
            EXPECT_EQ(total(), "总收入：0.5") << label;
        } else {
            EXPECT_FALSE(ui::MessageBox::last()) << label;
            // sent[0] is the reset search and sent[1] is this case's search.
            ASSERT_EQ(sent.size(), 2u) << label;
            EXPECT_EQ(sent[1].body, formBody({{"token", token()},
                                              {"type", "merchantIncome"},
                                              {"beginDate", c.beginDate},
                                              {"endDate", c.endDate}}))
                << label;
        }
        // The button is enabled again whether the range was refused or sent.
        EXPECT_TRUE(income->searchButton->isEnabled()) << label;
    }
}

// The date edits show zero-padded dates. The total adds the prices and prints at most two decimals
// with no trailing zeros: 0.1+0.2+1 gives 1.3, 10+2 gives 12 and 1.005 gives 1.01. An empty price
// or a non-numeric one adds nothing but still appears as given in column 4.
TEST_F(FinancePages, IncomeTotalIsRoundedToCentsInTheShortForm) {
    EXPECT_EQ(total(), "总收入：0");
    EXPECT_EQ(income->startDate->displayFormat(), "yyyy-MM-dd");
    EXPECT_EQ(income->endDate->displayFormat(), "yyyy-MM-dd");
    struct Case {
        std::vector<std::string> prices;
        const char* total;
    } cases[] = {
        {{"0.1", "0.2", "1"}, "总收入：1.3"},
        {{"10", "2"}, "总收入：12"},
        {{}, "总收入：0"},
        {{"1.005"}, "总收入：1.01"},
        {{"", "免费", "0.50"}, "总收入：0.5"},
    };
    for (const Case& c : cases) {
        sim.state().setIncome(incomeWithPrices(c.prices));
        searchMarch8();
        EXPECT_EQ(total(), c.total) << c.total;
        EXPECT_EQ(column(income->incomeList, 4), c.prices) << c.total;
    }
    sim.state().setIncome(incomeWithPrices({"0.1"}));
    searchMarch8();
    // A row reads: sequence number from 1, item id, item name, mobile, price as given, time.
    EXPECT_EQ(
        rowTexts(income->incomeList, 0),
        (std::vector<std::string>{"1", "12", "淘宝", "13800138000", "0.1", "2019-03-08 12:40:00"}));
}

TEST_F(FinancePages, IncomeListEmptiesWhileTheSearchRunsAndAfterAFailure) {
    sim.state().setIncome(incomeWithPrices({"1", "2"}));
    searchMarch8();
    ASSERT_EQ(total(), "总收入：3");
    // A one-shot 300 ms delay keeps the request pending while the WhenRequested callback reads the
    // page mid-search.
    sim.setFault("getRecord", Fault{.kind = FaultKind::Delay, .delayMs = 300, .remaining = 1});
    int rowsMeanwhile = -1;
    bool buttonMeanwhile = true;
    sim.clearRequests();
    // The callback runs when the sim receives getRecord, that is, while the page waits for the
    // reply. It captures the row count and the button state at that moment.
    const WhenRequested meanwhile(sim, "getRecord", [&] {
        rowsMeanwhile = income->incomeList->topLevelItemCount();
        buttonMeanwhile = income->searchButton->isEnabled();
    });
    searchMarch8();
    ASSERT_TRUE(meanwhile.fired());
    EXPECT_EQ(rowsMeanwhile, 0);
    EXPECT_FALSE(buttonMeanwhile);
    // Once the delayed reply arrives, the total is rebuilt to 3.
    EXPECT_EQ(total(), "总收入：3");

    // An error reply or no reply: an empty list, a total of 0, no message.
    for (FaultKind kind : {FaultKind::Refuse, FaultKind::NotJson}) {
        // Each failure is one-shot, so the second search in each round succeeds and shows that the
        // page recovers to a total of 3.
        sim.setFault("getRecord", Fault{.kind = kind, .status = "-1", .remaining = 1});
        searchMarch8();
        EXPECT_EQ(income->incomeList->topLevelItemCount(), 0);
        EXPECT_EQ(total(), "总收入：0");
        EXPECT_FALSE(ui::MessageBox::last());
        EXPECT_TRUE(income->searchButton->isEnabled());
        searchMarch8();
        EXPECT_EQ(total(), "总收入：3");
    }
}

// The five records mix second and millisecond timestamps, an empty date and a date already written
// as text, with statuses 0 to 3 and an empty one. Per the table, the second values read the same
// in both zones, with the afternoon hour 16 under the 24-hour locale and 04 under the 12-hour one.
// The millisecond value and the empty date follow the zone: 12:40 or 04:40, and 1970-1-1 08:00 or
// 00:00. The written date gives an empty cell.
TEST_F(FinancePages, WithdrawalRecordsShowStatesAndTimesByZoneAndClock) {
    sim.state().setWithdrawals(sim::Json::parse(R"([
        {"alipayName":"张三","alipayUserName":"zs@example.com","amount":"100.50","date":"1552020000","status":"0","remark":"r1"},
        {"alipayName":"张三","alipayUserName":"zs@example.com","amount":"20","date":"1552032000","status":"1","remark":""},
        {"alipayName":"李四","alipayUserName":"ls@example.com","amount":"5","date":"1552020000000","status":"2","remark":""},
        {"alipayName":"李四","alipayUserName":"ls@example.com","amount":"5","date":"","status":"3","remark":""},
        {"alipayName":"李四","alipayUserName":"ls@example.com","amount":"5","date":"2019-03-08","status":"","remark":"已写好的日期"}])"));
    struct Case {
        const char* zone;
        const QLocale& locale;
        std::vector<std::string> times;
    } cases[] = {
        {kZoneUtcPlus8,
         kTwentyFourHour,
         {"2019-03-08 12:40:00", "2019-03-08 16:00:00", "2019-3-8 12:40:00", "1970-1-1 08:00:00",
          ""}},
        {kZoneUtcPlus8,
         kTwelveHour,
         {"2019-03-08 12:40:00", "2019-03-08 04:00:00", "2019-3-8 12:40:00", "1970-1-1 08:00:00",
          ""}},
        {kZoneUtc,
         kTwentyFourHour,
         {"2019-03-08 12:40:00", "2019-03-08 16:00:00", "2019-3-8 04:40:00", "1970-1-1 00:00:00",
          ""}},
        {kZoneUtc,
         kTwelveHour,
         {"2019-03-08 12:40:00", "2019-03-08 04:00:00", "2019-3-8 04:40:00", "1970-1-1 00:00:00",
          ""}},
    };
    for (const Case& c : cases) {
        // Both guards live for one iteration, so each case's zone and locale are undone before the
        // next case.
        const MachineZone zone(c.zone);
        const DefaultLocale locale(c.locale);
        const std::string label = std::string(c.zone) + " " + c.locale.name().toStdString();
        // Starts from the Service page, so that the check below proves the records action brings
        // the Withdrawals page forward.
        main->showPage(ui::Page::Service);
        sim.clearRequests();
        showRecords();
        EXPECT_EQ(main->currentPage(), ui::Page::Withdrawals) << label;
        EXPECT_EQ(column(records(), 4), c.times) << label;
    }
    // Requests were cleared in each iteration, so at(0) is the records query of the last case.
    EXPECT_EQ(sim.requestsFor("getRecord").at(0).body,
              "token=" + token() + "&type=merchantCashWithdraw");
    // Statuses 0, 1 and 2 get names; status 3 and an empty status both give an empty cell.
    EXPECT_EQ(column(records(), 5),
              (std::vector<std::string>{"未处理", "提现成功", "提现异常", "", ""}));
    EXPECT_EQ(rowTexts(records(), 0),
              (std::vector<std::string>{"1", "张三", "zs@example.com", "100.50",
                                        "2019-03-08 12:40:00", "未处理", "r1"}));

    // A failed query: the page with an empty list, no message.
    sim.setFault("getRecord", Fault{.kind = FaultKind::Refuse, .remaining = 1});
    showRecords();
    EXPECT_EQ(records()->topLevelItemCount(), 0);
    EXPECT_FALSE(ui::MessageBox::last());
}

// The amount is sent exactly as typed, with leading and trailing zeros kept. A refused
// withdrawal's reply text is shown the same way as a success. An empty answer or Cancel sends
// nothing and shows no box. In every case the box has the same title and prompt, an initial 100
// and decimal mode.
TEST_F(FinancePages, WithdrawalSendsTheAmountExactlyAsTyped) {
    struct Case {
        std::optional<QString> typed; // nothing: Cancel
        const char* sent;             // nullptr: nothing sent
        const char* message;
    } cases[] = {
        {QString("100"), "100", "提现申请已提交，请等待处理"},
        {QString("10.50"), "10.50", "提现申请已提交，请等待处理"},
        {QString("007.0"), "007.0", "提现申请已提交，请等待处理"},
        {QString("99999"), "99999", "余额不足"}, // refused: shown the same way
        {QString(""), nullptr, nullptr},
        {std::nullopt, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string label = c.typed ? "[" + c.typed->toStdString() + "]" : "cancel";
        sim.clearRequests();
        ui::MessageBox::clearShown();
        ui::InputBox::clearShown();
        // Set before triggering, so that the box the action opens takes this answer or the cancel.
        if (c.typed)
            ui::InputBox::setNextAnswer(*c.typed);
        else
            ui::InputBox::setNextCancel();
        main->action(ui::WithdrawItem::Withdraw)->trigger();
        settle();
        ASSERT_TRUE(ui::InputBox::last()) << label;
        EXPECT_EQ(ui::InputBox::last()->title, "卡商提现[快速到账]");
        EXPECT_EQ(ui::InputBox::last()->prompt, "请输入提现金额");
        EXPECT_EQ(ui::InputBox::last()->initial, "100");
        EXPECT_EQ(ui::InputBox::last()->mode, ui::InputMode::Decimal);
        const auto sent = sim.requestsFor("cashWithdraw");
        if (!c.sent) {
            EXPECT_TRUE(sent.empty()) << label;
            EXPECT_FALSE(ui::MessageBox::last()) << label;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << label;
        EXPECT_EQ(sent[0].body, "token=" + token() + "&amount=" + c.sent) << label;
        ASSERT_TRUE(ui::MessageBox::last()) << label;
        EXPECT_EQ(ui::MessageBox::last()->text, c.message) << label;
        EXPECT_EQ(ui::MessageBox::last()->icon, ui::BoxIcon::None) << label;
    }
    // 99999 was refused, so the last stored withdrawal is the 007.0 one, still kept as that text.
    EXPECT_EQ(sim.state().withdrawals().back()["amount"], "007.0");

    // An unreadable reply: an empty box.
    sim.setFault("cashWithdraw", Fault{.kind = FaultKind::NotJson, .remaining = 1});
    ui::MessageBox::clearShown();
    main->action(ui::WithdrawItem::Withdraw)->trigger();
    settle();
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "");
}

// While a withdrawal is under way the menu still works: a second 提现 says
// so before the merchant types an amount that would go nowhere.
TEST_F(FinancePages, ASecondWithdrawalWhileOneIsPendingIsRefusedBeforeTheAmount) {
    // The 1.5 s delay holds the first request, so that the second trigger lands while it is
    // pending.
    sim.setFault("cashWithdraw", Fault{.kind = FaultKind::Delay, .delayMs = 1500, .remaining = 1});
    ui::InputBox::setNextAnswer("100");
    // Pressed again once the platform has the first request, which it holds.
    const WhenRequested again(sim, "cashWithdraw",
                              [&] { main->action(ui::WithdrawItem::Withdraw)->trigger(); });
    main->action(ui::WithdrawItem::Withdraw)->trigger();
    settle();
    ASSERT_TRUE(again.fired());
    // Only one input box was shown: the second trigger is refused before any amount is asked for.
    // The pending notice, owned by the main window, comes before the first request's success box.
    EXPECT_EQ(ui::InputBox::shown().size(), 1u);
    ASSERT_EQ(ui::MessageBox::shown().size(), 2u);
    EXPECT_EQ(ui::MessageBox::shown()[0].text, "提现申请正在提交，请稍候");
    EXPECT_EQ(ui::MessageBox::shown()[0].owner, main);
    EXPECT_EQ(ui::MessageBox::shown()[1].text, "提现申请已提交，请等待处理");
    EXPECT_EQ(sim.requestsFor("cashWithdraw").size(), 1u);
}

// Under a locale with a decimal comma, the validator accepts only digits with at most one point.
// "" and ".5" pass; a comma, letters, two points and a minus sign do not. Only Acceptable counts
// as accepted, so an Intermediate result also fails the case.
TEST(InputBoxDecimal, TakesDigitsAndOnePointWhateverTheLocale) {
    const DefaultLocale locale(QLocale(QLocale::German, QLocale::Germany));
    QObject owner;
    // The validator is parented to owner and goes away with it at the end of the test.
    QValidator* validator = ui::InputBox::decimalValidator(&owner);
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {{"100", true},  {"100.50", true}, {"", true},       {".5", true},
                 {"1,5", false}, {"abc", false},   {"1.2.3", false}, {"-5", false}};
    for (const Case& c : cases) {
        QString text = c.text;
        // validate takes the cursor position by reference, so it needs a variable.
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos) == QValidator::Acceptable, c.accepted) << c.text;
    }
}

// Under a locale with a decimal comma the C library reads and writes "1,3";
// the total and the amount must still use ".".
TEST_F(FinancePages, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    // Copied into a std::string, because the next setlocale call may overwrite the buffer that
    // this call returns.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/install-deps.sh adds it)";
    const DefaultLocale locale(QLocale(QLocale::German, QLocale::Germany));
    // 0.1+0.2+1+0.25 = 1.55, which must print with a point and not a comma.
    sim.state().setIncome(incomeWithPrices({"0.1", "0.2", "1", "0.25"}));
    searchMarch8();
    const std::string totalText = total();
    ui::InputBox::setNextAnswer("10.50");
    main->action(ui::WithdrawItem::Withdraw)->trigger();
    settle();
    // The C locale is restored before any assertion, so that a failing ASSERT, which returns
    // early, cannot leave de_DE in force for later tests.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(totalText, "总收入：1.55");
    ASSERT_EQ(sim.requestsFor("cashWithdraw").size(), 1u);
    EXPECT_EQ(sim.requestsFor("cashWithdraw")[0].body, "token=" + token() + "&amount=10.50");
    ASSERT_TRUE(ui::MessageBox::last());
    EXPECT_EQ(ui::MessageBox::last()->text, "提现申请已提交，请等待处理");
    // The balance drops by exactly the 10.5 that was sent, from the 128.5 this test expects the
    // demo account to hold.
    EXPECT_DOUBLE_EQ(sim.state().account("demo").balance, 128.5 - 10.5);
}
