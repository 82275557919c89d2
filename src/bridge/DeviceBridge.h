// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thermostat on the broker: its session of the session library (the port lock, re-sync
// after a reconnect, the telemetry journal on disk) and a broker connection of its own, whose
// last will turns the device's `online` to "false" when the bridge dies.
//
// The device id is known once the link has opened (the identity's serial number, or the
// port's name while no identity was read); from then on its topics are under
// "<prefix>/<id>/". A port that does not open is tried again every retryOpenMs.
//
// One bridge at a time serves an id. The device's connection watches the id's `online` and
// `state`; once its subscriptions are in, a bridge that finds the id online and served by
// another (the state's "owner": host and process) leaves it alone - it says so in its log,
// drops its last will and watches - and takes it over when that owner's `online` turns false.
// The claim is the first `state` published, which comes once the device's status is known,
// then `online` "true". Two bridges that claim together see both claims in the broker's order:
// the later one gives way. `online` "false" from the owner (its device lost, the bridge ended)
// lets the id go.
//
// Commands: one result for every message under set/ and program/. A newer message of the same
// topic replaces one still waiting (answered "superseded"), a stop goes ahead of the waiting
// commands, a program put is refused while one runs, and no more than kMostWaiting wait.
// While the device streams telemetry its replies cannot be read: a command written without an
// error reply is done once the device's status report shows it.
//
// Telemetry is switched on at the device's own period (or --period) and again after a re-sync,
// unless a command switched it off; the port's close switches it off.
//
// Threads: the owner's thread only (the session's and the broker client's owner thread).

#include "AlertOutbox.h"
#include "BridgeRequests.h"
#include "BridgeRules.h"
#include "MqttClient.h"
#include "ResyncWatch.h"
#include "ThermostatSession.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <list>
#include <memory>

namespace qm {

struct BridgeDeviceSettings {
    QString prefix;
    bool allowCommands = false;
    int periodTenths = 0;  // 0: the device's own period
    MqttSettings mqtt;     // broker, TLS, credentials and keep-alive; the rest is per device
    BridgeOwner owner;     // this bridge: its host and process
    bool journal = true;   // the telemetry journal on disk
    QString journalFolder; // the data folder's Telemetry/
    int retryOpenMs = 2000;
    int commandTimeoutMs = 5000; // a program transfer's wait for each line
    int confirmWaitMs = 3000;    // for the status report that shows a command taken
};

class DeviceBridge : public QObject {
    Q_OBJECT
public:
    static constexpr int kMostWaiting = 8; // commands handed to the session, awaiting outcomes

    // The id this device may use: `wanted` when no other device has it.
    using ClaimId = std::function<QString(const QString& wanted, const DeviceBridge* device)>;

    // `driver` and `environment` must outlive the device; `label` names it in messages until
    // its id is known (the port's path).
    DeviceBridge(Driver& driver, const LinkEnvironment& environment, QString label,
                 BridgeDeviceSettings settings, ClaimId claimId, QObject* parent = nullptr);
    ~DeviceBridge() override;

    void Start();
    // Unplugged (`lost`: the state says "lost") or the bridge ends: the session ends, which
    // closes the port (telemetry off) and syncs the journal, and `online` turns "false" where
    // this bridge served the id. `ended` follows once what was published is acknowledged (or
    // the connection is down); the session's destructor then waits for the port's close.
    void End(bool lost);

    // End was called, and what was published is acknowledged or cannot be any more.
    bool Ended() const;
    const QString& Id() const { return id_; }
    const QString& Label() const { return label_; }
    ThermostatSession& Session() { return session_; }
    bool BrokerConnected() const { return client_ && client_->Connected(); }

signals:
    void log(const QString& line);
    void brokerConnected();
    void brokerLost(const QString& reason);
    void brokerFailed(const qm::MqttFailure& failure);
    // The client could not be set up (its CA file, say); nothing is published for this device.
    void brokerSetupFailed(const QString& error);
    void ended();

private:
    // A command handed to the session, awaiting its outcome or its confirmation.
    struct Pending {
        QString topic;
        BridgeRequest request;
        QJsonValue id;
        QByteArray correlation;
        QTimer* confirmWait = nullptr; // while the status report is awaited
    };
    using PendingList = std::list<Pending>;

    // The session (DeviceBridge.cpp)
    void WatchSession();
    void OnState(const DeviceState& state);
    void OnOpenFailed(const OpenError& error);
    void TakeIdentity(const DeviceState& state);
    void OnStatus(const DeviceState& state);
    void KeepTelemetry();
    int TelemetryPeriodTenths() const;
    void Say(const QString& text);
    void CheckEnded();

    // The broker and the id's owner (DeviceOwnership.cpp)
    void AdoptId(const QString& id);
    void Connect(bool serving);
    void OnBrokerConnected();
    void OnSubscribed();
    void OnDelivered(const MqttDelivery& message);
    void TakeOwnerNews(const MqttDelivery& message);
    void Claim();
    void GiveWay();
    void Release();
    void PublishState(bool force);
    void PublishOnline(bool force);
    bool Publish(const char* leaf, const QByteArray& payload, int qos, bool retain,
                 int* mid = nullptr, const QByteArray& correlation = {});
    void RaiseAlert(const AlertRecord& alert);
    void FlushAlerts();

    // Commands (DeviceCommands.cpp)
    void OnCommand(const MqttDelivery& message);
    QString Refusal(bool retained, QString* reason) const;
    QString Busy(const BridgeRequest& request, QString* reason) const;
    void Execute(Pending pending);
    SendResult Hand(PendingList::iterator pending);
    void PutProgram(PendingList::iterator pending);
    void TakeOutcome(PendingList::iterator pending, const QString& command,
                     const CommandOutcome& outcome);
    void ConfirmShown(const DeviceValues& values);
    void Confirm(PendingList::iterator pending, bool shown);
    void Answer(const CommandResult& result, const QByteArray& correlation);
    void Finish(PendingList::iterator pending, CommandResult result);

    const LinkEnvironment& environment_;
    const QString label_;
    const BridgeDeviceSettings settings_;
    const ClaimId claimId_;
    QString id_;
    QString identity_; // of the id; empty while none was read
    std::unique_ptr<MqttClient> client_;
    ThermostatSession session_; // after the client: gone first, so its last outcomes find it
    ResyncWatch resync_;
    QTimer retryOpen_;
    QString lastOpenError_;

    // The id on the broker
    bool serving_ = false;   // the connection has a last will and takes commands
    bool claimed_ = false;   // state and online "true" published: the id is this bridge's
    bool confirmed_ = false; // the claim came back from the broker ahead of any other
    bool fenced_ = false;    // this connection's subscriptions and retained messages are in
    bool refusedSaid_ = false;
    bool takenOverSaid_ = false;
    IdOnBroker onBroker_; // what the broker said last

    QJsonObject publishedState_; // without its time
    int publishedOnline_ = -1;   // -1: not yet on this connection
    AlertOutbox alerts_;
    std::optional<std::uint16_t> lastStatusWord_;
    QString journalAlerted_; // the journal's error already alerted, with its day

    PendingList pending_;
    bool programPutRunning_ = false;
    bool wantTelemetry_ = true;
    int commandPeriodTenths_ = 0; // set/telemetry's period; 0: none given
    bool ending_ = false;
    bool lost_ = false;
    bool destroying_ = false;
};

} // namespace qm
