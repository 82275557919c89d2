// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of the window on the data module's session, and how the session's reports reach
// them.
#include "TfrmThermostat.h"

#include "AlertWatcher.h"
#include "DeviceListPage.h"
#include "Journal.h"
#include "Lamp.h"
#include "ProgramEditor.h"
#include "RegulationPanel.h"
#include "RegulationStrip.h"
#include "Ribbon.h"
#include "RunReporter.h"
#include "SessionView.h"
#include "StatusView.h"
#include "Styler.h"
#include "TDM.h"
#include "TelemetryMonitor.h"
#include "TerminalPage.h"
#include "ThermostatSession.h"

#include <qcustomplot.h>

#include <QAction>
#include <QMenu>
#include <QStackedWidget>

namespace qm {

void TfrmThermostat::CreatePages(TDM& dm, ThermostatSession& session) {
    sessionView_ = std::make_unique<SessionView>(
        AdvShapeButton1, LED_Connect,
        [this](int panel, const QString& text, const QString& tip) {
            SetStatusPanelText(panel, text, tip);
        },
        session, dm, this);
    StatusView::Actions actions;
    actions.errorPaint = [this] {
        if (dm_)
            dm_->actErrorPaint()->trigger();
    };
    actions.enableControls = [this] {
        if (dm_)
            dm_->actEnableControls()->trigger();
    };
    actions.eventLog = [this] { return useLogEvents_ ? eventLog_.get() : nullptr; };
    statusView_ =
        std::make_unique<StatusView>(*Strip, *ToolBarPager, *JournalPage, std::move(actions), this);
    regulation_ = std::make_unique<RegulationPanel>(*Strip, session, this);
    devices_ = std::make_unique<DeviceListPage>(Config, TabConfig, dm.DeviceDriver(),
                                                settings_.port, this);
    alerts_ = std::make_unique<AlertWatcher>(
        session, [this] { return dm_ && dm_->AlertsOn(); }, this);
    CreateTelemetryPages(dm, session);
    programEditor_ = std::make_unique<ProgramEditor>(TabProgram, session, this);
    programEditor_->SetErrorColor(ErrorColor());
    connect(regulation_.get(), &RegulationPanel::refused, this, &TfrmThermostat::SayRefusal);
}

void TfrmThermostat::CreateTelemetryPages(TDM& dm, ThermostatSession& session) {
    telemetry_ = std::make_unique<TelemetryMonitor>(
        TelemetryMonitor::WindowParts{ToolBarPager, Monitor, Terminal, TabMonitor,
                                      Strip->cbTelemetry(), Strip->spinTelemetryPeriod()},
        session, settings_.appDataPath, this);
    telemetry_->Charts().AddViewSwitches(
        {dm.actChartTimeOfDay(), dm.actChartSetPoint(), dm.actChartLimits()});
    terminal_ = std::make_unique<TerminalPage>(
        TabTerminal, telemetry_->Charts().Chart1, session,
        [this](const QString& command) {
            if (dm_)
                dm_->AddToCommandHistory(command);
        },
        this);
    terminal_->SetHistory(commandHistory_);
    terminal_->SetClearMenu(dm.PopupTherminalClear());
    connect(this, &TfrmThermostat::CommandHistoryChanged, terminal_.get(),
            &TerminalPage::SetHistory);
    connect(&dm, &TDM::memoClearRequested, terminal_.get(), &TerminalPage::ClearMemo);
    connect(&dm, &TDM::chartClearRequested, &telemetry_->Charts(),
            &TelemetryCharts::ClearTerminalChart);
    connect(telemetry_.get(), &TelemetryMonitor::refused, this, &TfrmThermostat::SayRefusal);
    connect(telemetry_.get(), &TelemetryMonitor::journalFailureSaid, this,
            &TfrmThermostat::SayRefusal);
    reporter_ = std::make_unique<RunReporter>(
        this,
        RunReporter::Places{settings_.appDataPath, settings_.eventLogFileName, settings_.locale},
        this);
    connect(&telemetry_->Charts(), &TelemetryCharts::reportRequested, this,
            [this] { reporter_->Report(telemetry_->Shown()); });
    connect(terminal_.get(), &TerminalPage::refused, this, &TfrmThermostat::SayRefusal);
}

void TfrmThermostat::ConnectSession(ThermostatSession& session) {
    connect(&session, &ThermostatSession::stateChanged, statusView_.get(), &StatusView::ShowState);
    connect(&session, &ThermostatSession::stateChanged, this, &TfrmThermostat::ShowDeviceInTitle);
    connect(&session, &ThermostatSession::statusReported, this, &TfrmThermostat::OnStatusReported);
    connect(&session, &ThermostatSession::telemetryReceived, this,
            [this, &session](const TelemetrySample& sample) {
                statusView_->ShowTelemetry(sample, session.State().values);
            });
    connect(&session, &ThermostatSession::sessionStarted, this, &TfrmThermostat::OnSessionStarted);
    // A lost and a restored link are rows of the journal and lines of the event log.
    connect(&session, &ThermostatSession::linkJournalled, statusView_.get(),
            &StatusView::JournalReport);
    // Where no thermostat opened, the list says what there is; a start cut short says nothing.
    connect(&session, &ThermostatSession::openFailed, this, [this](const OpenError& error) {
        if (error.status != DRV_CANCELLED)
            ShowDeviceList();
    });
    statusView_->ShowState(session.State());
    ShowDeviceInTitle(session.State());
}

// The journal row first, so it waits on no restyling; then the look (silver under local
// control, blue under the computer's), then the decoding, which may paint the alarm look over
// it, then the status lines and the status bar.
void TfrmThermostat::OnStatusReported(const DeviceState& state, const JournalRow& row) {
    statusView_->JournalReport(row);
    if (state.values.IsLocalControl())
        ApplyLook(Styler::kToolbarSilver, Styler::kPanelSilver, Styler::kStatusBarSilver);
    else
        ApplyLook(Styler::kToolbarLuna, Styler::kPanelLuna, Styler::kStatusBarLuna);
    statusView_->DecodeStatus(state);
    statusView_->UpdateStatusLines(state.values);
    sessionView_->ShowStatusReport(state);
}

// A session that starts while the program sheet is shown reads the selected program.
void TfrmThermostat::OnSessionStarted() {
    if (Pager->currentWidget() == TabProgram)
        programEditor_->PrgTabChanged();
}

void TfrmThermostat::SayRefusal(const QString& reason) {
    SetStatusPanelText(1, reason);
}

} // namespace qm
