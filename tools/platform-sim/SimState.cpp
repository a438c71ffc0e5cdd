/*
 * Holds the simulated platform's data: accounts and their login tokens, routes, projects and
 * selections, docking codes, online numbers with their event log, received SMS, income and
 * withdrawals, seeded with sample data by the constructor. All of it sits behind one mutex, lock_.
 * The public setters and getters each take that lock and hand out copies, while handle() takes it
 * once and dispatches to private helpers that assume it is held. handle() answers clientRoute,
 * check and login without a token, and every other action first resolves the token to an account.
 * Most replies are JSON objects whose status is the string "0" on success.
 */
#include "SimState.h"

#include "base/DateTimeFormat.h"
#include "base/Gbk.h"
#include "base/Number.h"
#include "base/Text.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace pb::sim {

namespace {

// Success shape shared by most actions; its status is the string "0", unlike the numeric 0 that
// route sends.
Json ok(const std::string& message = "") {
    Json reply = Json::object();
    reply["status"] = "0";
    reply["message"] = message;
    return reply;
}

// Failure shape. status defaults to "1", and handle uses "-1" for an unknown or missing token.
Json refused(const std::string& message, const std::string& status = "1") {
    Json reply = Json::object();
    reply["status"] = status;
    reply["message"] = message;
    return reply;
}

// Produces 32 lowercase hex characters from a generator seeded once per process. Only login calls
// it, and login runs with lock_ held.
std::string newToken() {
    static std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i)
        out += kHex[rng() & 15];
    return out;
}

