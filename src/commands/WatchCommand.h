// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// watch: the device's telemetry, line by line, until Ctrl+C, SIGTERM or --for. Telemetry is
// switched on at the device's own period (or --period) when it is off, and switched off again
// at the end only then; while it runs the telemetry journal is written as in the window, and
// with --csv a file in the journal's layout too. A lost link is told on standard error and
// the session reopens it as the window's does.
//
// --csv takes the path as given: a folder is refused, and so is a file that exists unless
// --force (then it is overwritten); a terminal or a pipe is written as it is. A --csv file that
// cannot be written ends the watch (its last whole line kept); a telemetry journal that cannot
// be written is told and the watch goes on; either ends it with exit code 10.

#include "DeviceCommand.h"
#include "ExitCodes.h"
#include "TelemetryJournal.h"

#include <memory>

namespace qm {

// A line of watch's output: the journal's columns, the raw values left empty outside master
// mode (`extended` false), where the device does not send them.
QString WatchLine(const QDateTime& arrived, const TelemetryRecord& record, bool extended);
QString WatchHeaderLine();

class WatchCommand : public DeviceCommand {
    Q_OBJECT
public:
    // periodTenths 0: the device's own period; forMs 0: until interrupted; csvFile empty: none.
    WatchCommand(const Context& context, int periodTenths, qint64 forMs, QString csvFile,
                 bool force);

    QString Prepare() override;
    int PrepareFailureCode() const override { return prepareFailureCode_; }
    bool JournalsTelemetry() const override { return true; }
    void Interrupt() override;

protected:
    void Run(ThermostatSession& session) override;

private:
    int PeriodFor(const DeviceState& state) const;
    void SwitchOn(ThermostatSession& session, int periodTenths);
    void Watch();
    void End();
    void OnSample(const TelemetrySample& sample, bool extended);
    void FailCsv(const QString& error);

    int periodTenths_;
    qint64 forMs_;
    QString csvFile_;
    bool force_;
    std::unique_ptr<TelemetryJournalFile> csv_;
    int prepareFailureCode_ = exitcode::kUsage;
    QTimer duration_;
    bool watching_ = false;
    bool journalFailed_ = false;
};

} // namespace qm
