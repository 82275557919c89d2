// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program file read for the device, whichever face got it (a file, a broker message): what
// keeps it from the device, and its rows.

#include "ProgramCsv.h"

#include <QStringList>

#include <vector>

namespace qm {

// A line the device never had written, as a read gives it: set point 0, time 0, next line 0,
// mode 0. The device takes no time 0, so such a line cannot be written; a file that holds one
// (a program read and written back, say) leaves that line on the device as it is, as it does a
// line it does not hold at all.
bool RowBlank(const ProgramRow& row);

// Why the lines of a program file cannot go to the device, one text per problem, each naming
// its file line; the set points against [minLimit, maxLimit]. Blank lines are none. Empty: the
// file is a program.
QStringList ProgramFileProblems(const ProgramCsv& csv, int program, float minLimit, float maxLimit);
// The file's lines as rows of `program`, blank lines left out: the lines a write sends.
std::vector<ProgramRow> ProgramFileRows(const ProgramCsv& csv, int program);
} // namespace qm
