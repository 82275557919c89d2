// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionCommands.h"

#include "CtlOutput.h"
#include "CtlText.h"
#include "DeviceNumbers.h"
#include "ExitCodes.h"
#include "Numbers.h"
#include "Protocol.h"
#include "RegulationCommands.h"
#include "StateJson.h"

#include <QJsonArray>

namespace qm {
namespace {

constexpr int kReplyFieldOffset = 2; // "<06", "<07", "<14" carry the code before their fields
constexpr char kDeviceDecimalPoint = '.';

std::string Bytes(const QString& text) {
    return text.toStdString();
}

DeviceValues ValuesOf(const StatusReport& report) {
    DeviceValues v;
    v.mode = report.mode;
    v.modeState = report.modeState;
    v.setPoint = report.setPoint;
    v.tAmbient = report.tAmbient;
    v.tHeatsink = report.tHeatsink;
    v.tMain = report.tMain;
    v.statusWord = report.statusWord;
    return v;
}

DeviceValues ValuesOf(const ProgramState& state) {
    DeviceValues v;
    v.progNum = state.progNum;
    v.lineNum = state.lineNum;
    v.lineSetPoint = state.lineSetPoint;
    v.lineTime = state.lineTime;
    v.lineNext = state.lineNext;
    v.lineCount = state.lineCount;
    return v;
}

} // namespace

// --- status ----------------------------------------------------------------------------------

bool StatusCommand::Complete(const DeviceState& state) {
    return state.statusKnown && state.programStateKnown && state.limitsKnown;
}

void StatusCommand::Run(ThermostatSession& session) {
    if (Complete(session.State())) {
        OnComplete(session);
        return;
    }
    connect(&session, &ThermostatSession::stateChanged, this,
            [this, &session](const DeviceState& state) {
                if (!Done() && Complete(state)) {
                    disconnect(&session, &ThermostatSession::stateChanged, this, nullptr);
                    OnComplete(session);
                }
            });
}

void StatusCommand::OnComplete(ThermostatSession& session) {
    PrintResult(StatusText(session.State()), StatusJson(session.State()));
    Finish(exitcode::kDone);
}

// --- commands with a reply -------------------------------------------------------------------

ReplyCommand::ReplyCommand(const Context& context, QString command, Render render)
    : DeviceCommand(context), command_(std::move(command)), render_(std::move(render)) {}

void ReplyCommand::Run(ThermostatSession& session) {
    const SendResult sent = session.Send(command_, [this](const CommandOutcome& outcome) {
        if (Done())
            return;
        if (!outcome.IsDone()) {
            FinishWithOutcome(command_, outcome);
            return;
        }
        const auto [lines, json] = render_(outcome.reply);
        PrintResult(lines, json);
        Finish(exitcode::kDone);
    });
    if (!sent.accepted)
        FinishRefused(sent);
}

std::pair<QStringList, QJsonValue> ReplyCommand::RegulationReply(const QString& reply) {
    const DeviceValues v =
        ValuesOf(DecodeStatusReport(Bytes(reply), kReplyFieldOffset, kDeviceDecimalPoint));
    return {RegulationText(v), RegulationJson(v)};
}

// "<08 +25.5": the set point the device took, and with it temperature regulation.
std::pair<QStringList, QJsonValue> ReplyCommand::SetPointReply(const QString& reply) {
    const std::optional<double> setPoint = ParseReal(Bytes(reply.mid(3)), kDeviceDecimalPoint);
    const double value = setPoint.value_or(kMissingTemperature);
    return {{Labelled(CtlText::tr("Уставка"), Degrees(value) + QStringLiteral(" °C")),
             Labelled(CtlText::tr("Режим"), ModeName(0))},
            QJsonObject{{"setpoint", JsonReal(value)}, {"mode", "temperature"}}};
}

std::pair<QStringList, QJsonValue> ReplyCommand::ProgramStateReply(const QString& reply) {
    const DeviceValues v =
        ValuesOf(DecodeProgramState(Bytes(reply), kReplyFieldOffset, kDeviceDecimalPoint));
    return {{Labelled(CtlText::tr("Программа"), ProgramStateText(v))},
            QJsonObject{{"mode", "program"}, {"program", ProgramStateJson(v)}}};
}

std::pair<QStringList, QJsonValue> ReplyCommand::LimitsReply(const QString& reply) {
    const Limits limits = DecodeLimits(Bytes(reply), kReplyFieldOffset, kDeviceDecimalPoint);
    return {{Labelled(CtlText::tr("Пределы"), LimitsText(limits.minLimit, limits.maxLimit))},
            QJsonObject{{"limits", LimitsJson(limits.minLimit, limits.maxLimit)}}};
}

// --- telemetry -------------------------------------------------------------------------------

TelemetryOnCommand::TelemetryOnCommand(const Context& context, int periodTenths)
    : DeviceCommand(context), periodTenths_(periodTenths) {
    errorWait_.setSingleShot(true);
    connect(&errorWait_, &QTimer::timeout, this, [this] {
        PrintResult({Labelled(CtlText::tr("Телеметрия"), TelemetryText(true, periodTenths_))},
                    QJsonObject{{"telemetry", TelemetryJson(true, periodTenths_)}});
        Finish(exitcode::kDone);
    });
}

void TelemetryOnCommand::Run(ThermostatSession& session) {
    connect(&session, &ThermostatSession::errorReplied, this, [this](const QString& text) {
        errorWait_.stop();
        Finish(exitcode::kRefused, CtlText::tr("термостат отказал: %1").arg(text.trimmed()));
    });
    const QString command = TelemetrySwitchCommand(true, periodTenths_ / 10.0);
    const SendResult sent = session.SetTelemetry(
        true, periodTenths_ / 10.0, [this, command, &session](const CommandOutcome& outcome) {
            if (Done())
                return;
            if (!outcome.IsDone()) {
                FinishWithOutcome(command, outcome);
                return;
            }
            errorWait_.start(session.GetTiming().replyWaitMs);
        });
    if (!sent.accepted)
        FinishRefused(sent);
}

void TelemetryOffCommand::Run(ThermostatSession& session) {
    const int known = session.State().telemetryPeriodTenths;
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
            const std::string reply = Bytes(outcome.reply);
            const bool on = !IsTelemetryOffReply(reply);
            const int reported = DecodeTelemetryPeriod(reply);
            PrintResult({Labelled(CtlText::tr("Телеметрия"), TelemetryText(on, reported))},
                        QJsonObject{{"telemetry", TelemetryJson(on, reported)}});
            Finish(on ? exitcode::kRefused : exitcode::kDone,
                   on ? CtlText::tr("термостат сообщает, что телеметрия включена") : QString());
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
    connect(&session, &ThermostatSession::lineReceived, this,
            [this](const QString& line) { OnLine(line); });
    const SendResult sent = session.Send(
        text_, [this](const CommandOutcome& outcome) { OnOutcome(outcome); }, context_.timeoutMs);
    if (!sent.accepted)
        FinishRefused(sent);
}

void SendTextCommand::OnLine(const QString& line) {
    if (Done())
        return;
    frames_ << line;
    if (!context_.json)
        context_.sink->PrintStreamed(line);
}

void SendTextCommand::OnOutcome(const CommandOutcome& outcome) {
    if (Done())
        return;
    if (context_.json) {
        const bool replied =
            outcome.kind == OutcomeKind::Done || outcome.kind == OutcomeKind::Refused;
        context_.sink->PrintJson(
            QJsonObject{{"command", text_},
                        {"frames", QJsonArray::fromStringList(frames_)},
                        {"reply", replied ? QJsonValue(outcome.reply) : QJsonValue()}});
    }
    if (outcome.kind == OutcomeKind::Unanswered && outcome.reason == OutcomeReason::NoReply)
        Finish(exitcode::kNoAnswer, CtlText::tr("нет ответа на команду \"%1\" за %2 с")
                                        .arg(text_, QString::number(context_.timeoutMs / 1000.0)));
    else
        FinishWithOutcome(text_, outcome);
}

} // namespace qm
