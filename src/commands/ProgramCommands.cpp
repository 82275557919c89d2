// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramCommands.h"

#include "CtlText.h"
#include "DeviceNumbers.h"
#include "ExitCodes.h"
#include "ProgramFile.h"
#include "ProgramTexts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace qm {
namespace {

QString TransferProgressText(TransferKind kind, int program, int index, int count) {
    return (kind == TransferKind::Read ? CtlText::tr("чтение программы %1: строка %2 из %3")
                                       : CtlText::tr("запись программы %1: строка %2 из %3"))
        .arg(program)
        .arg(index)
        .arg(count);
}

void FollowTransfer(ThermostatSession& session, DeviceCommand* command, CommandSink* sink,
                    const std::function<void()>& rearm, int program) {
    QObject::connect(&session, &ThermostatSession::transferProgress, command,
                     [sink, rearm, program](TransferKind kind, int, int index, int count) {
                         rearm();
                         sink->Progress(TransferProgressText(kind, program, index, count));
                     });
}

ProgramRow RowOf(const LineResult& line) {
    const ProgramLineReply& r = line.reply;
    return {line.program, line.line, r.SetPoint, r.Time, r.NextLine, r.Mode};
}

QJsonObject LineJson(const ProgramRow& row) {
    return {{"line", row.LineNum},
            {"setpoint", row.SetPoint.value_or(kPrgNoSetPoint)},
            {"time", row.Time.value_or(kPrgNoInteger)},
            {"next", row.NextLine.value_or(kPrgNoInteger)},
            {"mode", row.Mode.value_or(kPrgNoInteger)}};
}

// A line of a transfer that did not come through, in words.
QString LineFailureText(const LineResult& line) {
    switch (line.status) {
    case LineResult::Status::Refused:
        return CtlText::tr("термостат отказал (%1)").arg(line.detail.trimmed());
    case LineResult::Status::NoAnswer:
        return CtlText::tr("нет ответа");
    case LineResult::Status::Different:
        return CtlText::tr("термостат ответил другими значениями (%1)").arg(line.detail.trimmed());
    case LineResult::Status::NotSent:
        return CtlText::tr("не отправлена: передача прервана");
    case LineResult::Status::Confirmed:
        break;
    }
    return {};
}

const char* StatusName(LineResult::Status status) {
    switch (status) {
    case LineResult::Status::Confirmed:
        return "confirmed";
    case LineResult::Status::Refused:
        return "refused";
    case LineResult::Status::NoAnswer:
        return "no_answer";
    case LineResult::Status::Different:
        return "different";
    case LineResult::Status::NotSent:
        return "not_sent";
    }
    return "";
}

const LineResult* LineOf(const TransferResult& result, int line) {
    for (const LineResult& l : result.lines)
        if (l.line == line)
            return &l;
    return nullptr;
}

} // namespace

bool ReadTextFile(const QString& file, QByteArray* text, QString* error) {
    QFile input;
    const bool opened = file == QLatin1String("-")
                            ? input.open(stdin, QIODevice::ReadOnly)
                            : (input.setFileName(file), input.open(QIODevice::ReadOnly));
    if (!opened) {
        *error = QStringLiteral("%1: %2").arg(file, input.errorString());
        return false;
    }
    *text = input.readAll();
    return true;
}

// --- program get -----------------------------------------------------------------------------

ProgramGetCommand::ProgramGetCommand(const Context& context, int program)
    : DeviceCommand(context), program_(program) {}

void ProgramGetCommand::Run(ThermostatSession& session) {
    FollowTransfer(
        session, this, context_.sink, [this] { Rearm(); }, program_);
    connect(&session, &ThermostatSession::transferFinished, this, &ProgramGetCommand::OnFinished);
    if (!session.ReadProgram(program_))
        Finish(exitcode::kNoAnswer, CtlText::tr("чтение программы не началось: нет связи"));
}

void ProgramGetCommand::OnFinished(const TransferResult& result) {
    if (Done() || result.kind != TransferKind::Read)
        return;
    context_.sink->Progress({});
    const std::vector<LineResult> failed = result.Failed();
    if (!failed.empty()) {
        QStringList reasons;
        bool refused = false;
        for (const LineResult& line : failed) {
            reasons << CtlText::tr("строка %1: %2").arg(line.line).arg(LineFailureText(line));
            refused = refused || line.status == LineResult::Status::Refused;
        }
        Finish(refused ? exitcode::kRefused : exitcode::kNoAnswer,
               CtlText::tr("программа %1 прочитана не полностью:").arg(program_) + u'\n' +
                   reasons.join(u'\n'));
        return;
    }
    std::vector<ProgramRow> rows;
    QJsonArray lines;
    for (const LineResult& line : result.lines) {
        rows.push_back(RowOf(line));
        lines.append(LineJson(rows.back()));
    }
    const QString csv = QString::fromStdString(WriteProgramCsv(rows));
    PrintResult(csv.split(u'\n', Qt::SkipEmptyParts),
                QJsonObject{{"program", program_}, {"lines", lines}});
    Finish(exitcode::kDone);
}

