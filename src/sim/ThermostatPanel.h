// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control channel's switches on the virtual thermostat: front panel and faults.

#include "ControlCommand.h"
#include "Thermostat.h"

#include <string>

namespace qm::sim {

// Carries out a panel, fault, error, silence or noise command; false with a message for a
// command that is none of these.
bool switchThermostatPanel(Thermostat& model, const ControlCommand& command, std::string* error);

} // namespace qm::sim
