#include "PlatformSim.h"

#include "base/Gbk.h"
#include "base/Number.h"
#include "base/Text.h"
#include "net/HttpRequest.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>

namespace pb::sim {

namespace {

// Structured and raw bodies are GBK bytes without encoding; the rest are forms.
const std::set<std::string> kStructured = {"uploadMobile", "downloadMobile", "itemSet"};
const std::set<std::string> kRaw = {"getNotice", "fee", "check"};

// The action is the last path segment: "/line2/login" gives "login", a path without a slash is
// returned whole, and a path ending in "/" gives an empty action.
std::string actionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The location service answers for any mobile number: eleven digits starting
// with 1. A few prefixes have fixed places (the tests use them); the rest get
// an operator by their prefix and a place by their fourth digit.
Json locationOf(const std::string& tel) {
    struct Place {
        const char* prefix;
        const char* op;
        const char* province;
        const char* city;
    };
    // These are checked before the operator sets below, so these prefixes keep their fixed
    // operator and place even where a set also lists them (130, 133, 189).
    static constexpr Place kPlaces[] = {{"138", "移动", "广东", "广州"},
                                        {"139", "中国移动", "浙江", "杭州"},
                                        {"130", "联通", "北京", "北京"},
                                        {"133", "电信", "上海", "上海"},
                                        {"189", "中国电信", "四川", "成都"}};
    // Indexed by the fourth digit. Its ten entries cover every digit 0 to 9, so the index stays in
    // range once the number has passed the digit check.
    static constexpr std::pair<const char*, const char*> kOtherPlaces[] = {
        {"江苏", "南京"}, {"山东", "济南"}, {"湖北", "武汉"}, {"湖南", "长沙"}, {"河南", "郑州"},
        {"福建", "福州"}, {"陕西", "西安"}, {"辽宁", "沈阳"}, {"云南", "昆明"}, {"重庆", "重庆"}};
    // Builds the success shape: the number itself is the key under response, and area is an array
    // holding one object with the city.
    auto answer = [&](const char* op, const char* province, const char* city) {
        Json reply;
        reply["responseHeader"] = {{"status", 200}, {"time", 1552020000}};
        reply["response"][tel]["detail"] = {
            {"operator", op}, {"province", province}, {"area", {{{"city", city}}}}};
        return reply;
    };
    // Anything but eleven ASCII digits with a leading 1 gets a reply carrying only status 404 and
    // no response member.
    const bool mobile =
        tel.size() == 11 && tel[0] == '1' &&
        std::all_of(tel.begin(), tel.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!mobile) {
        Json reply;
        reply["responseHeader"] = {{"status", 404}};
        return reply;
    }
    for (const Place& p : kPlaces)
        if (tel.rfind(p.prefix, 0) == 0) return answer(p.op, p.province, p.city);
    const std::string prefix = tel.substr(0, 3);
    static const std::set<std::string> kUnicom = {"130", "131", "132", "145", "155", "156",
                                                  "166", "175", "176", "185", "186"};
    static const std::set<std::string> kTelecom = {"133", "149", "153", "173", "177",
                                                   "180", "181", "189", "199"};
    // Prefixes in neither set fall back to the mobile operator. Example: 18512345678 misses the
    // fixed table, 185 is in kUnicom, and its fourth digit 1 picks the second entry of
    // kOtherPlaces.
    const char* op = kUnicom.count(prefix)    ? "中国联通"
                     : kTelecom.count(prefix) ? "中国电信"
                                              : "中国移动";
    const auto& place = kOtherPlaces[static_cast<size_t>(tel[3] - '0')];
    return answer(op, place.first, place.second);
}

} // namespace

// Scans once, tracking bracket depth and whether it is inside a quoted string; only an & at depth
// 0 and outside quotes ends a pair. Example: data=[{"a":"x&y"}]&type=first yields two pairs, data
// and type. Quotes count only inside brackets, a backslash inside a quote skips the next byte, and
// a closing bracket at depth 0 is ignored rather than driving depth negative.
Fields parseBody(const std::string& body, bool decode) {
    Fields fields;
    int depth = 0;
    char quote = 0;
    size_t start = 0;
    // Empty pieces, from && or a leading or trailing &, add nothing, and a piece without = becomes
    // a key with an empty value. Decoding happens after splitting, so an encoded %26 never splits
    // a pair.
    auto take = [&](size_t end) {
        std::string piece = body.substr(start, end - start);
        if (piece.empty()) return;
        size_t eq = piece.find('=');
        std::string key = piece.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
        fields.emplace_back(decode ? percentDecode(key, true) : key,
                            decode ? percentDecode(value, true) : value);
    };
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' && depth > 0) {
            quote = c;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == '&' && depth == 0) {
            take(i);
            start = i + 1;
        }
    }
    // The last pair has no & after it, so it is taken here; an empty body yields no fields.
    take(body.size());
    return fields;
}

