#include "ControlRules.h"

namespace qm {

std::array<ControlState, 12> ControlStates(const ControlConditions& c) {
    const bool e = c.sessionRunning;
    const bool ec = e && c.computerControl;
    // Limits can be saved under local control; set point, program number, start and stop need
    // computer control, and a program number only takes while regulation is stopped.
    return {{
        {"Pager", e},
        {"cbTelemetry", e},
        {"spinTelemetryPeriod", e},
        {"btStart", ec && !c.regulating},
        {"btStop", ec && c.regulating},
        {"edProgNum", ec && c.progChecked},
        {"edSetPoint", ec && c.tempChecked},
        {"rbProg", ec},
        {"rbTemp", ec},
        {"btMinMaxSave", e},
        {"btSetPointSave", ec},
        {"btProgNumSave", ec && !c.regulating},
    }};
}

} // namespace qm
