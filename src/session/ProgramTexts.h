// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program rules and the program file found, in the operator's words, each naming the
// line of the file it is about. Translated under the context "qm::ProgramTexts".

#include "ProgramCsv.h"
#include "ProgramRules.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace qm {

class ProgramTexts {
    Q_DECLARE_TR_FUNCTIONS(qm::ProgramTexts)
};

// Why a row breaks the device's rules, with its value: "время 0 вне диапазона 1..65535".
QString RowFaultText(RowFault fault, const ProgramRow& row, float minLimit, float maxLimit);
// Every fault of the row, in words; empty for a valid row.
QStringList RowFaultTexts(const ProgramRow& row, float minLimit, float maxLimit);
// Why a file is no program: "строка 4: 6 полей вместо 5 ...".
QString ProgramCsvProblemText(const ProgramCsvProblem& problem);
// "строка 4: <text>".
QString FileLineText(int fileLine, const QString& text);
// Each problem on its own line, after the file's name: "prog.csv: строка 4: ...".
QString NamedProblems(const QString& file, const QStringList& problems);
// Seconds as hours, minutes and seconds: "1 ч 02 мин 05 с".
QString DurationText(qint64 seconds);

} // namespace qm
