// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlRules.h"

namespace qm {

ControlStates ControlStatesFor(const ControlConditions& c) {
    const bool e = c.sessionRunning;
    // Nothing that sends may be used while the link is lost: its command would go nowhere.
    const bool el = e && c.linkConnected;
    const bool ec = el && c.computerControl;
    // Limits can be saved under local control; set point, program number, start and stop need
    // computer control, and a program number only takes while regulation is stopped.
    ControlStates s;
    s.Pager = e;
    s.cbTelemetry = el;
    s.spinTelemetryPeriod = el;
    s.btStart = ec && !c.regulating;
    s.btStop = ec && c.regulating;
    s.edProgNum = ec && c.inputs.progChecked;
    s.edSetPoint = ec && c.inputs.tempChecked;
    s.rbProg = ec;
    s.rbTemp = ec;
    // The limits are moved from the device's own, never from a guess.
    s.RangeMinMax = el && c.limitsKnown;
    s.btMinMaxSave = s.RangeMinMax;
    s.btSetPointSave = ec;
    s.btProgNumSave = ec && !c.regulating;
    return s;
}

} // namespace qm
