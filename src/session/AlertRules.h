// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When to alert the operator who is not watching the window: the alarm look, a link that stays
// lost, the set point reached, a program run that ended. Each comes once per change, never once
// per report: the rules look at what changed since the last observation.

#include "DeviceNumbers.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// The parts of a status report the rules look at.
struct AlertDeviceState {
    std::uint16_t statusWord = 0;
    int mode = 0; // 0 temperature regulation, otherwise program
    bool running = false;
};

// What the window knew at its last observation.
struct AlertMemory {
    std::optional<AlertDeviceState> device; // none before the session's first status report
    std::optional<std::int64_t> linkLostSinceMs;
    bool linkLossAlerted = false;
};

// One observation: a status report shown since the last one (if any) and the link's state.
struct AlertObservation {
    std::optional<AlertDeviceState> report;
    bool linkLost = false;
    std::int64_t nowMs = 0; // a steady clock
};

enum class AlertKind { Alarm, LinkLost, SetPointReached, ProgramEnded };

struct Alert {
    AlertKind kind = AlertKind::Alarm;
    std::uint16_t alarmBits = 0; // for Alarm: the alarm bits now set
    bool operator==(const Alert&) const = default;
};

struct AlertStep {
    AlertMemory memory; // to pass to the next observation
    std::vector<Alert> alerts;
};

inline constexpr std::uint16_t kWithinSetPointBit = 0x0100;
inline constexpr std::uint16_t kUnreadableStatusWord = 0xFFFF;
inline constexpr std::int64_t kLinkLostAlertMs = 10000;

AlertStep NextAlerts(const AlertMemory& memory, const AlertObservation& seen);

} // namespace qm