// A member as text whatever the client sent ("" when absent or not a string).
std::string textOf(const Json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only integer members count: a string such as "3", or a floating-point value, gives 0.
int intOf(const Json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// Parses without exceptions, so malformed text or anything but an array yields an empty array, and
// a bad data field simply adds no entries.
Json parseArray(const std::string& text) {
    Json parsed = Json::parse(text, nullptr, false);
    return parsed.is_array() ? parsed : Json::array();
}

} // namespace

// The first pair with this name wins; a missing field and an empty field both give "".
std::string fieldValue(const Fields& fields, const std::string& name) {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

SimState::SimState() {
    // The stored password is the base64 of its GBK bytes, the form that login compares against
    // verbatim.
    addAccount("demo", "demo123", 128.5);
    setNotice("欢迎使用青禾卡商端！\r\n请保持猫池程序运行，平台将自动分配号码。");
    // An empty url stands for the base URL itself, because route() prefixes every url that does
    // not start with http.
    routes_ = {{"主线路", ""}, {"备用线路一", "line2/"}, {"备用线路二", "line3/"}};
    // 45 projects: enough for the project list to grow in steps on its first fill.
    projects_ = {{12, "淘宝", "0.50"},       {305, "京东", "0.45"},       {7, "微信", "1.20"},
                 {18, "抖音", "0.60"},       {21, "美团", "0.40"},        {33, "拼多多", "0.35"},
                 {46, "支付宝", "0.80"},     {58, "哔哩哔哩", "0.30"},    {88, "小红书", "0.65"},
                 {95, "快手", "0.55"},       {101, "饿了么", "0.40"},     {102, "滴滴出行", "0.70"},
                 {103, "携程旅行", "0.60"},  {104, "去哪儿", "0.50"},     {105, "百度", "0.30"},
                 {106, "新浪微博", "0.45"},  {107, "网易云音乐", "0.35"}, {108, "知乎", "0.40"},
                 {109, "豆瓣", "0.30"},      {110, "闲鱼", "0.50"},       {111, "唯品会", "0.40"},
                 {112, "苏宁易购", "0.35"},  {113, "天猫", "0.55"},       {114, "大众点评", "0.45"},
                 {115, "高德地图", "0.30"},  {116, "腾讯视频", "0.40"},   {117, "爱奇艺", "0.40"},
                 {118, "优酷", "0.35"},      {119, "喜马拉雅", "0.30"},   {120, "今日头条", "0.45"},
                 {121, "西瓜视频", "0.30"},  {122, "陌陌", "0.90"},       {123, "探探", "0.85"},
                 {124, "钉钉", "0.50"},      {125, "飞书", "0.50"},       {126, "得物", "0.60"},
                 {127, "盒马", "0.40"},      {128, "叮咚买菜", "0.35"},   {129, "哈啰出行", "0.45"},
                 {130, "铁路12306", "1.00"}, {131, "中国移动", "0.25"},   {132, "招商银行", "1.50"},
                 {133, "工商银行", "1.50"},  {134, "建设银行", "1.50"},   {135, "QQ音乐", "0.35"}};
    selected_ = {12, 7};
    // Codes carry no "-": the client takes them back out of "itemId-code".
    // Exclusive and public, ordinary and invitation, open (0) and closed.
    codes_ = {{12, "A8K2", "淘宝", "0.55", "3", "2", "41", 0, 0, 0, "专属淘宝"},
              {7, "Q7M3", "微信", "1.30", "1", "1", "9", 1, 1, 0, ""},
              {305, "JD58", "京东", "0.50", "5", "4", "17", 0, 1, 1, ""},
              {88, "XHS9", "小红书", "0.70", "0", "0", "0", 1, 0, 1, "邀请制"}};
    // The first code that createCode makes is DJ1003, and the counter only grows.
    nextCode_ = 1003;
    // Stored as JSON and sent back unchanged by getHotItem.
    hotItems_ = Json::parse(R"([
        {"id":88,"name":"小红书","percent":"18.6%","created":"已创建","selected":"否"},
        {"id":12,"name":"淘宝","percent":"15.2%","created":"已创建","selected":"是"},
        {"id":95,"name":"快手","percent":"11.9%","created":"未创建","selected":"否"},
        {"id":122,"name":"陌陌","percent":"9.4%","created":"未创建","selected":"否"},
        {"id":18,"name":"抖音","percent":"8.7%","created":"未创建","selected":"否"},
        {"id":102,"name":"滴滴出行","percent":"6.1%","created":"未创建","selected":"否"},
        {"id":7,"name":"微信","percent":"5.3%","created":"已创建","selected":"是"}])");
    // Sent back unchanged by getRegisterCode. The last entry carries numbers where the others
    // carry strings, so clients meet both forms.
    registerCodes_ = Json::parse(R"([
        {"itemId":"88","itemName":"小红书","times":"15","price":"0.70","date":"2019-03-07 14:20","created":"已创建"},
        {"itemId":"95","itemName":"快手","times":"4","price":"0.50","date":"2019-03-06 09:12","created":"未创建"},
        {"itemId":"122","itemName":"陌陌","times":"9","price":"1.5","date":"2019-03-06 21:45","created":"未创建"},
        {"itemId":"126","itemName":"得物","times":2,"price":0.8,"date":"2019-03-05 18:03","created":"未创建"}])");
    // A week of income, newest last; the search filters it by the record's date.
    income_ = Json::parse(R"([
        {"itemId":"88","itemName":"小红书","mobile":"13800138000","price":"0.70","time":"2019-03-06 09:15:32"},
        {"itemId":"12","itemName":"淘宝","mobile":"13000000001","price":"0.50","time":"2019-03-06 10:02:07"},
        {"itemId":"7","itemName":"微信","mobile":"13300000002","price":"1.20","time":"2019-03-06 18:44:51"},
        {"itemId":"95","itemName":"快手","mobile":"13800138000","price":"0.55","time":"2019-03-07 08:30:00"},
        {"itemId":"18","itemName":"抖音","mobile":"13000000001","price":"0.60","time":"2019-03-07 11:11:11"},
        {"itemId":"122","itemName":"陌陌","mobile":"13300000002","price":"0.90","time":"2019-03-07 21:05:40"},
        {"itemId":"12","itemName":"淘宝","mobile":"13800138000","price":"0.50","time":"2019-03-08 12:40:00"},
        {"itemId":"7","itemName":"微信","mobile":"13000000001","price":"1.20","time":"2019-03-08 13:02:11"},
        {"itemId":"305","itemName":"京东","mobile":"13300000002","price":"0.45","time":"2019-03-08 15:20:45"}])");
    // Both timestamp forms the platform uses: seconds (10 digits) and milliseconds.
    withdrawals_ = Json::parse(R"([
        {"alipayName":"张三","alipayUserName":"zhangsan@example.com","amount":"100","date":"1552020000","status":"1","remark":""},
        {"alipayName":"张三","alipayUserName":"zhangsan@example.com","amount":"50","date":"1552020000000","status":"0","remark":"处理中"},
        {"alipayName":"张三","alipayUserName":"zhangsan@example.com","amount":"20","date":"1551999999","status":"2","remark":"账号有误"},
        {"alipayName":"张三","alipayUserName":"zhangsan@example.com","amount":"88.80","date":"1552032000","status":"1","remark":"已到账"},
        {"alipayName":"张三","alipayUserName":"zhangsan@example.com","amount":"10","date":"1552060800000","status":"0","remark":""}])");
}

