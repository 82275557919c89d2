// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's state and answers as JSON, for every face that hands them to a program:
// qm7350ctl's --json and the broker's payloads. Keys in English and stable (the manual page
// lists them); numbers always with '.'. A value the device sent as a non-number, or did not
// send, is null. Values in, values out.

#include "DeviceState.h"
#include "Protocol.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qm {

// Everything `status` prints: identity, port, the regulation, limits, program state, telemetry.
QJsonObject StatusJson(const DeviceState& state);
// mode, running, setpoint, temperatures and status, from a status report.
QJsonObject RegulationJson(const DeviceValues& values);
// The status word: "0x0040", its flags by stable names, its texts, whether it is an alarm.
QJsonObject StatusWordJson(std::uint16_t word);
QStringList StatusFlags(std::uint16_t word);
// The program-state report: number, line, setpoint, time, next, count.
QJsonObject ProgramStateJson(const DeviceValues& values);
QJsonObject LimitsJson(double low, double high);
// periodTenths outside the device's range gives a null period. (The link's 255 for an unreadable
// period is also the longest period, 25.5 s, and is taken as that.)
QJsonObject TelemetryJson(bool on, int periodTenths);
// One telemetry line: arrival time, device time, temperatures (and the raw values of the
// extended layout).
QJsonObject TelemetrySampleJson(const QDateTime& arrived, const TelemetryRecord& record,
                                bool extended);

// A real for JSON: null for the device's "missing" value or a non-finite one.
QJsonValue JsonReal(double value);
// The device's "missing" values: a field it sent as a non-number, or a report not received.
bool MissingValue(double value);
bool MissingInteger(std::int32_t value);
// A telemetry period the device can have, in tenths of a second.
bool KnownTelemetryPeriod(int tenths);
// The window's status text of a status word, without its closing separator.
QString StatusWordText(std::uint16_t word);

} // namespace qm
