/*
 * Tests the calls that wrap platform requests: fetching and applying the route list, making
 * machine tokens, building form and structured bodies, judging replies, and falling back on text
 * that is not JSON. The fixture starts a simulated platform for each test and points a session at
 * it. The simulator records each request it gets, and its faults shape what it replies. Where a
 * reply must hold exact bytes, a raw HTTP server serves a fixed body instead. One test swaps
 * OpenSSL's random method for a fake and puts the previous one back afterwards.
 */
#include "net/ApiEnvelope.h"

#include "PlatformSim.h"
#include "app/Session.h"
#include "base/Gbk.h"
#include "base/json/ScriptJson.h"
#include "net/HttpRequest.h"
#include "support/RawHttpServer.h"

#include <gtest/gtest.h>
// The test replaces OpenSSL's generator through its older interface.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rand.h>

using namespace pb;
using pb::sim::Fault;
using pb::sim::FaultKind;

namespace {

// SetUp starts the simulator and points the session's base URL at it; the ASSERT ends the test
// before its body runs if the simulator cannot start.
class Envelope : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.start());
        session.baseUrl = sim.baseUrl();
    }

    // Logs in as the demo account, sending the password as base64 of its GBK bytes, then keeps the
    // reply's token and a fresh machine token, which the later structured calls send. A failed
    // ASSERT here returns only from this helper, as gtest does, so the test itself carries on.
    void logIn() {
        JMap fields;
        fields.CreateByDatas(
            {{"userName", "demo"}, {"password", base64OfGbk("demo123")}, {"from", "merchant"}});
        JMap reply = callFormApi(session, "login", fields);
        ASSERT_TRUE(replySucceeded(reply)) << reply.ToJSON();
        session.token = reply.GetString("token");
        session.machineToken = makeMachineToken();
    }

    pb::sim::PlatformSim sim;
    ApiContext session;
};

} // namespace

TEST_F(Envelope, RouteListFillsRoutesAndChoosingARowMovesLaterRequests) {
    // Each route pairs a name with a path suffix; the first row's empty suffix leaves the
    // simulator's own address.
    sim.state().setRoutes({{"电信线路", ""}, {"联通线路", "line2/"}, {"移动线路", "line3/"}});
    RouteList routes = fetchRouteList(sim.baseUrl());
    ASSERT_TRUE(routes.succeeded());
    EXPECT_EQ(routes.names, (std::vector<std::string>{"电信线路", "联通线路", "移动线路"}));
    EXPECT_EQ(routes.reg, "register.html");
    Session s;
    // Applying the list takes its first row as the base URL and keeps the list's register page.
    applyRouteList(s, routes);
    EXPECT_EQ(s.baseUrl, sim.baseUrl());
    EXPECT_EQ(s.registerPath, "register.html");
    // Row 1 is the second route, so its suffix is appended to the simulator's address and later
    // calls go under it.
    chooseRoute(s, 1);
    EXPECT_EQ(s.baseUrl, sim.baseUrl() + "line2/");
    callFormApi(s.api(), "getUserInfo", JMap());
    EXPECT_EQ(sim.requestsFor("getUserInfo").at(0).path, "/line2/getUserInfo");
    chooseRoute(s, 7); // no such row: nothing changes
    EXPECT_EQ(s.baseUrl, sim.baseUrl() + "line2/");
}

TEST_F(Envelope, EmptyRouteListChoosesNothing) {
    sim.state().setRoutes({});
    RouteList routes = fetchRouteList(sim.baseUrl());
    EXPECT_TRUE(routes.succeeded());
    EXPECT_TRUE(routes.names.empty());
    Session s;
    s.baseUrl = "http://default.example/";
    // An empty list, though it succeeded, leaves a base URL that was set beforehand as it was.
    applyRouteList(s, routes);
    EXPECT_EQ(s.baseUrl, "http://default.example/");
}

TEST_F(Envelope, UnreachableOrGarbledRouteListReadsAsTheFallback) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(pb::test::unusedPort()) + "/";
    // Both servers fail here: the dead port refuses to connect and the simulator answers with
    // something that is not JSON. Each failure gives the same fallback status "1" and message.
    sim.setFault("clientRoute", Fault{FaultKind::NotJson});
    for (const std::string& server : {dead, sim.baseUrl()}) {
        RouteList routes = fetchRouteList(server);
        EXPECT_FALSE(routes.succeeded());
        EXPECT_EQ(routes.status, "1");
        EXPECT_EQ(routes.message, "抱歉，暂时连接不上服务器");
        EXPECT_TRUE(routes.names.empty());
    }
}

