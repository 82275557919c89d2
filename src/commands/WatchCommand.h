// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// watch: the device's telemetry, line by line, until Ctrl+C, SIGTERM or --for. Telemetry is
// switched on at the device's own period (or --period) when it is off, and switched off again
// at the end only then; while it runs the telemetry journal is written as in the window, and
// with --csv a file in the journal's layout too. A lost link is told on standard error and
// the session reopens it as the window's does.

#include "DeviceCommand.h"
#include "ResyncWatch.h"
#include "TelemetryJournal.h"

#include <memory>

namespace qm {

class WatchCommand : public DeviceCommand {
    Q_OBJECT
public:
    // periodTenths 0: the device's own period; forMs 0: until interrupted; csvFile empty: none.
    WatchCommand(const Context& context, int periodTenths, qint64 forMs, QString csvFile);

    QString Prepare() override;
    bool JournalsTelemetry() const override { return true; }
    void Interrupt() override;

protected:
    void Run(ThermostatSession& session) override;

private:
    int PeriodFor(const DeviceState& state) const;
    void SwitchOn(ThermostatSession& session, int periodTenths);
    void Watch();
    void OnSample(const TelemetrySample& sample, bool extended);
    void OnState(ThermostatSession& session, const DeviceState& state);

    int periodTenths_;
    qint64 forMs_;
    QString csvFile_;
    std::unique_ptr<TelemetryJournalFile> csv_;
    QTimer duration_;
    bool watching_ = false;
    // The link came back: telemetry is checked once the re-sync's requests are done.
    ResyncWatch resync_;
};

} // namespace qm
