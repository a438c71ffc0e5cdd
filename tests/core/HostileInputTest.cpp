// Replies come from the network: whatever arrives, the documents answer
// false or absent and never crash or hang.
#include "base/json/JsonDocument.h"
#include "base/json/PlatformReply.h"
#include "base/json/ScriptJson.h"

#include <gtest/gtest.h>

#include <random>

using namespace pb;

namespace {
std::vector<std::string> hostileTexts() {
    std::vector<std::string> texts = {
        R"({"status":"0","data":[{"na)",                     // cut off
        std::string(100000, '[') + std::string(100000, ']'), // deeply nested
        std::string(100000, '{'),
        std::string("{\"a\":\"x\0y\"}", 11), // NUL inside
        "{'a':'unterminated",
        "{\"a\":1}trailing",
        "\xEF\xBB\xBF",
    };
    std::mt19937 rng(7);
    std::string binary(4096, '\0');
    for (char& c : binary)
        c = static_cast<char>(rng());
    texts.push_back(binary);
    return texts;
}
} // namespace

TEST(HostileInput, DocumentsRefuseWithoutCrashing) {
    for (const std::string& text : hostileTexts()) {
        JMap map;
        EXPECT_FALSE(map.FromJSON(text)) << text.substr(0, 40);
        EXPECT_EQ(map.GetString("status"), "");
        ScriptJson doc;
        EXPECT_FALSE(doc.parse(text)) << text.substr(0, 40);
        EXPECT_EQ(doc.getText("status"), "");
        EXPECT_EQ(doc.typeOf("data"), ScriptJson::kUnreachable);
    }
}

// One bad byte must not cost the whole reply: the route list, a repeated
// upload's end and an SMS's status all hang on reading the rest.
TEST(HostileInput, InvalidUtf8IsReadAsReplacementCharactersWithTheRest) {
    const std::string reply = "{\"status\":\"0\",\"message\":\"验证码\xFF"
                              "1234\xC3\x28\","
                              "\"data\":[{\"name\":\"线路\xE5\xB9\",\"url\":\"http://a/\"}]}";
    const std::string r = "\xEF\xBF\xBD";
    JMap map;
    ASSERT_TRUE(map.FromJSON(reply));
    EXPECT_EQ(map.GetString("status"), "0");
    EXPECT_EQ(map.GetString("message"), "验证码" + r + "1234" + r + "(");
    EXPECT_EQ(map.GetString("//data[1].name"), "线路" + r);
    EXPECT_EQ(map.GetString("//data[1].url"), "http://a/");
    ScriptJson doc;
    ASSERT_TRUE(doc.parse(reply));
    EXPECT_EQ(doc.getText("status"), "0");
    EXPECT_EQ(doc.count("data"), 1);
    EXPECT_EQ(doc.getText("data[0].name"), "线路" + r);
    // Bad bytes outside a string still leave a text that is no JSON.
    EXPECT_FALSE(map.FromJSON("{\"a\":1\xFF}"));
    EXPECT_FALSE(doc.parse("\xFF{}"));
}

TEST(HostileInput, HugeButValidReplyIsRead) {
    std::string big = R"({"status":"0","data":[)";
    for (int i = 0; i < 100000; ++i)
        big += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
    big += "]}";
    JMap map;
    ASSERT_TRUE(map.FromJSON(big));
    EXPECT_EQ(map.Count("//data"), 100000);
    EXPECT_EQ(map.GetInt("//data[100000].id"), 99999);
}

TEST(HostileInput, ModerateNestingStillParses) {
    std::string nested = std::string(200, '[') + std::string(200, ']');
    ScriptJson doc;
    EXPECT_TRUE(doc.parse(nested));
}

// The JSON reader stops at a NUL byte as at the end of the text; a reply with
// one is refused by both documents alike, since one of them decides whether a
// request is sent again.
TEST(HostileInput, ANulByteAnywhereMakesNoReply) {
    using namespace std::string_literals;
    for (const std::string& text : {
             "{\"status\":\"0\"}\0garbage"s,
             "{}\0'"s,
             "{}\0"s,
             "{\"status\":\"0\"}\0\0"s,
             "\0{\"status\":\"0\"}"s,
             "{\"status\":\0\"0\"}"s,
             "{'status':'0'}\0"s,
         }) {
        const std::string shown = testing::PrintToString(text);
        JMap map;
        EXPECT_FALSE(map.FromJSON(text)) << shown;
        EXPECT_FALSE(PlatformReply::fromText(text).answered()) << shown;
        ScriptJson doc;
        EXPECT_FALSE(doc.parse(text)) << shown;
    }
    // An escaped NUL is a character of a string like any other.
    JMap map;
    ASSERT_TRUE(map.FromJSON(R"({"a":"x\u0000y"})"));
    EXPECT_EQ(map.GetString("a"), std::string("x\0y", 3));
}
