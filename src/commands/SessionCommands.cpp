// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionCommands.h"

#include "CtlOutput.h"
#include "CtlText.h"
#include "DeviceNumbers.h"
#include "ExitCodes.h"
#include "PrintableText.h"
#include "RegulationCommands.h"
#include "RegulationInput.h"
#include "StateJson.h"
#include "ValueWords.h"

#include <QJsonArray>

namespace qm {

// --- status ----------------------------------------------------------------------------------

bool StatusCommand::Complete(const DeviceState& state) {
    // A flag still false means its reply has not come, so status keeps waiting instead of printing
    // gaps as values.
    return state.statusKnown && state.programStateKnown && state.limitsKnown;
}

void StatusCommand::Run(ThermostatSession& session) {
    // The replies may all be in before this runs. Waiting only for the signal could then wait for
    // a change that never comes, so the state is looked at first.
    if (Complete(session.State())) {
        OnComplete(session);
        return;
    }
    // Each state change is tested afresh, so the order in which the replies arrive does not
    // matter.
    connect(&session, &ThermostatSession::stateChanged, this,
            [this, &session](const DeviceState& state) {
                // The command may have finished some other way while it waited; a late state
                // change must not print a result then.
                if (!Done() && Complete(state)) {
                    // Disconnected before the result is printed, so that a further state change
                    // cannot run OnComplete a second time.
                    disconnect(&session, &ThermostatSession::stateChanged, this, nullptr);
                    OnComplete(session);
                }
            });
}

// Reads the session's state, not the signal's argument, so both ways through Run print from the
// same source. A derived command overrides this to reuse the wait with a different ending.
void StatusCommand::OnComplete(ThermostatSession& session) {
    PrintResult(StatusText(session.State()), StatusJson(session.State()));
    Finish(exitcode::kDone);
}

// --- commands with a reply -------------------------------------------------------------------

ReplyCommand::ReplyCommand(const Context& context, QString command, Render render)
    : DeviceCommand(context), command_(std::move(command)), render_(std::move(render)) {}

// The device answers within --timeout or not at all; the queue's wait bounds it.
void ReplyCommand::Run(ThermostatSession& session) {
    // From here the timeout given to Send is the limit, and the outcome callback or a refused Send
    // ends the command.
    StopDeadline();
    const SendResult sent = session.Send(
        command_,
        [this](const CommandOutcome& outcome) {
            // An outcome can arrive after the command has ended; it must not add a second result.
            if (Done())
                return;
            if (!outcome.IsDone()) {
                FinishWithOutcome(command_, outcome);
                return;
            }
            // Only a Done outcome gets here, so a renderer never has to word a failure. Text and
            // JSON come from the same decoded values.
            const auto [lines, json] = render_(outcome.values);
            PrintResult(lines, json);
            Finish(exitcode::kDone);
        },
        context_.timeoutMs);
    // The deadline is already stopped, so a command the session did not accept has to be finished
    // here or it could wait forever.
    if (!sent.accepted)
        FinishRefused(sent);
}

// A reply without a status is rendered from a default report, so the empty optional is never
// dereferenced. The other renderers guard their own values in the same way.
std::pair<QStringList, QJsonValue> ReplyCommand::RegulationReply(const ReplyValues& reply) {
    const DeviceValues v = ValuesOf(reply.status.value_or(StatusReport{}));
    return {RegulationText(v), RegulationJson(v)};
}

// "<08 +25.5": the set point the device took, and with it temperature regulation.
std::pair<QStringList, QJsonValue> ReplyCommand::SetPointReply(const ReplyValues& reply) {
    // A reply without a set point shows the missing-temperature value, not a number the device
    // never reported.
    const double value = reply.setPoint.value_or(kMissingTemperature);
    return {{Labelled(CtlText::tr("Уставка"), Degrees(value) + QStringLiteral(" °C")),
             Labelled(CtlText::tr("Режим"), CtlModeName(0))},
            QJsonObject{{"setpoint", JsonReal(value)}, {"mode", "temperature"}}};
}

std::pair<QStringList, QJsonValue> ReplyCommand::ProgramStateReply(const ReplyValues& reply) {
    const DeviceValues v = ValuesOf(reply.programState.value_or(ProgramState{}));
    return {{Labelled(CtlText::tr("Программа"), ProgramStateText(v))},
            QJsonObject{{"mode", "program"}, {"program", ProgramStateJson(v)}}};
}

std::pair<QStringList, QJsonValue> ReplyCommand::LimitsReply(const ReplyValues& reply) {
    const Limits limits = reply.limits.value_or(Limits{});
    return {{Labelled(CtlText::tr("Пределы"), LimitsText(limits.minLimit, limits.maxLimit))},
            QJsonObject{{"limits", LimitsJson(limits.minLimit, limits.maxLimit)}}};
}

// The number and the word travel separately: the command to send is built here from the number,
// while the word is kept so that Run can check it again under the limits then in force.
ChangeSetPointCommand::ChangeSetPointCommand(const Context& context, QString text, double setPoint)
    : ReplyCommand(context, qm::SetPointCommand(setPoint), &ReplyCommand::SetPointReply),
      text_(std::move(text)) {}

void ChangeSetPointCommand::Run(ThermostatSession& session) {
    // The check waits for the start's requests, because their replies bring the limits. The range
    // is therefore read inside the callback; read outside, it could be out of date.
    AfterStart(session, [this, &session] {
        const SetPointRange range = RegulationInput::RangeOf(session.State());
        // Null is passed because only the verdict matters; the command already holds the number.
        // With limits 10 to 30, the word "35" ends here as a usage error and nothing is sent.
        if (const QString problem = ReadSetPointWord(text_, range, nullptr); !problem.isEmpty()) {
            Finish(exitcode::kUsage, problem);
            return;
        }
        // The qualified name calls the base version directly; a plain Run would come back into
        // this override.
        ReplyCommand::Run(session);
    });
}

// --- telemetry -------------------------------------------------------------------------------

TelemetryOnCommand::TelemetryOnCommand(const Context& context, int periodTenths)
    : DeviceCommand(context), periodTenths_(periodTenths) {
    // Here the timer running out is the success path: silence after the write counts as consent.
    // Single-shot keeps it from reporting success again at every interval.
    errorWait_.setSingleShot(true);
    connect(&errorWait_, &QTimer::timeout, this, [this] {
        PrintResult({Labelled(CtlText::tr("Телеметрия"), TelemetryText(true, periodTenths_))},
                    QJsonObject{{"telemetry", TelemetryJson(true, periodTenths_)}});
        Finish(exitcode::kDone);
    });
}

void TelemetryOnCommand::Run(ThermostatSession& session) {
    // Connected before the switch is sent, so that an error reply following the write at once is
    // not missed.
    connect(&session, &ThermostatSession::errorReplied, this, [this](const QString& text) {
        // Without this the timer could still fire and print success after the refusal.
        errorWait_.stop();
        Finish(exitcode::kRefused,
               CtlText::tr("термостат отказал: %1").arg(Printable(text.trimmed())));
    });
    // The period is held in tenths and the session takes seconds: 25 becomes 2.5. This text only
    // names the command in a failure message; SetTelemetry does the sending.
    const QString command = TelemetrySwitchCommand(true, periodTenths_ / 10.0);
    const SendResult sent = session.SetTelemetry(
        true, periodTenths_ / 10.0, [this, command, &session](const CommandOutcome& outcome) {
            if (Done())
                return;
            if (!outcome.IsDone()) {
                FinishWithOutcome(command, outcome);
                return;
            }
            // The wait starts when the outcome reports the switch as done, so time spent before
            // the write does not shorten the chance for an error reply.
            errorWait_.start(session.GetTiming().replyWaitMs);
        });
    if (!sent.accepted)
        FinishRefused(sent);
}

void TelemetryOffCommand::Run(ThermostatSession& session) {
    const int known = session.State().telemetryPeriodTenths;
    // The switch-off command carries a period too. The one in the session's state is repeated when
    // it is a known one, and the shortest is used otherwise.
    const int period = KnownTelemetryPeriod(known) ? known : kShortestTelemetryTenths;
    const QString command = TelemetrySwitchCommand(false, period / 10.0);
    const SendResult sent =
        session.SetTelemetry(false, period / 10.0, [this, command](const CommandOutcome& outcome) {
            if (Done())
                return;
            if (!outcome.IsDone()) {
                FinishWithOutcome(command, outcome);
                return;
            }
            const TelemetryReply reply = outcome.values.telemetry.value_or(TelemetryReply{});
            PrintResult(
                {Labelled(CtlText::tr("Телеметрия"), TelemetryText(reply.on, reply.periodTenths))},
                QJsonObject{{"telemetry", TelemetryJson(reply.on, reply.periodTenths)}});
            // The reported state is printed either way, but a device that still says "on" has not
            // done what was asked, so the exit code is a refusal.
            Finish(reply.on ? exitcode::kRefused : exitcode::kDone,
                   reply.on ? CtlText::tr("термостат сообщает, что телеметрия включена")
                            : QString());
        });
    if (!sent.accepted)
        FinishRefused(sent);
}

// --- send ------------------------------------------------------------------------------------

SendTextCommand::SendTextCommand(const Context& context, QString text)
    : DeviceCommand(context), text_(std::move(text)) {}

void SendTextCommand::Run(ThermostatSession& session) {
    // The queue bounds the wait: the command's write deadline, then --timeout for its reply.
    StopDeadline();
    const SendResult sent = session.Send(
        text_, [this](const CommandOutcome& outcome) { OnOutcome(outcome); }, context_.timeoutMs,
        [this](const QString& line) { OnHeard(line); });
    if (!sent.accepted)
        FinishRefused(sent);
}

// What came before the write (the start's own replies, say) is no answer to this command.
void SendTextCommand::OnHeard(const QString& line) {
    if (Done())
        return;
    // Frames are kept as received for the JSON result; the text output shows each at once in
    // printable form. With JSON nothing is streamed, so the frames appear only inside the object.
    frames_ << line;
    if (!context_.json)
        context_.sink->PrintStreamed(Printable(line));
}

void SendTextCommand::OnOutcome(const CommandOutcome& outcome) {
    if (Done())
        return;
    // Printed for failures as well, so the frames heard before a timeout are not lost. Text mode
    // has already shown them line by line.
    if (context_.json) {
        // For other outcomes "reply" is null, which keeps "no reply" distinct from an empty one.
        const bool replied =
            outcome.kind == OutcomeKind::Done || outcome.kind == OutcomeKind::Refused;
        context_.sink->PrintJson(
            QJsonObject{{"command", text_},
                        {"frames", QJsonArray::fromStringList(frames_)},
                        {"reply", replied ? QJsonValue(outcome.reply) : QJsonValue()}});
    }
    // Silence after the write gets its own message, since the device may have carried the command
    // out. It names the wait in seconds: 1500 ms reads as 1.5.
    if (outcome.kind == OutcomeKind::Unanswered && outcome.reason == OutcomeReason::NoReply)
        Finish(exitcode::kUnanswered,
               CtlText::tr("нет ответа на команду \"%1\" за %2 с: термостат мог её выполнить")
                   .arg(Printable(text_), QString::number(context_.timeoutMs / 1000.0)));
    else
        FinishWithOutcome(text_, outcome);
}

} // namespace qm
