// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriverChoice.h"

#include "SerialDriver.h"
#include "VirtualThermostat.h"

namespace qm {

// Builds one of two drivers and hands it out through driver_, a plain pointer into whichever
// member owns it.
struct DriverChoice::Simulation {
    sim::VirtualThermostat thermostat;
};

DriverChoice::DriverChoice(bool simulate, const std::string& fixedPort) {
    if (simulate) {
        simulation_ = std::make_unique<Simulation>();
        driver_ = &simulation_->thermostat.driver();
    } else {
        serial_ = std::make_unique<SerialDriver>(fixedPort);
        driver_ = serial_.get();
    }
}

// Defined here because unique_ptr can delete Simulation only where the type is complete.
DriverChoice::~DriverChoice() = default;

} // namespace qm
