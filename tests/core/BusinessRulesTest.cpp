/*
 * Tests the pure rules behind the business pages: user prices with fee rates and minimum fees,
 * price truncation, the create-docking form, project search and the catalogue reply, docking code
 * rows and the texts taken from them, and demand lists. Each test feeds literal values or JSON
 * replies through reply() and compares the exact texts shown or the form bodies sent.
 */
#include "business/CreateDocking.h"
#include "business/DemandLists.h"
#include "business/DockingCodes.h"
#include "business/Prices.h"
#include "business/ProjectList.h"

#include <gtest/gtest.h>

using namespace pb;

namespace {

// Each pair is a rate followed by a minimum fee, as the price cases confirm. Project prices use
// the first pair, public codes the second and exclusive codes the third.
FeeRates rates(float openO, float openT, float openDockO = 0, float openDockT = 0, float dockO = 0,
               float dockT = 0) {
    return {openO, openT, openDockO, openDockT, dockO, dockT};
}

JMap reply(const std::string& json) {
    JMap map;
    // A malformed JSON literal fails the test here instead of quietly giving an empty map.
    EXPECT_TRUE(map.FromJSON(json));
    return map;
}

} // namespace

TEST(UserPrice, RateWithMinimumFeePerKind) {
    struct Case {
        const char* price;
        PriceKind kind;
        FeeRates rates;
        const char* expected;
    } cases[] = {
        {"10", PriceKind::Project, rates(0.05f, 1), "11.00"},    // 0.5 raised to the minimum
        {"10", PriceKind::Project, rates(0.05f, 0.2f), "10.50"}, // the rate's fee
        {"1.5", PriceKind::Project, rates(0, 0), "1.50"},        // no fee rates yet
        {"2", PriceKind::Project, rates(0, 0), "2.00"},
        {"abc", PriceKind::Project, rates(0.1f, 0.2f), "0.20"}, // not a number: the minimum
        {"abc", PriceKind::Project, rates(0.1f, 0), "0.00"},
        {"10", PriceKind::PublicCode, rates(9, 9, 0.1f, 0), "11.00"},
        {"10", PriceKind::ExclusiveCode, rates(9, 9, 9, 9, 0.2f, 0), "12.00"},
        {"0.55", PriceKind::ExclusiveCode, rates(0, 0, 0, 0, 0.08f, 0.15f), "0.70"},
    };
    // Fee is price × rate, raised to the minimum. For example, 0.55 × 0.08 = 0.044 is below 0.15,
    // so the price becomes 0.55 + 0.15 = 0.70. A non-numeric price counts as 0, so only the
    // minimum remains.
    for (const Case& c : cases)
        EXPECT_EQ(formatUserPrice(c.price, c.kind, c.rates), c.expected)
            << c.price << " kind " << static_cast<int>(c.kind);
}

TEST(UserPrice, TruncatedToWholeCentsTowardsMinusInfinity) {
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"1.999", "1.99"},
        {"-1.234", "-1.24"},
        {"5", "5"},
        {"12.345", "12.34"},
        {"", "0"},
        {"abc", "0"},
        {"1.5", "1.5"},
        {"-0.001", "-0.01"},
        {"0.001", "0"},
        {"1e400", "0"},
        // Whole cents stay as typed although their binary value lies below them.
        {"0.29", "0.29"},
        {"4.35", "4.35"},
        {"1.15", "1.15"},
        {"-0.29", "-0.29"},
    };
    // Truncation goes toward minus infinity, so "-1.234" becomes -1.24 and "0.001" becomes 0.
    // Trailing zeros are not added ("5", "1.5"), and "1e400" overflows a double and counts as 0.
    for (const Case& c : cases)
        EXPECT_EQ(truncatePrice(c.typed), c.expected) << c.typed;
}

TEST(CreateDockingRules, DigitsAndDoubleByteTexts) {
    EXPECT_EQ(digitsOf("a1b2c3"), "123");
    EXPECT_EQ(digitsOf("305"), "305");
    EXPECT_EQ(digitsOf("京东"), "");
    EXPECT_EQ(digitsOf(""), "");
    struct Case {
        const char* text;
        bool doubleByte;
    } cases[] = {
        {"已创建", true}, {"是", true},  {" 已创建 ", true}, // spaces are left out
        {"0", false},     {"1", false},  {"1.5", false},        {"", false},
        {"是1", false},   {"ab", false}, {"2019-03-01", false},
    };
    // True only when every non-space character is multibyte; one digit or Latin letter makes it
    // false, and empty text is false.
    for (const Case& c : cases)
        EXPECT_EQ(isDoubleByteText(c.text), c.doubleByte) << c.text;
}

