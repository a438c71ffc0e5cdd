/*
 * Runs one HTTP or HTTPS exchange through libcurl and returns its status, headers, cookies and
 * decoded body in an HttpReply. httpRequest checks the URL and builds a fresh easy handle that
 * reuses no connection. It assembles the header text with buildRequestHeaders. While perform runs
 * the exchange, onHeader and onBody fill a Transfer; on the UI thread perform steps a multi handle
 * and pumps window events. failureText turns failures into http_error texts and separates a
 * request never sent from a response never read or only partly read. The process-wide gAborting
 * flag, set by abortAllHttpExchanges, refuses new exchanges and stops running ones through
 * onProgress until resumeHttpExchanges clears it.
 */
#include "net/HttpRequest.h"

#include "net/CertificateChecks.h"

#include "base/Gbk.h"
#include "base/Number.h"
#include "base/RegexHelper.h"
#include "base/Text.h"
#include "base/UiThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace pb {

namespace {

// A header httpRequest may add on its own. lookFor is searched case-insensitively in the caller's
// header text, and the line is added only when it is absent. postOnly lines go only with POST.
// Content-Type's lookFor has no trailing space, so "Content-Type:x" written without a space still
// counts as present.
struct DefaultHeader {
    const char* line;
    const char* lookFor;
    bool postOnly;
};

constexpr DefaultHeader kDefaultHeaders[] = {
    {"User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
     "User-Agent: ", false},
    {"Accept: text/html, application/xhtml+xml, */*", "Accept: ", false},
    {"Accept-Encoding: gbk, GB2312", "Accept-Encoding: ", false},
    {"Accept-Language: zh-cn", "Accept-Language: ", false},
    {"Content-Type: application/x-www-form-urlencoded", "Content-Type:", true},
    {"Cache-Control: no-cache", "Cache-Control: ", false},
};

// httpRequest indexes this list by the method's value directly, so its order must follow the
// method constants.
constexpr const char* kVerbs[] = {"GET",     "POST",   "HEAD",  "PUT",
                                  "OPTIONS", "DELETE", "TRACE", "CONNECT"};

// These deleters release each curl object on every early return from httpRequest, perform and
// validUrl.
struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// The stop flag is shared by every thread. It is atomic because abortAllHttpExchanges may be
// called while workers are inside transfers.
std::atomic<bool> gAborting{false};

// curl calls this repeatedly during a transfer, and a nonzero return makes curl abort the
// exchange. keepGoing points at the caller's KeepTrying; when that is empty, only gAborting can
// stop the transfer.
int onProgress(void* keepGoing, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    if (gAborting.load()) return 1;
    const auto& ask = *static_cast<const std::function<bool()>*>(keepGoing);
    return ask && !ask() ? 1 : 0;
}

// call_once makes the global curl setup happen exactly once, on whichever thread sends the first
// request.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Splits at every "-" keeping empty parts, so "X-" stays "X-".
std::string capitaliseName(const std::string& name) {
    // For example, "accept-encoding" becomes "Accept-Encoding". Letters that are already upper
    // case and letters inside a part are left as they are.
    std::string out = name;
    bool atPartStart = true;
    for (char& c : out) {
        if (atPartStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        atPartStart = c == '-';
    }
    return out;
}

bool validUrl(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle) return false;
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    char* scheme = nullptr;
    char* host = nullptr;
    bool ok = curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
              curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        std::string s = toLowerAscii(scheme);
        ok = (s == "http" || s == "https") && host && *host;
    }
    curl_free(scheme);
    curl_free(host);
    return ok;
}

// What the transfer saw of the responses, as the callbacks report it.
struct Transfer {
    std::string headers; // the latest response's header lines, each ended by CR LF
    std::string body;
    // httpRequest sets this from maxBodyBytes. onBody stops the transfer once the limit would be
    // passed.
    size_t maxBody = kMaxBodyBytes;
    bool bodyCut = false;
    bool gotStatus = false;
    bool headersDone = false;
    long statusCode = 0;
    bool hasLocation = false;
    // Set to false when the caller asks for no redirects, so a 3xx reply then counts as the final
    // response.
    bool followsRedirects = true;

