// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceJson.h"

#include <QJsonArray>

#include <cmath>

namespace qm {
namespace {

// Turns the store's record of a device or an alert into JSON for the pages and the API. StateOf
// and TelemetryOf apply the reader's leaf mask first: a part the user was not given becomes a null
// pointer, just like one that has not arrived, and the builders work from these pointers. Unknown
// values become JSON null, so a reader can tell them from a real 0 or false.
template <class T> QJsonValue Optional(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

// An invalid time becomes null. A double is exact up to 2^53, far above today's milliseconds.
QJsonValue Ms(const QDateTime& time) {
    return time.isValid() ? QJsonValue(static_cast<double>(time.toMSecsSinceEpoch()))
                          : QJsonValue();
}

// JSON has no NaN, so a missing reading becomes null. Others keep two decimals: 21.456 gives
// 2145.6, rounded 2146, then 21.46.
QJsonValue Point(float value) {
    return std::isnan(value) ? QJsonValue() : QJsonValue(std::round(value * 100.0) / 100.0);
}

// The pointer looks into the device's own record; do not keep it past the next change to that
// record.
const LabState* StateOf(const LabDevice& device, unsigned leaves) {
    return (leaves & kLeafState) && device.state ? &*device.state : nullptr;
}

const LabTelemetry* TelemetryOf(const LabDevice& device, unsigned leaves) {
    return (leaves & kLeafTelemetry) && device.telemetry ? &*device.telemetry : nullptr;
}

// The newest of the telemetry line's temperature and the status report's.
std::optional<double> Temperature(const LabState* s, const LabTelemetry* t) {
    // Telemetry wins a tie, and wins even when older if the report has no temperature. Telemetry
    // of 12:00:05 beats a report of 12:00:03, but not one of 12:00:09 that has a temperature.
    if (t && t->main && (!s || !s->temperature || t->time >= s->time))
        return t->main;
    return s ? s->temperature : std::nullopt;
}

QDateTime Updated(const LabState* s, const LabTelemetry* t) {
    const QDateTime state = s ? s->time : QDateTime();
    const QDateTime line = t ? t->time : QDateTime();
    return line.isValid() && (!state.isValid() || line > state) ? line : state;
}

QJsonValue Online(const LabDevice& device, unsigned leaves) {
    return (leaves & kLeafOnline) ? Optional(device.online) : QJsonValue();
}

// Three answers: true, false, and null for a right not known yet, which Command does not block.
QJsonValue PermissionJson(Permission permission) {
    return permission == Permission::Unknown ? QJsonValue()
                                             : QJsonValue(permission == Permission::Allowed);
}

} // namespace

QJsonObject TileJson(const LabDevice& device, unsigned leaves, const Permissions& permissions) {
    const LabState* s = StateOf(device, leaves);
    const LabTelemetry* t = TelemetryOf(device, leaves);
    QJsonObject controls;
    // The permissions are indexed by the command's enum value, so these must run from 0 without
    // gaps.
    for (int i = 0; i < kPageCommandCount; ++i)
        controls.insert(PageCommandName(static_cast<PageCommand>(i)),
                        PermissionJson(permissions[i]));
    // "since" falls back to the report's time when onlineSince is not valid; with neither it is
    // null.
    QJsonObject tile{
        {"id", device.id},
        {"online", Online(device, leaves)},
        {"since", Ms(device.onlineSince.isValid() || !s ? device.onlineSince : s->time)},
        {"temperature", Optional(Temperature(s, t))},
        {"telemetryTime", Ms(t ? t->time : QDateTime())},
        {"updated", Ms(Updated(s, t))},
        {"controls", controls}};
    // Without a report the keys below are absent, not null.
    if (!s)
        return tile;
    tile.insert("identity", s->identity);
    tile.insert("link", s->link);
    tile.insert("setpoint", Optional(s->setpoint));
    tile.insert("running", Optional(s->running));
    tile.insert("mode", s->mode);
    tile.insert("alarm", s->alarm);
    tile.insert("status", s->statusText);
    tile.insert("low", Optional(s->low));
    tile.insert("high", Optional(s->high));
    tile.insert("program", Optional(s->program));
    tile.insert("telemetryOn", s->telemetryOn);
    tile.insert("telemetryPeriod", Optional(s->telemetryPeriod));
    return tile;
}

// Unlike a tile, it has the same keys for every device, with null for the unknown, and gives its
// time as ISO text.
QJsonObject ApiDeviceJson(const LabDevice& device, unsigned leaves) {
    const LabState* s = StateOf(device, leaves);
    const LabTelemetry* t = TelemetryOf(device, leaves);
    const QDateTime updated = Updated(s, t);
    return {{"id", device.id},
            {"identity", s ? QJsonValue(s->identity) : QJsonValue()},
            {"online", Online(device, leaves)},
            {"temperature", Optional(Temperature(s, t))},
            {"setpoint", s ? Optional(s->setpoint) : QJsonValue()},
            {"running", s ? Optional(s->running) : QJsonValue()},
            {"alarm", s ? QJsonValue(s->alarm) : QJsonValue()},
            {"updated",
             updated.isValid() ? QJsonValue(updated.toString(Qt::ISODateWithMs)) : QJsonValue()}};
}

QJsonObject HistoryJson(const LabDevice& device, unsigned leaves, qint64 sinceMs) {
    QJsonArray points;
    // Either leaf opens the whole history; with neither, "points" is empty. The order inside a
    // point is fixed: time, main, setpoint, low, high.
    if (leaves & (kLeafTelemetry | kLeafState))
        for (const HistoryPoint& p : device.history.Since(sinceMs))
            points.append(QJsonArray{static_cast<double>(p.ms), Point(p.main), Point(p.setpoint),
                                     Point(p.low), Point(p.high)});
    return {{"id", device.id}, {"points", points}};
}

// Takes no mask: Hello and OnMessage test kLeafAlert before an alert goes to a page.
QJsonObject AlertJson(const LabAlertEntry& entry) {
    const LabAlert& a = entry.alert;
    return {{"id", entry.id}, {"kind", a.kind},     {"title", a.title},
            {"body", a.body}, {"urgent", a.urgent}, {"time", Ms(a.time)}};
}

} // namespace qm
