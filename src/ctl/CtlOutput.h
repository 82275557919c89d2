// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What qm7350ctl prints: the device's state and answers as JSON (keys in English, stable, listed
// in the manual page) and as lines for a person (in the chosen language). Numbers always with
// '.', whatever the locale. Values in, values out; a value the device sent as a non-number (or
// did not send) is null in JSON and "—" in text.

#include "DeviceState.h"
#include "Protocol.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qm {

// Everything `status` prints: identity, port, the regulation, limits, program state, telemetry.
QJsonObject StatusJson(const DeviceState& state);
QStringList StatusText(const DeviceState& state);

// mode, running, setpoint, temperatures and status, from a status report.
QJsonObject RegulationJson(const DeviceValues& values);
QStringList RegulationText(const DeviceValues& values);

// The status word: "0x0040", its flags by stable names, its texts, whether it is an alarm.
QJsonObject StatusWordJson(std::uint16_t word);
QStringList StatusFlags(std::uint16_t word);

// The program-state report: number, line, setpoint, time, next, count.
QJsonObject ProgramStateJson(const DeviceValues& values);
QString ProgramStateText(const DeviceValues& values);

QJsonObject LimitsJson(double low, double high);
QString LimitsText(double low, double high);

// periodTenths outside the device's range gives a null period. (The link's 255 for an unreadable
// period is also the longest period, 25.5 s, and is taken as that.)
QJsonObject TelemetryJson(bool on, int periodTenths);
QString TelemetryText(bool on, int periodTenths);

// One telemetry line: arrival time, device time, temperatures (and the raw values of the
// extended layout).
QJsonObject TelemetrySampleJson(const QDateTime& arrived, const TelemetryRecord& record,
                                bool extended);

// "Label: value", the form of every line of a result for a person.
QString Labelled(const QString& label, const QString& value);
// A number as the device's values are shown: one decimal; "—" for a missing one.
QString Degrees(double value);
// A real for JSON: null for the device's "missing" value or a non-finite one.
QJsonValue JsonReal(double value);

} // namespace qm
