// SPDX-License-Identifier: GPL-3.0-or-later
// The device's commands from the broker: one result for every message.
#include "DeviceBridge.h"

#include "BridgePayloads.h"
#include "BridgeTopics.h"
#include "CtlText.h"
#include "ExitCodes.h"
#include "ProgramCommands.h"
#include "RegulationCommands.h"

#include <QJsonArray>

namespace qm {
namespace {

// Collects what a program transfer prints, for its result message.
class ResultSink : public CommandSink {
public:
    void Print(const QStringList&) override {}
    void PrintJson(const QJsonValue& value) override { result = value.toObject(); }
    void PrintStreamed(const QString&) override {}
    void Error(const QString& text) override { errors << text; }
    void Progress(const QString&) override {}

    // The errors, and every line that was not confirmed with its status.
    QString Text() const {
        QStringList parts = errors;
        for (const QJsonValue& line : result.value("lines").toArray())
            if (!line[QStringLiteral("confirmed")].toBool())
                parts << CtlText::tr("строка %1: %2")
                             .arg(line[QStringLiteral("line")].toInt())
                             .arg(line[QStringLiteral("status")].toString());
        return parts.join(QStringLiteral("; "));
    }

    QStringList errors;
    QJsonObject result;
};

// A program put with its sink; gone once it has answered.
class ProgramPutRun : public QObject {
public:
    ProgramPutRun(const DeviceCommand::Context& context, int program, const QString& topic,
                  const QByteArray& csv, QObject* parent)
        : QObject(parent), command(WithSink(context), program, topic, csv) {}

    ResultSink sink;
    ProgramPutCommand command;

private:
    DeviceCommand::Context WithSink(DeviceCommand::Context context) {
        context.sink = &sink;
        return context;
    }
};

CommandResult NotSent(const QString& topic, const char* reason, const QString& error) {
    CommandResult result;
    result.topic = topic;
    result.outcome = OutcomeKind::NotSent;
    result.reason = QLatin1String(reason);
    result.error = error;
    return result;
}

// A program put ends with qm7350ctl's exit code: a file the device's limits refuse was not
// sent; a line that was not confirmed may or may not have been written.
CommandResult ProgramPutResult(const QString& topic, int exitCode, const ResultSink& sink) {
    CommandResult result;
    result.topic = topic;
    result.program = sink.result;
    switch (exitCode) {
    case exitcode::kDone:
        return result;
    case exitcode::kUsage:
        result.outcome = OutcomeKind::NotSent;
        result.reason = QStringLiteral("invalid");
        break;
    case exitcode::kRefused:
        result.outcome = OutcomeKind::Refused;
        break;
    default:
        result.outcome = OutcomeKind::Unanswered;
        result.reason = QStringLiteral("not_confirmed");
        break;
    }
    result.error = sink.Text();
    return result;
}

// The correlation id a result echoes: the payload's "id", else MQTT 5 correlation data.
QJsonValue CorrelationId(const QJsonValue& payloadId, const QByteArray& correlation) {
    if (!payloadId.isNull() || correlation.isEmpty())
        return payloadId;
    return QString::fromUtf8(correlation);
}

} // namespace

// Every message under set/ and program/ gets exactly one result.
void DeviceBridge::OnCommand(const MqttDelivery& message) {
    // The broker's way to forget a retained message: no command.
    if (message.retained && message.payload.isEmpty())
        return;
    const RequestPayload payload = ReadRequestPayload(message.payload);
    Pending pending{message.topic,
                    {},
                    CorrelationId(payload.id, message.correlation),
                    message.correlation,
                    nullptr};
    QString reason;
    QString refusal = Refusal(message.retained, &reason);
    if (refusal.isEmpty() && !payload.error.isEmpty()) {
        refusal = payload.error;
        reason = QStringLiteral("invalid");
    }
    if (refusal.isEmpty()) {
        pending.request =
            ReadBridgeRequest(ParseCommandTopic(settings_.prefix, id_, message.topic),
                              payload.value, RegulationInput::RangeOf(session_.State()));
        if (pending.request.action == BridgeRequest::Action::Refused) {
            refusal = pending.request.error;
            reason = QStringLiteral("invalid");
        }
    }
    if (refusal.isEmpty())
        refusal = Busy(pending.request, &reason);
    if (!refusal.isEmpty()) {
        CommandResult result = NotSent(message.topic, "", refusal);
        result.reason = reason;
        result.id = pending.id;
        Answer(result, pending.correlation);
        return;
    }
    Execute(std::move(pending));
}

// Why the message is no command this bridge acts on; "" when it is.
QString DeviceBridge::Refusal(bool retained, QString* reason) const {
    // A retained command would be applied again at every restart.
    if (retained) {
        *reason = QStringLiteral("retained");
        return CtlText::tr("сохранённая (retained) команда не выполняется; отправляйте команды "
                           "без флага retain");
    }
    if (!settings_.allowCommands) {
        *reason = QStringLiteral("commands_off");
        return CtlText::tr("команды не разрешены: мост запущен без --allow-commands");
    }
    if (ending_) {
        *reason = QStringLiteral("ended");
        return CtlText::tr("мост завершает работу");
    }
    return {};
}

// The device's queue stays short: no second program put, no more than kMostWaiting at once.
QString DeviceBridge::Busy(const BridgeRequest& request, QString* reason) const {
    *reason = QStringLiteral("busy");
    if (!session_.State().Connected()) {
        *reason = QStringLiteral("no_link");
        return CtlText::tr("нет связи с термостатом");
    }
    if (request.action == BridgeRequest::Action::ProgramPut &&
        (programPutRunning_ || session_.TransferRunning()))
        return CtlText::tr("занято: программа уже записывается");
    if (pending_.size() >= std::size_t(kMostWaiting))
        return CtlText::tr("занято: ждут уже %1 команд").arg(kMostWaiting);
    return {};
}

void DeviceBridge::Execute(Pending pending) {
    pending_.push_back(std::move(pending));
    const auto it = std::prev(pending_.end());
    if (it->request.action == BridgeRequest::Action::ProgramPut) {
        PutProgram(it);
        return;
    }
    const SendResult sent = Hand(it);
    if (!sent.accepted)
        Finish(it, NotSent(it->topic, ReasonKey(sent.why), sent.reason));
}

// To the session, in the queue by the request's topic: the newest of a topic replaces one that
// waits, a stop goes ahead.
SendResult DeviceBridge::Hand(PendingList::iterator it) {
    const BridgeRequest& request = it->request;
    const CommandOrder order{request.key, request.urgent};
    if (request.action == BridgeRequest::Action::Send) {
        return session_.Send(
            request.command,
            [this, it, command = request.command](const CommandOutcome& o) {
                TakeOutcome(it, command, o);
            },
            order);
    }
    wantTelemetry_ = request.telemetryOn;
    if (request.telemetryOn)
        commandPeriodTenths_ = request.periodTenths;
    const double seconds = TelemetryPeriodTenths() / 10.0;
    const QString command = TelemetrySwitchCommand(request.telemetryOn, seconds);
    return session_.SetTelemetry(
        request.telemetryOn, seconds,
        [this, it, command](const CommandOutcome& o) { TakeOutcome(it, command, o); }, order);
}

// While telemetry streams the device's '<' reply is not framed: written and no error reply
// within the wait is all the link can tell, and the device's status report tells the rest.
void DeviceBridge::TakeOutcome(PendingList::iterator it, const QString& command,
                               const CommandOutcome& outcome) {
    if (destroying_)
        return;
    const bool unread = outcome.kind == OutcomeKind::Unanswered &&
                        outcome.reason == OutcomeReason::NoReply && session_.State().telemetryOn;
    if (!unread || it->request.asked == BridgeCommand::Unknown) {
        Finish(it, ResultOf(it->topic, outcome, OutcomeTexts::Of(command, outcome)));
        return;
    }
    if (StateShows(it->request, session_.State().values)) {
        Confirm(it, true);
        return;
    }
    it->confirmWait = new QTimer(this);
    it->confirmWait->setSingleShot(true);
    connect(it->confirmWait, &QTimer::timeout, this, [this, it] { Confirm(it, false); });
    it->confirmWait->start(settings_.confirmWaitMs);
}

// Every status report may show a command that waits for it.
void DeviceBridge::ConfirmShown(const DeviceValues& values) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        const auto next = std::next(it);
        if (it->confirmWait && StateShows(it->request, values))
            Confirm(it, true);
        it = next;
    }
}