TEST(CreateDockingRules, PrefillCopiesAPriceButNotAChineseFlag) {
    // The name becomes the search text, and two items are made: a count line with value 0 and
    // "[id]name" with the id as its value.
    DockingPrefill fromRequest = dockingPrefill("305", "京东", "1.5");
    EXPECT_EQ(fromRequest.searchText, "京东");
    ASSERT_EQ(fromRequest.items.size(), 2u);
    EXPECT_EQ(fromRequest.items[0].text, "共查询到1个项目");
    EXPECT_EQ(fromRequest.items[0].value, 0);
    EXPECT_EQ(fromRequest.items[1].text, "[305]京东");
    EXPECT_EQ(fromRequest.items[1].value, 305);
    EXPECT_EQ(fromRequest.price, std::optional<std::string>("1.5"));
    // A Chinese price text such as 已创建 is not copied as a price, but a digit text is.
    EXPECT_EQ(dockingPrefill("88", "小红书", "已创建").price, std::nullopt);
    EXPECT_EQ(dockingPrefill("88", "小红书", "1").price, std::optional<std::string>("1"));
}

TEST(CreateDockingRules, CreateCodeFieldsInOrder) {
    // Fields keep the order token, itemId, price, isOpen, message. The message is percent-encoded
    // as UTF-8, with space as %20 and & as %26. A non-numeric price is sent as 0, and the flag as
    // 1 or 0.
    EXPECT_EQ(createCodeFields("t", 305, "1.5", true, "留言 a&b").ToFormString(),
              "token=t&itemId=305&price=1.5&isOpen=1&message=%E7%95%99%E8%A8%80%20a%26b");
    EXPECT_EQ(createCodeFields("t", 12, "abc", false, "").ToFormString(),
              "token=t&itemId=12&price=0&isOpen=0&message=");
}

TEST(ProjectSearch, DialogFindsByIdThenByName) {
    ProjectCatalogue catalogue;
    catalogue.projects = {
        {305, "305", "A30", "0.45"}, {12, "12", "B", "0.50"}, {7, "7", "微信", "1.20"}};
    struct Case {
        const char* keyword;
        std::vector<std::string> texts;
    } cases[] = {
        {"30", {"共查询到2个符合项目", "[305]A30", "[305]A30"}}, // by id, then by name
        {"微信", {"共查询到1个符合项目", "[7]微信"}},
        {"3a", {"共查询到0个符合项目"}}, // not all digits: names only, case-sensitive
        {"A", {"共查询到1个符合项目", "[305]A30"}},
    };
    // "30" is all digits, so ids are searched first: 305 matches, and then its name A30 matches
    // too, so the project is listed twice and the count says 2. "3a" is not all digits, so only
    // names are searched.
    for (const Case& c : cases) {
        auto items = searchProjects(catalogue, c.keyword);
        ASSERT_TRUE(items) << c.keyword;
        std::vector<std::string> texts;
        for (const ProjectChoice& item : *items)
            texts.push_back(item.text);
        EXPECT_EQ(texts, c.texts) << c.keyword;
        // Every result list starts with the count line, whose value is 0.
        EXPECT_EQ(items->front().value, 0);
    }
    EXPECT_EQ(searchProjects(catalogue, "30")->at(1).value, 305);
    // An empty keyword gives no list at all, while a keyword without hits still gives the count
    // line.
    EXPECT_FALSE(searchProjects(catalogue, ""));
    // emptyCatalogue can be searched before any load and yields just the count line.
    EXPECT_EQ(searchProjects(*emptyCatalogue(), "12")->size(), 1u); // before any load
}

