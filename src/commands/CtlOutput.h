// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What qm7350ctl prints for a person: the device's state and answers as lines in the chosen
// language (StateJson has them for a program). Numbers always with '.', whatever the locale; a
// value the device sent as a non-number (or did not send) is "—". Values in, values out.

#include "DeviceState.h"

#include <QString>
#include <QStringList>

namespace qm {

// Everything `status` prints: identity, port, the regulation, limits, program state, telemetry.
QStringList StatusText(const DeviceState& state);
// mode, running, setpoint, temperatures and status, from a status report.
QStringList RegulationText(const DeviceValues& values);
// The program-state report: number, line, setpoint, time, next, count.
QString ProgramStateText(const DeviceValues& values);
QString LimitsText(double low, double high);
// periodTenths outside the device's range gives the state alone.
QString TelemetryText(bool on, int periodTenths);

// The mode in the words of the JSON's "temperature" and "program".
QString CtlModeName(std::int32_t mode);

// "Label: value", the form of every line of a result for a person.
QString Labelled(const QString& label, const QString& value);
// A number as the device's values are shown: one decimal; "—" for a missing one.
QString Degrees(double value);

} // namespace qm