    // True when the failure happened while a response was being read, not
    // while a redirect was being followed to another request.
    bool responseInProgress() const {
        // For example, after "HTTP/1.1 302 Found", a Location line and the blank line, a later
        // failure counts as a redirect being followed, not a read failure. With redirects off, the
        // same 302 counts as a response in progress.
        bool redirecting =
            followsRedirects && headersDone && statusCode >= 300 && statusCode < 400 && hasLocation;
        return gotStatus && !redirecting;
    }
};

// curl calls this once per header line, including each response's status line and its blank
// terminator. A status line starts a new response, so the headers and body of any earlier response
// in a redirect chain are dropped, and only the last one is reported.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Some servers end their header lines with a bare LF: every line is kept
    // with CR LF, so that the lines are found the same way either way.
    std::string_view line(data, size * count);
    if (endsWith(line, "\n")) line.remove_suffix(1);
    if (endsWith(line, "\r")) line.remove_suffix(1);
    if (startsWith(line, "HTTP/")) {
        t->headers.clear();
        t->body.clear();
        t->gotStatus = true;
        t->headersDone = false;
        t->hasLocation = false;
        size_t space = line.find(' ');
        long long code = 0;
        // For "HTTP/1.1 404 Not Found", the three characters after the first space give statusCode
        // 404.
        if (space != std::string_view::npos && parseInteger(line.substr(space + 1, 3), code))
            t->statusCode = static_cast<long>(code);
    } else if (line.empty()) {
        t->headersDone = true;
    } else if (line.size() >= 10 && toLowerAscii(line.substr(0, 10)) == "location: ") {
        t->hasLocation = true;
    }
    t->headers.append(line);
    t->headers.append("\r\n");
    return size * count;
}

// For example, with maxBody 10, 8 bytes kept and a chunk of 5, room is 2, so 2 bytes are appended
// and 0 is returned. curl then fails the transfer, and failureText reports kRead because bodyCut
// is set.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const size_t room = t->maxBody - t->body.size();
    if (n > room) {
        // Keeps what fits; answering less than was given ends the transfer.
        t->body.append(data, room);
        t->bodyCut = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

CURLcode perform(CURL* easy) {
    // Off the UI thread, a blocking perform is enough.
    if (!onUiThread()) return curl_easy_perform(easy);
    // On the UI thread the exchange runs in small steps so that window events
    // are handled while it waits.
    Multi multi(curl_multi_init());
    // If the multi handle cannot be made or will not take the easy handle, it falls back to a
    // blocking perform, and no window events are pumped during it.
    if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK)
        return curl_easy_perform(easy);
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (!running) break;
        // Waits at most 20 ms for socket activity before pumping events again.
        curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
        pumpUiEvents();
    }
    // Stays CURLE_RECV_ERROR if the multi loop broke off before a completion message for this
    // handle was queued.
    CURLcode result = CURLE_RECV_ERROR;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    // The easy handle has to leave the multi handle before Multi cleans up the multi handle. The
    // easy handle itself stays usable for curl_easy_getinfo in failureText.
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

const char* failureText(CURLcode code, CURL* easy, const Transfer& t) {
    // A body cut at the size limit outranks every curl code.
    if (t.bodyCut) return http_error::kRead;
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return http_error::kBadUrl;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
        return http_error::kSession;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        // The handshake failed (with checks on: a refused certificate); the
        // request itself never left.
        return http_error::kSend;
    default:
        break;
    }
    // A failure while a response was being read is a read failure, whatever curl's code.
    if (t.responseInProgress()) return http_error::kRead;
    curl_off_t connectTime = 0;
    // A connect time above zero means a connection was made, so the request could have gone out.
    // For example, a timeout with connect time 0 is kSend, while a timeout after connecting is
    // kNoResponse.
    curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    switch (code) {
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        return http_error::kNoResponse;
    case CURLE_OPERATION_TIMEDOUT:
        return connectTime > 0 ? http_error::kNoResponse : http_error::kSend;
    default:
        // CURLE_SEND_ERROR stays kSend even after connecting, since the request itself failed to
        // go out.
        return connectTime > 0 && code != CURLE_SEND_ERROR ? http_error::kNoResponse
                                                           : http_error::kSend;
    }
}

