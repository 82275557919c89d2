// The window's view of a status report: captions, labels, mode buttons, the journal row and
// the status lines.
#include "TfrmThermostat.h"

#include "FormatSettings.h"
#include "Journal.h"
#include "Log.h"
#include "Messages.h"
#include "RegulationStrip.h"
#include "Ribbon.h"
#include "StartupValues.h"
#include "StatusLines.h"
#include "StatusText.h"
#include "TDM.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace qm {
namespace {

// Carries the link's latest values into the window, journal and event log. DecodeStatus works from
// one copy of the values, so the labels, mode buttons, log line and journal row of a report agree;
// the row's time is the moment it is built here, on the UI's clock. UpdateStatusLines fetches the
// values afresh and can run without a new journal row. Both do nothing once the data module or its
// link is gone.
JournalRow RowOf(const DeviceValues& v, const DecodedStatus& decoded) {
    JournalRow row;
    row.Date = QDateTime::currentDateTime();
    row.DeviceStatus = decoded.deviceStatus;
    row.SetPoint = v.setPoint;
    row.Text = decoded.text;
    row.Mode = v.mode;
    row.ModeState = v.modeState;
    row.T_main = v.tMain;
    row.T_heatsink = v.tHeatsink;
    row.T_ambient = v.tAmbient;
    row.SetPointText = QString::fromUtf8(v.setPointText);
    row.T_mainText = QString::fromUtf8(v.tMainText);
    row.T_heatsinkText = QString::fromUtf8(v.tHeatsinkText);
    row.T_ambientText = QString::fromUtf8(v.tAmbientText);
    return row;
}

} // namespace

void TfrmThermostat::DecodeStatus() {
    if (!dm_ || !dm_->Link)
        return;
    NXLInterface& link = *dm_->Link;
    const DeviceValues v = link.GetValues();
    const DecodedStatus decoded = DecodeStatusWord(v.statusWord);
    for (int i = 0; i < decoded.alarmPaints; ++i)
        dm_->actErrorPaint->trigger();
    ToolBarPager->SetCaption(RibbonCaption(decoded.caption));
    link.SetMasterMode(decoded.masterMode);
    Strip->lbT_Main->setText(QString::fromUtf8(v.tMainText));
    Strip->lbMode->setText(ModeName(v.mode) + QLatin1Char(' ') + RunStateName(v.modeState));
    {
        // Checking one button can uncheck the other, so both are silenced: neither emits toggled
        // for a mode the device reported.
        const QSignalBlocker temp(Strip->rbTemp);
        const QSignalBlocker prog(Strip->rbProg);
        (v.mode == 0 ? Strip->rbTemp : Strip->rbProg)->setChecked(true);
    }
    JournalRow row = RowOf(v, decoded);
    // The log line is formatted first, because Append below takes the row by move.
    if (AppStartup().UseLogEvents && eventLog) {
        const QLocale locale = QLocale::system();
        eventLog->WriteLine(
            EventLogLine(row, TimeSeparatorOf(locale), locale).toUtf8().toStdString());
    }
    JournalPage->Append(std::move(row));
    // The box clamps to its range; the journal row keeps the set point as reported.
    Strip->edSetPoint->setValue(v.setPoint);
    dm_->actEnableControls->trigger();
}

void TfrmThermostat::UpdateStatusLines() {
    if (!dm_ || !dm_->Link)
        return;
    const StatusLineTexts lines = StatusLinesFor(dm_->Link->GetValues(), QLocale::system());
    // Mode 0 gives no program number, so the box then keeps its last one.
    if (lines.programNumber)
        Strip->edProgNum->setValue(*lines.programNumber);
    Strip->Line1->setText(lines.line1);
    Strip->Line2->setText(lines.line2);
}

} // namespace qm