TEST(ProjectSearch, ListCursorStepsFromHitToHitAndWraps) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({std::to_string(100 + i), i == 3 || i == 7 ? "美团外卖" : "其他"});
    // Gives findNextProject each row's (id, name) pair to match against.
    auto texts = [&rows](int row) { return rows[static_cast<size_t>(row)]; };
    ProjectSearchCursor cursor;
    // The cursor keeps the last hit, and each call searches after it, wrapping at the end: rows 3,
    // 7, then 3 again.
    EXPECT_EQ(findNextProject(cursor, 10, texts, "美团"), 3);
    EXPECT_EQ(findNextProject(cursor, 10, texts, "美团"), 7);
    EXPECT_EQ(findNextProject(cursor, 10, texts, "美团"), 3);
    // An empty keyword goes to the next row; the first search starts at row 1.
    ProjectSearchCursor fresh;
    EXPECT_EQ(findNextProject(fresh, 10, texts, ""), 1);
    // The cursor stands on row 1, so the search starts at row 2, runs to the end and wraps; row 0,
    // with id 100, is found last.
    EXPECT_EQ(findNextProject(fresh, 10, texts, "100"), 0); // row 0 comes last
    EXPECT_EQ(findNextProject(fresh, 10, texts, "无此项"), std::nullopt);
    // With no rows there is nothing to step to, even for an empty keyword.
    EXPECT_EQ(findNextProject(fresh, 0, texts, ""), std::nullopt);
    // A cursor beyond a shorter list after a reload wraps to row 0.
    ProjectSearchCursor beyond{8};
    // Stepping from row 8 in a 5-row list wraps to row 0 rather than reading past the end.
    EXPECT_EQ(findNextProject(beyond, 5, texts, ""), 0);
}

TEST(ProjectList, ReplyToCatalogueAndSelection) {
    // Ids may be numbers or strings, and an entry without an id gets 0. Only ids listed in
    // selected count as selected.
    auto catalogue = catalogueFrom(reply(
        R"({"status":"0","autoSelect":1,"selected":[{"id":"12"},{"id":"999"}],
            "data":[{"id":12,"name":"淘宝","price":"0.50"},{"id":"305","name":"京东","price":0.45},
                    {"name":"无编号"}]})"));
    EXPECT_TRUE(catalogue.succeeded);
    EXPECT_TRUE(catalogue.autoSelect);
    ASSERT_EQ(catalogue.projects.size(), 3u);
    EXPECT_EQ(catalogue.projects[1].id, 305);
    EXPECT_EQ(catalogue.projects[1].price, "0.45");
    EXPECT_EQ(catalogue.projects[2].id, 0);
    EXPECT_TRUE(catalogue.isSelected(12));
    EXPECT_FALSE(catalogue.isSelected(305));

    // A status of 0 succeeds whether it is a number or a string. autoSelect is true only for 1, so
    // "2" gives false, and missing data gives an empty project list.
    auto noData = catalogueFrom(reply(R"({"status":0,"autoSelect":"2"})"));
    EXPECT_TRUE(noData.succeeded);
    EXPECT_TRUE(noData.projects.empty());
    EXPECT_FALSE(noData.autoSelect);
    EXPECT_FALSE(catalogueFrom(reply(R"({"status":"1","data":[{"id":1}]})")).succeeded);

    struct Case {
        int projects;
        int step;
    } steps[] = {{0, 1}, {19, 1}, {20, 1}, {40, 2}, {45, 2}, {50, 2}, {60, 3}};
    // These values pin growthStep at 1 up to 20 projects, 2 from 40 to 50, and 3 at 60.
    for (const Case& c : steps)
        EXPECT_EQ(growthStep(c.projects), c.step) << c.projects;
}

TEST(ProjectList, SelectionBodyCarriesTheIdsAsAJsonArray) {
    // After jsonToFormBody, data goes as a JSON array literal without percent-encoding; an empty
    // selection sends [].
    EXPECT_EQ(jsonToFormBody(projectSelectionFields("ab", true, {12, 305}).ToJSON()),
              "token=ab&autoSelect=1&data=[12,305]");
    EXPECT_EQ(jsonToFormBody(projectSelectionFields("ab", false, {}).ToJSON()),
              "token=ab&autoSelect=0&data=[]");
}

