#include "bridge/ModemSocket.h"

#include "base/Clock.h"
#include "base/Gbk.h"

#include <QHostAddress>

namespace pb {

namespace {
using namespace std::chrono_literals;
constexpr auto kQuiet = 200ms;
constexpr auto kReconnect = 5000ms;
} // namespace

ModemSocket::ModemSocket(Hooks hooks, quint16 port, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), port_(port), socket_(this),
      quiet_(
          kQuiet, [this] { onQuiet(); }, this),
      reconnect_(
          kReconnect,
          [this] {
              // A tick while the service is stopped opens nothing.
              if (hooks_.serviceRunning()) open();
          },
          this) {
    connect(&socket_, &QTcpSocket::readyRead, this, &ModemSocket::onReadyRead);
    connect(&socket_, &QAbstractSocket::errorOccurred, this, &ModemSocket::onTrouble);
    connect(&socket_, &QAbstractSocket::disconnected, this, &ModemSocket::onTrouble);
    connect(&socket_, &QAbstractSocket::connected, this, [this] {
        if (troubleLogged_) hooks_.log("新酷卡SOCKET已重新连接");
        troubleLogged_ = false;
    });
}

ModemSocket::~ModemSocket() {
    // Closing the socket reports a disconnection: nobody listens any more.
    socket_.disconnect(this);
    socket_.abort();
}

void ModemSocket::open() {
    // While a connection exists or is being made, calls from the reconnect timer or from callers
    // change nothing.
    if (socket_.state() != QAbstractSocket::UnconnectedState) return;
    socket_.connectToHost(QHostAddress::LocalHost, port_);
}

void ModemSocket::onReadyRead() {
    const QByteArray bytes = socket_.readAll();
    for (const std::string& message :
         framer_.feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        take(message);
    // Held bytes may be a whole last message with no further marker behind it, so they wait for
    // quiet; with nothing held there is nothing to wait for.
    if (framer_.holding())
        quiet_.start();
    else
        quiet_.stop();
}

void ModemSocket::onQuiet() {
    // The held bytes, if any, are given up as a message.
    if (const auto message = framer_.flush()) take(*message);
}

void ModemSocket::take(const std::string& message) {
    const std::string text = decodeGbk(message);
    const auto sms = parseSocketSms(text);
    // Only text that isUnreadableSms accepts is logged; any other report is dropped without a
    // word.
    if (!sms) {
        // Anything but an SMS is another report of the program's.
        if (isUnreadableSms(text))
            hooks_.log("[错误] 新酷卡推送的短信不完整或无法读取，未上传：" + text);
        return;
    }
    // A message that isStale judges old against the local time is dropped, not uploaded.
    if (isStale(*sms, Clock::current().localNow())) return;
    hooks_.received(*sms);
}

void ModemSocket::onTrouble() {
    // An error reported while the connection still holds is ignored.
    if (socket_.state() == QAbstractSocket::ConnectedState) return;
    // What was held when the connection went is all there will be of it.
    if (const auto message = framer_.finish()) take(*message);
    // One log line per outage; the connected handler resets the flag.
    if (!troubleLogged_) {
        hooks_.log("[错误] 新酷卡SOCKET（127.0.0.1:16908）连接失败或已断开，服务运行时每5秒重试；"
                   "请在新酷卡中启用SOCKET服务");
        troubleLogged_ = true;
    }
    // Error and disconnection often come as a pair; checking isActive keeps the second from
    // restarting the countdown.
    if (!reconnect_.isActive()) reconnect_.start();
}

} // namespace pb
