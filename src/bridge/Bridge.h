// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The broker bridge of `qm7350ctl serve`: a DeviceBridge for each thermostat (the given ports,
// the virtual one, or with --all every port whose USB description is the thermostat's, looked
// for every scanMs and ended when it is gone), and the verdicts on the broker's answers. The
// first connection's refusal (user or password, not authorised, a certificate that does not
// verify, a host name that does not resolve) ends the bridge with its exit code; a broker that
// cannot be reached, at the start or later, is tried again while the sessions and their
// journals go on. A probe connection at the start finds those answers before any thermostat
// is there.
//
// Threads: the owner's thread only.

#include "DeviceBridge.h"
#include "SerialDriver.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

namespace qm {

class DriverChoice;

struct BridgeSettings {
    BridgeDeviceSettings device;
    QStringList ports;
    bool all = false;
    bool simulate = false;
    SerialDriver::PortLister listPorts = EnumerateUsbPorts; // --all
    int scanMs = 1000;
    int endWaitMs = 5000; // at the end, for what was published to be acknowledged
};

class Bridge : public QObject {
    Q_OBJECT
public:
    Bridge(BridgeSettings settings, const LinkEnvironment& environment, QObject* parent = nullptr);
    ~Bridge() override;

    void Start();
    // SIGTERM: every device goes offline, its session ends (telemetry off, port closed,
    // journal synced), and `finished` comes with `exitCode`.
    void End(int exitCode);

signals:
    void log(const QString& line);
    void finished(int exitCode);

private:
    struct Device;

    void Scan();
    void Add(const QString& port, bool simulate);
    void Retire(const QString& port);
    QString ClaimId(const QString& wanted, const DeviceBridge* device);
    void Watch(MqttClient* client);
    void OnConnected();
    void OnLost(const QString& reason);
    void OnFailed(const MqttFailure& failure);
    void Fatal(int exitCode, const QString& text);
    void CheckEnded();
    void Complete();

    const BridgeSettings settings_;
    const LinkEnvironment& environment_;
    std::map<QString, std::unique_ptr<Device>> devices_; // by port
    std::unique_ptr<MqttClient> probe_;
    QTimer scan_;
    QTimer endDeadline_;
    bool everConnected_ = false;
    bool brokerUp_ = false;
    QString lastFailure_;
    bool ending_ = false;
    bool completed_ = false;
    int exitCode_ = 0;
};

} // namespace qm
