// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the broker is: "mqtt://HOST[:PORT]" or "mqtts://HOST[:PORT]" (TLS), and how long the
// bridge waits before it tries again. Pure functions.

#include <QString>
#include <QtGlobal>

namespace qm {

inline constexpr int kMqttPort = 1883;
inline constexpr int kMqttsPort = 8883;

struct BrokerAddress {
    bool tls = false;
    QString host; // a name, an IPv4 address, or an IPv6 address without its brackets
    int port = kMqttPort;
};

struct BrokerAddressParse {
    BrokerAddress address;
    QString error; // empty when the address is good
};

// A user name or password in the address is refused: they come from the credentials file only.
// An error names the part that is wrong and never repeats the address.
BrokerAddressParse ParseBrokerAddress(const QString& url);
// "mqtt://host:1883", for messages.
QString BrokerAddressText(const BrokerAddress& address);

// The pause before connection attempt `attempt` since the last connection that lasted (or since
// the start): none before the first, then 1 s, doubling with every attempt that fails, at most
// 30 s.
inline constexpr int kLongestReconnectPauseMs = 30000;
int ReconnectPauseMs(int attempt);
// The attempt count after a connection of `lastedMs` ended: back to 0 only when it outlived the
// keep-alive, so connections that the broker ends at once (another client with the same id, an
// ACL that throws it out) are retried with a growing pause, not in a storm.
int AttemptAfterConnection(int attempt, qint64 lastedMs, int keepAliveSeconds);

} // namespace qm
