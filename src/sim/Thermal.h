// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A first-order thermal model of the thermostat's block and its heat sink. Pure functions.

#include "DeviceTypes.h"

namespace qm::sim {

struct ThermalConstants {
    double activeTau = 20.0;    // s, main temperature towards the target while regulating
    double maxRate = 0.5;       // degC/s, what the Peltier stage can do at most
    double passiveTau = 180.0;  // s, main temperature towards ambient while stopped
    double heatsinkTau = 40.0;  // s
    double heatsinkBase = 4.0;  // degC above ambient while regulating at no load
    double heatsinkSpan = 30.0; // degC above that at full power
    double holdingSpan = 60.0;  // degC from ambient that take full power to hold
};

// The temperatures after dtSeconds of regulating towards target (running) or of drifting.
Temperatures stepThermal(const Temperatures& now, bool running, double target, double dtSeconds,
                         const ThermalConstants& constants = {});

// Resistance of a Pt100 sensor at the temperature (Callendar-Van Dusen, above 0 degC form).
double pt100Ohms(double celsius);

} // namespace qm::sim