// Replaces any account of the same name. Tokens map to names, so tokens already issued for that
// name stay valid and now reach the new account.
void SimState::addAccount(const std::string& userName, const std::string& password,
                          double balance) {
    std::lock_guard<std::mutex> guard(lock_);
    Account a;
    a.userName = userName;
    a.passwordBase64 = base64OfGbk(password);
    // Security question 1 with a fixed answer, kept as base64 of GBK like the password.
    a.questionChoice = 1;
    a.answerBase64 = base64OfGbk("北京");
    a.balance = balance;
    accounts_[userName] = a;
}

void SimState::setRoutes(std::vector<Route> routes) {
    std::lock_guard<std::mutex> guard(lock_);
    routes_ = std::move(routes);
}

// Both lists are replaced under one lock, so allItems never sees one list updated without the
// other.
void SimState::setProjects(std::vector<Project> projects, std::vector<int> selected) {
    std::lock_guard<std::mutex> guard(lock_);
    projects_ = std::move(projects);
    selected_ = std::move(selected);
}

std::vector<int> SimState::selectedProjects() const {
    std::lock_guard<std::mutex> guard(lock_);
    return selected_;
}

int SimState::autoSelect() const {
    std::lock_guard<std::mutex> guard(lock_);
    return autoSelect_;
}

void SimState::setDockingCodes(std::vector<DockingCode> codes) {
    std::lock_guard<std::mutex> guard(lock_);
    codes_ = std::move(codes);
}

std::vector<DockingCode> SimState::dockingCodes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return codes_;
}

void SimState::setHotItems(Json items) {
    std::lock_guard<std::mutex> guard(lock_);
    hotItems_ = std::move(items);
}

void SimState::setRegisterCodes(Json requests) {
    std::lock_guard<std::mutex> guard(lock_);
    registerCodes_ = std::move(requests);
}

void SimState::setIncome(Json records) {
    std::lock_guard<std::mutex> guard(lock_);
    income_ = std::move(records);
}

void SimState::setWithdrawals(Json records) {
    std::lock_guard<std::mutex> guard(lock_);
    withdrawals_ = std::move(records);
}

Json SimState::withdrawals() const {
    std::lock_guard<std::mutex> guard(lock_);
    return withdrawals_;
}

void SimState::setNotice(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock_);
    notice_ = text;
}

void SimState::setUpdate(UpdateOffer offer) {
    std::lock_guard<std::mutex> guard(lock_);
    update_ = std::move(offer);
}

// Returned by value, so respond and check each read one consistent offer.
UpdateOffer SimState::update() const {
    std::lock_guard<std::mutex> guard(lock_);
    return update_;
}

void SimState::setSmsPrice(const std::string& price) {
    std::lock_guard<std::mutex> guard(lock_);
    smsPrice_ = price;
}

std::vector<OnlineNumber> SimState::onlineNumbers() const {
    std::lock_guard<std::mutex> guard(lock_);
    return online_;
}

// Takes the locked copy first and filters it outside the lock.
std::vector<OnlineNumber> SimState::onlineNumbers(const std::string& machineToken) const {
    std::vector<OnlineNumber> out;
    for (const OnlineNumber& n : onlineNumbers())
        if (n.machineToken == machineToken) out.push_back(n);
    return out;
}

std::vector<NumberEvent> SimState::numberEvents() const {
    std::lock_guard<std::mutex> guard(lock_);
    return numberEvents_;
}

size_t SimState::receivedSmsCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sms_.size();
}

// Gives a default time_point when no SMS has arrived yet.
std::chrono::steady_clock::time_point SimState::lastSmsAt() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sms_.empty() ? std::chrono::steady_clock::time_point() : sms_.back().at;
}

