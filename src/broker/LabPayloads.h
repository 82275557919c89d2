// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The other side of BridgePayloads: what a reader of the lab (the dashboard) takes from the
// bridge's messages, and the payloads of the commands it sends. A payload that is no JSON
// object of the expected shape gives nothing; a value that is missing or null stays empty.
// Pure functions.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// "state": the keys of `qm7350ctl status --json`, "link" and "time".
struct LabState {
    QString identity;
    QString port;
    QString link; // "connected", "lost" or "reconnecting"
    QString mode; // "temperature" or "program"; empty before the first status report
    std::optional<bool> running;
    std::optional<double> setpoint;
    std::optional<double> temperature; // the main one
    bool alarm = false;
    QString statusText; // the device's status word as the window says it
    QStringList flags;
    std::optional<double> low, high; // the limits
    std::optional<int> program;      // the program-state report's program number
    bool telemetryOn = false;
    std::optional<double> telemetryPeriod; // seconds
    QDateTime time;                        // invalid when the payload has none
};

struct LabTelemetry {
    QDateTime time;
    int deviceTime = 0;
    std::optional<double> main, heatsink, ambient;
};

struct LabAlert {
    QString kind; // "alarm", "link_lost", "setpoint_reached", "program_ended"
    QString title;
    QString body;
    bool urgent = false;
    QDateTime time;
};

struct LabResult {
    QString topic; // the command's topic
    bool ok = false;
    QString error;
    QString id; // the command's correlation id as the bridge echoes it; empty when it had none
};

std::optional<LabState> ReadStatePayload(const QByteArray& payload);
std::optional<LabTelemetry> ReadTelemetryPayload(const QByteArray& payload);
std::optional<LabAlert> ReadAlertPayload(const QByteArray& payload);
std::optional<LabResult> ReadResultPayload(const QByteArray& payload);
// "true" or "false"; an empty payload (a retained message cleared) or anything else: nothing.
std::optional<bool> ReadOnlinePayload(const QByteArray& payload);

// Command payloads as the bridge reads them (BridgeRequests): numbers with '.'.
QByteArray SetPointCommandPayload(double setPoint);   // "25.5"
QByteArray RunCommandPayload(bool run);               // "1" / "0"
QByteArray ProgramCommandPayload(int program);        // "3"
QByteArray TelemetryCommandPayload(int periodTenths); // "2.5"; 0 switches it off: "0"

} // namespace qm
