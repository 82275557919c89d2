#pragma once
// Which of the window's regulation controls may be used, from the session and device state.

#include <array>

namespace qm {

struct ControlConditions {
    bool sessionRunning = false;  // E: a session was started and not yet ended
    bool computerControl = false; // C: status bit 0x40, the device takes commands from us
    bool regulating = false;      // R: regulation is running
    bool progChecked = false;     // rbProg is checked
    bool tempChecked = false;     // rbTemp is checked
};

struct ControlState {
    const char* objectName;
    bool enabled;
};

// The window's controls by objectName (the ribbon pages are handled apart) with their state.
std::array<ControlState, 12> ControlStates(const ControlConditions& c);

} // namespace qm
