// SPDX-License-Identifier: GPL-3.0-or-later
// What the session receives and sends: the drain of tagged lines, the telemetry stream, the
// commands with their queue and the program transfers.
#include "ThermostatSession.h"

#include "RegulationCommands.h"
#include "TelemetryJournal.h"

#include <cmath>

namespace qm {

void ThermostatSession::OnLinkReport() {
    reportPosted_ = false;
    if (link_.GetLastStatus() != DRV_OK)
        CheckConnection();
    HandleReports();
    Drain();
}

// The lines were tagged by the read thread when it framed them, so a telemetry line is known
// as one whatever came after it in the same burst.
void ThermostatSession::Drain() {
    const std::vector<ReceivedLine> lines = link_.TakeReplies();
    if (lines.empty())
        return;
    state_.lastHeardMs = Now();
    for (const ReceivedLine& line : lines) {
        const QString text = QString::fromStdString(line.text);
        emit lineReceived(text, line.kind);
        if (line.kind == LineKind::Telemetry)
            TakeTelemetryLine(line.text);
        if (line.kind == LineKind::ProgramLineReply)
            emit programLineReceived(ParseProgramLineText(line.text, env_.DecimalSeparator()));
        queue_.OnLine(text, line.kind);
    }
    UpdateFreshness();
}

void ThermostatSession::TakeTelemetryLine(const std::string& line) {
    link_.ParseTelemetry(line);
    TelemetrySample sample;
    sample.record = link_.GetTelemetry();
    sample.arrived = QDateTime::currentDateTime();
    // The link knows the earliest device time once it has parsed a line.
    const std::uint32_t origin = link_.GetTimeOrigin();
    sample.timeOrigin = origin != NXLInterface::kNoTimeOrigin
                            ? origin
                            : static_cast<double>(sample.record.deviceTime);
    state_.values.tMain = sample.record.tMain;
    state_.values.tHeatsink = sample.record.tHeatsink;
    state_.values.tAmbient = sample.record.tAmbient;
    journal_->Append(state_.identity, sample.arrived, sample.record);
    emit telemetryReceived(sample);
}

// --- Commands --------------------------------------------------------------------------------

SendResult ThermostatSession::Send(const QString& command) {
    return Send(command, {});
}

SendResult ThermostatSession::Send(const QString& command, CommandDone done, int replyWaitMs) {
    if (state_.link != LinkState::Connected)
        return {false, tr("Нет связи с термостатом: команда \"%1\" не отправлена").arg(command)};
    if (static_cast<std::size_t>(command.toUtf8().size()) > NXLInterface::kMaxCommandLength)
        return {
            false,
            tr("Команда длиннее %1 символов не отправлена").arg(NXLInterface::kMaxCommandLength)};
    Enqueue({command, replyWaitMs < 0 ? timing_.replyWaitMs : replyWaitMs, std::move(done)});
    return {true, {}};
}

// Every command the session sends goes through here, so a failure is said once, whoever sent.
void ThermostatSession::Enqueue(QueuedCommand command) {
    auto done = std::move(command.done);
    command.done = [this, text = command.text, done = std::move(done)](const CommandOutcome& o) {
        ReportFailure(text, o);
        if (done)
            done(o);
    };
    queue_.Enqueue(std::move(command));
}

void ThermostatSession::ReportFailure(const QString& command, const CommandOutcome& outcome) {
    switch (outcome.result) {
    case CommandOutcome::Result::NotTaken:
        emit commandFailed(command, tr("Термостат не принял команду \"%1\": нет ответа на "
                                       "запрос связи")
                                        .arg(command));
        break;
    case CommandOutcome::Result::Refused:
        emit commandFailed(command, tr("Команда \"%1\" не отправлена: связь закрыта").arg(command));
        break;
    case CommandOutcome::Result::Dropped:
        // A session that ends drops its commands on purpose; a lost link says so.
        if (state_.sessionRunning)
            emit commandFailed(
                command,
                tr("Команда \"%1\" не отправлена: связь с устройством потеряна").arg(command));
        break;
    case CommandOutcome::Result::Answered:
    case CommandOutcome::Result::ErrorReply:
    case CommandOutcome::Result::NoReply:
        break;
    }
}

// The "02 1" reply cannot be framed once the link reads telemetry, so nothing is awaited.
SendResult ThermostatSession::SetTelemetry(bool on, double periodSeconds) {
    return SetTelemetry(on, periodSeconds, {});
}

SendResult ThermostatSession::SetTelemetry(bool on, double periodSeconds, CommandDone done) {
    if (state_.link != LinkState::Connected)
        return Send(TelemetrySwitchCommand(on, periodSeconds));
    Enqueue(
        {TelemetrySwitchCommand(on, periodSeconds), on ? 0 : timing_.replyWaitMs, std::move(done)});
    state_.telemetryPeriodTenths = static_cast<int>(std::trunc(periodSeconds * 10.0));
    SetTelemetryOn(on, true);
    Publish();
    return {true, {}};
}

// A new run closes the journal file of the last one (the next line opens a new file) and
// tells the faces that their tables of the last run are done.
void ThermostatSession::SetTelemetryOn(bool on, bool newRun) {
    const bool wasOn = state_.telemetryOn;
    state_.telemetryOn = on;
    if (!newRun)
        return;
    if (!on) {
        journal_->Close();
    } else if (!wasOn) {
        journal_->Close();
        emit telemetryRunStarted();
    }
}

// A transfer's own switch: off only while the device streams, and on again only when it
// switched it off; neither starts a new run.
QString ThermostatSession::TransferTelemetrySwitch(bool on) {
    if (state_.link != LinkState::Connected)
        return {};
    if (!on) {
        if (!state_.telemetryOn && !link_.telemetryStream)
            return {};
        suspendedForTransfer_ = true;
        state_.telemetryOn = false;
        Publish();
        return TelemetrySwitchCommand(false, state_.telemetryPeriodTenths / 10.0);
    }
    if (!suspendedForTransfer_)
        return {};
    suspendedForTransfer_ = false;
    state_.telemetryOn = true;
    Publish();
    return TelemetrySwitchCommand(true, state_.telemetryPeriodTenths / 10.0);
}

bool ThermostatSession::ReadProgram(int program) {
    return state_.sessionRunning && state_.link == LinkState::Connected &&
           transfer_.StartRead(program);
}

bool ThermostatSession::WriteProgram(const std::vector<ProgramRow>& rows) {
    return state_.sessionRunning && state_.link == LinkState::Connected &&
           transfer_.StartWrite(rows);
}

} // namespace qm