std::vector<ReceivedSms> SimState::receivedSms() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sms_;
}

// Returns a copy; an unknown name gives a default Account.
Account SimState::account(const std::string& userName) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = accounts_.find(userName);
    return it == accounts_.end() ? Account{} : it->second;
}

// Scans every issued token. Each login adds another token, so a name may have several and this
// returns whichever is found first; the result is empty if the name never logged in.
std::string SimState::tokenOf(const std::string& userName) const {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& [token, user] : tokens_)
        if (user == userName) return token;
    return {};
}

// Takes no lock: its callers inside handle() already hold lock_, and the pointer is used only
// until that call returns.
Account* SimState::accountByToken(const std::string& token) {
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return nullptr;
    auto account = accounts_.find(it->second);
    return account == accounts_.end() ? nullptr : &account->second;
}

// Holds lock_ for the whole action, so each request sees and changes the state in one step, and
// the helpers below lock nothing themselves.
Json SimState::handle(const std::string& action, const Fields& f, const std::string& baseUrl) {
    std::lock_guard<std::mutex> guard(lock_);
    if (action == "clientRoute") return route(baseUrl);
    // check answers without a token. Its downloadUrl is baseUrl plus downloadPath, the same path
    // on which respond serves the payload.
    if (action == "check") {
        Json reply = ok();
        reply["data"] = {{"version", update_.version},
                         {"downloadUrl", baseUrl + update_.downloadPath},
                         {"title", update_.title}};
        return reply;
    }
    if (action == "login") return login(f);

    // Every action below needs a token from login; an unknown or missing token gets status -1.
    Account* a = accountByToken(fieldValue(f, "token"));
    if (!a) return refused("登录已失效，请重新登录", "-1");
    // machineToken tells client runs apart: the number actions and getUserInfo scope by it, and it
    // is empty when not sent.
    const std::string machineToken = fieldValue(f, "machineToken");

    if (action == "getNotice") {
        Json reply = ok();
        // The notice travels as base64 of its GBK bytes.
        reply["notice"] = base64OfGbk(notice_);
        return reply;
    }
    // A fixed fee table, the same for every account.
    if (action == "fee") {
        return Json::parse(R"({"status":"0","openFee":{"valueO":0.1,"valueT":0.2},
            "openDockFee":{"valueO":0.05,"valueT":0.1},"dockFee":{"valueO":0.08,"valueT":0.15}})");
    }
    if (action == "getUserInfo") return userInfo(*a, machineToken);
    // Logged with no numbers. It then takes offline every number this machine announced, leaving
    // other machines' numbers online.
    if (action == "downloadAllMobile") {
        numberEvents_.push_back({action, "", machineToken, {}});
        std::erase_if(online_,
                      [&](const OnlineNumber& n) { return n.machineToken == machineToken; });
        return ok("本机所有号码下线成功");
    }
    if (action == "uploadMobile") return uploadMobile(f, machineToken);
    if (action == "downloadMobile") return downloadMobile(f, machineToken);
    if (action == "uploadMessage") return uploadMessage(*a, f);
    if (action == "getAllItem") return allItems();
    if (action == "itemSet") return itemSet(f);
    if (action == "getMerchantCode") return merchantCodes();
    if (action == "setCode") return setCode(f);
    if (action == "removeCode") return removeCode(f);
    if (action == "createCode") return createCode(f);
    // Both lists go out exactly as seeded or as their setters last replaced them.
    if (action == "getHotItem" || action == "getRegisterCode") {
        Json reply = ok();
        reply["data"] = action == "getHotItem" ? hotItems_ : registerCodes_;
        return reply;
    }
    if (action == "getRecord") return records(f);
    if (action == "cashWithdraw") return withdraw(*a, f);
    if (action == "security") return security(*a, f);
    // Any other action name gets status 1 with a message naming it.
    return refused("未知的操作：" + action);
}

// Example: with baseUrl B, the route "line2/" is sent as B followed by "line2/", while a url that
// starts with http goes out unchanged.
Json SimState::route(const std::string& baseUrl) const {
    Json reply = Json::object();
    reply["status"] = 0;
    reply["message"] = "";
    reply["reg"] = registerPath_;
    reply["data"] = Json::array();
    for (const Route& r : routes_)
        reply["data"].push_back(
            {{"name", r.name}, {"url", startsWith(r.url, "http") ? r.url : baseUrl + r.url}});
    return reply;
}

