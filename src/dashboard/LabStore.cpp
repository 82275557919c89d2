// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabStore.h"

#include <algorithm>

namespace qm {
namespace {

// A state shortly after a telemetry line keeps the line's temperature on the chart: the
// state's own is the status report's, which may be older.
constexpr qint64 kTelemetryFreshMs = 30'000;

// Files each broker message under its device: Take finds or creates the device, hands the payload
// to the method for its leaf and reports what changed. Copies are recognised in three ways: a
// state by its time, an online flag by its value, telemetry and alerts by their bytes in Seen.
// States and telemetry both add chart points through AddPoint, and a missing number becomes NAN
// there.
float Value(std::optional<double> value) {
    return value ? static_cast<float>(*value) : NAN;
}

} // namespace

unsigned LabLeafOf(const QString& leaf) {
    static const std::pair<const char*, unsigned> kLeaves[] = {
        {"state", kLeafState}, {"online", kLeafOnline}, {"telemetry", kLeafTelemetry},
        {"alert", kLeafAlert}, {"result", kLeafResult},
    };
    for (const auto& [name, bit] : kLeaves)
        if (leaf == QLatin1String(name))
            return bit;
    return 0;
}

const LabDevice* LabStore::Device(const QString& id) const {
    const auto it = devices_.constFind(id);
    return it == devices_.cend() ? nullptr : &*it;
}

// At kMostDevices a new id gives nullptr while known ids still work. The pointer holds only until
// the next insertion into devices_, which may move the entries.
LabDevice* LabStore::Find(const QString& id) {
    const auto it = devices_.find(id);
    if (it != devices_.end())
        return &*it;
    if (devices_.size() >= kMostDevices)
        return nullptr;
    LabDevice& device = devices_[id];
    device.id = id;
    return &device;
}

LabStore::Change LabStore::Take(const QString& id, unsigned leaf, const QByteArray& payload,
                                const QDateTime& now) {
    // Tested before Find, so a result or an unknown leaf does not use up a device slot.
    if (leaf == kLeafResult || leaf == 0)
        return Change::None;
    LabDevice* device = Find(id);
    if (!device)
        return Change::None;
    switch (leaf) {
    case kLeafState:
        return TakeState(*device, payload, now);
    case kLeafOnline:
        return TakeOnline(*device, payload, now);
    case kLeafTelemetry:
        return TakeTelemetry(*device, payload);
    default:
        return TakeAlert(*device, payload);
    }
}

LabStore::Change LabStore::TakeState(LabDevice& device, const QByteArray& payload,
                                     const QDateTime& now) {
    std::optional<LabState> state = ReadStatePayload(payload);
    if (!state)
        return Change::None;
    // Two invalid times compare equal, so without the validity test a second state that has no
    // time would be dropped as a copy.
    if (device.state && device.state->time == state->time && state->time.isValid())
        return Change::None; // a copy
    const qint64 ms = (state->time.isValid() ? state->time : now).toMSecsSinceEpoch();
    // Stored before AddPoint, which reads the set point and limits from it.
    device.state = std::move(state);
    // With telemetry of 10:00:00, a state of 10:00:20 charts the telemetry's temperature (20'000 <
    // 30'000) and one of 10:00:30 its own. A state older than the telemetry gives a negative
    // difference and counts as fresh.
    const bool fresh =
        device.telemetry && ms - device.telemetry->time.toMSecsSinceEpoch() < kTelemetryFreshMs;
    AddPoint(device, ms, fresh ? device.telemetry->main : device.state->temperature);
    return Change::Device;
}

LabStore::Change LabStore::TakeOnline(LabDevice& device, const QByteArray& payload,
                                      const QDateTime& now) {
    const std::optional<bool> online = ReadOnlinePayload(payload);
    // A flag not heard yet differs from both true and false, so the first value counts as a
    // change.
    if (!online || device.online == online)
        return Change::None;
    // The first value heard may have held for long: its start is not known.
    device.onlineSince = device.online ? now : QDateTime();
    // Set after onlineSince, which must still see whether an earlier value existed.
    device.online = online;
    return Change::Device;
}

LabStore::Change LabStore::TakeTelemetry(LabDevice& device, const QByteArray& payload) {
    if (Seen(device, payload))
        return Change::None;
    std::optional<LabTelemetry> telemetry = ReadTelemetryPayload(payload);
    if (!telemetry)
        return Change::None;
    device.telemetry = std::move(telemetry);
    AddPoint(device, device.telemetry->time.toMSecsSinceEpoch(), device.telemetry->main);
    return Change::Device;
}

LabStore::Change LabStore::TakeAlert(LabDevice& device, const QByteArray& payload) {
    if (Seen(device, payload))
        return Change::None;
    std::optional<LabAlert> alert = ReadAlertPayload(payload);
    if (!alert)
        return Change::None;
    alerts_.push_back({device.id, std::move(*alert)});
    if (alerts_.size() > kMostAlerts)
        alerts_.pop_front();
    return Change::Alert;
}

// Also records a new payload, so it may be called once per message only. A payload is forgotten
// after kRecentPayloads newer ones, telemetry and alerts counted together.
bool LabStore::Seen(LabDevice& device, const QByteArray& payload) {
    if (std::find(device.recent.begin(), device.recent.end(), payload) != device.recent.end())
        return true;
    device.recent.push_back(payload);
    if (device.recent.size() > kRecentPayloads)
        device.recent.pop_front();
    return false;
}

// Before the first state only the temperature is known; the set point and both limits are then
// NAN.
void LabStore::AddPoint(LabDevice& device, qint64 ms, std::optional<double> main) {
    const LabState* s = device.state ? &*device.state : nullptr;
    device.history.Add({ms, Value(main), s ? Value(s->setpoint) : NAN, s ? Value(s->low) : NAN,
                        s ? Value(s->high) : NAN});
}

} // namespace qm
