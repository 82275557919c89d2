// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names on the broker: each thermostat's device id and the topics under
// "<prefix>/<id>/". Pure functions.
//
//   state      retained JSON, on every change
//   online     retained "true" / "false" (also the broker's last will)
//   telemetry  one JSON message per telemetry line, QoS 0
//   journal    one JSON message per journal row, QoS 1
//   alert      one JSON message per alert, QoS 1
//   result     the answer to each command, QoS 1
//   set/setpoint, set/run, set/limits, set/program, set/telemetry, program/N/put: commands;
//              every other topic under set/ and program/ is answered as an unknown command

#include "DeviceState.h"

#include <QByteArray>
#include <QString>

namespace qm {

// The serial number of the identity ("QM7350 FW 2.14 SN 004711" gives "004711"), otherwise
// the port's name ("/dev/ttyUSB0" gives "ttyUSB0", "/dev/pts/3" gives "pts_3"); characters
// outside [A-Za-z0-9_-] become '_'.
QString DeviceId(const QString& identity, const QString& port);

// Why a topic prefix cannot be used ("" when it can): empty, a control character, a wildcard,
// an empty level.
QString PrefixProblem(const QString& prefix);

QByteArray DeviceTopic(const QString& prefix, const QString& id, const char* leaf);
// The topic filters a device's client subscribes to: everything under set/ and program/.
QByteArray CommandFilter(const QString& prefix, const QString& id);
QByteArray ProgramPutFilter(const QString& prefix, const QString& id);

enum class BridgeCommand { Unknown, SetPoint, Run, Limits, Program, Telemetry, ProgramPut };

struct CommandTopic {
    BridgeCommand command = BridgeCommand::Unknown;
    int program = -1; // program/N/put (N as "3" or "03"); -1 when N is no program number
};

// The command a topic under "<prefix>/<id>/" names.
CommandTopic ParseCommandTopic(const QString& prefix, const QString& id, const QString& topic);

// The leaf of a command's topic under "<prefix>/<id>/": "set/setpoint", "set/run", ...;
// nullptr for Unknown and ProgramPut, whose topic names a program.
const char* CommandLeaf(BridgeCommand command);

// A topic of the lab read back: the device id and the leaf ("state", "set/run"); an empty id
// when the topic is not "<prefix>/<id>/<leaf>".
struct LabTopic {
    QString id;
    QString leaf;
};
LabTopic ParseLabTopic(const QString& prefix, const QString& topic);
// The filter of one leaf of every device: "<prefix>/+/<leaf>".
QByteArray LabFilter(const QString& prefix, const char* leaf);

// "connected", "lost" or "reconnecting", as the state's "link" says it.
QString LinkName(LinkState link);

} // namespace qm
