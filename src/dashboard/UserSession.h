// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One login: a broker connection with the user's own name and password, which are held only
// in it (libmosquitto's copy, for its reconnections) and never shown. What the user sees and
// may do is what the broker lets this connection do:
//  - a device, and each of its topics, is the user's to see once the broker delivered a
//    message of it to this connection (the broker's ACL filters what it delivers);
//  - each command topic of a device is probed once with an empty retained message, which no
//    bridge acts on (it only clears a retained command, which the bridge refuses anyway): the
//    broker's PUBACK answers whether the user may publish there (MQTT 5 reason code 0x87: not
//    authorised), and the page shows only the controls it allows;
//  - a command's outcome is the bridge's answer on the device's "result" topic, found by the
//    correlation data the command went with (others' commands share that topic), or the
//    broker's refusal, or, after kResultWaitMs, that no bridge answered.
// The connection comes back as the bridge's does (ReconnectPauseMs); a broker that refuses the
// user later (a changed password) ends the session.
//
// Threads: the owner's (the server's) only.

#include "LabStore.h"
#include "MqttClient.h"
#include "PageCommands.h"
#include "PageLanguages.h"
#include "SessionPages.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

namespace qm {

class UserSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kResultWaitMs = 15'000;

    // `mqtt` carries the broker, TLS and the user's credentials.
    UserSession(MqttSettings mqtt, QString prefix, const LabStore& store,
                const PageLanguages& languages, QObject* parent = nullptr);
    ~UserSession() override;

    void Start();
    const QString& User() const { return user_; }
    // The LabLeaf bits of the device this user's connection received; 0 for a device unseen.
    unsigned Leaves(const QString& id) const { return leaves_.value(id); }
    QStringList Devices() const; // sorted
    Permissions PermissionsOf(const QString& id) const;
    bool BrokerUp() const { return client_.Connected(); }
    QDateTime BrokerSince() const { return brokerSince_; }
    SessionPages& Pages() { return pages_; }
    QJsonObject Tile(const QString& id) const;

    // Publishes the command; its outcome goes to the pages as a "result" with `requestId`, in
    // the page's `language`. An error (not connected, say) when it was not sent.
    QString Send(PageCommand command, const QString& id, const QByteArray& payload, int requestId,
                 const QString& language);

signals:
    void loggedIn();
    void loginFailed(const qm::MqttFailure& failure);
    void ended(const QString& reason);
    void message(const QString& id, unsigned leaf, const QByteArray& payload);
    void brokerChanged(bool up);

private:
    struct Waiting {
        int requestId = 0;
        QString correlation;
        qint64 deadlineMs = 0;
        int mid = 0;
        QString language;
    };
    struct Probe {
        QString id;
        PageCommand command;
    };

    void OnConnected();
    void OnLost();
    void OnFailed(const MqttFailure& failure);
    void OnMessage(const QString& topic, const QByteArray& payload);
    void OnAcknowledged(int mid, int reasonCode);
    void OnResult(const QByteArray& payload);
    void ProbeCommands(const QString& id);
    void Answer(int requestId, bool ok, const QString& error);
    // Answers a waiting command with a refusal built in its page's language.
    void Refuse(const Waiting& waiting, const std::function<QString()>& text);
    void ExpireWaiting();

    const QString user_;
    const QString prefix_;
    const QString correlationPrefix_; // this connection's client id
    int commandsSent_ = 0;
    const LabStore& store_;
    const PageLanguages& languages_;
    MqttClient client_;
    SessionPages pages_;
    bool everConnected_ = false;
    QDateTime brokerSince_;
    QHash<QString, unsigned> leaves_;
    QHash<QString, Permissions> permissions_;
    QHash<int, Probe> probes_; // by mid
    std::deque<Waiting> waiting_;
    QTimer expire_;
};

} // namespace qm
