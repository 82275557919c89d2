// The window's telemetry and terminal pages and how received lines reach them.
#include "TfrmThermostat.h"

#include "RegulationStrip.h"
#include "ReplyDrain.h"
#include "TDM.h"
#include "TelemetryMonitor.h"
#include "TerminalPage.h"

#include <qcustomplot.h>

#include <QMenu>

namespace qm {

void TfrmThermostat::CreateTelemetryPages() {
    // Looks at dm_ on each call, so pages built before the data module exists get null at first
    // and its link once it is there.
    const auto link = [this]() -> NXLInterface* { return dm_ ? dm_->Link.get() : nullptr; };
    replyDrain_ = std::make_unique<ReplyDrain>();
    telemetry_ = std::make_unique<TelemetryMonitor>(
        TelemetryMonitor::WindowParts{ToolBarPager, Monitor, Terminal, TabMonitor,
                                      Strip->cbTelemetry, Strip->spinTelemetryPeriod},
        link);
    // Built after telemetry_, because it is handed Chart1 from the monitor's charts.
    terminal_ = std::make_unique<TerminalPage>(TabTerminal, telemetry_->Charts().Chart1, link,
                                               [this](const QString& command) {
                                                   if (dm_)
                                                       dm_->AddToCommandHistory(command);
                                               });
    // The signal below brings only later changes, so the history gathered so far is handed over
    // here.
    terminal_->SetHistory(commandHistory_);
    connect(this, &TfrmThermostat::CommandHistoryChanged, terminal_.get(),
            &TerminalPage::SetHistory);
    connect(replyDrain_.get(), &ReplyDrain::terminalLine, terminal_.get(),
            &TerminalPage::AppendLine);
    connect(replyDrain_.get(), &ReplyDrain::telemetryAccepted, telemetry_.get(),
            &TelemetryMonitor::OnTelemetry);
}

// Call after CreateTelemetryPages: terminal_ and telemetry_ are used without a null check. Memo
// and chart are cleared by separate requests, and the chart's goes to the monitor's charts, not to
// the terminal page that was given Chart1.
void TfrmThermostat::ConnectTelemetryToDataModule(TDM& dm) {
    terminal_->SetClearMenu(dm.PopupTherminalClear);
    connect(&dm, &TDM::memoClearRequested, terminal_.get(), &TerminalPage::ClearMemo);
    connect(&dm, &TDM::chartClearRequested, &telemetry_->Charts(),
            &TelemetryCharts::ClearTerminalChart);
}

} // namespace qm
