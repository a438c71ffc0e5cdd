// The connection to 新酷卡's local socket (客户1), on the UI thread. Its
// stream is framed into "+NEW_SMS:" messages; a fresh message goes to the
// intake's upload queue. A failed or lost connection is logged once and made
// again every few seconds while the service runs; once made, it stays open
// after a stop, and what arrives is still uploaded.
#pragma once

#include "base/ClockTimer.h"
#include "bridge/rules/SocketSms.h"

#include <QObject>
#include <QTcpSocket>

#include <functional>
#include <string>

namespace pb {

class ModemSocket : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 16908; // 新酷卡's, on 127.0.0.1

    struct Hooks {
        std::function<void(const SocketSms&)> received; // a fresh message
        std::function<void(const std::string&)> log;
        std::function<bool()> serviceRunning;
    };

    ModemSocket(Hooks hooks, quint16 port, QObject* parent = nullptr);
    ~ModemSocket() override;

    // Connects unless connected or connecting.
    void open();

private:
    void onReadyRead();
    void onQuiet();
    void onTrouble();
    void take(const std::string& message);

    Hooks hooks_;
    const quint16 port_;
    QTcpSocket socket_;
    ClockTimer quiet_; // a held message is complete once the stream is quiet
    ClockTimer reconnect_;
    SmsStreamFramer framer_;
    bool troubleLogged_ = false;
};

} // namespace pb
