// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thermostat of the lab as the page and the JSON API show it, cut to what the user's broker
// connection delivered (`leaves`, LabLeaf bits): a user who may not read a device's telemetry
// gets no telemetry of it from here either. Times are milliseconds since the epoch (UTC) for
// the page, ISO 8601 for the API. Pure.

#include "LabStore.h"
#include "PageCommands.h"

#include <QJsonObject>

namespace qm {

// The page's tile: id, identity, online and since when, link, temperature and its time, set
// point, regulation, mode, alarm and its cause, limits, program, telemetry, and which controls
// the broker lets this user have (true, false, or null while not known).
QJsonObject TileJson(const LabDevice& device, unsigned leaves, const Permissions& permissions);

// GET /api/devices: {id, identity, online, temperature, setpoint, running, alarm, updated}.
QJsonObject ApiDeviceJson(const LabDevice& device, unsigned leaves);

// GET /api/devices/ID/history: {id, points: [[ms, main, setpoint, low, high], ...]}, null
// where a value is not known.
QJsonObject HistoryJson(const LabDevice& device, unsigned leaves, qint64 sinceMs);

QJsonObject AlertJson(const LabAlertEntry& entry);

} // namespace qm
