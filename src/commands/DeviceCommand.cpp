// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceCommand.h"

#include "CtlText.h"
#include "ExitCodes.h"
#include "PrintableText.h"

namespace qm {

// Runs one command on a session under a deadline and ends it once. Begin starts the timer and
// hands over to the derived class's Run; the timeout, an interrupt and the command's own result
// all meet in Finish, where done_ lets just the first through. FinishWithOutcome and FinishRefused
// turn what the session reports into an exit code and words by way of OutcomeFailureOf.
DeviceCommand::DeviceCommand(const Context& context, QObject* parent)
    : QObject(parent), context_(context) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(context_.timeoutMs);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { Finish(exitcode::kNoAnswer, NoAnswerText(context_.timeoutMs)); });
}

void DeviceCommand::Begin(ThermostatSession& session) {
    // The timer starts before Run, so that Run can stop it, as a transfer does, or finish at once.
    deadline_.start();
    Run(session);
}

void DeviceCommand::Interrupt() {
    Finish(exitcode::kInterrupted, CtlText::tr("прервано"));
}

void DeviceCommand::Rearm() {
    // Starting a running timer gives it the full interval again; after Finish it must stay
    // stopped.
    if (!done_)
        deadline_.start();
}

void DeviceCommand::StopDeadline() {
    deadline_.stop();
}

void DeviceCommand::Finish(int exitCode, const QString& error) {
    if (done_)
        return;
    // Set before the sink and the signal are used, so a call that comes back into Finish from them
    // returns at once.
    done_ = true;
    deadline_.stop();
    // The progress line is cleared first, so the error does not land on top of it.
    context_.sink->Progress({});
    if (!error.isEmpty())
        context_.sink->Error(error);
    emit finished(exitCode);
}

QString NoAnswerText(int timeoutMs) {
    // Up to six significant digits without trailing zeros: 5000 gives "5", 1500 gives "1.5".
    return CtlText::tr("нет ответа от термостата за %1 с")
        .arg(QString::number(timeoutMs / 1000.0, 'g', 6));
}

QString RefusalText(const CommandOutcome& outcome) {
    QString text = outcome.errorText.trimmed();
    // One closing ';' is dropped, since the text goes on inside a sentence.
    if (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return CtlText::tr("термостат отказал: %1 (%2)")
        .arg(Printable(text), Printable(outcome.reply.trimmed()));
}

// The session's words for not sent and unanswered, the same in every face; the code tells a
// script whether the device may have acted.
OutcomeFailure OutcomeFailureOf(const QString& command, const CommandOutcome& outcome,
                                const LinkEnvironment&) {
    const QString text = Printable(OutcomeTexts::Of(command, outcome));
    if (outcome.kind == OutcomeKind::Done)
        return {};
    if (outcome.kind == OutcomeKind::Refused)
        return {exitcode::kRefused, RefusalText(outcome)};
    // Tested before Unanswered, so a command that was sent and then ended by the operator gives
    // 130, not 9.
    if (outcome.reason == OutcomeReason::EndedByOperator)
        return {exitcode::kInterrupted, text};
    if (outcome.kind == OutcomeKind::Unanswered)
        return {exitcode::kUnanswered, text};
    const bool refusedInput = outcome.reason == OutcomeReason::TooLong ||
                              outcome.reason == OutcomeReason::ControlCharacter;
    return {refusedInput ? exitcode::kUsage : exitcode::kNoAnswer, text};
}

void DeviceCommand::FinishWithOutcome(const QString& command, const CommandOutcome& outcome) {
    const OutcomeFailure failure = OutcomeFailureOf(command, outcome, *context_.environment);
    Finish(failure.exitCode, failure.text);
}

void DeviceCommand::FinishRefused(const SendResult& result) {
    // This outcome is built just to find the exit code; the words come from the session's own
    // reason.
    const CommandOutcome notSent(OutcomeKind::NotSent, result.why);
    Finish(OutcomeFailureOf({}, notSent, *context_.environment).exitCode, Printable(result.reason));
}

// On an idle queue `then` runs before this returns. Otherwise it waits for one drain, and is
// skipped if the deadline or an interrupt has ended the command meanwhile.
void DeviceCommand::AfterStart(ThermostatSession& session, std::function<void()> then) {
    if (session.QueueIdle()) {
        then();
        return;
    }
    connect(
        &session, &ThermostatSession::queueDrained, this,
        [this, then = std::move(then)] {
            if (!Done())
                then();
        },
        Qt::SingleShotConnection);
}

int DeviceCommand::PrepareFailureCode() const {
    return exitcode::kUsage;
}

void DeviceCommand::PrintResult(const QStringList& lines, const QJsonValue& json) {
    if (context_.json)
        context_.sink->PrintJson(json);
    else
        context_.sink->Print(lines);
}

} // namespace qm
