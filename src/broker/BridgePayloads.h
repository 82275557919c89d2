// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON payloads the bridge publishes, compact, keys in English and stable (the manual page
// lists them); numbers always with '.'. "time" is UTC, ISO 8601 with milliseconds. Pure
// functions.

#include "AlertText.h"
#include "CommandOutcome.h"
#include "DeviceState.h"
#include "Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm {

// The keys of `qm7350ctl status --json` and "link"; without the time, so that two states can be
// compared for a change.
QJsonObject StateJson(const DeviceState& state);
// A state with its "time".
QByteArray StatePayload(const QJsonObject& state, const QDateTime& time);

// The bridge that serves a device id: its host and process, the state's "owner":
// {"host": "lab-pc-3", "pid": 4711}. One bridge at a time serves an id.
struct BridgeOwner {
    QString host;
    qint64 pid = 0;
    bool operator==(const BridgeOwner&) const = default;
};
QJsonObject OwnerJson(const BridgeOwner& owner);
// The owner a "state" payload names; none when it names none or is no state.
std::optional<BridgeOwner> StateOwner(const QByteArray& statePayload);

// One telemetry line, as `watch --json` prints it.
QByteArray TelemetryPayload(const QDateTime& arrived, const TelemetryRecord& record, bool extended);
// One journal row: the status report's mode, running, setpoint, temperatures and status.
QByteArray JournalPayload(const QDateTime& reported, const DeviceValues& values);
// "alarm", "link_lost", "setpoint_reached" or "program_ended", with the texts the window shows.
QByteArray AlertPayload(const Alert& alert, const AlertMessage& message, const QDateTime& time);
const char* AlertKindName(AlertKind kind);

// An alert as the bridge keeps it until it is published: besides the session's kinds
// "alarm_ended" (the alarm bits went) and "journal_failed" (the telemetry journal on disk
// cannot be written or synced).
struct AlertRecord {
    QString kind;
    AlertMessage message;
    QDateTime time; // when it was raised
};
// {"kind", "title", "body", "urgent", "time", "late"}: late when it is published after the
// broker was away, with the time it was raised.
QByteArray AlertPayload(const AlertRecord& alert, bool late);

// The answer to a command message, exactly one per message:
//   {"topic", "ok", "error", "outcome", "reason", "reply", "id"} (+ "program" for a put)
// outcome: "done" (with the device's reply, when one came), "refused" (the device's error reply),
// "not_sent" (reason: why), "unanswered" (written, no reply: the device may or may not have
// taken it). ok is true only when done.
struct CommandResult {
    QString topic;
    OutcomeKind outcome = OutcomeKind::Done;
    QString reason;      // a stable key for not_sent and unanswered ("superseded", "busy", ...)
    QString error;       // in words; empty when done
    QString reply;       // the device's reply line, when one came
    QJsonValue id;       // the request's correlation id, echoed; null when it had none
    QJsonObject program; // a program put: {"program", "confirmed", "lines"}
};
QByteArray ResultPayload(const CommandResult& result);
// {"topic": ..., "ok": ..., "error": null or a text}, with the rest as a bridge refusal.
QByteArray ResultPayload(const QString& topic, bool ok, const QString& error);
const char* OutcomeName(OutcomeKind kind);
// The result of a command from the session's outcome; `error` says it in words.
CommandResult ResultOf(const QString& topic, const CommandOutcome& outcome, const QString& error);
// "ended", "link_lost", "link_closed", "no_prompt", "too_long", "control_character",
// "no_reply", "superseded"; "" for None.
const char* ReasonKey(OutcomeReason reason);

} // namespace qm