void DeviceBridge::Confirm(PendingList::iterator it, bool shown) {
    CommandResult result;
    result.topic = it->topic;
    if (!shown) {
        result.outcome = OutcomeKind::Unanswered;
        result.reason = QLatin1String(ReasonKey(OutcomeReason::NoReply));
        result.error = CtlText::tr("команда \"%1\" отправлена без ответа об ошибке, но отчёт о "
                                   "состоянии её не показал за %2 с: термостат мог её выполнить")
                           .arg(it->request.command)
                           .arg(settings_.confirmWaitMs / 1000.0);
    }
    Finish(it, result);
}

// As `qm7350ctl program put`: checked against the device's limits, written, read back.
void DeviceBridge::PutProgram(PendingList::iterator it) {
    const DeviceCommand::Context context{nullptr, &environment_, true, settings_.commandTimeoutMs};
    auto* run = new ProgramPutRun(context, it->request.program, it->topic, it->request.csv, this);
    if (const QString problem = run->command.Prepare(); !problem.isEmpty()) {
        Finish(it, NotSent(it->topic, "invalid", problem));
        delete run;
        return;
    }
    programPutRunning_ = true;
    connect(&run->command, &DeviceCommand::finished, this, [this, run, it](int exitCode) {
        programPutRunning_ = false;
        if (!destroying_)
            Finish(it, ProgramPutResult(it->topic, exitCode, run->sink));
        run->deleteLater();
    });
    run->command.Begin(session_);
}

void DeviceBridge::Finish(PendingList::iterator it, CommandResult result) {
    if (it->confirmWait) { // its own time-out may be what runs now
        it->confirmWait->stop();
        it->confirmWait->deleteLater();
    }
    result.id = it->id;
    Answer(result, it->correlation);
    pending_.erase(it);
}

void DeviceBridge::Answer(const CommandResult& result, const QByteArray& correlation) {
    if (!destroying_)
        Publish("result", ResultPayload(result), 1, false, nullptr, correlation);
}

} // namespace qm
