// SPDX-License-Identifier: GPL-3.0-or-later
// What the session receives and sends: the drain of tagged lines, the telemetry stream, the
// commands with their queue and the program transfers.
#include "ThermostatSession.h"

#include "RegulationCommands.h"
#include "TelemetryJournal.h"

#include <cmath>

namespace qm {

// The lines are taken before the reports: the read thread raises a frame's report before it
// queues its line, so whatever a taken line reported is in the state by the time the line, and
// an outcome it ends, is told.
void ThermostatSession::OnLinkReport() {
    reportPosted_ = false;
    if (link_.GetLastStatus() != DRV_OK)
        CheckConnection();
    const std::vector<ReceivedLine> lines = link_.TakeReplies();
    HandleReports();
    Drain(lines);
}

// The lines were tagged by the read thread when it framed them, so a telemetry line is known
// as one whatever came after it in the same burst, and a reply as framed before or after the
// command it might answer.
void ThermostatSession::Drain(const std::vector<ReceivedLine>& lines) {
    if (lines.empty())
        return;
    state_.lastHeardMs = Now();
    if (!state_.answered) {
        state_.answered = true;
        Publish();
    }
    for (const ReceivedLine& line : lines) {
        const QString text = QString::fromStdString(line.text);
        emit lineReceived(text, line.kind);
        if (line.kind == LineKind::Telemetry)
            TakeTelemetryLine(line.text);
        if (line.kind == LineKind::ProgramLineReply)
            emit programLineReceived(ParseProgramLineText(line.text, env_.DecimalSeparator()));
        if (!queue_.OnLine(line) && IsReplyFrame(text))
            DropReply(line);
    }
    transfer_.DeviceHeard();
    UpdateFreshness();
}

// Nothing waits for it: the reply of a command whose wait ran out, or of a command sent past
// the queue. Taken for the command now waiting, it would tell that command's outcome wrong.
void ThermostatSession::DropReply(const ReceivedLine& line) {
    const QString text = QString::fromStdString(line.text);
    link_.WriteExchangeEntry(
        tr("Ответ ни на одну ожидающую команду, отброшен: %1").arg(text).toUtf8().toStdString());
    emit replyDropped(text);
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
    sample.conditions = RunConditionsOf(state_);
    journal_->Append(state_.identity, sample.arrived, sample.record, sample.conditions);
    emit telemetryReceived(sample);
}

// --- Commands --------------------------------------------------------------------------------

SendResult ThermostatSession::Send(const QString& command) {
    return Send(command, {});
}

SendResult ThermostatSession::Send(const QString& command, CommandDone done, int replyWaitMs) {
    return Queue(command, std::move(done), replyWaitMs, {}, {});
}

SendResult ThermostatSession::Send(const QString& command, CommandDone done, int replyWaitMs,
                                   LineHeard heard) {
    return Queue(command, std::move(done), replyWaitMs, std::move(heard), {});
}

SendResult ThermostatSession::Send(const QString& command, CommandDone done,
                                   const CommandOrder& order) {
    return Queue(command, std::move(done), -1, {}, order);
}

// The link's own rule refuses the text here already, so the sender hears why at once.
SendResult ThermostatSession::Queue(const QString& command, CommandDone done, int replyWaitMs,
                                    LineHeard heard, const CommandOrder& order) {
    CommandRefusal refusal = CheckCommandText(command.toStdString());
    if (state_.link != LinkState::Connected && refusal == CommandRefusal::None)
        refusal = CommandRefusal::LinkClosed;
    if (refusal != CommandRefusal::None) {
        const CommandOutcome outcome = NotSentOutcome(refusal);
        return {false, OutcomeTexts::Of(command, outcome), outcome.reason};
    }
    Enqueue({command, replyWaitMs < 0 ? timing_.replyWaitMs : replyWaitMs, std::move(done),
             std::move(heard), order});
    return {true, {}, OutcomeReason::None};
}

// Every command the session sends goes through here, so an outcome is told once, whoever sent.
void ThermostatSession::Enqueue(QueuedCommand command) {
    auto done = std::move(command.done);
    command.done = [this, text = command.text, done = std::move(done)](CommandOutcome o) {
        if (o.kind == OutcomeKind::Refused)
            o.errorText =
                QString::fromStdString(DecodeErrorReply(o.reply.toStdString(), env_).text);
        if (o.kind == OutcomeKind::Done && !o.reply.isEmpty())
            o.values = DecodeReply(o.reply.toStdString(), env_.DecimalSeparator());
        ReportFailure(text, o);
        emit commandFinished(text, o);
        if (done)
            done(o);
    };
    queue_.Enqueue(std::move(command));
}

// An error reply is told by errorReplied, a late reply by nothing: the device answers, and the
// line shows it. The operator who ended the session needs no news of it, nor the sender whose
// newer command replaced it.
void ThermostatSession::ReportFailure(const QString& command, const CommandOutcome& outcome) {
    const bool told =
        outcome.reason != OutcomeReason::EndedByOperator &&
        outcome.reason != OutcomeReason::Superseded &&
        (outcome.kind == OutcomeKind::NotSent ||
         (outcome.kind == OutcomeKind::Unanswered && outcome.reason == OutcomeReason::LinkLost));
    if (told)
        emit commandFailed(command, OutcomeTexts::Of(command, outcome));
}

// The "02 1" reply cannot be framed once the link reads telemetry, so nothing is awaited.
SendResult ThermostatSession::SetTelemetry(bool on, double periodSeconds) {
    return SetTelemetry(on, periodSeconds, {});
}

SendResult ThermostatSession::SetTelemetry(bool on, double periodSeconds, CommandDone done) {
    return SetTelemetry(on, periodSeconds, std::move(done), {});
}

SendResult ThermostatSession::SetTelemetry(bool on, double periodSeconds, CommandDone done,
                                           const CommandOrder& order) {
    if (state_.link != LinkState::Connected)
        return Send(TelemetrySwitchCommand(on, periodSeconds));
    Enqueue({TelemetrySwitchCommand(on, periodSeconds),
             on ? 0 : timing_.replyWaitMs,
             std::move(done),
             {},
             order});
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

void ThermostatSession::StopTransfer() {
    transfer_.Stop(OutcomeReason::EndedByOperator);
}

bool ThermostatSession::WriteProgram(const std::vector<ProgramRow>& rows) {
    return state_.sessionRunning && state_.link == LinkState::Connected &&
           transfer_.StartWrite(rows);
}

} // namespace qm
