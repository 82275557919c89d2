// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the window's regulation controls may be used, from the session and device state.

namespace qm {

// What the operator set on the window that the rules depend on: the mode buttons.
struct ControlInputs {
    bool progChecked = false; // rbProg is checked
    bool tempChecked = false; // rbTemp is checked
};

struct ControlConditions {
    bool sessionRunning = false; // E: a session was started and not yet ended
    // L: the link is open and the device has answered on it, so a command can reach a
    // thermostat that listens
    bool linkConnected = false;
    bool computerControl = false; // C: status bit 0x40 of a reported status word
    bool regulating = false;      // R: regulation is running
    bool limitsKnown = false;     // the device has reported its limits
    ControlInputs inputs;
};

// Whether each regulation control is enabled, one member per control, named as its objectName
// (the ribbon pages are handled apart).
struct ControlStates {
    bool Pager = false; // the sheets of the pages; the monitor's shows recorded runs at any time
    bool cbTelemetry = false;
    bool spinTelemetryPeriod = false;
    bool btStart = false;
    bool btStop = false;
    bool edProgNum = false;
    bool edSetPoint = false;
    bool rbProg = false;
    bool rbTemp = false;
    bool RangeMinMax = false; // its thumbs: the limits are set where they are known
    bool btMinMaxSave = false;
    bool btSetPointSave = false;
    bool btProgNumSave = false;

    bool operator==(const ControlStates&) const = default;
};

ControlStates ControlStatesFor(const ControlConditions& c);

} // namespace qm
