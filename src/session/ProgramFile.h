// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program file read for the device, whichever face got it (a file, a broker message): what
// keeps it from the device, and its rows.

#include "ProgramCsv.h"

#include <QStringList>

#include <vector>

namespace qm {

// Why the lines of a program file cannot go to the device, one text per problem, each naming
// its file line; the set points against [minLimit, maxLimit]. Empty: the file is a program.
QStringList ProgramFileProblems(const ProgramCsv& csv, int program, float minLimit, float maxLimit);
// The file's lines as rows of `program`.
std::vector<ProgramRow> ProgramFileRows(const ProgramCsv& csv, int program);
} // namespace qm
