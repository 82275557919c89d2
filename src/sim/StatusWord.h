// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The device's status word, computed from its state. Pure function.

#include "DeviceTypes.h"

#include <cstdint>

namespace qm::sim {

inline constexpr double kHeatsinkHotAbove = 60.0; // degC
inline constexpr double kAtSetPointBand = 0.2;    // degC either side

struct StatusInputs {
    bool running = false;
    double setPoint = 0.0;
    Temperatures temperatures;
    Limits limits;
    bool computerControl = true;
    bool masterMode = false;
    bool adcFault = false;
    bool dcdcFault = false;
    bool heatsinkOverheat = false; // injected, whatever the temperature says
    bool programLineError = false;
};

std::uint16_t computeStatusWord(const StatusInputs& in);

} // namespace qm::sim
