/*
 * Tests httpRequest on the wire against servers that record each raw request and send scripted
 * bytes: default and caller headers, cookie merging, redirects, charset decoding, numbered error
 * statuses, body bounds, proxy variables, and certificate checks. Some tests use httplib servers
 * on their own threads, which must be running before a request goes out and must be stopped before
 * their thread is joined. Others check that a waiting exchange lets the UI thread's events run,
 * that worker threads behave the same, and that an abort ends a wait at once. The
 * certificate-choice test resets the process-wide setting through a guard object.
 */
#include "net/HttpRequest.h"

#include "net/CertificateChecks.h"

#include "base/Gbk.h"
#include "base/Text.h"
#include "base/UiThread.h"
#include "support/RawHttpServer.h"
#include "support/SelfSignedTls.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace pb;
using pb::test::RawHttpServer;

namespace {

// The response is copied into the lambda, so every request to the server gets the same raw bytes.
RawHttpServer::Responder answer(std::string response) {
    return [response](const pb::test::RawRequest&) { return RawHttpServer::Script{response}; };
}

// Drops Host and Content-Length, which vary with the port and the body. rfind with position 0
// tests for a prefix.
std::vector<std::string> withoutClientLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind("Host:", 0) != 0 && l.rfind("Content-Length:", 0) != 0) out.push_back(l);
    return out;
}

// The order is checked exactly. A GET sends the same lines without the Content-Type line at index
// 4.
const std::vector<std::string> kDefaultPostLines = {
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
    "Accept: text/html, application/xhtml+xml, */*",
    "Accept-Encoding: gbk, GB2312",
    "Accept-Language: zh-cn",
    "Content-Type: application/x-www-form-urlencoded",
    "Cache-Control: no-cache",
};

} // namespace

TEST(HttpWire, PostSendsTheSixDefaultLinesInOrderAndGetFive) {
    RawHttpServer server(answer(RawHttpServer::reply("ok")));
    HttpReply post = httpRequest({.url = server.url("/login"), .method = kPost, .bodyText = "a=1"});
    EXPECT_EQ(post.text, "ok");
    HttpReply get = httpRequest({.url = server.url("/clientRoute")});
    EXPECT_EQ(get.statusOut, "200 OK");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].requestLine, "POST /login HTTP/1.1");
    EXPECT_EQ(withoutClientLines(requests[0].headerLines), kDefaultPostLines);
    EXPECT_EQ(requests[0].body, "a=1");
    std::vector<std::string> getLines = kDefaultPostLines;
    getLines.erase(getLines.begin() + 4);
    EXPECT_EQ(requests[1].requestLine, "GET /clientRoute HTTP/1.1");
    EXPECT_EQ(withoutClientLines(requests[1].headerLines), getLines);
}

// A caller's header names come out capitalised on each dash-separated part. A caller's User-Agent
// replaces the default, so no Mozilla line remains, and the Connection line is not passed on. The
// last header is read even though it has no trailing CRLF.
TEST(HttpWire, CallerHeadersAreNormalisedAndSuppressDefaults) {
    RawHttpServer server(answer(RawHttpServer::reply("ok")));
    httpRequest({.url = server.url("/x"),
                 .extraHeaders = "user-agent: probe/1\r\nreferer: http://a/\r\nx-my-header: 1\r\n"
                                 "Connection: keep-alive"});
    auto lines = server.requests().at(0).headerLines;
    auto has = [&](const std::string& l) {
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    };
    EXPECT_TRUE(has("User-Agent: probe/1"));
    EXPECT_TRUE(has("Referer: http://a/"));
    EXPECT_TRUE(has("X-My-Header: 1"));
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("Mozilla"), std::string::npos) << l;
        EXPECT_NE(l, "Connection: keep-alive");
    }
}

// A URL with no path requests "/".
TEST(HttpWire, UrlWithoutPathRequestsRoot) {
    RawHttpServer server(answer(RawHttpServer::reply("root")));
    EXPECT_EQ(httpRequest({.url = "http://127.0.0.1:" + std::to_string(server.port())}).text,
              "root");
    EXPECT_EQ(server.requests().at(0).requestLine, "GET / HTTP/1.1");
}

