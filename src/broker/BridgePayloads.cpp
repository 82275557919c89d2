// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgePayloads.h"

#include "BridgeTopics.h"
#include "StateJson.h"

#include <QJsonDocument>

namespace qm {
namespace {

// Turns device states, telemetry, journal rows, alerts and command outcomes into compact JSON
// bytes. A state is built in two steps: StateJson gives an object without a time, and StatePayload
// stamps a copy of it just before it is serialized. A command's answer also takes two steps:
// ResultOf fills a CommandResult from the session's outcome, then ResultPayload writes it, so a
// caller can add the id and program in between. StateOwner goes the other way and reads the owner
// back out of a received payload. Nothing is kept between calls.
QByteArray Compact(const QJsonObject& json) {
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// The conversion comes first because a local time would be printed without its offset:
// 14:30:00.250 at UTC+3 becomes 11:30:00.250Z.
QString TimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Keeps the key in the payload with a JSON null, so a reader sees "no text" rather than an empty
// string or an absent key.
QJsonValue TextOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

} // namespace

const char* AlertKindName(AlertKind kind) {
    switch (kind) {
    case AlertKind::Alarm:
        return "alarm";
    case AlertKind::LinkLost:
        return "link_lost";
    case AlertKind::SetPointReached:
        return "setpoint_reached";
    case AlertKind::ProgramEnded:
        break;
    }
    // Reached by ProgramEnded through its break. With no default label in the switch, a compiler
    // that checks enum switches can point out a new kind that has no case here.
    return "program_ended";
}

QJsonObject StateJson(const DeviceState& state) {
    QJsonObject json = StatusJson(state);
    json.insert("link", LinkName(state.link));
    return json;
}

// Works on a copy, so the caller's object stays without "time" and can still be compared with the
// next state.
QByteArray StatePayload(const QJsonObject& state, const QDateTime& time) {
    QJsonObject json = state;
    json.insert("time", TimeText(time));
    return Compact(json);
}

QJsonObject OwnerJson(const BridgeOwner& owner) {
    return {{"host", owner.host}, {"pid", owner.pid}};
}

std::optional<BridgeOwner> StateOwner(const QByteArray& statePayload) {
    // Bytes that are not a JSON object give an empty object here, and a missing "owner" then gives
    // undefined values below, so bad input ends in nullopt without a separate parse check.
    const QJsonValue owner = QJsonDocument::fromJson(statePayload).object().value("owner");
    const QJsonValue host = owner["host"];
    const QJsonValue pid = owner["pid"];
    // Both fields must have the right type; an owner with a host but no pid counts as none.
    // isDouble is true for whole numbers too, as JSON has a single number type.
    if (!host.isString() || !pid.isDouble())
        return std::nullopt;
    return BridgeOwner{host.toString(), pid.toInteger()};
}

QByteArray TelemetryPayload(const QDateTime& arrived, const TelemetryRecord& record,
                            bool extended) {
    return Compact(TelemetrySampleJson(arrived.toUTC(), record, extended));
}

QByteArray JournalPayload(const QDateTime& reported, const DeviceValues& values) {
    QJsonObject json = RegulationJson(values);
    json.insert("time", TimeText(reported));
    return Compact(json);
}

// A session alert is never late: it goes through the AlertRecord overload with false, so both
// kinds of alert share one layout.
QByteArray AlertPayload(const Alert& alert, const AlertMessage& message, const QDateTime& time) {
    return AlertPayload(AlertRecord{AlertKindName(alert.kind), message, time}, false);
}

QByteArray AlertPayload(const AlertRecord& alert, bool late) {
    return Compact({{"kind", alert.kind},
                    {"title", alert.message.title},
                    {"body", alert.message.body},
                    {"urgent", alert.message.urgent},
                    {"time", TimeText(alert.time)},
                    {"late", late}});
}

const char* OutcomeName(OutcomeKind kind) {
    switch (kind) {
    case OutcomeKind::Done:
        return "done";
    case OutcomeKind::Refused:
        return "refused";
    case OutcomeKind::NotSent:
        return "not_sent";
    case OutcomeKind::Unanswered:
        break;
    }
    // Unanswered leaves the switch by its break and gets its name here.
    return "unanswered";
}

const char* ReasonKey(OutcomeReason reason) {
    switch (reason) {
    case OutcomeReason::EndedByOperator:
        return "ended";
    case OutcomeReason::LinkLost:
        return "link_lost";
    case OutcomeReason::LinkClosed:
        return "link_closed";
    case OutcomeReason::NoPrompt:
        return "no_prompt";
    case OutcomeReason::TooLong:
        return "too_long";
    case OutcomeReason::ControlCharacter:
        return "control_character";
    case OutcomeReason::NoReply:
        return "no_reply";
    case OutcomeReason::Superseded:
        return "superseded";
    case OutcomeReason::None:
        break;
    }
    // The empty key for None becomes null in the payload through TextOrNull.
    return "";
}

// Leaves id and program at their defaults, null and empty; a caller that has a correlation id sets
// it on the returned value before ResultPayload.
CommandResult ResultOf(const QString& topic, const CommandOutcome& outcome, const QString& error) {
    CommandResult result;
    result.topic = topic;
    result.outcome = outcome.kind;
    result.reason = QLatin1String(ReasonKey(outcome.reason));
    // Drops the caller's words when the command succeeded, so "error" is null whenever the outcome
    // is Done.
    result.error = outcome.kind == OutcomeKind::Done ? QString() : error;
    result.reply = outcome.reply.trimmed();
    return result;
}

QByteArray ResultPayload(const CommandResult& result) {
    QJsonObject json{{"topic", result.topic},
                     {"ok", result.outcome == OutcomeKind::Done},
                     {"error", TextOrNull(result.error)},
                     {"outcome", OutcomeName(result.outcome)},
                     {"reason", TextOrNull(result.reason)},
                     {"reply", TextOrNull(result.reply)},
                     {"id", result.id}};
    // Unlike the texts above, "program" is left out entirely when empty, so the key appears just
    // for a program put.
    if (!result.program.isEmpty())
        json.insert("program", result.program);
    return Compact(json);
}

// Shortcut for answers made without a session outcome. With ok false it gives outcome "not_sent"
// and reason "invalid", a key that ReasonKey does not produce; reply and id are null.
QByteArray ResultPayload(const QString& topic, bool ok, const QString& error) {
    CommandResult result;
    result.topic = topic;
    result.outcome = ok ? OutcomeKind::Done : OutcomeKind::NotSent;
    result.reason = ok ? QString() : QStringLiteral("invalid");
    result.error = error;
    return ResultPayload(result);
}

} // namespace qm
