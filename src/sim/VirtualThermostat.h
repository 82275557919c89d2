// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual thermostat ready to use: a model on a scaled steady clock behind its driver.
// The application hands driver() to its link instead of the serial driver (--simulate) and
// may switch the model's front panel and faults through model() from any thread.

#include "Clock.h"
#include "SimDriver.h"
#include "Thermostat.h"

namespace qm::sim {

class VirtualThermostat {
public:
    // timeScale: device seconds per real second, at least ScaledClock::kMinScale
    // (std::invalid_argument otherwise).
    explicit VirtualThermostat(ThermostatOptions options = {}, double timeScale = 1.0);

    Driver& driver() { return driver_; }
    SimDriver& simDriver() { return driver_; }
    Thermostat& model() { return model_; }
    const Clock& clock() const { return clock_; }

private:
    ScaledClock clock_;
    Thermostat model_;
    SimDriver driver_;
};

} // namespace qm::sim