// The name is trimmed and compared case-insensitively, so "content-type : x" counts for
// Content-Type. Lines without a colon are ignored.
bool hasHeaderLine(const std::string& headerText, std::string_view name) {
    for (const std::string& line : splitText(headerText, "\r\n")) {
        size_t colon = line.find(':');
        if (colon != std::string::npos &&
            toLowerAscii(trimSpaces(line.substr(0, colon))) == toLowerAscii(name))
            return true;
    }
    return false;
}

// Removes a "Connection: keep-alive" line: the client handles connections itself.
std::string dropKeepAlive(const std::string& text) {
    // This check is case-sensitive. Only the first exact "Connection: keep-alive" line is dropped,
    // and any other spelling is kept as it is.
    if (text.find("Connection") == std::string::npos) return text;
    std::vector<std::string> kept;
    bool dropped = false;
    for (const std::string& line : splitText(text, "\r\n")) {
        if (!dropped && line == "Connection: keep-alive") {
            dropped = true;
            continue;
        }
        kept.push_back(line);
    }
    if (!dropped) return text;
    std::string out = joinText(kept, "\r\n");
    // Restores the trailing CR LF that splitting and joining lose.
    if (endsWith(text, "\r\n") && !out.empty()) out += "\r\n";
    return out;
}

// keepErrorStatus leaves a failure text already in statusOut untouched. Header text that is not
// valid UTF-8 is read as GBK.
void readResponseHeaders(const Transfer& t, const std::string& cookiesIn, bool merge,
                         HttpReply& reply, bool keepErrorStatus) {
    reply.headersOut = isValidUtf8(t.headers) ? t.headers : decodeGbk(t.headers);
    std::string_view first(reply.headersOut);
    first = first.substr(0, first.find_first_of("\r\n"));
    size_t space = first.find(' ');
    // statusOut is the status line after its first space. For example, "HTTP/1.1 200 OK" gives
    // "200 OK".
    if (!keepErrorStatus)
        reply.statusOut =
            space == std::string_view::npos ? std::string() : std::string(first.substr(space + 1));
    for (std::string line : splitText(reply.headersOut, "\r\n")) {
        size_t sep = line.find(": ");
        // Only "Set-Cookie" in exactly this case is read. For example, "Set-Cookie: sid=ab;
        // Path=/" contributes "sid=ab", and several cookies are joined with "; ".
        if (sep != std::string::npos && line.substr(0, sep) == "Set-Cookie") {
            std::string rest = line.substr(std::string("Set-Cookie:").size());
            size_t semicolon = rest.find(';');
            if (semicolon != std::string::npos) rest = rest.substr(0, semicolon);
            reply.cookiesOut += trimSpaces(rest) + "; ";
        }
        // Only the latest response's headers are here, and the last Location line among them wins.
        if (line.size() >= 10 && toLowerAscii(line.substr(0, 10)) == "location: ")
            reply.locationOut = line.substr(10);
    }
    if (endsWith(reply.cookiesOut, "; ")) reply.cookiesOut.resize(reply.cookiesOut.size() - 2);
    if (merge && !cookiesIn.empty()) reply.cookiesOut = mergeCookies(cookiesIn, reply.cookiesOut);
}

// A JSON reply is no HTML page: a meta tag quoted inside one of its strings
// declares nothing, and decoding the reply by it would garble it.
bool isJsonReply(std::string_view text) {
    // A UTF-8 byte order mark before the brace does not hide a JSON reply.
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

} // namespace

// Only the first 1024 bytes are searched for a meta charset. If decoding with the found name
// fails, the text is returned unchanged.
std::string applyDeclaredCharset(const std::string& text) {
    if (isJsonReply(text)) return text;
    RegexHelper regex;
    if (!regex.create("<meta.+?charset=[^\\w]?([-\\w]+)", std::string_view(text).substr(0, 1024)))
        return text;
    std::string charset = regex.subMatchText(1, 1);
    if (charset.empty()) return text;
    // Pages that say gb2312 or gbk are written in GBK (as browsers read
    // them): GB18030 holds every GBK character, strict EUC-CN does not.
    const std::string name = toLowerAscii(charset);
    if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "cp936" ||
        name == "euc-cn" || name == "gb_2312-80")
        charset = "GB18030";
    std::string decoded;
    return decodeCharset(text, charset, decoded) ? decoded : text;
}

