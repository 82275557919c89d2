// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFile.h"

#include "ProgramTexts.h"

namespace qm {

// Turns a parsed program file into problem texts, or into rows that carry the given program
// number. Both functions pass over the same blank rows, so a blank line is neither faulted nor
// sent. ProgramFileRows checks nothing itself: its rows are fit to send only when
// ProgramFileProblems returned an empty list.
bool RowBlank(const ProgramRow& row) {
    return row.SetPoint == 0.0 && row.Time == 0 && row.NextLine == 0 && row.Mode == 0;
}

QStringList ProgramFileProblems(const ProgramCsv& csv, int program, float minLimit,
                                float maxLimit) {
    QStringList problems;
    for (const ProgramCsvProblem& problem : csv.problems)
        problems << ProgramCsvProblemText(problem);
    for (const ProgramCsvLine& line : csv.lines) {
        ProgramRow row = line.row;
        // Without a program number RowFaults would report RowFault::Program for each line.
        row.ProgNum = program;
        if (RowBlank(row))
            continue;
        for (const QString& fault : RowFaultTexts(row, minLimit, maxLimit))
            problems << FileLineText(
                line.fileLine,
                ProgramTexts::tr("строка программы %1: %2").arg(row.LineNum).arg(fault));
    }
    return problems;
}

std::vector<ProgramRow> ProgramFileRows(const ProgramCsv& csv, int program) {
    std::vector<ProgramRow> rows;
    for (const ProgramCsvLine& line : csv.lines) {
        if (RowBlank(line.row))
            continue;
        rows.push_back(line.row);
        rows.back().ProgNum = program;
    }
    return rows;
}

} // namespace qm
