// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgeRequests.h"

#include "CtlText.h"
#include "ProgramFile.h"
#include "RegulationCommands.h"
#include "ValueWords.h"

namespace qm {
namespace {

BridgeRequest Refused(const QString& why) {
    BridgeRequest request;
    request.error = why;
    return request;
}

BridgeRequest Sending(const QString& command) {
    BridgeRequest request;
    request.action = BridgeRequest::Action::Send;
    request.command = command;
    return request;
}

BridgeRequest SetPoint(const QString& text) {
    double value = 0;
    const QString error = ReadSetPointWord(text, &value);
    return error.isEmpty() ? Sending(SetPointCommand(value)) : Refused(error);
}

BridgeRequest Run(const QString& text) {
    if (text == QLatin1String("1"))
        return Sending(StartCommand());
    if (text == QLatin1String("0"))
        return Sending(StopCommand());
    return Refused(CtlText::tr("ожидается 1 (регулирование включить) или 0 (выключить)"));
}

BridgeRequest LimitsOf(const QString& text) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 2)
        return Refused(CtlText::tr("ожидаются два предела через пробел, например \"-10 80\""));
    int low = 0;
    int high = 0;
    const QString error = ReadLimitWords(words[0], words[1], &low, &high);
    return error.isEmpty() ? Sending(LimitsCommand(low, high)) : Refused(error);
}

BridgeRequest Program(const QString& text) {
    int program = 0;
    const QString error = ReadProgramNumberWord(text, &program);
    return error.isEmpty() ? Sending(ProgramNumberCommand(program)) : Refused(error);
}

BridgeRequest Telemetry(const QString& text) {
    BridgeRequest request;
    request.action = BridgeRequest::Action::Telemetry;
    if (text == QLatin1String("0"))
        return request;
    const QString error = ReadPeriodWord(text, &request.periodTenths);
    if (!error.isEmpty())
        return Refused(error + CtlText::tr(", или 0 - выключить"));
    request.telemetryOn = true;
    return request;
}

BridgeRequest ProgramPut(int program, const QByteArray& payload) {
    if (program < 0)
        return Refused(CtlText::tr("номер программы в теме: ожидается целое число от 0 до %1")
                           .arg(kPrgProgramCount - 1));
    const ProgramCsv csv = ReadProgramCsv(payload.toStdString());
    const QStringList problems =
        ProgramFileProblems(csv, program, kDeviceLowestLimit, kDeviceHighestLimit);
    if (!problems.isEmpty())
        return Refused(problems.join(QStringLiteral("; ")));
    BridgeRequest request;
    request.action = BridgeRequest::Action::ProgramPut;
    request.program = program;
    request.csv = payload;
    return request;
}

} // namespace

BridgeRequest ReadBridgeRequest(const CommandTopic& topic, const QByteArray& payload) {
    if (payload.size() > kLargestCommandPayload)
        return Refused(CtlText::tr("сообщение длиннее %1 байт").arg(kLargestCommandPayload));
    if (topic.command == BridgeCommand::ProgramPut)
        return ProgramPut(topic.program, payload);
    const QString text = QString::fromUtf8(payload).trimmed();
    if (text.isEmpty())
        return Refused(CtlText::tr("пустое сообщение"));
    switch (topic.command) {
    case BridgeCommand::SetPoint:
        return SetPoint(text);
    case BridgeCommand::Run:
        return Run(text);
    case BridgeCommand::Limits:
        return LimitsOf(text);
    case BridgeCommand::Program:
        return Program(text);
    case BridgeCommand::Telemetry:
        return Telemetry(text);
    case BridgeCommand::Unknown:
    case BridgeCommand::ProgramPut:
        break;
    }
    return Refused(CtlText::tr("неизвестная команда"));
}

} // namespace qm
