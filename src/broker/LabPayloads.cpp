// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabPayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm {
namespace {

// Turns the bridge's JSON messages into structs, and commands into payload bytes. Each JSON reader
// parses through Object, refuses a message that lacks the fields it cannot do without, and fills
// the rest through the small converters, where a value of the wrong type becomes empty, false or
// zero. Nothing is shared between calls, so their order does not matter.
std::optional<QJsonObject> Object(const QByteArray& payload) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<double> Real(const QJsonValue& value) {
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<bool> Bool(const QJsonValue& value) {
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

// An offset in the text counts: 12:00+03:00 becomes 09:00 UTC. Text without one is read as local
// time; a value that is no string gives an invalid time.
QDateTime Time(const QJsonValue& value) {
    QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC() : QDateTime();
}

QStringList Strings(const QJsonValue& value) {
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings << item.toString();
    return strings;
}

// Rounding can leave a bare minus sign: -0.04 becomes "-0.0", which is sent as "0.0".
QByteArray Tenths(double value) {
    const QByteArray text = QByteArray::number(value, 'f', 1);
    return text == "-0.0" ? QByteArray("0.0") : text;
}

} // namespace

std::optional<LabState> ReadStatePayload(const QByteArray& payload) {
    const std::optional<QJsonObject> json = Object(payload);
    if (!json || !(*json)["identity"].isString())
        return std::nullopt;
    const QJsonObject& j = *json;
    LabState s;
    s.identity = j["identity"].toString();
    s.port = j["port"].toString();
    s.link = j["link"].toString();
    s.mode = j["mode"].toString();
    s.running = Bool(j["running"]);
    s.setpoint = Real(j["setpoint"]);
    // A lookup in a missing or non-object value gives an undefined value, so the nested lookups
    // here need no checks between them.
    s.temperature = Real(j["temperatures"]["main"]);
    const QJsonValue status = j["status"];
    s.alarm = status["alarm"].toBool();
    s.statusText = status["text"].toString();
    s.flags = Strings(status["flags"]);
    s.low = Real(j["limits"]["low"]);
    s.high = Real(j["limits"]["high"]);
    // A fraction is cut off, not rounded: 3.7 gives 3.
    if (const std::optional<double> number = Real(j["program"]["number"]))
        s.program = static_cast<int>(*number);
    s.telemetryOn = j["telemetry"]["on"].toBool();
    s.telemetryPeriod = Real(j["telemetry"]["period"]);
    s.time = Time(j["time"]);
    return s;
}

std::optional<LabTelemetry> ReadTelemetryPayload(const QByteArray& payload) {
    const std::optional<QJsonObject> json = Object(payload);
    if (!json)
        return std::nullopt;
    LabTelemetry t;
    t.time = Time((*json)["time"]);
    // A reading without a valid time is refused whole, while a state or an alert is kept with an
    // invalid one.
    if (!t.time.isValid())
        return std::nullopt;
    t.deviceTime = (*json)["device_time"].toInt();
    t.main = Real((*json)["t_main"]);
    t.heatsink = Real((*json)["t_heatsink"]);
    t.ambient = Real((*json)["t_ambient"]);
    return t;
}

std::optional<LabAlert> ReadAlertPayload(const QByteArray& payload) {
    const std::optional<QJsonObject> json = Object(payload);
    if (!json || !(*json)["kind"].isString())
        return std::nullopt;
    return LabAlert{(*json)["kind"].toString(), (*json)["title"].toString(),
                    (*json)["body"].toString(), (*json)["urgent"].toBool(), Time((*json)["time"])};
}

std::optional<LabResult> ReadResultPayload(const QByteArray& payload) {
    const std::optional<QJsonObject> json = Object(payload);
    // "ok" must be a real boolean: toBool would turn a missing one into false and report a failure
    // nobody sent.
    if (!json || !(*json)["topic"].isString() || !(*json)["ok"].isBool())
        return std::nullopt;
    return LabResult{(*json)["topic"].toString(), (*json)["ok"].toBool(),
                     (*json)["error"].toString(), (*json)["id"].toString()};
}

std::optional<bool> ReadOnlinePayload(const QByteArray& payload) {
    // The bytes must match exactly: "True" or "true" with a line end gives nothing.
    if (payload == "true")
        return true;
    if (payload == "false")
        return false;
    return std::nullopt;
}

QByteArray SetPointCommandPayload(double setPoint) {
    return Tenths(setPoint);
}

QByteArray RunCommandPayload(bool run) {
    return run ? "1" : "0";
}

QByteArray ProgramCommandPayload(int program) {
    return QByteArray::number(program);
}

QByteArray TelemetryCommandPayload(int periodTenths) {
    // 25 gives "2.5" and 10 gives "1.0"; a negative period switches off like 0.
    return periodTenths <= 0 ? QByteArray("0") : Tenths(periodTenths / 10.0);
}

} // namespace qm