TEST(BadBytes, ARouteListOrARepeatedReplyWithABadByteIsStillRead) {
    using pb::test::RawHttpServer;
    // The 0xFF inside a route name and the lone 0xC3 in the message are not valid UTF-8; the list
    // must still read, with only the bad byte replaced.
    const std::string body = "{\"status\":0,\"data\":[{\"name\":\"线路\xFF一\",\"url\":"
                             "\"http://a/\"}],\"reg\":\"r.html\",\"message\":\"\xC3\"}";
    RawHttpServer server([&](const pb::test::RawRequest&) {
        return RawHttpServer::Script{RawHttpServer::reply(body)};
    });
    RouteList routes = fetchRouteList(server.url("/"));
    EXPECT_TRUE(routes.succeeded());
    EXPECT_EQ(routes.names, std::vector<std::string>{"线路\xEF\xBF\xBD一"});
    EXPECT_EQ(routes.urls, std::vector<std::string>{"http://a/"});
    EXPECT_EQ(routes.reg, "r.html");

    // Sent once: the reply is JSON, whatever one of its bytes says. (Three
    // tries were allowed.)
    JMap reply = callStructuredApi({server.url("/"), "t", "m"}, "uploadMobile", JMap(), true,
                                   [&] { return server.requests().size() <= 3; });
    EXPECT_EQ(reply.GetString("status"), "0");
    // The stop test allows up to three requests, so exactly two (the route fetch and one upload)
    // shows that a reply holding a bad byte counts as JSON and is not repeated.
    EXPECT_EQ(server.requests().size(), 2u); // the route list and one upload
}

TEST(MachineToken, Is32LowerHexAndFreshEachTime) {
    const std::string a = makeMachineToken();
    const std::string b = makeMachineToken();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, b);
}

namespace {
// Fills the buffer with 0, 1, 2 and so on and returns 1, which OpenSSL's random method takes as
// success; this makes the GUID's bytes predictable.
int countingBytes(unsigned char* buffer, int n) {
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<unsigned char>(i);
    return 1;
}
// Returns 0, which OpenSSL reads as a failure to produce bytes.
int failingBytes(unsigned char*, int) {
    return 0;
}
int generatorReady() {
    return 1;
}
} // namespace

// The previous method is put back right after the two tokens are made and before any expectation,
// so the fake generator does not outlive these two calls.
TEST(MachineToken, TheGuidsBytesComeFromOpenSslsGenerator) {
    const RAND_METHOD* previous = RAND_get_rand_method();
    RAND_METHOD counting{};
    counting.bytes = countingBytes;
    counting.status = generatorReady;
    // Copied from counting so that only the bytes callback differs between the two fakes.
    RAND_METHOD failing = counting;
    failing.bytes = failingBytes;
    ASSERT_EQ(RAND_set_rand_method(&counting), 1);
    const std::string token = makeMachineToken();
    RAND_set_rand_method(&failing);
    const std::string none = makeMachineToken();
    RAND_set_rand_method(previous);
    // Bytes 00 to 0F with the version and variant bits set: the GUID
    // 00010203-0405-4607-8809-0A0B0C0D0E0F, whose MD5 without dashes this is.
    EXPECT_EQ(token, "6b37e30b10fff5bdf03fb8f7f6241057");
    EXPECT_EQ(none, ""); // no token rather than a guessable one
}

// Reserved characters in a value are escaped, so "+/=&" becomes %2B%2F%3D%26 and cannot split a
// field. Each Chinese character gives three %XX escapes, and the fields keep the order they were
// added in.
TEST_F(Envelope, FormBodiesArePercentEncodedUtf8InInsertionOrder) {
    JMap fields;
    fields.CreateByDatas({{"token", "t"}, {"message", "验证码+/=&1"}, {"mobile", "13800138000"}});
    callFormApi(session, "uploadMessage", fields);
    auto seen = sim.requestsFor("uploadMessage").at(0);
    EXPECT_EQ(seen.body,
              "token=t&message=%E9%AA%8C%E8%AF%81%E7%A0%81%2B%2F%3D%261&mobile=13800138000");
    bool formType = false;
    for (const auto& [k, v] : seen.headers)
        formType = formType || (k == "Content-Type" && v == "application/x-www-form-urlencoded");
    EXPECT_TRUE(formType);
}

