// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command message asks of the thermostat, read from its topic and payload before
// anything is sent: the same checks as the command line's, so a bad payload is answered with
// the reason and nothing reaches the device. Pure.
//
//   set/setpoint   "25.5"           set point, temperature regulation
//   set/run        "1" / "0"        regulation on / off
//   set/limits     "-10 80"         limits, whole degrees
//   set/program    "3"              program mode with program 3
//   set/telemetry  "2.5" / "0"      telemetry every 2.5 s / off
//   program/N/put  CSV of `qm7350ctl program get`

#include "BridgeTopics.h"

#include <QByteArray>
#include <QString>

namespace qm {

// The largest payload taken: a program's CSV is a few hundred bytes.
inline constexpr qsizetype kLargestCommandPayload = 65536;

struct BridgeRequest {
    enum class Action { Refused, Send, Telemetry, ProgramPut };
    Action action = Action::Refused;
    QString error;   // Refused: why
    QString command; // Send: the protocol command
    bool telemetryOn = false;
    int periodTenths = 0; // Telemetry on
    int program = 0;      // ProgramPut: the program and its file, which is checked again
    QByteArray csv;       // against the device's own limits before it is written
};

BridgeRequest ReadBridgeRequest(const CommandTopic& topic, const QByteArray& payload);

} // namespace qm