// --- program put -----------------------------------------------------------------------------

ProgramPutCommand::ProgramPutCommand(const Context& context, int program, QString file)
    : StatusCommand(context), program_(program), file_(std::move(file)) {}

ProgramPutCommand::ProgramPutCommand(const Context& context, int program, QString name,
                                     QByteArray text)
    : StatusCommand(context), program_(program), file_(std::move(name)), text_(std::move(text)) {}

// Everything the device's limits do not decide is checked before the port opens.
QString ProgramPutCommand::Prepare() {
    QByteArray text = text_.value_or(QByteArray());
    QString error;
    if (!text_ && !ReadTextFile(file_, &text, &error))
        return error;
    csv_ = ReadProgramCsv(text.toStdString());
    const QStringList problems =
        ProgramFileProblems(csv_, program_, kDeviceLowestLimit, kDeviceHighestLimit);
    if (!problems.isEmpty())
        return NamedProblems(file_, problems) + u'\n' + CtlText::tr("программа не записана");
    rows_ = ProgramFileRows(csv_, program_);
    return {};
}

void ProgramPutCommand::OnComplete(ThermostatSession& session) {
    const DeviceValues& values = session.State().values;
    const QStringList problems =
        ProgramFileProblems(csv_, program_, values.minLimit, values.maxLimit);
    if (!problems.isEmpty()) {
        Finish(exitcode::kUsage,
               NamedProblems(file_, problems) + u'\n' + CtlText::tr("программа не записана"));
        return;
    }
    FollowTransfer(
        session, this, context_.sink, [this] { Rearm(); }, program_);
    connect(&session, &ThermostatSession::transferFinished, this,
            [this, &session](const TransferResult& result) {
                if (Done())
                    return;
                if (result.kind == TransferKind::Write)
                    OnWritten(session, result);
                else
                    OnReadBack(result);
            });
    if (!session.WriteProgram(rows_))
        Finish(exitcode::kNoAnswer, CtlText::tr("запись программы не началась: нет связи"));
}

void ProgramPutCommand::OnWritten(ThermostatSession& session, const TransferResult& result) {
    written_ = result;
    if (!session.ReadProgram(program_))
        OnReadBack({TransferKind::Read, {}});
}

// A line counts as confirmed when the device's answer to the write held what was written and
// reading it back gives the same again.
void ProgramPutCommand::OnReadBack(const TransferResult& result) {
    QStringList text;
    QJsonArray lines;
    bool allConfirmed = true;
    for (const ProgramRow& row : rows_) {
        const LineResult* write = LineOf(written_, row.LineNum);
        const LineResult* read = LineOf(result, row.LineNum);
        QString why;
        QString status =
            QLatin1String(StatusName(write ? write->status : LineResult::Status::NotSent));
        if (!write || write->status != LineResult::Status::Confirmed) {
            why = write ? LineFailureText(*write) : LineFailureText({});
        } else if (!read || read->status != LineResult::Status::Confirmed ||
                   !ReplyConfirms(read->reply, program_, row)) {
            status = QStringLiteral("read_back_differs");
            why = read && read->status == LineResult::Status::Confirmed
                      ? CtlText::tr("прочитана обратно с другими значениями (%1)")
                            .arg(read->detail.trimmed())
                      : CtlText::tr("не прочитана обратно: %1")
                            .arg(read ? LineFailureText(*read) : CtlText::tr("нет ответа"));
        }
        const bool confirmed = why.isEmpty();
        allConfirmed = allConfirmed && confirmed;
        text << (confirmed
                     ? CtlText::tr("строка %1: записана и подтверждена").arg(row.LineNum)
                     : CtlText::tr("строка %1: не подтверждена: %2").arg(row.LineNum).arg(why));
        lines.append(
            QJsonObject{{"line", row.LineNum}, {"confirmed", confirmed}, {"status", status}});
    }
    PrintResult(text,
                QJsonObject{{"program", program_}, {"confirmed", allConfirmed}, {"lines", lines}});
    Finish(allConfirmed ? exitcode::kDone : exitcode::kNotConfirmed,
           allConfirmed ? QString()
                        : CtlText::tr("не все строки программы %1 подтверждены").arg(program_));
}

} // namespace qm
