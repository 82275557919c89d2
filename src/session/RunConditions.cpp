// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunConditions.h"

#include "Protocol.h"

namespace qm {

// Copies only values whose report has arrived and leaves the rest empty. The program number needs
// two reports: the status report for a nonzero mode and the program-state report for the number
// itself.
RunConditions RunConditionsOf(const DeviceState& state) {
    RunConditions conditions;
    const DeviceValues& v = state.values;
    if (state.statusKnown) {
        if (v.setPoint != kMissingTemperature)
            conditions.setPoint = v.setPoint;
        conditions.running = v.modeState;
        if (v.mode != 0 && state.programStateKnown)
            conditions.program = v.progNum;
    }
    if (state.limitsKnown) {
        conditions.lowLimit = v.minLimit;
        conditions.highLimit = v.maxLimit;
    }
    return conditions;
}

} // namespace qm
