// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRules.h"

#include "Numbers.h"

#include <cmath>

#include <string>

namespace qm {
namespace {

// Reads program-line replies into rows, judges the rows and walks the program they form.
// ParseProgramLineText turns a reply into six numbers or sentinels, and StoreReply copies them
// into the matching row without looking at allRead. RowFaults is the single check of validity, on
// which RowOk, RowsToWrite and WalkProgram rest. An unreadable integer is stored as -1, which
// RowFaults refuses, so such a row counts as invalid and not as unknown. No state is kept between
// calls.
constexpr int kFieldCount = 6;

bool InRange(int value, int low, int high) {
    return low <= value && value <= high;
}

// The device's separators collapse to single spaces; the head stays in front of the first.
std::string NormalisedReply(std::string_view text, char decimalSeparator) {
    // The added space closes the last field, since ReplyFields takes only text that has a space on
    // both sides.
    std::string s = ReplaceAll(text, ";", " ") + " ";
    s = ReplaceAll(s, "=", " ");
    s = ReplaceAll(s, "   ", " ");
    s = ReplaceAll(s, "  ", " ");
    // ParseReal is later called with decimalSeparator, so the device's point must be changed to
    // match.
    return ReplaceChar(s, '.', decimalSeparator);
}

// Field k is the text between the (k+1)-th and the (k+2)-th space; empty when one is missing.
std::array<std::string, kFieldCount> ReplyFields(const std::string& s) {
    // "<05 3 4 25.5 600 5 1 " has seven spaces: "<05" stands before the first, field 0 is "3" and
    // field 5 is "1". The search stops at the seventh, so text after the sixth field is ignored.
    std::vector<std::size_t> spaces;
    for (std::size_t at = s.find(' '); at != std::string::npos && spaces.size() < kFieldCount + 1;
         at = s.find(' ', at + 1))
        spaces.push_back(at);
    std::array<std::string, kFieldCount> fields;
    for (std::size_t k = 0; k + 1 < spaces.size(); ++k)
        fields[k] = s.substr(spaces[k] + 1, spaces[k + 1] - spaces[k] - 1);
    return fields;
}

int IntegerField(const std::string& field) {
    return ParseInteger(field).value_or(kPrgNoInteger);
}

} // namespace

ProgramRows EmptyProgramRows() {
    ProgramRows rows;
    for (int line = 0; line < kPrgLineCount; ++line)
        rows[line].LineNum = line;
    return rows;
}

std::vector<RowFault> RowFaults(const ProgramRow& row, float minLimit, float maxLimit) {
    std::vector<RowFault> faults;
    const auto check = [&faults](bool ok, RowFault fault) {
        if (!ok)
            faults.push_back(fault);
    };
    // An empty integer becomes -1, which lies outside the ranges checked here, so missing and out
    // of range give the same fault.
    check(InRange(row.ProgNum.value_or(kPrgNoInteger), 0, kPrgProgramCount - 1), RowFault::Program);
    check(InRange(row.LineNum, 0, kPrgLineCount - 1), RowFault::Line);
    // With no usable set point the three checks below are skipped, as they would have nothing to
    // compare.
    if (!row.SetPoint || !std::isfinite(*row.SetPoint)) {
        faults.push_back(RowFault::SetPointMissing);
    } else {
        check(WholeTenths(*row.SetPoint).has_value(), RowFault::SetPointNotTenths);
        // The limits are floats, so the value is rounded the same way first. A limit of 0.1f is
        // slightly above the double 0.1, and without the cast a set point of 0.1 would fall below
        // its own limit.
        const auto setPoint = static_cast<float>(*row.SetPoint);
        check(minLimit <= setPoint, RowFault::SetPointBelowLimit);
        check(setPoint <= maxLimit, RowFault::SetPointAboveLimit);
    }
    check(InRange(row.Time.value_or(kPrgNoInteger), 1, kPrgMaxTime), RowFault::Time);
    check(InRange(row.NextLine.value_or(kPrgNoInteger), 0, kPrgLineCount - 1), RowFault::NextLine);
    check(InRange(row.Mode.value_or(kPrgNoInteger), 0, 1), RowFault::Mode);
    return faults;
}

bool RowOk(const ProgramRow& row, float minLimit, float maxLimit) {
    return RowFaults(row, minLimit, maxLimit).empty();
}

bool RowUnknown(const ProgramRow& row) {
    // The program and line numbers do not count, so a row from EmptyProgramRows is unknown
    // although it has a line number.
    return !row.SetPoint && !row.Time && !row.NextLine && !row.Mode;
}

ProgramLineReply ParseProgramLineText(std::string_view text, char decimalSeparator) {
    const auto fields = ReplyFields(NormalisedReply(text, decimalSeparator));
    ProgramLineReply reply;
    reply.ProgNum = IntegerField(fields[0]);
    reply.LineNum = IntegerField(fields[1]);
    reply.SetPoint = ParseReal(fields[2], decimalSeparator).value_or(kPrgNoSetPoint);
    reply.Time = IntegerField(fields[3]);
    reply.NextLine = IntegerField(fields[4]);
    reply.Mode = IntegerField(fields[5]);
    reply.allRead = reply.ProgNum != kPrgNoInteger && reply.LineNum != kPrgNoInteger &&
                    reply.SetPoint != kPrgNoSetPoint && reply.Time != kPrgNoInteger &&
                    reply.NextLine != kPrgNoInteger && reply.Mode != kPrgNoInteger;
    return reply;
}

std::optional<int> StoreReply(ProgramRows& rows, const ProgramLineReply& reply) {
    if (!InRange(reply.ProgNum, 0, kPrgProgramCount - 1))
        return std::nullopt;
    for (int i = 0; i < kPrgLineCount; ++i) {
        ProgramRow& row = rows[i];
        // The row is found by its line number, not by its index; a line number of -1 or 11 matches
        // none of the rows EmptyProgramRows makes.
        if (row.LineNum != reply.LineNum)
            continue;
        row.ProgNum = reply.ProgNum;
        row.SetPoint = reply.SetPoint;
        row.Time = reply.Time;
        row.NextLine = reply.NextLine;
        row.Mode = reply.Mode;
        return i;
    }
    return std::nullopt;
}

std::vector<int> RowsToWrite(const ProgramRows& rows, float minLimit, float maxLimit) {
    std::vector<int> indices;
    for (int i = 0; i < kPrgLineCount; ++i)
        if (RowOk(rows[i], minLimit, maxLimit))
            indices.push_back(i);
    return indices;
}

ProgramPreview WalkProgram(const ProgramRows& rows, float minLimit, float maxLimit) {
    ProgramPreview preview;
    std::array<bool, kPrgLineCount> visited{};
    int line = 0;
    for (;;) {
        // Indexing by line number relies on row i holding line i, as EmptyProgramRows sets it up.
        // The index stays within 0..10 because RowOk has checked NextLine before it is followed.
        const ProgramRow& row = rows[line];
        // This test must come first: an unknown row also fails RowOk and would otherwise end the
        // walk as InvalidLine.
        if (RowUnknown(row)) {
            preview.end = ProgramPreview::End::UnknownLine;
            break;
        }
        // RowOk checks the program number as well, so filled rows without one end the walk here.
        if (!RowOk(row, minLimit, maxLimit)) {
            preview.end = ProgramPreview::End::InvalidLine;
            break;
        }
        // This bounds the walk to 11 steps, since each line runs once at most.
        if (visited[line]) {
            preview.end = ProgramPreview::End::Repeats;
            break;
        }
        visited[line] = true;
        preview.steps.push_back({line, *row.SetPoint, preview.passTime, *row.Time});
        preview.passTime += *row.Time;
        line = *row.NextLine;
    }
    preview.endLine = line;
    if (preview.end == ProgramPreview::End::UnknownLine)
        return preview;
    // An invalid line that stopped the walk is not listed, because it fails RowOk here too.
    for (int i = 0; i < kPrgLineCount; ++i)
        if (!visited[i] && RowOk(rows[i], minLimit, maxLimit))
            preview.unreachable.push_back(i);
    return preview;
}

} // namespace qm