// String values lose their quotes. Numbers, arrays, null and false keep their JSON text, and text
// that is not JSON gives an empty body.
TEST(JsonToFormBody, StringsLoseTheirQuotesOtherValuesStayJson) {
    EXPECT_EQ(jsonToFormBody(R"({"token":"ab","autoSelect":1,"data":[{"id":"5"}]})"),
              R"(token=ab&autoSelect=1&data=[{"id":"5"}])");
    // The escaped quotes lose their quote characters but keep their backslashes.
    EXPECT_EQ(jsonToFormBody(R"({"say":"a \"b\"","n":null,"f":false})"),
              "say=a \\b\\&n=null&f=false");
    EXPECT_EQ(jsonToFormBody("not json"), "");
}

// A status of number 0 or text "0" succeeds; "00", false, 1, no status at all, and text that does
// not parse do not.
TEST(ReplySucceeded, OnlyStatusZeroAsTextSucceeds) {
    struct Case {
        const char* reply;
        bool succeeded;
    } cases[] = {
        {R"({"status":0})", true},     {R"({"status":"0"})", true},
        {R"({"status":"00"})", false}, {R"({"status":false})", false},
        {R"({"message":"x"})", false}, {"", false},
        {R"({"status":1})", false},
    };
    for (const auto& c : cases) {
        JMap reply;
        // For the empty text FromJSON fails and leaves an empty map, which replySucceeded must
        // then reject.
        reply.FromJSON(c.reply);
        EXPECT_EQ(replySucceeded(reply), c.succeeded) << c.reply;
    }
}

TEST(JsonOrFallback, KeepsJsonReplacesTheRest) {
    EXPECT_EQ(jsonOrFallback(R"({"status":"0"})"), R"({"status":"0"})");
    EXPECT_EQ(jsonOrFallback("<html>"), kFallbackReply);
    EXPECT_EQ(jsonOrFallback(""), kFallbackReply);
}

// A wrong password is refused with the platform's message; the right one gives a 32-character
// token.
TEST_F(Envelope, LoginRefusedAndAccepted) {
    JMap wrong;
    wrong.CreateByDatas(
        {{"userName", "demo"}, {"password", base64OfGbk("nope")}, {"from", "merchant"}});
    JMap refused = callFormApi(session, "login", wrong);
    EXPECT_FALSE(replySucceeded(refused));
    EXPECT_EQ(refused.GetString("message"), "账号或密码错误");
    logIn();
    EXPECT_EQ(session.token.size(), 32u);
}

TEST_F(Envelope, StructuredBodyIsRawGbkAndRepeatsUntilJson) {
    logIn();
    // The first two replies are not JSON and the third is, so the call repeats twice before
    // succeeding; this is why three requests are expected.
    sim.setFault("uploadMobile", Fault{.kind = FaultKind::NotJson, .remaining = 2});
    JList data;
    JMap entry;
    entry.CreateByDatas({{"mobile", "13800138000"},
                         {"remark", 3},
                         {"operator", "2"},
                         {"province", "%E5%B9%BF%E4%B8%9C"},
                         {"city", "%E5%B9%BF%E5%B7%9E"}});
    data.Appender(entry);
    JMap fields;
    fields.CreateByDatas({{"token", session.token},
                          {"machineToken", session.machineToken},
                          {"data", data},
                          {"type", "first"},
                          {"note", "广东"}});
    JMap reply = callStructuredApi(session, "uploadMobile", fields, true);
    EXPECT_TRUE(replySucceeded(reply)) << reply.ToJSON();
    EXPECT_EQ(reply.GetString("//data[1].mobile"), "13800138000");
    auto sent = sim.requestsFor("uploadMobile");
    ASSERT_EQ(sent.size(), 3u);
    // The data field goes out as JSON text with its percent escapes untouched, while the note goes
    // as raw GBK bytes rather than percent-encoded.
    EXPECT_EQ(sent[2].body, "token=" + session.token + "&machineToken=" + session.machineToken +
                                R"(&data=[{"mobile":"13800138000","remark":3,"operator":"2",)"
                                R"("province":"%E5%B9%BF%E4%B8%9C","city":"%E5%B9%BF%E5%B7%9E"}])"
                                "&type=first&note=" +
                                encodeGbk("广东"));
    ASSERT_EQ(sim.state().onlineNumbers().size(), 1u);
    // The simulator stored the number with the city name decoded from the percent escapes that
    // were sent.
    EXPECT_EQ(sim.state().onlineNumbers()[0].city, "广州");
}

