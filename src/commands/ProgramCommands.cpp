// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramCommands.h"

#include "CtlText.h"
#include "DeviceNumbers.h"
#include "ExitCodes.h"
#include "FileNames.h"
#include "PrintableText.h"
#include "ProgramTexts.h"
#include "RegulationInput.h"
#include "TransferAccount.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

// Reads a program from the device or writes one to it, then reports on each line. Both commands
// call Follow to subscribe to the session before they start a transfer, and get the result in
// OnTransfer. A get prints the program or the reasons it failed. A put checks the file in Prepare,
// checks it again against the device's limits in Write, sends the rows, reads the program back and
// compares the two transfers in Report.
QString TransferProgressText(TransferKind kind, int program, int index, int count) {
    return (kind == TransferKind::Read ? CtlText::tr("чтение программы %1: строка %2 из %3")
                                       : CtlText::tr("запись программы %1: строка %2 из %3"))
        .arg(program)
        .arg(index)
        .arg(count);
}

// The program and line numbers come from the request's result, the other fields from the device's
// reply.
ProgramRow RowOf(const LineResult& line) {
    const ProgramLineReply& r = line.reply;
    return {line.program, line.line, r.SetPoint, r.Time, r.NextLine, r.Mode};
}

// A field without a value is written as its placeholder constant, so every line has the same keys.
QJsonObject LineJson(const ProgramRow& row) {
    return {{"line", row.LineNum},
            {"setpoint", row.SetPoint.value_or(kPrgNoSetPoint)},
            {"time", row.Time.value_or(kPrgNoInteger)},
            {"next", row.NextLine.value_or(kPrgNoInteger)},
            {"mode", row.Mode.value_or(kPrgNoInteger)}};
}

// Null means the transfer holds no result for that line. The pointer leads into `result` and lasts
// no longer than it does.
const LineResult* LineOf(const TransferResult& result, int line) {
    for (const LineResult& l : result.lines)
        if (l.line == line)
            return &l;
    return nullptr;
}

// The transfer did not run through: a read-back would only wait for a device that is gone.
bool CutShort(const TransferResult& result) {
    // A line not sent for no stated reason does not count as a cut.
    for (const LineResult& line : result.lines)
        if (line.status == LineResult::Status::NoAnswer ||
            (line.status == LineResult::Status::NotSent &&
             line.outcome.reason != OutcomeReason::None))
            return true;
    return false;
}

QString FileErrorText(const QString& file, int code) {
    return QStringLiteral("%1: %2").arg(Printable(file), qt_error_string(code));
}

} // namespace

// On failure `error` is set and `text` may already hold part of the input, so it must not be used.
bool ReadTextFile(const QString& file, QByteArray* text, QString* error) {
    QFile input;
    if (file == QLatin1String("-")) {
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            *error = FileErrorText(file, EBADF);
            return false;
        }
    } else {
        // The file is opened by its raw bytes, so a name that is not UTF-8 reaches the system
        // unchanged.
        const int fd = ::open(NativePath(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !input.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            *error = FileErrorText(file, errno);
            // QFile takes over the descriptor once its open succeeds; after a failed open it is
            // still ours to close. The error text is made first because close may change errno.
            if (fd >= 0)
                ::close(fd);
            return false;
        }
    }
    *text = input.readAll();
    // readAll returns what it could read and gives no failure of its own, so the file's error
    // state has to be asked.
    if (input.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(Printable(file), input.errorString());
        return false;
    }
    return true;
}

// --- transfers -------------------------------------------------------------------------------

// The first signal stops the transfer after its line in flight, so every line can be told; a
// second one, or one outside a transfer, ends at once.
void TransferCommand::Interrupt() {
    // session_ is null until Follow, so a signal during the start's requests ends the command at
    // once.
    if (interrupted_ || !session_ || !session_->TransferRunning()) {
        DeviceCommand::Interrupt();
        return;
    }
    // Set before the stop, so that OnTransfer sees the interrupt however soon the transfer ends.
    interrupted_ = true;
    session_->StopTransfer();
}

// Call this once, before the transfer starts. The connections last for all later transfers, so
// put's read-back needs no second call, and another one would deliver each result twice.
void TransferCommand::Follow(ThermostatSession& session, int program) {
    session_ = &session;
    // A transfer covers many lines and may well outlast one --timeout, so this command's deadline
    // no longer applies.
    StopDeadline();
    CommandSink* sink = context_.sink;
    connect(&session, &ThermostatSession::transferProgress, this,
            [sink, program](TransferKind kind, int, int index, int count) {
                sink->Progress(TransferProgressText(kind, program, index, count));
            });
    connect(&session, &ThermostatSession::transferFinished, this,
            [this](const TransferResult& result) {
                // A second signal may have ended the command while the transfer was still running.
                if (!Done())
                    OnTransfer(result);
            });
}

// --- program get -----------------------------------------------------------------------------

ProgramGetCommand::ProgramGetCommand(const Context& context, int program)
    : TransferCommand(context), program_(program) {}

void ProgramGetCommand::Run(ThermostatSession& session) {
    Follow(session, program_);
    if (!session.ReadProgram(program_))
        Finish(exitcode::kNoAnswer, CtlText::tr("чтение программы не началось: нет связи"));
}

