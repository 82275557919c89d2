// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfflineCommands.h"

#include "CtlOutput.h"
#include "CtlText.h"
#include "DeviceCommand.h"
#include "ExitCodes.h"
#include "PrintableText.h"
#include "ProgramCommands.h"
#include "ProgramFile.h"
#include "ProgramTexts.h"
#include "StateJson.h"

#include <QJsonArray>

namespace qm {
namespace {

// Answers two commands that open no session: the table of serial ports and the verdict on a
// program file. RunProgramCheck reads and parses the file, and only a file without parse problems
// reaches CheckProgram, which judges each line alone and then has AddWalk follow the lines as one
// program. Both write to the same ProgramCheck, text and JSON side by side, and the caller prints
// one of the two. The port formatters work on plain PortEntry values, so the check of a single
// port uses them as well.
QString NumberList(const std::vector<int>& numbers) {
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.isEmpty() ? CtlText::tr("нет") : texts.join(QStringLiteral(", "));
}

// An empty list stays an empty array here, while NumberList puts a word in its place for the
// reader.
QJsonArray JsonNumbers(const std::vector<int>& numbers) {
    QJsonArray array;
    for (int n : numbers)
        array.append(n);
    return array;
}

// How the walk ends, in words, and as the JSON names it.
std::pair<QString, const char*> WalkEnd(const ProgramPreview& walk) {
    // InvalidLine leaves the switch for the return below it, so that ending is also the answer for
    // a value no case names. The word and the JSON name are chosen together here, which keeps the
    // two outputs in step.
    switch (walk.end) {
    case ProgramPreview::End::Repeats:
        return {Labelled(CtlText::tr("Повтор"),
                         CtlText::tr("программа повторяется со строки %1").arg(walk.endLine)),
                "loops"};
    case ProgramPreview::End::UnknownLine:
        return {Labelled(CtlText::tr("Конец"),
                         CtlText::tr("неизвестен: ход доходит до строки %1, которой файл не "
                                     "задаёт; дальше - то, что в ней записано на термостате")
                             .arg(walk.endLine)),
                "unknown"};
    case ProgramPreview::End::InvalidLine:
        break;
    }
    return {Labelled(CtlText::tr("Конец"),
                     CtlText::tr("программа заканчивается перед строкой %1").arg(walk.endLine)),
            "ends"};
}

// The walk through the lines that can be placed in the program's eleven rows. A blank line is
// not written, so it stays unknown, as a line the file does not hold.
void AddWalk(const ProgramCsv& csv, float low, float high, ProgramCheck* check) {
    // Lines of the file are laid over an empty program by their own number, not by their order in
    // the file. If two carry the same number, the later one replaces the earlier.
    ProgramRows rows = EmptyProgramRows();
    for (const ProgramCsvLine& line : csv.lines) {
        // LineNum is an index into rows below, so the range is tested first. A line outside 0 to
        // kPrgLineCount - 1 is left out of the walk, though CheckProgram still lists and judges
        // it.
        if (line.row.LineNum < 0 || line.row.LineNum >= kPrgLineCount || RowBlank(line.row))
            continue;
        rows[line.row.LineNum] = line.row;
        // Every placed row gets the same program number, as in CheckProgram, because the file
        // names none. This must follow the copy of the row, which would overwrite it.
        rows[line.row.LineNum].ProgNum = 0;
    }
    const ProgramPreview walk = WalkProgram(rows, low, high);
    QStringList path;
    QJsonArray steps;
    for (const PreviewStep& step : walk.steps) {
        path << QString::number(step.line);
        steps.append(QJsonObject{{"line", step.line},
                                 {"setpoint", step.setPoint},
                                 {"start", static_cast<qint64>(step.start)},
                                 {"duration", step.duration}});
    }
    if (walk.end != ProgramPreview::End::InvalidLine)
        path << QString::number(walk.endLine);
    check->text << Labelled(CtlText::tr("Ход программы"),
                            path.isEmpty() ? CtlText::tr("строка 0 не может выполняться")
                                           : path.join(QStringLiteral(" → ")));
    check->text << Labelled(
        CtlText::tr("Один проход"),
        CtlText::tr("%1 (%2 с)").arg(DurationText(walk.passTime)).arg(walk.passTime));
    const auto [endText, endName] = WalkEnd(walk);
    check->text << endText;
    check->text << Labelled(CtlText::tr("Недостижимые строки"), NumberList(walk.unreachable));
    check->json.insert("steps", steps);
    check->json.insert("pass_seconds", static_cast<qint64>(walk.passTime));
    check->json.insert("end", endName);
    check->json.insert("end_line", walk.endLine);
    check->json.insert("unreachable", JsonNumbers(walk.unreachable));
}

} // namespace

// The tests go from least to most known: free, held by an unknown process (pid 0), held by a pid
// without a name, held by a pid with a name. Each return relies on the ones before it having ruled
// out the poorer cases.
QString BusyText(const PortEntry& p) {
    if (!p.busy)
        return QStringLiteral("-");
    if (p.holderPid == 0)
        return CtlText::tr("занят");
    if (p.holderName.isEmpty())
        return CtlText::tr("занят процессом %1").arg(p.holderPid);
    // The pid goes in first and the name last. The pid is only digits, and nothing is substituted
    // after the name, so a "%1" inside a program's name stays as it is.
    return CtlText::tr("занят процессом %1 (%2)").arg(p.holderPid).arg(Printable(p.holderName));
}

// One line per port with five columns parted by tabs: port, description, serial, thermostat,
// holder. PortCheckText fills the same five columns, so a change of their order belongs in both.
QStringList PortListText(const std::vector<PortEntry>& ports) {
    QStringList lines;
    for (const PortEntry& p : ports)
        lines << QStringList{Printable(p.port), Printable(p.description), Printable(p.serial),
                             p.thermostat ? CtlText::tr("термостат") : QStringLiteral("-"),
                             BusyText(p)}
                     .join(u'\t');
    return lines;
}

QJsonArray PortListJson(const std::vector<PortEntry>& ports) {
    QJsonArray array;
    for (const PortEntry& p : ports) {
        // The holder is null when no pid is known, even for a busy port: "busy": true with
        // "holder": null means that something holds it, but not what.
        const QJsonValue holder =
            p.holderPid == 0
                ? QJsonValue()
                : QJsonObject{{"pid", static_cast<qint64>(p.holderPid)}, {"name", p.holderName}};
        array.append(QJsonObject{{"port", p.port},
                                 {"description", p.description},
                                 {"serial", p.serial},
                                 {"thermostat", p.thermostat},
                                 {"busy", p.busy},
                                 {"holder", holder}});
    }
    return array;
}

ProgramCheck CheckProgram(const ProgramCsv& csv, int low, int high) {
    ProgramCheck check;
    const auto lowLimit = static_cast<float>(low);
    const auto highLimit = static_cast<float>(high);
    check.text << Labelled(CtlText::tr("Пределы проверки"), LimitsText(low, high));
    QJsonArray lines;
    for (const ProgramCsvLine& line : csv.lines) {
        // A copy, so that setting the program number leaves the parsed file as it was for the
        // walk.
        ProgramRow row = line.row;
        row.ProgNum = 0; // the file names no program; any number the device has will do
        const bool blank = RowBlank(row);
        // A blank line is not put to the rules and has no reasons, so it counts as valid. A file
        // of blank lines alone therefore passes.
        const QStringList reasons = blank ? QStringList() : RowFaultTexts(row, lowLimit, highLimit);
        // One faulty line makes the whole check invalid for good, but the loop goes on, so that
        // every line gets its own verdict.
        check.valid = check.valid && reasons.isEmpty();
        // Blank is asked first: a blank line has no reasons either and would otherwise be told as
        // correct. A faulty line is named twice, by its program line and by its line in the file,
        // since the two can differ.
        check.text << (blank ? CtlText::tr("строка %1: пустая (время 0): program put её не "
                                           "записывает")
                                   .arg(row.LineNum)
                       : reasons.isEmpty() ? CtlText::tr("строка %1: верна").arg(row.LineNum)
                                           : CtlText::tr("строка %1: неверна (строка %2 файла): %3")
                                                 .arg(row.LineNum)
                                                 .arg(line.fileLine)
                                                 .arg(reasons.join(QStringLiteral("; "))));
        lines.append(QJsonObject{{"line", row.LineNum},
                                 {"file_line", line.fileLine},
                                 {"valid", reasons.isEmpty()},
                                 {"blank", blank},
                                 {"reasons", QJsonArray::fromStringList(reasons)}});
    }
    // The object is assigned whole, so this must come before AddWalk, which inserts its own keys
    // into it. In the other order the walk's keys would be lost.
    check.json = {{"valid", check.valid}, {"limits", LimitsJson(low, high)}, {"lines", lines}};
    AddWalk(csv, lowLimit, highLimit, &check);
    return check;
}

int RunList(Driver& driver, CommandSink& sink, bool json) {
    const std::optional<std::vector<PortEntry>> listed = ListPorts(driver);
    if (!listed)
        sink.Error(CtlText::tr("список последовательных портов недоступен"));
    // Without an enumeration an empty list stands in, so a JSON reader still gets an array, and
    // the message goes out separately through Error.
    const std::vector<PortEntry> ports = listed.value_or(std::vector<PortEntry>());
    if (json)
        sink.PrintJson(PortListJson(ports));
    else
        sink.Print(PortListText(ports));
    return exitcode::kDone;
}

// Three cases end with kUsage: a file that cannot be read, one that does not parse, and one with a
// faulty line. How the walk ends does not count, as AddWalk leaves the valid flag alone.
int RunProgramCheck(const QString& file, int low, int high, CommandSink& sink, bool json) {
    QByteArray text;
    QString error;
    if (!ReadTextFile(file, &text, &error)) {
        sink.Error(error);
        return exitcode::kUsage;
    }
    const ProgramCsv csv = ReadProgramCsv(text.toStdString());
    // All parse problems go into one message, so the file can be corrected in one go. No check is
    // made then, and nothing goes to the normal output.
    if (!csv.problems.empty()) {
        QStringList problems;
        for (const ProgramCsvProblem& problem : csv.problems)
            problems << ProgramCsvProblemText(problem);
        sink.Error(NamedProblems(Printable(file), problems));
        return exitcode::kUsage;
    }
    const ProgramCheck check = CheckProgram(csv, low, high);
    if (json)
        sink.PrintJson(check.json);
    else
        sink.Print(check.text);
    return check.valid ? exitcode::kDone : exitcode::kUsage;
}

} // namespace qm
