// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusWord.h"

#include <cmath>

namespace qm::sim {

// Condenses the device's state into one word of independent bits, so several conditions can show
// at once. It keeps no state, and equal inputs give equal words.
std::uint16_t computeStatusWord(const StatusInputs& in) {
    const double main = in.temperatures.main;
    std::uint16_t word = 0;
    auto setIf = [&word](bool condition, std::uint16_t bit) {
        if (condition) {
            word |= bit;
        }
    };
    setIf(in.heatsinkOverheat || in.temperatures.heatsink > kHeatsinkHotAbove, kStatusHeatsinkHot);
    setIf(main < in.limits.low || main > in.limits.high, kStatusOutsideLimits);
    setIf(in.programLineError, kStatusProgramLineError);
    setIf(in.adcFault, kStatusAdcFault);
    setIf(in.dcdcFault, kStatusDcDcFault);
    setIf(in.computerControl, kStatusComputerControl);
    setIf(in.masterMode, kStatusMasterMode);
    // Around a set point of 25.0, a running device has the bit at 25.1 but not at 25.3.
    setIf(in.running && std::abs(main - in.setPoint) <= kAtSetPointBand, kStatusAtSetPoint);
    return word;
}

} // namespace qm::sim