// Cookies returned by the server replace sent ones of the same name and come first; sent cookies
// they do not name follow. For example, "a=0; c=3" merged with a=1 and b=2 gives "a=1; b=2; c=3",
// and the path attribute is dropped.
TEST(HttpWire, CookiesAreSentAndMergedWithTheReturnedOnes) {
    RawHttpServer server(
        answer(RawHttpServer::reply("", "200 OK", {"Set-Cookie: a=1; path=/", "Set-Cookie: b=2"})));
    HttpReply r = httpRequest({.url = server.url("/"), .cookiesIn = "a=0; c=3"});
    EXPECT_EQ(r.cookiesOut, "a=1; b=2; c=3");
    auto lines = server.requests().at(0).headerLines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Cookie: a=0; c=3"), lines.end());

    RawHttpServer deleting(answer(RawHttpServer::reply("", "200 OK", {"Set-Cookie: c=deleted"})));
    // A returned value of "deleted" removes that cookie, so only a=0 is left.
    EXPECT_EQ(httpRequest({.url = deleting.url("/"), .cookiesIn = "a=0; c=3"}).cookiesOut, "a=0");
}

// Duplicates collapse to one entry, a returned item without '=' is kept as it is, and spaces
// around items are trimmed.
TEST(HttpWire, MergeCookiesRules) {
    struct Case {
        const char* sent;
        const char* returned;
        const char* merged;
    } cases[] = {
        {"a=0; c=3", "a=1; b=2", "a=1; b=2; c=3"},
        {"a=0;", "", "a=0"},
        {"a=0; c=3", "c=deleted", "a=0"},
        {"x=1", "x=1; x=1", "x=1"},
        {" s=1 ", "t", "t; s=1"},
        // A sent cookie meets the sent ones already kept too: the first of a name stays.
        {"a=1; a=2", "b=3", "b=3; a=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergeCookies(c.sent, c.returned), c.merged) << c.sent;
}

// Cookie texts with empty or nameless items: the empty parts go, and merging
// what a merge gave changes nothing, on either side.
TEST(HttpWire, MergeCookiesOfDegenerateTextsIsStable) {
    struct Case {
        const char* cookies;
        const char* merged;
    } cases[] = {
        {";;", ""},
        {"; ;", ""},
        {"=", ""},
        {"a=1;;b=2", "a=1; b=2"},
        {"", ""},
        {"   ", ""},
        {" ; a=1 ;  ; ", "a=1"},
        {"=x; a=1", "a=1"},
        {"a=1;b=2", "a=1; b=2"},
        {";a=1;", "a=1"},
    };
    // Each case is checked six ways: alone on either side, merged with itself, and then its own
    // result merged again, which must come back unchanged.
    for (const Case& c : cases) {
        // Printed in escaped form so that cases made only of spaces or semicolons can be told
        // apart in a failure.
        SCOPED_TRACE(testing::PrintToString(std::string(c.cookies)));
        EXPECT_EQ(mergeCookies(c.cookies, ""), c.merged);
        EXPECT_EQ(mergeCookies("", c.cookies), c.merged);
        EXPECT_EQ(mergeCookies(c.cookies, c.cookies), c.merged);
        const std::string once = mergeCookies(c.cookies, "");
        EXPECT_EQ(mergeCookies(once, ""), once);
        EXPECT_EQ(mergeCookies("", once), once);
        EXPECT_EQ(mergeCookies(once, once), once);
    }
}

// By default the 302 is followed to the target. With noRedirect the 302's body, status and
// Location come back, and the raw header block begins with its status line.
TEST(HttpWire, StatusLocationAndRedirects) {
    RawHttpServer target(answer(RawHttpServer::reply("landed")));
    RawHttpServer redirecting(
        answer(RawHttpServer::reply("moved", "302 Found", {"Location: " + target.url("/t")})));
    HttpReply followed = httpRequest({.url = redirecting.url("/")});
    EXPECT_EQ(followed.text, "landed");
    EXPECT_EQ(followed.statusOut, "200 OK");
    HttpReply stopped = httpRequest({.url = redirecting.url("/"), .noRedirect = true});
    EXPECT_EQ(stopped.text, "moved");
    EXPECT_EQ(stopped.statusOut, "302 Found");
    EXPECT_EQ(stopped.locationOut, target.url("/t"));
    EXPECT_EQ(stopped.headersOut.rfind("HTTP/1.1 302 Found\r\n", 0), 0u);
}

// An HTTP error status is a normal reply with its body, not one of the numbered failures.
TEST(HttpWire, ErrorStatusesAreRepliesNotFailures) {
    RawHttpServer server(answer(RawHttpServer::reply("nope", "404 Not Found")));
    HttpReply r = httpRequest({.url = server.url("/")});
    EXPECT_EQ(r.text, "nope");
    EXPECT_EQ(r.statusOut, "404 Not Found");
}

// Only a meta charset declaration in the first 1,024 bytes changes the decoding. A body that
// starts as JSON, after any spaces, is never reinterpreted, even if it quotes a meta tag. The raw
// bytes are always returned unchanged in bodyBytesOut.
TEST(HttpCharset, MetaDeclarationWithinTheFirstKilobyteDecides) {
    const std::string gbkChinese = encodeGbk("广东");
    struct Case {
        std::string body;
        std::string expected;
    } cases[] = {
        // The stray byte shows the decoding: left alone it would stay as it came.
        {"<html><meta charset=\"utf-8\">广东\xFF</html>",
         "<html><meta charset=\"utf-8\">广东\xEF\xBF\xBD</html>"},
        // GB2312 pages are GBK in practice: 镕 is GBK only.
        {"<meta charset=gb2312>" + encodeGbk("朱镕基"), "<meta charset=gb2312>朱镕基"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + gbkChinese,
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">广东"},
        // A declaration after byte 1,024 is not seen: the bytes stay as they came.
        {std::string(1100, ' ') + "<meta charset=gbk>" + gbkChinese,
         std::string(1100, ' ') + "<meta charset=gbk>" + gbkChinese},
        {"{\"city\":\"广州\"}", "{\"city\":\"广州\"}"},
        // A JSON reply that merely quotes a meta tag is no GBK page.
        {"{\"notice\":\"<meta charset=gbk>广州\"}", "{\"notice\":\"<meta charset=gbk>广州\"}"},
        {" [\"<meta charset=big5>广州\"]", " [\"<meta charset=big5>广州\"]"},
    };
    for (const auto& c : cases) {
        RawHttpServer server(answer(RawHttpServer::reply(c.body)));
        HttpReply r = httpRequest({.url = server.url("/")});
        EXPECT_EQ(r.text, c.expected);
        EXPECT_EQ(r.bodyBytesOut, c.body);
    }
}

// Code points beyond U+10FFFF in a page declared as UCS-4 come out of the
// converter in the old five- and six-byte forms; the text is UTF-8 all the
// same. (The text ends at a NUL byte, so only units without one get there:
// the meta tag's own bytes read as such code points too.)
TEST(HttpCharset, APageBeyondUnicodeStillDecodesToUtf8) {
    // Only properties are checked: the text is valid UTF-8 and not empty, and nothing remains once
    // every \xEF\xBF\xBD sequence is removed.
    const std::string body = "<meta charset=UCS-4>\x7F\xFF\xFF\xFF\x01\x10\x01\x01";
    RawHttpServer server(answer(RawHttpServer::reply(body)));
    HttpReply r = httpRequest({.url = server.url("/")});
    EXPECT_TRUE(isValidUtf8(r.text)) << testing::PrintToString(r.text);
    EXPECT_FALSE(r.text.empty());
    EXPECT_EQ(replaceAll(r.text, "\xEF\xBF\xBD", ""), "") << testing::PrintToString(r.text);
    EXPECT_EQ(r.bodyBytesOut, body);
}

// A malformed URL or a scheme other than http or https gives kBadUrl, a refused connection gives
// kSend, and a server that stays silent or hangs up without bytes gives kNoResponse. Each of these
// leaves the text empty.
TEST(HttpErrors, FailingStepsGiveTheirNumberedTextAndNoResult) {
    HttpReply bad = httpRequest({.url = "not a url"});
    EXPECT_EQ(bad.statusOut, http_error::kBadUrl);
    EXPECT_EQ(httpRequest({.url = "ftp://127.0.0.1/x"}).statusOut, http_error::kBadUrl);
    EXPECT_EQ(bad.text, "");

    HttpReply refused =
        httpRequest({.url = "http://127.0.0.1:" + std::to_string(pb::test::unusedPort()) + "/"});
    EXPECT_EQ(refused.statusOut, http_error::kSend);
    EXPECT_EQ(refused.text, "");

    RawHttpServer silent([](const pb::test::RawRequest&) {
        // A silent script accepts the connection and never answers.
        return RawHttpServer::Script{{}, /*silent=*/true};
    });
    // A one-second timeout keeps this wait short.
    HttpReply timedOut = httpRequest({.url = silent.url("/"), .timeoutSeconds = 1});
    EXPECT_EQ(timedOut.statusOut, http_error::kNoResponse);
    EXPECT_EQ(timedOut.text, "");

    RawHttpServer hangsUp(answer(""));
    EXPECT_EQ(httpRequest({.url = hangsUp.url("/")}).statusOut, http_error::kNoResponse);
}

// The header promises 100 bytes but fewer arrive, so the status is kRead while the partial body
// and the headers are kept.
TEST(HttpErrors, BodyCutShortKeepsWhatArrivedAndSays713) {
    RawHttpServer server(answer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"status\":"));
    HttpReply r = httpRequest({.url = server.url("/")});
    EXPECT_EQ(r.statusOut, http_error::kRead);
    EXPECT_EQ(r.text, "{\"status\":");
    EXPECT_EQ(r.headersOut.rfind("HTTP/1.1 200 OK", 0), 0u);
}

// The server streams 1 MiB chunks with no end. It stops by itself at four times the bound, so the
// test finishes even if the client keeps reading. Fewer than twice the bound sent shows that the
// client hung up soon after reaching kMaxBodyBytes.
TEST(HttpErrors, EndlessBodyIsCutAtTheBoundAndSays713) {
    httplib::Server server;
    const std::string chunk(1 << 20, 'x');
    std::atomic<size_t> sent{0};
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            sent += chunk.size();
            // Keeps streaming until the client hangs up (or far past the bound).
            return sent < 4 * kMaxBodyBytes && sink.write(chunk.data(), chunk.size());
        });
    });
    // Binds first and then listens on a thread. The wait for is_running makes sure the request is
    // not refused by a server that has not started yet.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    HttpReply r = httpRequest({.url = "http://127.0.0.1:" + std::to_string(port) + "/"});
    // stop() must come before join(), since listen_after_bind blocks until the server stops.
    server.stop();
    thread.join();
    EXPECT_EQ(r.statusOut, http_error::kRead);
    EXPECT_EQ(r.bodyBytesOut.size(), kMaxBodyBytes);
    EXPECT_EQ(r.text.size(), kMaxBodyBytes);
    EXPECT_LT(sent.load(), 2 * kMaxBodyBytes);

    RawHttpServer small(answer(RawHttpServer::reply(std::string(5000, 'y'))));
    // A per-request bound of 1,000 on a 5,000-byte body keeps exactly the first 1,000 bytes.
    HttpReply cut = httpRequest({.url = small.url("/"), .maxBodyBytes = 1000});
    EXPECT_EQ(cut.statusOut, http_error::kRead);
    EXPECT_EQ(cut.bodyBytesOut.size(), 1000u);
    EXPECT_EQ(cut.bodyBytesOut.find_first_not_of('y'), std::string::npos);
}

