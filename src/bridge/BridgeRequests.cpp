// SPDX-License-Identifier: GPL-3.0-or-later
#include "BridgeRequests.h"

#include "CtlText.h"
#include "ProgramFile.h"
#include "RegulationCommands.h"
#include "ValueWords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace qm {
namespace {

// Turns a command topic and its payload into a BridgeRequest without sending anything.
// ReadRequestPayload unwraps a JSON object into a bare value and an id, and passes any other
// payload on as it is. ReadBridgeRequest takes such a value and lets ByTopic pick the reader for
// the topic; a reader returns either a filled request or Refused with the reason. StateShows later
// compares the fields kept in a Send request with the values the device reports.
BridgeRequest Refused(const QString& why) {
    BridgeRequest request;
    request.error = why;
    return request;
}

// Sets `asked` beside the protocol command because StateShows chooses by it what to compare; the
// caller still has to fill in the matching field (setPoint, run, low and high, or program).
BridgeRequest Sending(BridgeCommand asked, const QString& command) {
    BridgeRequest request;
    request.action = BridgeRequest::Action::Send;
    request.asked = asked;
    request.command = command;
    return request;
}

// Read in the C locale, so the decimal mark is a point whatever the machine's language.
BridgeRequest SetPoint(const QString& text, SetPointRange range) {
    const CheckedInput<double> checked = RegulationInput::SetPoint(text, QLocale::c(), range);
    if (!checked.value)
        return Refused(checked.reason);
    BridgeRequest request = Sending(BridgeCommand::SetPoint, SetPointCommand(*checked.value));
    request.setPoint = *checked.value;
    return request;
}

BridgeRequest Run(const QString& text) {
    if (text != QLatin1String("1") && text != QLatin1String("0"))
        return Refused(CtlText::tr("ожидается 1 (регулирование включить) или 0 (выключить)"));
    const bool run = text == QLatin1String("1");
    BridgeRequest request = Sending(BridgeCommand::Run, run ? StartCommand() : StopCommand());
    request.run = run;
    // Only a stop is urgent; a start waits its turn.
    request.urgent = !run;
    return request;
}

BridgeRequest LimitsOf(const QString& text) {
    // Splits at spaces only and drops empty parts: "-10   80" still gives two words, while a tab
    // between the numbers leaves one word and is refused.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 2)
        return Refused(CtlText::tr("ожидаются два предела через пробел, например \"-10 80\""));
    int low = 0;
    int high = 0;
    const QString error = ReadLimitWords(words[0], words[1], &low, &high);
    if (!error.isEmpty())
        return Refused(error);
    BridgeRequest request = Sending(BridgeCommand::Limits, LimitsCommand(low, high));
    request.low = low;
    request.high = high;
    return request;
}

BridgeRequest Program(const QString& text) {
    int program = 0;
    const QString error = ReadProgramNumberWord(text, &program);
    if (!error.isEmpty())
        return Refused(error);
    BridgeRequest request = Sending(BridgeCommand::Program, ProgramNumberCommand(program));
    request.program = program;
    return request;
}

BridgeRequest Telemetry(const QString& text) {
    BridgeRequest request;
    request.action = BridgeRequest::Action::Telemetry;
    // Handled before the period reader: "0" leaves telemetryOn false and periodTenths 0, which
    // means off. A period such as "2.5" is kept as 25 tenths.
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
    // This reader knows nothing of the device's state, so the program is held against the fixed
    // lowest and highest limits; the limits in force can be narrower.
    const QStringList problems =
        ProgramFileProblems(csv, program, kDeviceLowestLimit, kDeviceHighestLimit);
    // All problems found go into one answer, so the sender can mend the file in one go.
    if (!problems.isEmpty())
        return Refused(problems.join(QStringLiteral("; ")));
    BridgeRequest request;
    request.action = BridgeRequest::Action::ProgramPut;
    request.program = program;
    request.csv = payload;
    return request;
}

BridgeRequest ByTopic(const CommandTopic& topic, const QByteArray& payload, SetPointRange range) {
    // Comes before any decoding, so an oversized message costs no parsing. Exactly 65536 bytes
    // still pass.
    if (payload.size() > kLargestCommandPayload)
        return Refused(CtlText::tr("сообщение длиннее %1 байт").arg(kLargestCommandPayload));
    // Branches off before the trimming and the empty check: the CSV is kept byte for byte, and an
    // empty one is judged by the file check.
    if (topic.command == BridgeCommand::ProgramPut)
        return ProgramPut(topic.program, payload);
    const QString text = QString::fromUtf8(payload).trimmed();
    // An empty message on an unknown topic goes on to the answer that lists the topics, which
    // helps its sender more.
    if (text.isEmpty() && topic.command != BridgeCommand::Unknown)
        return Refused(CtlText::tr("пустое сообщение"));
    switch (topic.command) {
    case BridgeCommand::SetPoint:
        return SetPoint(text, range);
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
    return Refused(CtlText::tr("неизвестная команда: ожидаются темы set/setpoint, set/run, "
                               "set/limits, set/program, set/telemetry и program/N/put"));
}

// Tenths, as the device holds them.
bool SameTenths(double a, double b) {
    // Rounding avoids comparing doubles for equality: 25.04 and 25.0 both become 250 and match,
    // 25.06 becomes 251 and does not.
    return std::lround(a * 10.0) == std::lround(b * 10.0);
}

} // namespace

RequestPayload ReadRequestPayload(const QByteArray& payload) {
    RequestPayload result;
    // Only a leading brace, after any white space, makes the payload JSON; a bare number or a CSV
    // is passed on unchanged.
    if (!payload.trimmed().startsWith('{')) {
        result.value = payload;
        return result;
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &parse);
    // A failed parse or a JSON value that is no object gives an empty object here, so both lookups
    // are undefined and the one test below catches every case.
    const QJsonValue value = document.object().value("value");
    const QJsonValue id = document.object().value("id");
    if (parse.error != QJsonParseError::NoError || !document.isObject() ||
        !(value.isString() || value.isDouble()) ||
        !(id.isUndefined() || id.isString() || id.isDouble())) {
        result.error = CtlText::tr("сообщение JSON: ожидается {\"value\": ЗНАЧЕНИЕ, \"id\": "
                                   "СТРОКА или ЧИСЛО}");
        // A usable id is kept even though the message is refused, so that the refusal can be
        // matched to its request.
        result.id = id.isString() || id.isDouble() ? id : QJsonValue();
        return result;
    }
    // A number becomes the shortest text that reads back as the same double (25.5 gives "25.5"),
    // so it meets the same checks as a plain payload.
    result.value =
        value.isString()
            ? value.toString().toUtf8()
            : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toUtf8();
    result.id = id.isUndefined() ? QJsonValue() : id;
    return result;
}

BridgeRequest ReadBridgeRequest(const CommandTopic& topic, const QByteArray& value,
                                SetPointRange range) {
    BridgeRequest request = ByTopic(topic, value, range);
    // Refused requests get their key as well; a command without a leaf leaves it empty.
    if (const char* leaf = CommandLeaf(topic.command))
        request.key = QLatin1String(leaf);
    return request;
}

bool StateShows(const BridgeRequest& request, const DeviceValues& values) {
    switch (request.asked) {
    case BridgeCommand::SetPoint:
        // The number alone is not enough: a device in a program mode may hold the same set point
        // without having taken this command.
        return values.mode == 0 && SameTenths(values.setPoint, request.setPoint);
    case BridgeCommand::Run:
        return values.modeState == request.run;
    case BridgeCommand::Program:
        return values.mode != 0 && values.progNum == request.program;
    case BridgeCommand::Limits:
        return SameTenths(values.minLimit, request.low) &&
               SameTenths(values.maxLimit, request.high);
    // Requests of these kinds do not set `asked`, so no status report can confirm them.
    case BridgeCommand::Telemetry:
    case BridgeCommand::ProgramPut:
    case BridgeCommand::Unknown:
        break;
    }
    return false;
}

} // namespace qm