// Running transfers stop at their next progress callback, and new ones return kSend at once until
// resumeHttpExchanges.
void abortAllHttpExchanges() {
    gAborting = true;
}
void resumeHttpExchanges() {
    gAborting = false;
}

// Lines without a colon are dropped, values are kept as they are, and the result has no trailing
// CR LF. For example, "accept-language: zh" becomes "Accept-Language: zh".
std::string normaliseHeaderNames(const std::string& headerLines) {
    std::vector<std::string> out;
    for (const std::string& line : splitText(headerLines, "\r\n")) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        out.push_back(capitaliseName(line.substr(0, colon)) + line.substr(colon));
    }
    return joinText(out, "\r\n");
}

// Returned cookies come first and override sent ones with the same name. For example, sent "a=1;
// b=2" with returned "b=3; c=deleted" gives "b=3; a=1". Only exact duplicate items are removed.
std::string mergeCookies(const std::string& sent, const std::string& returned) {
    auto nameOf = [](const std::string& item) {
        return trimSpaces(std::string_view(item).substr(0, item.find('=')));
    };
    // No cookie value holds ';'. Empty items and ones without a name are no
    // cookies: dropping them keeps a merge of a merge what the merge gave.
    auto prepare = [&](const std::string& text) {
        std::vector<std::string> items;
        for (const std::string& part : splitText(text, ";")) {
            std::string item = trimSpaces(part);
            if (!nameOf(item).empty()) items.push_back(std::move(item));
        }
        return items;
    };
    std::vector<std::string> sentItems = prepare(sent);
    std::vector<std::string> items = prepare(returned);
    // A sent cookie is looked for among the returned ones and the sent ones
    // already kept: of two sent with one name, the first stays.
    for (const std::string& item : sentItems) {
        bool present = false;
        for (size_t i = 0; i < items.size() && !present; ++i)
            present = nameOf(items[i]) == nameOf(item);
        if (!present) items.push_back(item);
    }
    std::vector<std::string> result;
    for (const std::string& item : items) {
        // A value of "deleted" is taken as the server removing that cookie, so the cookie is left
        // out.
        if (endsWith(item, "=deleted")) continue;
        bool repeated = false;
        for (const std::string& earlier : result)
            repeated = repeated || earlier == item;
        if (!repeated) result.push_back(item);
    }
    return joinText(result, "; ");
}

// The caller's extra headers come first, so a default is added only when the caller has not named
// that header.
std::string buildRequestHeaders(const HttpRequestParams& p) {
    std::string text = p.extraHeaders.empty() ? std::string() : p.extraHeaders + "\r\n";
    if (p.addDefaultHeaders) {
        for (const DefaultHeader& h : kDefaultHeaders) {
            if (h.postOnly && p.method != kPost) continue;
            if (!containsNoCase(text, h.lookFor)) text += std::string(h.line) + "\r\n";
        }
    }
    if (p.normaliseHeaderNames) text = normaliseHeaderNames(text);
    text = dropKeepAlive(text);
    // The cookie line is added after name normalising and keep-alive removal, so it is sent as
    // given. If cookiesIn already contains "Cookie:", it is appended as it is. The blank line its
    // leading CR LF may leave is skipped when the list is built.
    if (!containsNoCase(text, "Cookie:") && !p.cookiesIn.empty()) {
        if (p.cookiesIn.find("Cookie:") != std::string::npos)
            text += "\r\n" + p.cookiesIn + "\r\n";
        else
            text += "\r\nCookie: " + p.cookiesIn + "\r\n";
    }
    return text;
}

