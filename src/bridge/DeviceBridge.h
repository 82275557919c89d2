// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thermostat on the broker: its session of the session library (the port lock, re-sync
// after a reconnect, the telemetry journal on disk) and a broker connection of its own, whose
// last will turns the device's `online` to "false" when the bridge dies.
//
// The device id is known once the link has opened (the identity's serial number, or the
// port's name); from then on its topics are published under "<prefix>/<id>/". Before that
// nothing is published, and a port that does not open is tried again every kRetryOpenMs.
// Telemetry is switched on at the device's own period (or --period) and again after a re-sync,
// unless a command switched it off; the port's close switches it off.
//
// Threads: the owner's thread only (the session's and the broker client's owner thread).

#include "BridgeRequests.h"
#include "MqttClient.h"
#include "ResyncWatch.h"
#include "ThermostatSession.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace qm {

struct BridgeDeviceSettings {
    QString prefix;
    bool allowCommands = false;
    int periodTenths = 0;  // 0: the device's own period
    MqttSettings mqtt;     // broker, TLS and credentials; the rest is per device
    bool journal = true;   // the telemetry journal on disk
    QString journalFolder; // the data folder's Telemetry/
    int retryOpenMs = 2000;
    int commandTimeoutMs = 5000; // a program transfer's wait for each line
};

class DeviceBridge : public QObject {
    Q_OBJECT
public:
    // The id this device may use: `wanted` when no other device has it.
    using ClaimId = std::function<QString(const QString& wanted, const DeviceBridge* device)>;

    // `driver` and `environment` must outlive the device; `label` names it in messages until
    // its id is known (the port's path).
    DeviceBridge(Driver& driver, const LinkEnvironment& environment, QString label,
                 BridgeDeviceSettings settings, ClaimId claimId, QObject* parent = nullptr);
    ~DeviceBridge() override;

    void Start();
    // Unplugged (`lost`: the state says "lost") or the bridge ends: the session ends, which
    // closes the port (telemetry off) and syncs the journal, and `online` turns "false".
    // `ended` follows once what was published is acknowledged (or the connection is down); the
    // session's destructor then waits for the port's close.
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
    void OnState(const DeviceState& state);
    void OnOpenFailed(const OpenError& error);
    void AdoptId(const QString& id);
    void OnBrokerConnected();
    void PublishState(bool force);
    void PublishOnline(bool force);
    bool Publish(const char* leaf, const QByteArray& payload, int qos, bool retain);
    void KeepTelemetry();
    int TelemetryPeriodTenths() const;

    void OnCommand(const QString& topic, const QByteArray& payload, bool retained);
    void Execute(const QString& topic, const BridgeRequest& request);
    void PutProgram(const QString& topic, const BridgeRequest& request);
    void Answer(const QString& topic, bool ok, const QString& error);
    void CheckEnded();

    const LinkEnvironment& environment_;
    const QString label_;
    const BridgeDeviceSettings settings_;
    const ClaimId claimId_;
    QString id_;
    QString identity_, port_; // of the id
    std::unique_ptr<MqttClient> client_;
    ThermostatSession session_; // after the client: gone first, so its last outcomes find it
    ResyncWatch resync_;
    QTimer retryOpen_;
    QString lastOpenError_;

    QJsonObject publishedState_; // without its time
    int publishedOnline_ = -1;   // -1: not yet on this connection
    bool wantTelemetry_ = true;
    int commandPeriodTenths_ = 0; // set/telemetry's period; 0: none given
    bool ending_ = false;
    bool lost_ = false;
};

} // namespace qm