TEST_F(Envelope, RepetitionEndsWhenToldToStop) {
    logIn();
    // With no count the fault never runs out, so only the stop question can end the repetition.
    sim.setFault("downloadMobile", Fault{FaultKind::NotJson});
    // Told to stop once two tries have gone out (the question is asked between
    // tries and while an exchange waits).
    JMap reply = callStructuredApi(session, "downloadMobile", JMap(), true,
                                   [&] { return sim.requestsFor("downloadMobile").size() < 2; });
    EXPECT_FALSE(replySucceeded(reply));
    EXPECT_EQ(sim.requestsFor("downloadMobile").size(), 2u);
}

TEST_F(Envelope, RawRequestCarriesTheBodyUnchanged) {
    logIn();
    sim.state().setNotice("今日公告\r\n第二行");
    // The raw call sends the given body as it stands and returns the reply text unparsed.
    std::string text = callRawApi(session.baseUrl + "getNotice", "token=" + session.token);
    EXPECT_EQ(sim.requestsFor("getNotice").at(0).body, "token=" + session.token);
    ScriptJson doc;
    ASSERT_TRUE(doc.parse(text));
    // The notice comes back as base64 of GBK bytes, and decoding it keeps the CRLF line break.
    EXPECT_EQ(textFromBase64Gbk(doc.getText("notice")), "今日公告\r\n第二行");
}

TEST_F(Envelope, SimulatorFaultsReachTheCallerAsFailures) {
    logIn();
    JMap fields;
    fields.CreateByDatas({{"token", session.token}, {"machineToken", session.machineToken}});
    struct Case {
        Fault fault;
        std::string message;
    } cases[] = {
        {Fault{.kind = FaultKind::Refuse, .status = "2", .message = "维护中"}, "维护中"},
        {Fault{FaultKind::Drop}, ""},
        {Fault{FaultKind::Http500}, ""},
        {Fault{FaultKind::NotJson}, ""},
    };
    for (const auto& c : cases) {
        sim.setFault("getUserInfo", c.fault);
        JMap reply = callFormApi(session, "getUserInfo", fields);
        EXPECT_FALSE(replySucceeded(reply));
        EXPECT_EQ(reply.GetString("message"), c.message);
    }
    // Once the faults are cleared, the same call succeeds, which shows that the faults caused the
    // failures above.
    sim.clearFaults();
    JMap reply = callFormApi(session, "getUserInfo", fields);
    EXPECT_TRUE(replySucceeded(reply));
    EXPECT_EQ(reply.GetString("userName"), "demo");
}

TEST_F(Envelope, TheSimulatorTakesOrdersFromScripts) {
    // The control endpoints come before the catch-all platform actions.
    EXPECT_EQ(
        httpRequest({.url = sim.baseUrl() + "_sim/fault?action=login&kind=notjson&count=1"}).text,
        "ok");
    JMap fields;
    fields.CreateByDatas({{"userName", "demo"}, {"password", base64OfGbk("demo123")}});
    // Count() is 0 because the faulted reply does not parse and leaves an empty map.
    EXPECT_EQ(callFormApi(session, "login", fields).Count(), 0); // the page, not JSON
    const std::string numbers = httpRequest({.url = sim.baseUrl() + "_sim/numbers"}).text;
    EXPECT_NE(numbers.find("\"events\""), std::string::npos);
    EXPECT_NE(httpRequest({.url = sim.baseUrl() + "_sim/requests"}).text.find("\"login\""),
              std::string::npos);
    EXPECT_EQ(httpRequest({.url = sim.baseUrl() + "_sim/sms"}).text, "[]");
}