// Headers ending in bare line feeds, mixed with CRLF ones, are read alike. headersOut rewrites
// every line with CRLF, and the cookies of both Set-Cookie lines merge without their path
// attribute.
TEST(HttpWire, BareLineFeedHeadersAreReadLikeCrLfOnes) {
    RawHttpServer server(
        answer("HTTP/1.1 302 Found\nSet-Cookie: a=1; path=/\nLocation: "
               "http://127.0.0.1:9/t\r\nSet-Cookie: b=2\nContent-Length: 5\n\nmoved"));
    HttpReply r = httpRequest({.url = server.url("/"), .noRedirect = true});
    EXPECT_EQ(r.text, "moved");
    EXPECT_EQ(r.statusOut, "302 Found");
    EXPECT_EQ(r.cookiesOut, "a=1; b=2");
    EXPECT_EQ(r.locationOut, "http://127.0.0.1:9/t");
    EXPECT_EQ(r.headersOut, "HTTP/1.1 302 Found\r\nSet-Cookie: a=1; path=/\r\nLocation: "
                            "http://127.0.0.1:9/t\r\nSet-Cookie: b=2\r\nContent-Length: 5\r\n\r\n");
}

TEST(HttpProxy, EnvironmentProxyIsIgnored) {
    RawHttpServer server(answer(RawHttpServer::reply("direct")));
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(pb::test::unusedPort());
    // Points both proxy variables at a dead port; a request that went through the proxy would fail
    // instead of reading "direct".
    setenv("http_proxy", deadProxy.c_str(), 1);
    setenv("HTTP_PROXY", deadProxy.c_str(), 1);
    setenv("no_proxy", "", 1);
    HttpReply r = httpRequest({.url = server.url("/")});
    // The variables are removed before the expectation so that later tests in the process do not
    // see them.
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("no_proxy");
    EXPECT_EQ(r.text, "direct");
}

