// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the device's latest reports said when a telemetry line came, so that a run's record
// tells afterwards what the temperature was held to: the telemetry journal's trailing columns.

#include "DeviceState.h"

#include <optional>

namespace qm {

// Each value is empty where it is not known (no status or limits report yet, a set point sent
// as a non-number).
struct RunConditions {
    std::optional<double> setPoint;
    std::optional<bool> running;    // regulation on
    std::optional<int> program;     // the program number, in program mode
    std::optional<double> lowLimit; // the limits in force
    std::optional<double> highLimit;
    bool operator==(const RunConditions&) const = default;
};

RunConditions RunConditionsOf(const DeviceState& state);

} // namespace qm
