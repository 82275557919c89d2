// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegulationPanel.h"

#include "NumberField.h"
#include "RangeSlider.h"
#include "RegulationCommands.h"
#include "RegulationInput.h"
#include "RegulationStrip.h"
#include "ThermostatSession.h"

#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace qm {

// The panel keeps references to the strip and the session, so both must outlive it.
RegulationPanel::RegulationPanel(RegulationStrip& strip, ThermostatSession& session,
                                 QObject* parent)
    : QObject(parent), strip_(strip), session_(session) {
    setObjectName(QStringLiteral("RegulationPanel"));
    connect(strip.btStart(), &QToolButton::clicked, this, &RegulationPanel::btStartClick);
    connect(strip.btStop(), &QToolButton::clicked, this, &RegulationPanel::btStopClick);
    connect(strip.btSetPointSave(), &QToolButton::clicked, this,
            &RegulationPanel::btSetPointSaveClick);
    connect(strip.btProgNumSave(), &QToolButton::clicked, this,
            &RegulationPanel::btProgNumSaveClick);
    connect(strip.btMinMaxSave(), &QToolButton::clicked, this, &RegulationPanel::btMinMaxSaveClick);
    // Clicks only: following the device's mode from code never sends anything.
    connect(strip.rbTemp(), &QRadioButton::clicked, this, &RegulationPanel::rbTempClick);
    connect(strip.rbProg(), &QRadioButton::clicked, this, &RegulationPanel::rbProgClick);
}

// Every command of the panel goes out through here, so a refusal by the session is reported in one
// place. Nothing is queued or tried again.
void RegulationPanel::Send(const QString& command) {
    const SendResult result = session_.Send(command);
    if (!result.accepted)
        emit refused(result.reason);
}

void RegulationPanel::btStartClick() {
    Send(StartCommand());
}

void RegulationPanel::btStopClick() {
    Send(StopCommand());
}

// Checked against the device's limits when it has reported them, else against the field's.
void RegulationPanel::SendSetPoint() {
    const DeviceState& state = session_.State();
    NumberField* field = strip_.edSetPoint();
    // The field's own range stands in only until the device reports its limits. The strip sets
    // that range to -100 to 100.
    const double minimum = state.limitsKnown ? state.values.minLimit : field->minimum();
    const double maximum = state.limitsKnown ? state.values.maxLimit : field->maximum();
    const CheckedInput<double> input =
        RegulationInput::SetPoint(field->text(), field->locale(), minimum, maximum);
    // Called for good input too, so that a reason left from an earlier attempt does not stay on
    // show.
    strip_.ShowInputProblem(input.reason);
    if (input.value)
        Send(SetPointCommand(*input.value));
}

// Works like SendSetPoint, but the check takes the typed text alone, with no limits from the
// device.
void RegulationPanel::SendProgramNumber() {
    const CheckedInput<int> input = RegulationInput::ProgramNumber(strip_.edProgNum()->text());
    strip_.ShowInputProblem(input.reason);
    if (input.value)
        Send(ProgramNumberCommand(*input.value));
}

void RegulationPanel::btSetPointSaveClick() {
    SendSetPoint();
}

void RegulationPanel::btProgNumSaveClick() {
    SendProgramNumber();
}

// Both limits travel in one command, so they cannot be changed one at a time: slider positions 15
// and 30 give "14 15 30".
void RegulationPanel::btMinMaxSaveClick() {
    Send(
        LimitsCommand(strip_.RangeMinMax()->LeftPosition(), strip_.RangeMinMax()->RightPosition()));
}

// Adds the device's last known state to the button's own: a choice is sent only while the device
// is neither under local control nor running. The qm:: prefix is needed because this method hides
// the free function of the same name.
bool RegulationPanel::ModeChoiceIsSent(bool checked) const {
    const DeviceValues& values = session_.State().values;
    return qm::ModeChoiceIsSent(values.IsLocalControl(), values.modeState, checked);
}

// The fields are switched before the question of sending, so the strip follows the click even when
// no command goes out. When one does, it is the set point as typed, with the same checks as the
// save button.
void RegulationPanel::rbTempClick() {
    strip_.edProgNum()->setEnabled(false);
    strip_.edSetPoint()->setEnabled(true);
    if (ModeChoiceIsSent(strip_.rbTemp()->isChecked()))
        SendSetPoint();
}

// Mirror of rbTempClick: the program number becomes editable, the set point is locked, and the
// number is sent if the device state allows it.
void RegulationPanel::rbProgClick() {
    strip_.edProgNum()->setEnabled(true);
    strip_.edSetPoint()->setEnabled(false);
    if (ModeChoiceIsSent(strip_.rbProg()->isChecked()))
        SendProgramNumber();
}

} // namespace qm