// The source must be "merchant" before anything else is judged. An unknown user and a wrong
// password get the same message, and the password field must equal the stored base64 exactly. Each
// success issues a new token without revoking earlier ones.
Json SimState::login(const Fields& f) {
    auto it = accounts_.find(fieldValue(f, "userName"));
    if (fieldValue(f, "from") != "merchant") return refused("非法的登录来源");
    if (it == accounts_.end() || it->second.passwordBase64 != fieldValue(f, "password"))
        return refused("账号或密码错误");
    std::string token = newToken();
    tokens_[token] = it->first;
    Json reply = ok("登录成功");
    reply["token"] = token;
    return reply;
}

// thisOnline counts only the caller's machine; wholeOnline counts numbers from every machine.
Json SimState::userInfo(const Account& a, const std::string& machineToken) const {
    Json reply = ok();
    long here = std::count_if(online_.begin(), online_.end(), [&](const OnlineNumber& n) {
        return n.machineToken == machineToken;
    });
    reply["userName"] = a.userName;
    reply["thisOnline"] = here;
    reply["wholeOnline"] = online_.size();
    reply["balance"] = a.balance;
    return reply;
}

// repeat only logs the event and changes nothing online; first replaces the listed numbers.
Json SimState::uploadMobile(const Fields& f, const std::string& machineToken) {
    const std::string type = fieldValue(f, "type");
    NumberEvent event{"uploadMobile", type, machineToken, {}};
    if (type == "repeat") {
        numberEvents_.push_back(event);
        return ok();
    }
    if (type != "first") return refused("type 参数错误");
    Json reply = ok("号码上线成功");
    reply["data"] = Json::array();
    // Entries that are not objects are skipped without a line in the reply. The event lists every
    // object entry, valid or not.
    for (const Json& entry : parseArray(fieldValue(f, "data"))) {
        if (!entry.is_object()) continue;
        OnlineNumber n;
        n.mobile = textOf(entry, "mobile");
        n.remark = intOf(entry, "remark");
        n.machineToken = machineToken;
        n.operatorCode = textOf(entry, "operator");
        n.province = percentDecode(textOf(entry, "province"), false);
        n.city = percentDecode(textOf(entry, "city"), false);
        event.numbers.emplace_back(n.mobile, n.remark);
        bool valid =
            n.mobile.size() == 11 && std::all_of(n.mobile.begin(), n.mobile.end(), ::isdigit);
        // Any earlier entry for the number, from any machine, is removed first, so a number is
        // never online twice and moves to the latest machine. An invalid number is removed and not
        // added back. Example: re-announcing 13800138000 from a second run moves it to that run.
        std::erase_if(online_, [&](const OnlineNumber& o) { return o.mobile == n.mobile; });
        if (valid) online_.push_back(n);
        reply["data"].push_back({{"remark", n.remark},
                                 {"mobile", n.mobile},
                                 {"status", valid ? "上线成功" : "号码格式错误"}});
    }
    numberEvents_.push_back(event);
    return reply;
}

// Only this machine's entries go offline. Numbers it never announced are ignored, and the reply is
// still a success.
Json SimState::downloadMobile(const Fields& f, const std::string& machineToken) {
    NumberEvent event{"downloadMobile", "", machineToken, {}};
    for (const Json& entry : parseArray(fieldValue(f, "data"))) {
        if (!entry.is_object()) continue;
        std::string mobile = textOf(entry, "mobile");
        event.numbers.emplace_back(mobile, intOf(entry, "remark"));
        std::erase_if(online_, [&](const OnlineNumber& o) {
            return o.mobile == mobile && o.machineToken == machineToken;
        });
    }
    numberEvents_.push_back(event);
    return ok("号码下线成功");
}

