// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualThermostat.h"

#include <utility>

namespace qm::sim {

// Builds clock, then model, then driver, in declaration order, because the driver needs both.
VirtualThermostat::VirtualThermostat(ThermostatOptions options, double timeScale)
    : clock_(timeScale), model_(std::move(options)), driver_(model_, clock_) {}

} // namespace qm::sim
