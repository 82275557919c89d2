// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lab as the dashboard last heard it: each thermostat's latest state, online flag and
// telemetry line, its last 24 hours (History) and the latest alerts. Every user's broker
// connection feeds it, so the same message comes once per connection: a telemetry line or alert
// already taken is known by its payload (each carries its time) and dropped; a state or online
// flag is the latest value anyway. Bounded: at most kMostDevices devices (a new id beyond them
// is not kept) and kMostAlerts alerts. Which of it a user may see is the user's session's
// business (what the broker delivered to that user's own connection).
//
// Pure: values in, values out; the caller gives the time.

#include "History.h"
#include "LabPayloads.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <deque>
#include <optional>

namespace qm {

// The topics of a device a reader takes, as bits.
enum LabLeaf : unsigned {
    kLeafState = 1,
    kLeafOnline = 2,
    kLeafTelemetry = 4,
    kLeafAlert = 8,
    kLeafResult = 16,
};
// "state" gives kLeafState, ...; 0 for a leaf the dashboard does not read.
unsigned LabLeafOf(const QString& leaf);
// The leaves the dashboard subscribes to.
inline constexpr const char* kLabLeaves[] = {"state", "online", "telemetry", "alert", "result"};

struct LabDevice {
    QString id;
    std::optional<LabState> state;
    std::optional<bool> online;
    QDateTime onlineSince; // when it turned to its value while the dashboard watched
    std::optional<LabTelemetry> telemetry;
    History history;
    std::deque<QByteArray> recent; // the latest telemetry and alert payloads taken
};

struct LabAlertEntry {
    QString id;
    LabAlert alert;
};

class LabStore {
public:
    static constexpr int kMostDevices = 1000;
    static constexpr std::size_t kMostAlerts = 100;
    static constexpr std::size_t kRecentPayloads = 32;

    enum class Change { None, Device, Alert };
    // A message of `leaf` of device `id`; `now` is the server's time.
    Change Take(const QString& id, unsigned leaf, const QByteArray& payload, const QDateTime& now);

    const LabDevice* Device(const QString& id) const;
    // Newest last.
    const std::deque<LabAlertEntry>& Alerts() const { return alerts_; }

private:
    LabDevice* Find(const QString& id);
    Change TakeState(LabDevice& device, const QByteArray& payload, const QDateTime& now);
    Change TakeOnline(LabDevice& device, const QByteArray& payload, const QDateTime& now);
    Change TakeTelemetry(LabDevice& device, const QByteArray& payload);
    Change TakeAlert(LabDevice& device, const QByteArray& payload);
    static bool Seen(LabDevice& device, const QByteArray& payload);
    static void AddPoint(LabDevice& device, qint64 ms, std::optional<double> main);

    QHash<QString, LabDevice> devices_;
    std::deque<LabAlertEntry> alerts_;
};

} // namespace qm
