#include "ControlRules.h"

namespace qm {

ControlStates ControlStatesFor(const ControlConditions& c) {
    const bool e = c.sessionRunning;
    const bool ec = e && c.computerControl;
    // Limits can be saved under local control; set point, program number, start and stop need
    // computer control, and a program number only takes while regulation is stopped.
    ControlStates s;
    s.Pager = e;
    s.cbTelemetry = e;
    s.spinTelemetryPeriod = e;
    s.btStart = ec && !c.regulating;
    s.btStop = ec && c.regulating;
    s.edProgNum = ec && c.inputs.progChecked;
    s.edSetPoint = ec && c.inputs.tempChecked;
    s.rbProg = ec;
    s.rbTemp = ec;
    s.btMinMaxSave = e;
    s.btSetPointSave = ec;
    s.btProgNumSave = ec && !c.regulating;
    return s;
}

} // namespace qm
