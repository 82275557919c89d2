// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The driver the program talks through, chosen once from the command line: the built-in
// virtual thermostat, a fixed serial port, or the USB serial ports searched by description.
// Free of Qt, so that the virtual thermostat's headers meet no Qt keyword macros.

#include "Driver.h"

#include <memory>
#include <string>

namespace qm {

class DriverChoice {
public:
    // simulate: the virtual thermostat; otherwise the serial ports, or `fixedPort` when given.
    DriverChoice(bool simulate, const std::string& fixedPort);
    ~DriverChoice();
    DriverChoice(const DriverChoice&) = delete;
    DriverChoice& operator=(const DriverChoice&) = delete;

    Driver& driver() { return *driver_; }

private:
    struct Simulation;
    std::unique_ptr<Simulation> simulation_; // owns the driver when simulating
    std::unique_ptr<Driver> serial_;
    Driver* driver_ = nullptr;
};

} // namespace qm