// A TLS server with a self-signed certificate on a loopback port.
class SelfSignedServer {
public:
    // Binds to any free loopback port, serves on its own thread, and returns only once the server
    // is running. The destructor stops the server before joining, since listening does not return
    // until stopped.
    SelfSignedServer()
        : tls_(pb::test::makeSelfSignedTls()), server_(tls_.certificate.get(), tls_.key.get()) {
        // The ".*" pattern matches every path, so seenPath records whichever path reached the
        // server.
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            seenPath = req.path;
            res.set_content("secure", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~SelfSignedServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string seenPath;

private:
    pb::test::SelfSignedTls tls_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
};

// Restores the command line's and the environment's choice after a test.
struct CertificateChoiceReset {
    // Clears both the command-line choice and the environment variable, even when an ASSERT ends
    // the test early.
    ~CertificateChoiceReset() {
        setCertificateChecks(std::nullopt);
        unsetenv("POOLBRIDGE_VERIFY_CERTIFICATES");
    }
};

TEST(HttpTls, SelfSignedCertificateIsAcceptedAndEmptyPathIsRoot) {
    SelfSignedServer server;
    HttpReply r = httpRequest({.url = server.url()});
    EXPECT_EQ(r.text, "secure");
    EXPECT_EQ(r.statusOut, "200 OK");
    // An https URL with no path also requests "/", and by default the self-signed certificate is
    // accepted.
    EXPECT_EQ(server.seenPath, "/");
}

TEST(HttpTls, WithChecksOnAnUntrustedCertificateIsRefusedBeforeTheRequestLeaves) {
    CertificateChoiceReset reset;
    SelfSignedServer server;
    struct Case {
        const char* environment; // nullptr: unset
        std::optional<bool> commandLine;
        bool refused;
    };
    // "1" and "on" in the environment turn the checks on, while "0" and unreadable values leave
    // them off; a command-line choice overrides the environment either way.
    const Case cases[] = {
        {nullptr, std::nullopt, false}, // the shipped default
        {"1", std::nullopt, true},
        {"on", std::nullopt, true},
        {"0", std::nullopt, false},
        {"maybe", std::nullopt, false}, // unreadable: the default
        {"1", false, false},            // the command line wins
        {"0", true, true},
    };
    for (const Case& c : cases) {
        if (c.environment)
            setenv("POOLBRIDGE_VERIFY_CERTIFICATES", c.environment, 1);
        else
            unsetenv("POOLBRIDGE_VERIFY_CERTIFICATES");
        setCertificateChecks(c.commandLine);
        // Cleared for each case, so that an empty path after a refused case proves the request
        // never arrived.
        server.seenPath.clear();
        HttpReply r = httpRequest({.url = server.url() + "/login"});
        SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") + " / " +
                     (c.commandLine ? (*c.commandLine ? "on" : "off") : "none"));
        // certificateChecksOn reports the choice that results from both sources combined.
        EXPECT_EQ(certificateChecksOn(), c.refused);
        if (c.refused) {
            EXPECT_EQ(r.statusOut, http_error::kSend);
            EXPECT_EQ(r.text, "");
            EXPECT_EQ(server.seenPath, "") << "the request must not reach the server";
        } else {
            EXPECT_EQ(r.text, "secure");
        }
    }
}

// The timer fires every 50 ms while the request waits up to its one-second timeout, so about 20
// ticks are possible. At least 5 shows that the event loop ran during the wait.
TEST(HttpUiThread, WindowEventsRunWhileAnExchangeWaits) {
    RawHttpServer silent([](const pb::test::RawRequest&) {
        return RawHttpServer::Script{{}, /*silent=*/true};
    });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    httpRequest({.url = silent.url("/"), .timeoutSeconds = 1});
    EXPECT_GE(ticks, 5);
}

// The path every service call takes: a plain thread, no event loop to serve.
TEST(HttpWorkerThread, ExchangesOnAPlainThreadSendReadFailAndAbortAsOnTheUiThread) {
    RawHttpServer server(
        answer(RawHttpServer::reply("{\"status\":\"0\"}", "200 OK", {"Set-Cookie: s=1"})));
    RawHttpServer silent([](const pb::test::RawRequest&) {
        return RawHttpServer::Script{{}, /*silent=*/true};
    });
    bool onTheUiThread = true;
    HttpReply post, timedOut;
    std::thread worker([&] {
        // Checked on the worker thread, so onUiThread must report false there.
        onTheUiThread = onUiThread();
        post = httpRequest({.url = server.url("/uploadMessage"),
                            .method = kPost,
                            .bodyText = "token=t&mobile=13800138000",
                            .cookiesIn = "c=3"});
        timedOut = httpRequest({.url = silent.url("/"), .timeoutSeconds = 1});
    });
    worker.join();
    EXPECT_FALSE(onTheUiThread);
    EXPECT_EQ(post.text, "{\"status\":\"0\"}");
    EXPECT_EQ(post.statusOut, "200 OK");
    // The server's s=1 comes first and the sent c=3, which it did not name, follows.
    EXPECT_EQ(post.cookiesOut, "s=1; c=3");
    ASSERT_EQ(server.requests().size(), 1u);
    const pb::test::RawRequest seen = server.requests().at(0);
    EXPECT_EQ(seen.requestLine, "POST /uploadMessage HTTP/1.1");
    EXPECT_EQ(seen.body, "token=t&mobile=13800138000");
    // The sent cookie adds a Cookie line after the six default lines.
    std::vector<std::string> expected = kDefaultPostLines;
    expected.push_back("Cookie: c=3");
    EXPECT_EQ(withoutClientLines(seen.headerLines), expected);
    EXPECT_EQ(timedOut.statusOut, http_error::kNoResponse);
    EXPECT_EQ(timedOut.text, "");

    // The shut-down ends a worker's wait on a silent server at once, not
    // after its 30 seconds.
    HttpReply aborted;
    // No timeout is given, so only the abort can end this wait quickly.
    std::thread waiting([&] { aborted = httpRequest({.url = silent.url("/slow")}); });
    // The silent server's second request is this one (the timed-out request was the first), so the
    // abort happens while the exchange is waiting.
    while (silent.requests().size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto start = std::chrono::steady_clock::now();
    abortAllHttpExchanges();
    waiting.join();
    // Called after the join, once the aborted exchange has returned, so that exchanges are resumed
    // only after the abort has reached it.
    resumeHttpExchanges();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(aborted.text, "");
    // An aborted exchange gives no text but still reports a status.
    EXPECT_NE(aborted.statusOut, "");
}