// Everything the server thread and the caller's thread share. lock guards faults, requests and
// stopping, and wake is signalled only by stop().
struct PlatformSim::Impl {
    httplib::Server server;
    // Filled in by the socket-options hook during bind, so start() can call listen again with a
    // longer queue; -1 means the hook never ran.
    socket_t listenSocket = -1;
    std::thread thread;
    mutable std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, Fault> faults;
    std::vector<RecordedRequest> requests;
    // Seeded once per Impl and used only inside takeFault, with lock held.
    std::mt19937 random{std::random_device{}()};

    // Takes one use of the action's fault, if any applies to this request.
    Fault takeFault(const std::string& action, const std::string& body) {
        std::lock_guard<std::mutex> guard(lock);
        auto it = faults.find(action);
        // An action's own entry wins over "*". An entry of kind None for the action therefore
        // shields it from a "*" fault, because the lookup stops at that entry.
        if (it == faults.end()) it = faults.find("*");
        if (it == faults.end() || it->second.kind == FaultKind::None) return {};
        // A request for another number neither gets the fault nor uses one of its counts. The body
        // is parsed as a URL-decoded form here, even for structured actions.
        if (!it->second.mobile.empty() &&
            fieldValue(parseBody(body, true), "mobile") != it->second.mobile)
            return {};
        Fault f = it->second;
        // Counts only go down while positive: count 2 serves two requests and is then erased,
        // while -1 or 0 never reaches the erase and applies for ever.
        if (it->second.remaining > 0 && --it->second.remaining == 0) faults.erase(it);
        // The random wait is drawn into the copy, between 0 and delayMs inclusive, so the stored
        // fault keeps its upper bound for the next request.
        if (f.randomDelay && f.delayMs > 0)
            f.delayMs = std::uniform_int_distribution<int>(0, f.delayMs)(random);
        return f;
    }

    void sleepFor(int ms) {
        std::unique_lock<std::mutex> guard(lock);
        // wait_for releases lock while waiting and returns early once stop() sets stopping, so a
        // long delay never holds up shutdown.
        wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopping; });
    }
};

PlatformSim::PlatformSim() : impl_(std::make_unique<Impl>()) {}

PlatformSim::~PlatformSim() {
    stop();
}

// The trailing slash lets route and download paths be appended directly. port_ is -1 after a
// failed bind.
std::string PlatformSim::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void PlatformSim::setFault(const std::string& action, Fault fault) {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->faults[action] = std::move(fault);
}

void PlatformSim::clearFaults() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->faults.clear();
}

// Returns a copy made under the lock, so callers can read it while the server keeps recording.
std::vector<RecordedRequest> PlatformSim::requests() const {
    std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->requests;
}

// Filters the copy from requests() and moves the matching entries out of it, keeping their order
// of arrival.
std::vector<RecordedRequest> PlatformSim::requestsFor(const std::string& action) const {
    std::vector<RecordedRequest> out;
    for (RecordedRequest& r : requests())
        if (r.action == action) out.push_back(std::move(r));
    return out;
}

void PlatformSim::clearRequests() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->requests.clear();
}

