// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThermostatPanel.h"

namespace qm::sim {

namespace {

// Turns a parsed control command into one call on the thermostat model. switchThermostatPanel
// picks the setter by action, and a fault action passes on to setFault, which picks the fault by
// kind. Nothing is kept between calls. The error text is written only when the result is false, so
// after a true result the string keeps its earlier content.
void setFault(Thermostat& model, FaultKind fault, bool on) {
    switch (fault) {
    case FaultKind::Adc:
        model.setAdcFault(on);
        break;
    case FaultKind::DcDc:
        model.setDcDcFault(on);
        break;
    case FaultKind::Heatsink:
        model.setHeatsinkOverheat(on);
        break;
    }
}

} // namespace

bool switchThermostatPanel(Thermostat& model, const ControlCommand& command, std::string* error) {
    switch (command.action) {
    case ControlAction::Local:
        model.setLocalControl(command.on);
        return true;
    case ControlAction::PanelLimits:
        model.setPanelLimits(command.low, command.high);
        return true;
    case ControlAction::Fault:
        setFault(model, command.fault, command.on);
        return true;
    case ControlAction::Error:
        model.sendErrorReply(command.mask);
        return true;
    case ControlAction::Silent:
        model.setSilent(command.on);
        return true;
    case ControlAction::Noise:
        model.setNoise(command.on);
        return true;
    case ControlAction::Busy:
        model.delayReplyTo(command.command, command.busyMs);
        return true;
    // Named instead of left to a default label, so a compiler's switch warning can point out an
    // action added later.
    case ControlAction::Nothing:
    case ControlAction::Pull:
    case ControlAction::Help:
        break;
    }
    *error = "not a panel command";
    return false;
}

} // namespace qm::sim