// The number may be online on any machine. Each accepted SMS is logged, credited at the current
// smsPrice_ and added to income.
Json SimState::uploadMessage(Account& a, const Fields& f) {
    const std::string mobile = fieldValue(f, "mobile");
    bool online = std::any_of(online_.begin(), online_.end(),
                              [&](const OnlineNumber& n) { return n.mobile == mobile; });
    if (!online) return refused("号码不在线");
    // The arrival time uses the steady clock, and that is the time lastSmsAt reports.
    sms_.push_back({mobile, fieldValue(f, "message"), smsPrice_, std::chrono::steady_clock::now()});
    // Only the leading number of the price counts: a price of "0.5" raises a balance of 128.5 to
    // 129.
    a.balance += parseLeadingNumber(smsPrice_);
    // Earned now: the income search of today lists it.
    income_.push_back({{"itemId", "12"},
                       {"itemName", "淘宝"},
                       {"mobile", mobile},
                       {"price", smsPrice_},
                       {"time", formatDateTime(localDateTime(std::chrono::system_clock::now()),
                                               "yyyy-MM-dd ", "HH:mm:ss", false)}});
    // Here balance is sent as formatted text, while getUserInfo sends it as a number.
    Json reply = ok("短信上传成功");
    reply["price"] = smsPrice_;
    reply["balance"] = formatMoney(a.balance);
    return reply;
}

// Selected ids go out as strings inside objects; project ids go out as numbers.
Json SimState::allItems() const {
    Json reply = ok();
    reply["autoSelect"] = autoSelect_;
    reply["selected"] = Json::array();
    for (int id : selected_)
        reply["selected"].push_back({{"id", std::to_string(id)}});
    reply["data"] = Json::array();
    for (const Project& p : projects_)
        reply["data"].push_back({{"id", p.id}, {"name", p.name}, {"price", p.price}});
    return reply;
}

Json SimState::itemSet(const Fields& f) {
    long long flag = 0;
    // Only a value of exactly 1 turns auto-select on; a missing field or any other value turns it
    // off.
    autoSelect_ = parseInteger(fieldValue(f, "autoSelect"), flag) && flag == 1 ? 1 : 0;
    selected_.clear();
    // Only integer elements are kept: data=[12,"7",305] selects 12 and 305. Missing or malformed
    // data clears the selection.
    for (const Json& id : parseArray(fieldValue(f, "data")))
        if (id.is_number_integer()) selected_.push_back(id.get<int>());
    return ok("项目设置成功");
}

Json SimState::merchantCodes() const {
    Json reply = ok();
    reply["data"] = Json::array();
    for (const DockingCode& c : codes_)
        reply["data"].push_back({{"itemId", c.itemId},
                                 {"code", c.code},
                                 {"itemName", c.itemName},
                                 {"price", c.price},
                                 {"online", c.online},
                                 {"usable", c.usable},
                                 {"amount", c.amount},
                                 {"type", c.type},
                                 {"isOpen", c.isOpen},
                                 {"status", c.status}});
    return reply;
}

// type 1 opens the code, 0 closes it; the list's status says 0 for open.
Json SimState::setCode(const Fields& f) {
    const std::string code = fieldValue(f, "code");
    const std::string type = fieldValue(f, "type");
    if (type != "0" && type != "1") return refused("type 参数错误");
    // Only the first code with that name changes, and status 0 means open.
    for (DockingCode& c : codes_) {
        if (c.code == code) {
            c.status = type == "1" ? 0 : 1;
            return ok(c.status == 0 ? "对接码已开启" : "对接码已关闭");
        }
    }
    return refused("对接码不存在");
}

// The field is named itemId but carries the code.
Json SimState::removeCode(const Fields& f) {
    // Removes every code with that name; when nothing is removed, the request is refused.
    const std::string code = fieldValue(f, "itemId");
    size_t before = codes_.size();
    std::erase_if(codes_, [&](const DockingCode& c) { return c.code == code; });
    return codes_.size() < before ? ok("删除成功") : refused("对接码不存在");
}

