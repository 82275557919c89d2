// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command message asks of the thermostat, read from its topic and payload before
// anything is sent: the same checks as the command line's, so a bad payload is answered with
// the reason and nothing reaches the device. Pure.
//
//   set/setpoint   "25.5"           set point, temperature regulation (tenths, within the limits
//                                   in force: RegulationInput's rule)
//   set/run        "1" / "0"        regulation on / off (off goes ahead of waiting commands)
//   set/limits     "-10 80"         limits, whole degrees
//   set/program    "3"              program mode with program 3
//   set/telemetry  "2.5" / "0"      telemetry every 2.5 s / off
//   program/N/put  CSV of `qm7350ctl program get`
//
// A payload may also be a JSON object {"value": ..., "id": ...}: "value" is the payload as
// above (a string, or a number for the numeric ones), "id" (a string or a number) comes back in
// the result, as MQTT 5 correlation data does.

#include "BridgeTopics.h"
#include "DeviceValues.h"
#include "RegulationInput.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace qm {

// The largest payload taken: a program's CSV is a few hundred bytes.
inline constexpr qsizetype kLargestCommandPayload = 65536;

// A payload's value and its correlation id.
struct RequestPayload {
    QByteArray value;
    QJsonValue id; // null when none
    QString error; // a JSON object that is not {"value", "id"}
};
RequestPayload ReadRequestPayload(const QByteArray& payload);

struct BridgeRequest {
    enum class Action { Refused, Send, Telemetry, ProgramPut };
    Action action = Action::Refused;
    QString error;       // Refused: why
    QString command;     // Send: the protocol command
    QString key;         // a newer request with the same key replaces this one while it waits
    bool urgent = false; // a stop: ahead of every waiting command
    bool telemetryOn = false;
    int periodTenths = 0; // Telemetry on
    int program = 0;      // ProgramPut: the program and its file, which is checked again
    QByteArray csv;       // against the device's own limits before it is written

    // What the device's status shows once it has taken a Send (see StateShows).
    BridgeCommand asked = BridgeCommand::Unknown;
    double setPoint = 0.0;
    bool run = false;
    int low = 0, high = 0;
};

// `range`: the set points the device takes now (RegulationInput::RangeOf its state).
BridgeRequest ReadBridgeRequest(const CommandTopic& topic, const QByteArray& value,
                                SetPointRange range = RegulationInput::kDeviceRange);

// Whether the device's reported values show that it took the request: while the device streams
// telemetry its replies cannot be read, and its status report is the only answer there is.
bool StateShows(const BridgeRequest& request, const DeviceValues& values);

} // namespace qm
