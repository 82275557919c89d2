// SPDX-License-Identifier: GPL-3.0-or-later
#include "Thermal.h"

#include <algorithm>
#include <cmath>

namespace qm::sim {

namespace {

// The share of an exponential approach completed after dt.
double approach(double dtSeconds, double tau) {
    return 1.0 - std::exp(-dtSeconds / tau);
}

} // namespace

Temperatures stepThermal(const Temperatures& now, bool running, double target, double dtSeconds,
                         const ThermalConstants& c) {
    Temperatures next = now;
    double heatsinkTarget = now.ambient;
    if (running) {
        const double limit = c.maxRate * dtSeconds;
        const double change =
            std::clamp((target - now.main) * approach(dtSeconds, c.activeTau), -limit, limit);
        next.main = now.main + change;
        // The heat sink carries both the pumping effort and the load of holding off ambient.
        const double power = dtSeconds > 0.0 ? std::abs(change) / limit : 0.0;
        const double holding = std::abs(next.main - now.ambient) / c.holdingSpan;
        heatsinkTarget =
            now.ambient + c.heatsinkBase + c.heatsinkSpan * std::min(1.0, power + holding);
    } else {
        next.main = now.main + (now.ambient - now.main) * approach(dtSeconds, c.passiveTau);
    }
    next.heatsink =
        now.heatsink + (heatsinkTarget - now.heatsink) * approach(dtSeconds, c.heatsinkTau);
    return next;
}

double pt100Ohms(double celsius) {
    constexpr double a = 3.9083e-3;
    constexpr double b = -5.775e-7;
    return 100.0 * (1.0 + a * celsius + b * celsius * celsius);
}

} // namespace qm::sim
