// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON payloads the bridge publishes, compact, keys in English and stable (the manual page
// lists them); numbers always with '.'. "time" is UTC, ISO 8601 with milliseconds. Pure
// functions.

#include "AlertText.h"
#include "DeviceState.h"
#include "Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace qm {

// The keys of `qm7350ctl status --json` and "link"; without the time, so that two states can be
// compared for a change.
QJsonObject StateJson(const DeviceState& state);
// A state with its "time".
QByteArray StatePayload(const QJsonObject& state, const QDateTime& time);

// One telemetry line, as `watch --json` prints it.
QByteArray TelemetryPayload(const QDateTime& arrived, const TelemetryRecord& record, bool extended);
// One journal row: the status report's mode, running, setpoint, temperatures and status.
QByteArray JournalPayload(const QDateTime& reported, const DeviceValues& values);
// "alarm", "link_lost", "setpoint_reached" or "program_ended", with the texts the window shows.
QByteArray AlertPayload(const Alert& alert, const AlertMessage& message, const QDateTime& time);
// The answer to a command: {"topic": ..., "ok": ..., "error": null or a text}.
QByteArray ResultPayload(const QString& topic, bool ok, const QString& error);

} // namespace qm