TEST(DockingCodes, ColumnsOfACode) {
    const FeeRates fees = rates(0, 0, 0.05f, 0.1f, 0.08f, 0.15f);
    DockingCode open{305, "A8K2", "京东", "1.00", "3", "10", "7", 0, 1, 0};
    // The user price column follows the code's public flag. The public code takes the second fee
    // pair: 1.00 × 0.05 = 0.05, raised to 0.10, gives 1.10. The exclusive code takes the third
    // pair.
    auto texts = dockingCodeTexts(open, 1, fees);
    std::array<std::string, kDockingColumns> expected = {
        "1", "305-A8K2", "[305]京东", "1.10", "1.00", "3/10", "7人", "普通", "公开", "开启"};
    EXPECT_EQ(texts, expected);
    DockingCode exclusive{12, "Q7", "淘宝", "1.00", "0", "0", "0", 2, 0, 2};
    texts = dockingCodeTexts(exclusive, 4, fees);
    EXPECT_EQ(texts[3], "1.15"); // dockFee: 0.08 raised to 0.15
    EXPECT_EQ(texts[7], "邀请");
    EXPECT_EQ(texts[8], "专属");
    EXPECT_EQ(texts[9], "关闭");

    // A missing field reads as empty text, a number as its decimal text, and a string type "1" as
    // 1.
    auto list = dockingCodesFrom(reply(
        R"({"status":"0","data":[{"itemId":"12","code":"ab","online":3,"type":"1","isOpen":0}]})"));
    ASSERT_EQ(list.codes.size(), 1u);
    EXPECT_EQ(list.codes[0].itemId, 12);
    EXPECT_EQ(list.codes[0].online, "3");
    EXPECT_EQ(list.codes[0].usable, "");
    EXPECT_EQ(list.codes[0].type, 1);
    // A non-zero status fails the list and keeps the reply's message.
    auto failed = dockingCodesFrom(reply(R"({"status":"2","message":"忙"})"));
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.message, "忙");
}

TEST(DockingCodes, RowTextsTakenApartForTheOperations) {
    struct Case {
        const char* column1;
        const char* toSwitch;
        std::optional<std::string> toRemove;
    } cases[] = {
        {"12-ab-cd", "cd", "ab"},                                // the platform relies on both
        {"305-A8K2", "A8K2", "A8K2"}, {"12-", "", std::nullopt}, // a code empty on the platform
        {"12", "", std::nullopt},     {"12--x", "x", ""},
    };
    // Per these cases, the code to switch is the last dash-separated piece, or empty. The code to
    // remove is the second piece; it is absent when there is no code at all ("12", "12-"), but is
    // empty when an empty piece comes before a further one ("12--x").
    for (const Case& c : cases) {
        EXPECT_EQ(codeToSwitch(c.column1), c.toSwitch) << c.column1;
        EXPECT_EQ(codeToRemove(c.column1), c.toRemove) << c.column1;
    }
    // The name is what follows the last ']', and it is empty when there is no ']'.
    EXPECT_EQ(projectNameOf("[305]京东"), "京东");
    EXPECT_EQ(projectNameOf("[1]a]b"), "b");
    EXPECT_EQ(projectNameOf("京东"), "");
    // Each row is the code, three spaces and the name; rows are joined by CR LF with no trailing
    // break.
    EXPECT_EQ(
        allDockingCodesText({{"12-A", "[12]淘宝"}, {"7-B", "[7]微信"}, {"305-C", "[305]京东"}}),
        "12-A   淘宝\r\n7-B   微信\r\n305-C   京东");
    EXPECT_EQ(allDockingCodesText({{"12-A", "[12]淘宝"}}), "12-A   淘宝");
    EXPECT_EQ(allDockingCodesText({}), "");
}

TEST(DemandLists, MissingFieldsAreEmptyAndNumbersDecimal) {
    // Each row starts with its 1-based number, followed by the requested keys in order. Missing
    // keys are empty and numbers are decimal text (0.5).
    auto list = demandListFrom(
        reply(R"({"status":"0","data":[{"id":88,"name":"小红书","percent":0.5},{"id":"95"}]})"),
        {"id", "name", "percent", "created", "selected"});
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0], (std::vector<std::string>{"1", "88", "小红书", "0.5", "", ""}));
    EXPECT_EQ(list.rows[1], (std::vector<std::string>{"2", "95", "", "", "", ""}));
    // A failed status gives no rows even when the reply carries data.
    auto failed = demandListFrom(reply(R"({"status":"1","message":"繁忙","data":[{}]})"), {"id"});
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.message, "繁忙");
    EXPECT_TRUE(failed.rows.empty());
}
