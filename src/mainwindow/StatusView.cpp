// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusView.h"

#include "FormatSettings.h"
#include "Journal.h"
#include "Log.h"
#include "NumberField.h"
#include "RangeSlider.h"
#include "RegulationInput.h"
#include "RegulationStrip.h"
#include "Ribbon.h"
#include "RichText.h"
#include "StatusLines.h"
#include "ThermostatSession.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// The field shows the device's value, except while the operator's own text waits to be sent; a
// value the device has changed meanwhile replaces even that.
void Follow(NumberField* field, double deviceValue, std::optional<double>& shown) {
    if (field->IsEdited() && shown == deviceValue)
        return;
    field->setValue(deviceValue);
    shown = deviceValue;
}

} // namespace

StatusView::StatusView(RegulationStrip& strip, Ribbon& ribbon, Journal& journal, Actions actions,
                       QObject* parent)
    : QObject(parent), strip_(strip), ribbon_(ribbon), journal_(journal),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("StatusView"));
}

void StatusView::JournalReport(const JournalRow& row) {
    if (Log* log = actions_.eventLog()) {
        const QChar timeSeparator = TimeSeparatorOf(QLocale::system());
        log->WriteLine(EventLogLine(row, timeSeparator).toUtf8().toStdString());
    }
    journal_.Append(row);
}

void StatusView::DecodeStatus(const DeviceState& state) {
    const DeviceValues& v = state.values;
    for (int i = 0; i < state.decoded.alarmPaints; ++i)
        actions_.errorPaint();
    ribbon_.SetCaption(RibbonCaption(state.decoded.caption));
    strip_.lbT_Main()->setText(
        ValueCellText(v.tMain, QString::fromStdString(v.tMainText), strip_.lbT_Main()->locale()));
    strip_.lbMode()->setText(ModeName(v.mode) + QLatin1Char(' ') + RunStateName(v.modeState));
    {
        const QSignalBlocker temp(strip_.rbTemp());
        const QSignalBlocker prog(strip_.rbProg());
        (v.mode == 0 ? strip_.rbTemp() : strip_.rbProg())->setChecked(true);
    }
    Follow(strip_.edSetPoint(), v.setPoint, shownSetPoint_);
    actions_.enableControls();
}

void StatusView::UpdateStatusLines(const DeviceValues& values) {
    const StatusLineTexts lines = StatusLinesFor(values, strip_.Line1()->locale());
    // The program chosen is reported in the temperature mode too; the field shows it so that a
    // switch to the program mode sends a number the device told.
    if (lines.programNumber)
        Follow(strip_.edProgNum(), *lines.programNumber, shownProgramNumber_);
    else if (values.progNum >= 0 && values.progNum <= 9)
        Follow(strip_.edProgNum(), values.progNum, shownProgramNumber_);
    strip_.Line1()->setText(lines.line1);
    strip_.Line2()->setText(lines.line2);
}

void StatusView::ShowState(const DeviceState& state) {
    if (state.limitsKnown)
        ShowLimits(static_cast<int>(std::trunc(state.values.minLimit)),
                   static_cast<int>(std::trunc(state.values.maxLimit)));
    else
        ShowLimitsUnknown();
    if (!state.statusKnown)
        ShowStatusUnknown();
    if (state.sessionRunning && state.programStateKnown)
        UpdateStatusLines(state.values);
    FollowTelemetry(state);
    ShowFreshness(state);
}

// Before the device has reported (at the first start, and at each new start) nothing it last
// said stands for its present values: each shows "—", and what sends it waits.
void StatusView::ShowStatusUnknown() {
    if (!shownSetPoint_ && !shownProgramNumber_ && strip_.lbT_Main()->text() == kUnknownText)
        return;
    shownSetPoint_.reset();
    shownProgramNumber_.reset();
    strip_.edSetPoint()->SetUnknown();
    strip_.edProgNum()->SetUnknown();
    strip_.lbT_Main()->setText(kUnknownText);
    for (QLabel* label : {strip_.lbMode(), strip_.Line1(), strip_.Line2()})
        label->clear();
}

void StatusView::ShowLimitsUnknown() {
    if (!shownLimits_ && !strip_.RangeMinMax()->Known())
        return;
    shownLimits_.reset();
    strip_.RangeMinMax()->SetUnknown();
    strip_.edSetPoint()->setRange(RegulationInput::kDeviceRange.minimum,
                                  RegulationInput::kDeviceRange.maximum);
}

void StatusView::ShowTelemetry(const TelemetrySample& sample, const DeviceValues& values) {
    strip_.lbT_Main()->setText(FormatTenths(sample.record.tMain, strip_.lbT_Main()->locale()));
    UpdateStatusLines(values);
}

// Moved only when the device reports other limits, so the operator's thumbs stay between
// reports. The scale widens to hold the limits, so saving sends them back unchanged. The set
// point's arrows stop at the limits; its shown value stays the device's.
void StatusView::ShowLimits(int minimum, int maximum) {
    if (shownLimits_ == std::pair(minimum, maximum))
        return;
    shownLimits_ = std::pair(minimum, maximum);
    RangeSlider* slider = strip_.RangeMinMax();
    slider->SetRange(std::min(slider->Minimum(), minimum), std::max(slider->Maximum(), maximum));
    slider->SetPositions(minimum, maximum);
    strip_.edSetPoint()->setRange(minimum, maximum);
}

// The box shows what the device does; only the operator's click on it sends the switch.
void StatusView::FollowTelemetry(const DeviceState& state) {
    {
        const QSignalBlocker blocker(strip_.cbTelemetry());
        strip_.cbTelemetry()->setChecked(state.telemetryOn);
    }
    if (state.sessionRunning && state.telemetryPeriodTenths != shownPeriodTenths_) {
        shownPeriodTenths_ = state.telemetryPeriodTenths;
        strip_.spinTelemetryPeriod()->setValue(state.telemetryPeriodTenths * 0.1);
    }
}

void StatusView::ShowFreshness(const DeviceState& state) {
    const bool current = state.freshness == Freshness::Current;
    for (QLabel* label : {strip_.lbT_Main(), strip_.lbMode(), strip_.Line1(), strip_.Line2()})
        label->setEnabled(current);
}

} // namespace qm
