// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceCommand.h"

#include "CtlText.h"
#include "ExitCodes.h"
#include "LinkEnvironment.h"
#include "Protocol.h"

namespace qm {

DeviceCommand::DeviceCommand(const Context& context, QObject* parent)
    : QObject(parent), context_(context) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(context_.timeoutMs);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { Finish(exitcode::kNoAnswer, NoAnswerText(context_.timeoutMs)); });
}

void DeviceCommand::Begin(ThermostatSession& session) {
    deadline_.start();
    Run(session);
}

void DeviceCommand::Interrupt() {
    Finish(exitcode::kInterrupted, CtlText::tr("прервано"));
}

void DeviceCommand::Rearm() {
    if (!done_)
        deadline_.start();
}

void DeviceCommand::StopDeadline() {
    deadline_.stop();
}

void DeviceCommand::Finish(int exitCode, const QString& error) {
    if (done_)
        return;
    done_ = true;
    deadline_.stop();
    context_.sink->Progress({});
    if (!error.isEmpty())
        context_.sink->Error(error);
    emit finished(exitCode);
}

QString NoAnswerText(int timeoutMs) {
    return CtlText::tr("нет ответа от термостата за %1 с")
        .arg(QString::number(timeoutMs / 1000.0, 'g', 6));
}

QString RefusalText(const QString& errorReply, const LinkEnvironment& environment) {
    QString text =
        QString::fromStdString(DecodeErrorReply(errorReply.toStdString(), environment).text)
            .trimmed();
    if (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return CtlText::tr("термостат отказал: %1 (%2)").arg(text, errorReply.trimmed());
}

OutcomeFailure OutcomeFailureOf(const QString& command, const CommandOutcome& outcome,
                                const LinkEnvironment& environment) {
    switch (outcome.kind) {
    case OutcomeKind::Done:
        return {};
    case OutcomeKind::Refused:
        return {exitcode::kRefused, RefusalText(outcome.reply, environment)};
    case OutcomeKind::Unanswered:
        return {exitcode::kNoAnswer, CtlText::tr("нет ответа на команду \"%1\"").arg(command)};
    case OutcomeKind::NotSent:
        if (outcome.reason == OutcomeReason::NoPrompt)
            return {exitcode::kNoAnswer,
                    CtlText::tr("термостат не принял команду \"%1\": нет ответа на запрос связи")
                        .arg(command)};
        break;
    }
    return {exitcode::kNoAnswer,
            CtlText::tr("команда \"%1\" не отправлена: связь с термостатом потеряна").arg(command)};
}

void DeviceCommand::FinishWithOutcome(const QString& command, const CommandOutcome& outcome) {
    const OutcomeFailure failure = OutcomeFailureOf(command, outcome, *context_.environment);
    Finish(failure.exitCode, failure.text);
}

void DeviceCommand::FinishRefused(const SendResult& result) {
    Finish(exitcode::kNoAnswer, result.reason);
}

void DeviceCommand::PrintResult(const QStringList& lines, const QJsonValue& json) {
    if (context_.json)
        context_.sink->PrintJson(json);
    else
        context_.sink->Print(lines);
}

} // namespace qm