bool PlatformSim::start(int port) {
    // stopping is never cleared, so it marks an Impl that has already been stopped, and that
    // Impl's server and thread are replaced by a fresh one. Only the faults are carried over;
    // recorded requests start empty, and SimState lives outside Impl and is untouched.
    if (impl_->stopping) {
        // Started again after a stop: a fresh server, the same faults.
        auto fresh = std::make_unique<Impl>();
        fresh->faults = impl_->faults;
        impl_ = std::move(fresh);
    }
    Impl& impl = *impl_;
    // Shared by the GET and POST routes. It captures this rather than impl, so it always reaches
    // the current impl_.
    auto respond = [this](const httplib::Request& req, const std::string& body,
                          httplib::Response& res) {
        const std::string action = actionOf(req.path);
        // The request is recorded before any fault is applied, so faulted, dropped and refused
        // requests all appear in requests().
        RecordedRequest record{req.method, req.path, {}, {}, body, action};
        // The query is rebuilt from the parsed parameters, so it holds decoded values ordered by
        // key, not the raw query string.
        for (const auto& [k, v] : req.params)
            record.query += (record.query.empty() ? "" : "&") + k + "=" + v;
        for (const auto& [k, v] : req.headers)
            record.headers.emplace_back(k, v);
        {
            std::lock_guard<std::mutex> guard(impl_->lock);
            impl_->requests.push_back(record);
        }
        Fault fault = impl_->takeFault(action, body);
        switch (fault.kind) {
        // Delay waits first and then falls through to the normal answer, which is built from the
        // state as it is after the wait.
        case FaultKind::Delay:
            impl_->sleepFor(fault.delayMs);
            break;
        case FaultKind::SlowReply: // waits after the answer is made, below
            break;
        // Answers with an HTML page in place of JSON, so a client's JSON parse of the body fails.
        case FaultKind::NotJson:
            res.set_content("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
            return;
        // Refuse answers in the platform's own reply shape, with the status and message taken from
        // the fault.
        case FaultKind::Refuse: {
            Json reply = {{"status", fault.status}, {"message", fault.message}};
            res.set_content(reply.dump(), "application/json; charset=utf-8");
            return;
        }
        case FaultKind::Drop:
            // Announce a body, send a piece of it, then hang up.
            res.set_content_provider(200, "application/json",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         // Sends ten bytes of an unfinished JSON object. Returning
                                         // false makes the library abort the response, so the
                                         // client sees a short body and a closed connection.
                                         sink.write("{\"status\":", 10);
                                         return false;
                                     });
            return;
        case FaultKind::Http500:
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
            return;
        case FaultKind::None:
            break;
        }

        // Matched on the full path before any action handling, with the number taken from the tel
        // query parameter.
        if (req.path == "/dianhua_api/open/location") {
            res.set_content(locationOf(req.get_param_value("tel")).dump(), "application/json");
            return;
        }
        if (action == "register.html" || action == "service") {
            std::string title = action == "service" ? "在线客服" : "卡商注册";
            res.set_content("<html><head><meta charset=\"utf-8\"><title>" + title +
                                "</title></head><body><h1>" + title + "</h1></body></html>",
                            "text/html; charset=utf-8");
            return;
        }
        // The download path is compared with the offer as it is at this moment, so a new offer set
        // on SimState takes effect from the next request.
        UpdateOffer offer = state_.update();
        if (req.path == "/" + offer.downloadPath) {
            res.set_content(offer.payload, "application/octet-stream");
            return;
        }
        // Example: a login form is URL-decoded field by field, while an itemSet body is
        // GBK-decoded whole and split without URL-decoding, so its JSON stays as sent.
        const bool form = !kStructured.count(action) && !kRaw.count(action);
        const std::string text = form ? body : decodeGbk(body);
        Json reply = state_.handle(action, parseBody(text, form), baseUrl());
        // SlowReply sleeps only after SimState has answered, so the reply reflects the state
        // before the wait even if the state changes meanwhile.
        if (fault.kind == FaultKind::SlowReply) impl_->sleepFor(fault.delayMs);
        // The replace handler substitutes invalid UTF-8 instead of letting dump throw on it.
        res.set_content(reply.dump(-1, ' ', false, Json::error_handler_t::replace),
                        "application/json; charset=utf-8");
    };

    // Control endpoints for scripts driving the stand-alone simulator.
    impl.server.Get("/_sim/fault", [this](const httplib::Request& req, httplib::Response& res) {
        // Example: /_sim/fault?action=login&kind=delay&delay=500&count=2 delays the next two login
        // requests by up to nothing more than half a second each.
        static const std::map<std::string, FaultKind> kKinds = {
            {"none", FaultKind::None},           {"delay", FaultKind::Delay},
            {"slowreply", FaultKind::SlowReply}, {"notjson", FaultKind::NotJson},
            {"refuse", FaultKind::Refuse},       {"drop", FaultKind::Drop},
            {"http500", FaultKind::Http500}};
        auto kind = kKinds.find(req.get_param_value("kind"));
        if (kind == kKinds.end() || !req.has_param("action")) {
            res.status = 400;
            res.set_content(
                "usage: /_sim/fault?action=A&kind=delay|slowreply|notjson|refuse|drop|http500|none"
                "[&count=N][&delay=MS][&random=1][&status=S][&message=M]; action=* for every "
                "action",
                "text/plain");
            return;
        }
        Fault fault;
        fault.kind = kind->second;
        long long n = 0;
        // A count or delay that is missing or fails to parse keeps its default: -1 (for ever) and
        // 0 respectively.
        if (parseInteger(req.get_param_value("count"), n)) fault.remaining = static_cast<int>(n);
        if (parseInteger(req.get_param_value("delay"), n)) fault.delayMs = static_cast<int>(n);
        // Only the exact value 1 turns random waits on.
        fault.randomDelay = req.get_param_value("random") == "1";
        if (req.has_param("status")) fault.status = req.get_param_value("status");
        if (req.has_param("message")) fault.message = req.get_param_value("message");
        if (req.has_param("mobile")) fault.mobile = req.get_param_value("mobile");
        // setFault replaces any earlier fault for the same action, which also resets its count.
        setFault(req.get_param_value("action"), fault);
        res.set_content("ok", "text/plain");
    });
    // The merchant's numbers as the platform sees them: who is online for
    // which client run, and every announce and withdrawal in order.
    impl.server.Get("/_sim/numbers", [this](const httplib::Request&, httplib::Response& res) {
        // Reads SimState through its locked accessors, so the online list and the events are two
        // separate snapshots.
        Json out = {{"online", Json::array()}, {"events", Json::array()}};
        for (const OnlineNumber& n : state_.onlineNumbers())
            out["online"].push_back({{"mobile", n.mobile},
                                     {"remark", n.remark},
                                     {"machineToken", n.machineToken},
                                     {"operator", n.operatorCode},
                                     {"province", n.province},
                                     {"city", n.city}});
        for (const NumberEvent& e : state_.numberEvents()) {
            Json numbers = Json::array();
            for (const auto& [mobile, remark] : e.numbers)
                numbers.push_back({{"mobile", mobile}, {"remark", remark}});
            out["events"].push_back({{"action", e.action},
                                     {"type", e.type},
                                     {"machineToken", e.machineToken},
                                     {"numbers", numbers}});
        }
        res.set_content(out.dump(2, ' ', false, Json::error_handler_t::replace),
                        "application/json; charset=utf-8");
    });
    // Every SMS the platform took, in order: a client in another process
    // (the Windows build under Wine) checks its relay here.
    impl.server.Get("/_sim/sms", [this](const httplib::Request&, httplib::Response& res) {
        Json out = Json::array();
        for (const ReceivedSms& sms : state_.receivedSms())
            out.push_back({{"mobile", sms.mobile}, {"message", sms.message}, {"price", sms.price}});
        res.set_content(out.dump(2, ' ', false, Json::error_handler_t::replace),
                        "application/json; charset=utf-8");
    });
    impl.server.Get("/_sim/requests", [this](const httplib::Request&, httplib::Response& res) {
        Json out = Json::array();
        // requests() supplies a locked copy, and bodies are shown GBK-decoded.
        for (const RecordedRequest& r : requests())
            out.push_back({{"method", r.method},
                           {"path", r.path},
                           {"action", r.action},
                           {"body", decodeGbk(r.body)}});
        res.set_content(out.dump(2, ' ', false, Json::error_handler_t::replace),
                        "application/json");
    });

    // After the control endpoints: the first pattern that matches takes a request.
    impl.server.Get(".*", [respond](const httplib::Request& req, httplib::Response& res) {
        respond(req, req.body, res);
    });
    // The body is read here rather than by the library, which refuses a form
    // body over 8 KB; the simulator takes what the client may send.
    impl.server.set_payload_max_length(kMaxBodyBytes);
    // The content reader gathers every chunk into one string before respond runs, so handlers
    // always see the whole body.
    impl.server.Post(".*", [respond](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& read) {
        std::string body;
        read([&body](const char* data, size_t length) {
            body.append(data, length);
            return true;
        });
        respond(req, body, res);
    });

    // Each connection serves a single request and then closes.
    impl.server.set_keep_alive_max_count(1);
    // A burst of SMS from 64 ports arrives as 64 connections at once: more
    // workers than the library's default, and (below) a listen queue longer
    // than its 5, or refused connections wait a second for their retry.
    impl.server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // The hook receives the listening socket during bind; it is kept for the listen call below.
    // SO_REUSEADDR lets a restart rebind a port still held in TIME_WAIT.
    impl.server.set_socket_options([&impl](socket_t sock) {
        impl.listenSocket = sock;
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Replies go out at once, as a platform's would; Nagle's wait for the
    // client's delayed acknowledgement would add 40 ms to some of them.
    impl.server.set_tcp_nodelay(true);
    // Port 0 asks the library for any free port and records the one chosen. A fixed port is kept
    // only if its bind succeeds; otherwise port_ becomes -1.
    port_ = port == 0 ? impl.server.bind_to_any_port("127.0.0.1")
                      : (impl.server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) return false;
    // Calling listen again on the bound socket raises the queue to 256 before the server starts
    // accepting.
    if (impl.listenSocket >= 0) ::listen(impl.listenSocket, 256);
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // start() returns only once the thread is serving, so a caller may send requests immediately.
    while (!impl.server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

// Returns at once if the server never started or was already stopped, so the destructor can follow
// an explicit stop. stopping is set under the lock before notifying, so a sleeper cannot miss it;
// then the server is stopped and its thread joined.
void PlatformSim::stop() {
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(impl_->lock);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

} // namespace pb::sim
