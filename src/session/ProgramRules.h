// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of a temperature program as the editor sees it: eleven rows, their validity, how a
// program-line reply lands in them, which rows are written, and the walk the device would make
// through them. Plain values in, plain values out.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr int kPrgProgramCount = 10; // programs 0 .. 9
inline constexpr int kPrgLineCount = 11;    // lines 0 .. 10
inline constexpr int kPrgMaxTime = 65535;
// What a reply field that is not a number turns into.
inline constexpr int kPrgNoInteger = -1;
inline constexpr double kPrgNoSetPoint = -1000.0;

// One line of a program, its fields named as the program table's columns. Empty fields (never read,
// never entered) are std::nullopt.
struct ProgramRow {
    std::optional<int> ProgNum;
    int LineNum = 0;
    std::optional<double> SetPoint;
    std::optional<int> Time;
    std::optional<int> NextLine;
    std::optional<int> Mode;
    bool operator==(const ProgramRow&) const = default;
};

using ProgramRows = std::array<ProgramRow, kPrgLineCount>;

// Eleven rows, line numbers 0 to 10, everything else empty.
ProgramRows EmptyProgramRows();

// Why a line breaks the device's rules, one fault per field, in the fields' order.
enum class RowFault {
    Program,            // program number empty or outside 0..9
    Line,               // line number outside 0..10
    SetPointMissing,    // set point empty or not a number
    SetPointNotTenths,  // not a whole tenth of a degree, which is all the device keeps
    SetPointBelowLimit, // below the lower limit
    SetPointAboveLimit, // above the upper limit
    Time,               // time empty or outside 1..65535
    NextLine,           // next line empty or outside 0..10
    Mode,               // mode empty or not 0 or 1
};

// The device's rules for a line. The set point must be whole tenths, and is compared in single
// precision, as the device keeps it, against the link's current limits, both ends included.
std::vector<RowFault> RowFaults(const ProgramRow& row, float minLimit, float maxLimit);
bool RowOk(const ProgramRow& row, float minLimit, float maxLimit);
// A row that was never read or entered: no set point, time, next line or mode. What the device
// holds there is not known, which is not the same as a line that cannot run.
bool RowUnknown(const ProgramRow& row);

// The six numbers of a program-line reply; unreadable ones hold their sentinel.
struct ProgramLineReply {
    int ProgNum = kPrgNoInteger;
    int LineNum = kPrgNoInteger;
    double SetPoint = kPrgNoSetPoint;
    int Time = kPrgNoInteger;
    int NextLine = kPrgNoInteger;
    int Mode = kPrgNoInteger;
    bool allRead = false; // no field took its sentinel
};

// Reads a reply such as "<05 3 4 25.5 600 5 1" (';' may still be in it). The device writes '.'
// as its decimal point; decimalSeparator is the one of the program's number formats.
ProgramLineReply ParseProgramLineText(std::string_view text, char decimalSeparator);

// Stores the reply in the row of its line number when the program number is 0 .. 9 and that
// row exists; returns the row's index, or nothing when the rows were left alone.
std::optional<int> StoreReply(ProgramRows& rows, const ProgramLineReply& reply);

// Indices of the rows a write sends, in order: the valid ones.
std::vector<int> RowsToWrite(const ProgramRows& rows, float minLimit, float maxLimit);

// The program as the device would run it: from line 0, each line holding its set point for its
// time in seconds, then going on with its next line.
struct PreviewStep {
    int line = 0;
    double setPoint = 0.0;
    std::int64_t start = 0; // seconds from the program's start
    int duration = 0;       // seconds
};

struct ProgramPreview {
    enum class End {
        InvalidLine, // the walk reached a line that cannot run: the program ends there
        Repeats,     // the walk came back to a line it ran already: the program loops
        UnknownLine, // the walk reached a line not read (RowUnknown): where it goes is not known
    };
    std::vector<PreviewStep> steps;
    End end = End::InvalidLine;
    int endLine = 0;              // the invalid or unknown line, or where the repetition starts
    std::int64_t passTime = 0;    // seconds of one pass through the steps
    std::vector<int> unreachable; // valid lines the walk never comes to; none past an unknown
                                  // line, which may lead to any of them
};

ProgramPreview WalkProgram(const ProgramRows& rows, float minLimit, float maxLimit);

} // namespace qm
