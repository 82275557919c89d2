// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MqttClient: one connection to the broker through libmosquitto (MQTT 5). A network thread of
// its own connects, runs libmosquitto's loop, and after a failed attempt or a lost connection
// waits ReconnectPauseMs before the next attempt; everything that happens reaches the owner as
// signals. Messages are published only while connected: what comes while the connection is
// down is dropped (Publish says so), and the owner publishes its latest state again on
// `connected`.
//
// Subscriptions are made with "retain as published", so a message that its sender retained
// arrives as retained also when it is delivered live; watched filters without it, so that
// "retained" means "from the broker's store, from before". After the subscriptions of a
// connection, `subscribed` tells that every retained message they brought has arrived (a
// last subscription whose answer the broker sends after them).
//
// A connection attempt follows ReconnectPauseMs; the count of attempts goes back to 0 only
// after a connection that outlived the keep-alive (AttemptAfterConnection).
//
// Threads:
//  - The owner's thread (the one that created it, with a Qt event loop): every public call and
//    every signal. Publish runs while the network thread works: libmosquitto's threaded mode
//    guards its queues.
//  - The network thread: mosquitto_connect (name lookup, TCP, TLS handshake), mosquitto_loop
//    and libmosquitto's call-backs. It works on a Network block of its own and reaches the
//    client only by queued calls, posted under Network::lock while the client is there (Stop
//    takes it away). A connection attempt that hangs past kStopWaitMs at Stop keeps its block,
//    which is then left to the end of the process.
//  - The first TLS connection of the process is made under a process-wide lock: libmosquitto
//    sets up the OpenSSL state all its TLS connections share on it, without a lock of its own.
//  - pendingAcks_ (owner) holds the QoS 1 messages not yet acknowledged; acknowledgements are
//    posted while any is pending, and always arrive after Publish registered them.

#include "BrokerAddress.h"
#include "Credentials.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <thread>

namespace qm {

struct MqttSettings {
    BrokerAddress broker;
    QString caFile; // mqtts: the certificates that sign the broker's; empty: the system's
    std::optional<Credentials> credentials;
    QString clientId;
    int keepAliveSeconds = 10;
    QByteArray willTopic; // empty: no last will; else retained, QoS 1
    QByteArray willPayload;
    QList<QByteArray> subscriptions; // QoS 1, made again on every connection
    QList<QByteArray> watched;       // the same, without "retain as published"
};

// A message received, with its MQTT 5 correlation data (empty when it has none).
struct MqttDelivery {
    QString topic;
    QByteArray payload;
    bool retained = false;
    QByteArray correlation;
};

struct MqttFailure {
    enum class Kind {
        Unreachable,  // no connection (refused, timed out, lost during the handshake)
        HostNotFound, // the broker's name does not resolve
        Refused,      // the broker answered: bad user name or password, not authorised...
        Tls,          // the TLS handshake failed: the certificate did not verify, say
    };
    Kind kind = Kind::Unreachable;
    QString text;
    int nextPauseMs = 0;
};

class MqttClient : public QObject {
    Q_OBJECT
public:
    explicit MqttClient(MqttSettings settings, QObject* parent = nullptr);
    ~MqttClient() override; // stops

    // Why the client cannot work (a CA file that cannot be read, say); empty when it can.
    const QString& SetupError() const { return setupError_; }
    // Starts the network thread, which connects at once.
    void Start();
    // Sends DISCONNECT when connected (the broker then sends no last will) and ends the network
    // thread. A connection attempt that hangs longer than kStopWaitMs is left to the end of
    // the process.
    void Stop();
    static constexpr int kStopWaitMs = 3000;

    bool Connected() const { return connected_; }
    // False, and nothing sent, while not connected. `mid`: the message's id, which a QoS 1
    // message's `acknowledged` carries. `correlation`: MQTT 5 correlation data, when not empty.
    bool Publish(const QByteArray& topic, const QByteArray& payload, int qos, bool retain,
                 int* mid = nullptr, const QByteArray& correlation = {});
    // Every QoS 1 message published so far is acknowledged. A QoS 1 message that the broker
    // did not acknowledge before a connection was lost goes out again on the next one.
    bool Drained() const { return pendingAcks_.isEmpty(); }

signals:
    void connected();
    void connectionLost(const QString& reason);
    void attemptFailed(const qm::MqttFailure& failure);
    void messageReceived(const QString& topic, const QByteArray& payload, bool retained);
    // The same message with its correlation data.
    void delivered(const qm::MqttDelivery& message);
    // The subscriptions of this connection are made and their retained messages are in.
    void subscribed();
    // Nothing more is awaited on this connection: every QoS 1 message is acknowledged, or the
    // connection is lost.
    void drained();
    // The broker's answer to a QoS 1 message: an MQTT 5 reason code, 0x80 and up a refusal
    // (0x87: not authorised by the broker's ACL).
    void acknowledged(int mid, int reasonCode);
    // The broker ended the connection because another client took its client id; followed
    // by connectionLost.
    void takenOver();

private:
    struct Network;

    void TakeAck(int mid, int reasonCode);
    void TakeConnected();
    void TakeLost(const QString& reason);

    QString setupError_;
    Network* network_ = nullptr; // owned, unless left to a hanging attempt
    std::thread thread_;
    bool connected_ = false;
    QSet<int> pendingAcks_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::MqttFailure)
Q_DECLARE_METATYPE(qm::MqttDelivery)
