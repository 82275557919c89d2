// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramTexts.h"

namespace qm {
namespace {

// Turns the faults of a program row, the problems of a program file and a number of seconds into
// Russian source texts that tr() can translate. RowFaultTexts takes the fault list from RowFaults
// and words each entry through RowFaultText, while ProgramCsvProblemText goes through FileLineText
// where the problem belongs to one line of the file. NamedProblems joins finished texts under a
// file name. The functions share no state, and the fault or kind passed in decides the wording.
QString Real(double value) {
    return QString::number(value, 'f', 1);
}

// A missing value is shown as a word in brackets, not as 0, which would read like a number the row
// really holds.
QString Integer(const std::optional<int>& value) {
    return value ? QString::number(*value) : ProgramTexts::tr("(пусто)");
}

} // namespace

QString RowFaultText(RowFault fault, const ProgramRow& row, float minLimit, float maxLimit) {
    switch (fault) {
    case RowFault::Program:
        return ProgramTexts::tr("номер программы %1 вне диапазона 0..%2")
            .arg(Integer(row.ProgNum))
            .arg(kPrgProgramCount - 1);
    case RowFault::Line:
        return ProgramTexts::tr("номер строки %1 вне диапазона 0..%2")
            .arg(row.LineNum)
            .arg(kPrgLineCount - 1);
    case RowFault::SetPointMissing:
        return ProgramTexts::tr("уставка не задана");
    case RowFault::SetPointNotTenths:
        // Ten significant digits keep the excess visible: 25.04 is shown as 25.04, where Real
        // would show 25.0 and hide the fault.
        return ProgramTexts::tr("уставка %1: термостат принимает только десятые доли градуса")
            .arg(QString::number(row.SetPoint.value_or(0.0), 'g', 10));
    case RowFault::SetPointBelowLimit:
        return ProgramTexts::tr("уставка %1 ниже нижнего предела %2")
            .arg(Real(row.SetPoint.value_or(0.0)), Real(minLimit));
    case RowFault::SetPointAboveLimit:
        return ProgramTexts::tr("уставка %1 выше верхнего предела %2")
            .arg(Real(row.SetPoint.value_or(0.0)), Real(maxLimit));
    case RowFault::Time:
        return ProgramTexts::tr("время %1 вне диапазона 1..%2")
            .arg(Integer(row.Time))
            .arg(kPrgMaxTime);
    case RowFault::NextLine:
        return ProgramTexts::tr("следующая строка %1 вне диапазона 0..%2")
            .arg(Integer(row.NextLine))
            .arg(kPrgLineCount - 1);
    case RowFault::Mode:
        return ProgramTexts::tr("режим %1: ожидается 0 или 1").arg(Integer(row.Mode));
    }
    return {};
}

QStringList RowFaultTexts(const ProgramRow& row, float minLimit, float maxLimit) {
    QStringList texts;
    for (RowFault fault : RowFaults(row, minLimit, maxLimit))
        texts << RowFaultText(fault, row, minLimit, maxLimit);
    return texts;
}

QString ProgramCsvProblemText(const ProgramCsvProblem& problem) {
    using Kind = ProgramCsvProblem::Kind;
    // Indexed by problem.field, so for NotANumber that must be 0 to 4, in this order: 3 names
    // NEXT.
    static const char* const kFieldNames[] = {"LINE", "SETPOINT", "TIME", "NEXT", "MODE"};
    switch (problem.kind) {
    case Kind::Empty:
        return ProgramTexts::tr("в файле нет ни одной строки программы");
    case Kind::TooManyLines:
        return FileLineText(
            problem.fileLine,
            ProgramTexts::tr("лишняя строка: в программе не больше %1 строк").arg(kPrgLineCount));
    case Kind::FieldCount:
        return FileLineText(problem.fileLine, ProgramTexts::tr("полей %1 вместо %2 (%3)")
                                                  .arg(problem.count)
                                                  .arg(kProgramCsvFields)
                                                  .arg(QLatin1String(kProgramCsvHeader)));
    case Kind::NotANumber:
        return FileLineText(problem.fileLine,
                            ProgramTexts::tr("поле %1 не является числом (десятичная точка: '.')")
                                .arg(QLatin1String(kFieldNames[problem.field])));
    case Kind::DuplicateLine:
        // For this kind, field goes into the text as a line number; it is no index into
        // kFieldNames.
        return FileLineText(
            problem.fileLine,
            ProgramTexts::tr("этот номер строки программы уже был в строке %1").arg(problem.field));
    }
    return {};
}

// The text is filled in last, so a "%1" inside it is left as it stands.
QString FileLineText(int fileLine, const QString& text) {
    return ProgramTexts::tr("строка %1: %2").arg(fileLine).arg(text);
}

QString NamedProblems(const QString& file, const QStringList& problems) {
    QStringList lines;
    for (const QString& problem : problems)
        lines << file + QStringLiteral(": ") + problem;
    return lines.join(u'\n');
}

// Hours are not wrapped into days; minutes and seconds stay below 60 for a non-negative input and
// are padded to two digits. 90000 gives "25 ч 00 мин 00 с".
QString DurationText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const int rest = static_cast<int>(seconds % 60);
    return ProgramTexts::tr("%1 ч %2 мин %3 с")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

} // namespace qm
