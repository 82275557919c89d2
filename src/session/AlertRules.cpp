// SPDX-License-Identifier: GPL-3.0-or-later
#include "AlertRules.h"

namespace qm {

namespace {

void CheckLink(AlertMemory& memory, const AlertObservation& seen, std::vector<Alert>& alerts) {
    if (!seen.linkLost) {
        memory.linkLostSinceMs.reset();
        memory.linkLossAlerted = false;
        return;
    }
    const std::int64_t since = memory.linkLostSinceMs.value_or(seen.nowMs);
    memory.linkLostSinceMs = since;
    if (!memory.linkLossAlerted && seen.nowMs - since >= kLinkLostAlertMs) {
        memory.linkLossAlerted = true;
        alerts.push_back({AlertKind::LinkLost});
    }
}

// The first report of a session is compared with a device without alarms: an alarm it shows
// is news, a set point it already holds or a run it does not have is not.
void CheckReport(AlertMemory& memory, const AlertDeviceState& now, std::vector<Alert>& alerts) {
    // A word that could not be read says nothing about the device.
    if (now.statusWord == kUnreadableStatusWord)
        return;
    const std::optional<AlertDeviceState> before = memory.device;
    memory.device = now;
    const std::uint16_t alarms = now.statusWord & kAlarmBits;
    const std::uint16_t alarmsBefore = before ? before->statusWord & kAlarmBits : 0;
    if ((alarms & ~alarmsBefore) != 0)
        alerts.push_back({AlertKind::Alarm, alarms});
    if (!before)
        return;
    if ((now.statusWord & kWithinSetPointBit) && !(before->statusWord & kWithinSetPointBit))
        alerts.push_back({AlertKind::SetPointReached});
    if (before->mode != 0 && before->running && !now.running)
        alerts.push_back({AlertKind::ProgramEnded});
}

} // namespace

AlertStep NextAlerts(const AlertMemory& memory, const AlertObservation& seen) {
    AlertStep step{memory, {}};
    if (seen.report)
        CheckReport(step.memory, *seen.report, step.alerts);
    CheckLink(step.memory, seen, step.alerts);
    return step;
}

} // namespace qm
