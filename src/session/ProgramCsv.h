// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program's lines as a semicolon-separated text file, "LINE;SETPOINT;TIME;NEXT;MODE": what
// `qm7350ctl program get` writes and `program put` reads, so a program can be kept, edited and
// put back. Numbers are written with '.' whatever the language. Plain values in, plain values
// out.
//
// Reading: a header line (first field "LINE") may come first; blank lines and a byte-order
// mark are skipped; line ends are LF or CR LF; blanks around a field are ignored. At most 11
// program lines, each line number once. The device's rules for the values are RowFaults'
// (ProgramRules.h).

#include "ProgramRules.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr char kProgramCsvHeader[] = "LINE;SETPOINT;TIME;NEXT;MODE";
inline constexpr int kProgramCsvFields = 5;

// What keeps a file from being read as a program; the line numbers count from 1 in the file.
struct ProgramCsvProblem {
    enum class Kind {
        Empty,        // no program line at all (fileLine 0)
        TooManyLines, // more program lines than a program has (fileLine: the first extra)
        FieldCount,   // not five fields (count: how many)
        NotANumber,   // field `field` (0 = LINE .. 4 = MODE) is not a number
        DuplicateLine // this line number came before (field: the file line it came on)
    };
    int fileLine = 0;
    Kind kind = Kind::Empty;
    int field = 0;
    int count = 0;
    bool operator==(const ProgramCsvProblem&) const = default;
};

struct ProgramCsvLine {
    int fileLine = 0; // where it stands in the file, counted from 1
    ProgramRow row;   // ProgNum is left empty: the file names no program
};

struct ProgramCsv {
    std::vector<ProgramCsvLine> lines;
    std::vector<ProgramCsvProblem> problems; // empty when the file reads as a program
};

ProgramCsv ReadProgramCsv(std::string_view text);

// The header and one line per row, each ended by LF; the set point with one decimal.
std::string WriteProgramCsv(const std::vector<ProgramRow>& rows);

} // namespace qm
