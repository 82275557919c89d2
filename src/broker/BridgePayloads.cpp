// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgePayloads.h"

#include "BridgeTopics.h"
#include "StateJson.h"

#include <QJsonDocument>

namespace qm {
namespace {

QByteArray Compact(const QJsonObject& json) {
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QString TimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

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
    return "program_ended";
}

} // namespace

QJsonObject StateJson(const DeviceState& state) {
    QJsonObject json = StatusJson(state);
    json.insert("link", LinkName(state.link));
    return json;
}

QByteArray StatePayload(const QJsonObject& state, const QDateTime& time) {
    QJsonObject json = state;
    json.insert("time", TimeText(time));
    return Compact(json);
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

QByteArray AlertPayload(const Alert& alert, const AlertMessage& message, const QDateTime& time) {
    return Compact({{"kind", AlertKindName(alert.kind)},
                    {"title", message.title},
                    {"body", message.body},
                    {"urgent", message.urgent},
                    {"time", TimeText(time)}});
}

QByteArray ResultPayload(const QString& topic, bool ok, const QString& error) {
    return Compact({{"topic", topic},
                    {"ok", ok},
                    {"error", error.isEmpty() ? QJsonValue() : QJsonValue(error)}});
}

} // namespace qm