Json SimState::createCode(const Fields& f) {
    long long itemId = 0;
    // These checks run before the counter moves, so a refused request uses no code number.
    if (!parseInteger(fieldValue(f, "itemId"), itemId)) return refused("请选择项目");
    auto project = std::find_if(projects_.begin(), projects_.end(),
                                [&](const Project& p) { return p.id == itemId; });
    if (project == projects_.end()) return refused("项目不存在");
    double price = parseLeadingNumber(fieldValue(f, "price"));
    if (price <= 0) return refused("价格必须大于0");
    DockingCode c;
    c.itemId = static_cast<int>(itemId);
    c.code = "DJ" + std::to_string(nextCode_++);
    c.itemName = project->name;
    // The price is stored reformatted rather than as sent, and a new code starts as type 0 and
    // open.
    c.price = formatMoney(price);
    c.type = 0;
    c.isOpen = fieldValue(f, "isOpen") == "1" ? 1 : 0;
    c.status = 0;
    c.message = fieldValue(f, "message");
    codes_.push_back(c);
    return ok("创建成功，对接码：" + c.code);
}

// Income between beginDate and endDate (both "yyyy-M-d"), counted by the
// calendar date of each record's time; without dates, all of it. A record
// whose time cannot be read is always listed. An end before the start lists
// nothing.
Json SimState::records(const Fields& f) const {
    const std::string type = fieldValue(f, "type");
    Json reply = ok();
    // The withdrawal list ignores any dates and comes back whole.
    if (type == "merchantCashWithdraw") {
        reply["data"] = withdrawals_;
        return reply;
    }
    if (type != "merchantIncome") return refused("type 参数错误");
    const std::string beginText = fieldValue(f, "beginDate");
    const std::string endText = fieldValue(f, "endDate");
    reply["data"] = Json::array();
    // With neither date given, every income record is listed, including records whose time cannot
    // be read.
    if (beginText.empty() && endText.empty()) {
        reply["data"] = income_;
        return reply;
    }
    // Once either date is given, both are parsed, and a failure on either refuses the search.
    const auto begin = parseDateTimeText(beginText);
    const auto end = parseDateTimeText(endText);
    if (!begin || !end) return refused("日期格式错误");
    // Compares whole days, using the seconds at midnight of each date, so a record late on the end
    // day is still in range.
    auto day = [](const DateTime& t) { return secondsOfDateTime({t.year, t.month, t.day}); };
    for (const Json& record : income_) {
        const auto time = parseDateTimeText(textOf(record, "time"));
        if (!time || (day(*time) >= day(*begin) && day(*time) <= day(*end)))
            reply["data"].push_back(record);
    }
    return reply;
}

// The whole text must parse and be positive. Withdrawing the entire balance is allowed and leaves
// 0. The record keeps the amount text as sent, dates itself in seconds and starts with status 0.
Json SimState::withdraw(Account& a, const Fields& f) {
    const std::string amountText = fieldValue(f, "amount");
    double amount = 0;
    if (!parseNumber(amountText, amount) || amount <= 0) return refused("提现金额格式错误");
    if (amount > a.balance) return refused("余额不足");
    a.balance -= amount;
    withdrawals_.push_back(
        {{"alipayName", "张三"},
         {"alipayUserName", "zhangsan@example.com"},
         {"amount", amountText},
         {"date", std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count())},
         {"status", "0"},
         {"remark", ""}});
    return ok("提现申请已提交，请等待处理");
}

// type picks between changing the password and changing the security question; anything else is
// refused.
Json SimState::security(Account& a, const Fields& f) {
    const std::string type = fieldValue(f, "type");
    if (type == "changePassword") {
        // Both passwords travel in the stored base64 form and are compared and stored verbatim.
        if (fieldValue(f, "oldPassword") != a.passwordBase64) return refused("原密码错误");
        if (fieldValue(f, "newPassword").empty()) return refused("新密码不能为空");
        a.passwordBase64 = fieldValue(f, "newPassword");
        return ok("密码修改成功");
    }
    if (type == "changeIssue") {
        // The old question must match by number, and the old answer arrives in oldPassword; the
        // new answer arrives in newPassword.
        if (fieldValue(f, "old_choice") != std::to_string(a.questionChoice) ||
            fieldValue(f, "oldPassword") != a.answerBase64)
            return refused("原密保问题或答案错误");
        long long choice = 0;
        // new_choice must parse as an integer, and that integer becomes the question number.
        if (!parseInteger(fieldValue(f, "new_choice"), choice)) return refused("请选择新密保问题");
        a.questionChoice = static_cast<int>(choice);
        a.answerBase64 = fieldValue(f, "newPassword");
        return ok("密保修改成功");
    }
    return refused("type 参数错误");
}

} // namespace pb::sim
