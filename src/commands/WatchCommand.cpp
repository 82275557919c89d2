// SPDX-License-Identifier: GPL-3.0-or-later
#include "WatchCommand.h"

#include "CtlText.h"
#include "DeviceNumbers.h"
#include "ExitCodes.h"
#include "Messages.h"
#include "RegulationCommands.h"
#include "StateJson.h"

#include <QJsonDocument>

#include <algorithm>
#include <climits>

namespace qm {
namespace {

QString WithoutLineEnd(const QByteArray& line) {
    return QString::fromLatin1(line).trimmed();
}

} // namespace

WatchCommand::WatchCommand(const Context& context, int periodTenths, qint64 forMs, QString csvFile)
    : DeviceCommand(context), periodTenths_(periodTenths), forMs_(forMs),
      csvFile_(std::move(csvFile)) {
    duration_.setSingleShot(true);
    connect(&duration_, &QTimer::timeout, this, [this] { Finish(exitcode::kDone); });
}

// The file is made before the port opens, so a path that cannot be written sends nothing. A
// name that is taken gets a number: an earlier file is never overwritten.
QString WatchCommand::Prepare() {
    if (csvFile_.isEmpty())
        return {};
    csv_ = std::make_unique<TelemetryJournalFile>();
    QString error;
    if (!csv_->Open(csvFile_, &error))
        return csvFile_ + QStringLiteral(": ") + error;
    if (csv_->FileName() != csvFile_)
        context_.sink->Error(CtlText::tr("файл %1 уже есть; телеметрия пишется в %2")
                                 .arg(csvFile_, csv_->FileName()));
    return {};
}

void WatchCommand::Interrupt() {
    Finish(exitcode::kDone);
}

int WatchCommand::PeriodFor(const DeviceState& state) const {
    if (periodTenths_ > 0)
        return periodTenths_;
    const int own = state.telemetryPeriodTenths;
    return KnownTelemetryPeriod(own) ? own : kShortestTelemetryTenths;
}

void WatchCommand::Run(ThermostatSession& session) {
    connect(&session, &ThermostatSession::telemetryReceived, this,
            [this, &session](const TelemetrySample& sample) {
                OnSample(sample, session.State().values.masterMode);
            });
    connect(&session, &ThermostatSession::stateChanged, this,
            [this, &session](const DeviceState& state) { OnState(session, state); });
    if (!context_.json)
        context_.sink->PrintStreamed(WithoutLineEnd(JournalHeaderLine()));
    const DeviceState& state = session.State();
    const bool streaming =
        state.telemetryOn && (periodTenths_ == 0 || periodTenths_ == state.telemetryPeriodTenths);
    if (streaming) {
        Watch();
        return;
    }
    // Switched on here, it is switched off when the session closes, also after a signal.
    if (!state.telemetryOn)
        session.Link().SetTelemetryOffAtClose(true);
    SwitchOn(session, PeriodFor(state));
}

void WatchCommand::SwitchOn(ThermostatSession& session, int periodTenths) {
    const QString command = TelemetrySwitchCommand(true, periodTenths / 10.0);
    const SendResult sent =
        session.SetTelemetry(true, periodTenths / 10.0, [this, command](const CommandOutcome& o) {
            if (Done())
                return;
            if (!o.IsDone())
                FinishWithOutcome(command, o);
            else
                Watch();
        });
    if (!sent.accepted)
        FinishRefused(sent);
}

// From here the command runs until it is interrupted or its duration is over.
void WatchCommand::Watch() {
    if (watching_)
        return;
    watching_ = true;
    StopDeadline();
    if (forMs_ > 0)
        duration_.start(static_cast<int>(std::min<qint64>(forMs_, INT_MAX)));
}

void WatchCommand::OnSample(const TelemetrySample& sample, bool extended) {
    if (Done())
        return;
    const QByteArray line = JournalLine(sample.arrived, sample.record, sample.conditions);
    if (context_.json)
        context_.sink->PrintStreamed(QString::fromUtf8(
            QJsonDocument(TelemetrySampleJson(sample.arrived, sample.record, extended))
                .toJson(QJsonDocument::Compact)));
    else
        context_.sink->PrintStreamed(WithoutLineEnd(line));
    QString error;
    if (csv_ && !csv_->Append(line, &error)) {
        context_.sink->Error(error);
        csv_.reset(); // told once; the journal and the output go on
    }
}

// A lost link is told; once the session has reopened it and asked the device again, telemetry
// that the device dropped meanwhile (it was switched off, say) is switched on again.
void WatchCommand::OnState(ThermostatSession& session, const DeviceState& state) {
    if (Done())
        return;
    const ResyncWatch::Step step = resync_.Feed(state);
    if (step.lost)
        context_.sink->Error(LoadStr2(9));
    if (step.reconnected)
        context_.sink->Error(LoadStr2(10));
    if (step.resynced && !state.telemetryOn)
        SwitchOn(session, PeriodFor(state));
}

} // namespace qm