// A program counts as read only when every line is; otherwise nothing is printed.
void ProgramGetCommand::OnTransfer(const TransferResult& result) {
    context_.sink->Progress({});
    const TransferStop stop = StopOf(Interrupted(), {result});
    const std::vector<LineResult> failed = result.Failed();
    // A stop counts even when no line failed. Its exit code goes before kRefused, which is left
    // for lines that failed without a stop.
    if (!failed.empty() || stop.cause != TransferStop::Cause::None) {
        QStringList reasons;
        for (const LineResult& line : failed)
            reasons << CtlText::tr("строка %1: %2").arg(line.line).arg(LineFailureText(line, stop));
        const int code =
            stop.cause != TransferStop::Cause::None ? stop.ExitCode() : exitcode::kRefused;
        Finish(code, CtlText::tr("программа %1 прочитана не полностью:").arg(program_) + u'\n' +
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
    // Empty parts are skipped because the CSV's last line end would otherwise add an empty line.
    PrintResult(csv.split(u'\n', Qt::SkipEmptyParts),
                QJsonObject{{"program", program_}, {"lines", lines}});
    Finish(exitcode::kDone);
}

// --- program put -----------------------------------------------------------------------------

ProgramPutCommand::ProgramPutCommand(const Context& context, int program, QString file)
    : TransferCommand(context), program_(program), file_(std::move(file)) {}

// With the text given, Prepare reads no file and the name serves the messages alone.
ProgramPutCommand::ProgramPutCommand(const Context& context, int program, QString name,
                                     QByteArray text)
    : TransferCommand(context), program_(program), file_(std::move(name)), text_(std::move(text)) {}

// Everything the device's limits do not decide is checked before the port opens.
QString ProgramPutCommand::Prepare() {
    QByteArray text = text_.value_or(QByteArray());
    QString error;
    // The test is whether a text was given, not whether it has content, so an empty one does not
    // send us to the file.
    if (!text_ && !ReadTextFile(file_, &text, &error))
        return error;
    csv_ = ReadProgramCsv(text.toStdString());
    // This pass uses the fixed lowest and highest limits; the range in force is known after the
    // start, so Write repeats the check with it.
    const QStringList problems =
        ProgramFileProblems(csv_, program_, kDeviceLowestLimit, kDeviceHighestLimit);
    if (!problems.isEmpty())
        return NamedProblems(Printable(file_), problems) + u'\n' +
               CtlText::tr("программа не записана");
    // Filled after the checks pass; Run relies on Prepare having done this.
    rows_ = ProgramFileRows(csv_, program_);
    return {};
}

void ProgramPutCommand::Run(ThermostatSession& session) {
    // The limits arrive with the start's requests, so writing waits until these have their
    // outcomes.
    AfterStart(session, [this, &session] { Write(session); });
}

void ProgramPutCommand::Write(ThermostatSession& session) {
    const SetPointRange limits = RegulationInput::RangeOf(session.State());
    const QStringList problems = ProgramFileProblems(
        csv_, program_, static_cast<float>(limits.minimum), static_cast<float>(limits.maximum));
    if (!problems.isEmpty()) {
        Finish(exitcode::kUsage, NamedProblems(Printable(file_), problems) + u'\n' +
                                     CtlText::tr("программа не записана"));
        return;
    }
    if (rows_.empty()) { // blank lines only: nothing to write
        Report({});
        return;
    }
    Follow(session, program_);
    if (!session.WriteProgram(rows_))
        Finish(exitcode::kNoAnswer, CtlText::tr("запись программы не началась: нет связи"));
}

void ProgramPutCommand::OnTransfer(const TransferResult& result) {
    // This is called for the write first and then for the read-back, which completes the report.
    if (result.kind == TransferKind::Read) {
        Report(result);
        return;
    }
    written_ = result;
    // The order of the tests matters: the read-back starts just when the write was neither
    // interrupted nor cut. If it does not start, the report is made now with no lines read; if it
    // does, the next call makes it.
    if (Interrupted() || CutShort(result) || !Session()->ReadProgram(program_))
        Report({TransferKind::Read, {}});
}

// Every line of the file, in its order, with what became of it; the exit code is the cause's.
void ProgramPutCommand::Report(const TransferResult& readBack) {
    context_.sink->Progress({});
    const TransferStop stop = StopOf(Interrupted(), {written_, readBack});
    QStringList text;
    QJsonArray lines;
    bool allConfirmed = true;
    // The file's lines are walked, not rows_, so that blank ones are told as well.
    for (const ProgramCsvLine& line : csv_.lines) {
        const PutLine account =
            RowBlank(line.row) ? BlankPutLine(line.row.LineNum)
                               : AccountOf(line.row, program_, LineOf(written_, line.row.LineNum),
                                           LineOf(readBack, line.row.LineNum), stop);
        // A blank line has nothing to confirm and does not spoil the result.
        allConfirmed = allConfirmed && (account.confirmed || RowBlank(line.row));
        text << account.text;
        lines.append(QJsonObject{{"line", line.row.LineNum},
                                 {"confirmed", account.confirmed},
                                 {"status", QLatin1String(account.status)}});
    }
    PrintResult(text, QJsonObject{{"program", program_},
                                  {"confirmed", allConfirmed},
                                  {"stopped", stop.Json()},
                                  {"lines", lines}});
    // The result is already printed, so the user sees each line's fate. The stop is tested before
    // allConfirmed because its code names the cause, where kNotConfirmed would name just the
    // effect.
    if (stop.cause != TransferStop::Cause::None) {
        Finish(stop.ExitCode(),
               CtlText::tr("запись программы %1 не закончена: %2").arg(program_).arg(stop.Text()));
        return;
    }
    Finish(allConfirmed ? exitcode::kDone : exitcode::kNotConfirmed,
           allConfirmed ? QString()
                        : CtlText::tr("не все строки программы %1 подтверждены").arg(program_));
}

} // namespace qm