// Checks, in order: the abort flag, then the method range and URL, then the handle. Each of these
// failures returns only a status text, with no headers or body.
HttpReply httpRequest(const HttpRequestParams& p) {
    HttpReply reply;
    initialiseCurlOnce();
    if (gAborting) {
        reply.statusOut = http_error::kSend;
        return reply;
    }
    if (p.method < kGet || p.method > kConnect || !validUrl(p.url)) {
        reply.statusOut = http_error::kBadUrl;
        return reply;
    }
    Easy easy(curl_easy_init());
    if (!easy) {
        reply.statusOut = http_error::kSession;
        return reply;
    }
    CURL* h = easy.get();
    Transfer transfer;
    transfer.followsRedirects = !p.noRedirect;
    transfer.maxBody = p.maxBodyBytes;
    // timeoutSeconds of 0 or below means 30 s. For example, 5 gives a 5000 ms connect limit and a
    // stall limit of 5 s below one byte per second.
    const long timeoutMs = p.timeoutSeconds > 0 ? p.timeoutSeconds * 1000L : 30'000L;

    curl_easy_setopt(h, CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Every exchange opens a new connection and closes it afterwards, so no connection carries
    // over between requests.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    // An empty proxy means a direct connection, whatever http_proxy and its
    // friends say in the environment.
    std::string proxy = p.proxy.empty() ? std::string() : "http://" + p.proxy;
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
    if (p.proxy.empty()) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // The time-out bounds every phase, not the whole exchange: a reply that
    // keeps arriving is never cut off, a silent server is.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, timeoutMs / 1000));
    if (!p.serverUser.empty() && !p.serverPassword.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(h, CURLOPT_USERNAME, p.serverUser.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, p.serverPassword.c_str());
    }
    if (!p.proxyUser.empty() && !p.proxyPassword.empty()) {
        curl_easy_setopt(h, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, p.proxyUser.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, p.proxyPassword.c_str());
    }
    // Read for each request, so a changed setting applies to the next exchange. Host checking uses
    // level 2, the full name match.
    const long verify = certificateChecksOn() ? 1L : 0L;
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, verify);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, p.noRedirect ? 0L : 1L);
    // Following redirects is limited to ten hops.
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);

    // Bytes are preferred, and text is used only when no bytes were given.
    const std::string& body = p.bodyBytes.empty() ? p.bodyText : p.bodyBytes;
    // The default branch sits between kGet and kHead so that a GET with a body falls into it. That
    // GET then sends its body as post fields under the GET verb.
    switch (p.method) {
    case kGet:
        if (body.empty()) {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
            break;
        }
        [[fallthrough]];
    default:
        // POST keeps the verb curl sets for post fields.
        if (p.method != kPost) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, kVerbs[p.method]);
        if (p.method == kPost || !body.empty()) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        }
        break;
    case kHead:
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        break;
    }

    // The header text is the whole truth: suppress whatever curl would add on
    // its own beyond Host and the length.
    const std::string headerText = buildRequestHeaders(p);
    Slist list;
    auto append = [&list](const std::string& line) {
        curl_slist* head = curl_slist_append(list.get(), line.c_str());
        if (!head) return false;
        // curl_slist_append returns the list head, which changes only on the first append, so
        // ownership is taken just once.
        if (!list) list.reset(head);
        return true;
    };
    bool headersOk = true;
    for (const std::string& line : splitText(headerText, "\r\n"))
        if (!line.empty()) headersOk = headersOk && append(line);
    // An empty value makes curl leave out its own header of that name. So Accept, Content-Type and
    // Expect are sent only if the header text has them, which also stops curl's Expect:
    // 100-continue.
    for (const char* name : {"Accept", "Content-Type", "Expect"})
        if (!hasHeaderLine(headerText, name))
            headersOk = headersOk && append(std::string(name) + ":");
    // If any line could not be appended or curl refuses the list, the exchange ends with kHeaders
    // before anything is sent.
    if (!headersOk || curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get()) != CURLE_OK) {
        reply.statusOut = http_error::kHeaders;
        return reply;
    }

    // Turns on the progress callback that onProgress needs in order to abort.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    // curl gets the address of p.keepGoing, which stays valid for the whole call because p is held
    // by reference.
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &p.keepGoing);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

    CURLcode code = perform(h);
    if (code != CURLE_OK) {
        const char* failure = failureText(code, h, transfer);
        reply.statusOut = failure;
        // Only a read failure goes on, so the partial headers and body still reach the caller.
        if (failure != http_error::kRead) return reply;
    }
    // A body cut short keeps "713" in statusOut: the headers may say 200, but
    // the exchange did not deliver what they announced.
    readResponseHeaders(transfer, p.cookiesIn, p.mergeCookies, reply, code != CURLE_OK);
    pumpUiEvents();
    reply.bodyBytesOut = transfer.body;
    // bodyBytesOut keeps every byte, while text stops at the first NUL byte before charset
    // decoding.
    std::string text = transfer.body.substr(0, transfer.body.find('\0'));
    reply.text = applyDeclaredCharset(text);
    pumpUiEvents();
    return reply;
}

} // namespace pb
