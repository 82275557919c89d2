// SPDX-License-Identifier: GPL-3.0-or-later
// The program editor's rules: row validity, reply parsing, which rows are written, the preview.
#include "ProgramRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Checks the rules the program editor rests on, in the order a program passes through them.
// ParseProgramLineText reads a reply, StoreReply puts it in the row of its line, RowFaults and
// RowOk judge rows against the set-point limits, RowsToWrite picks the rows fit to send, and
// WalkProgram follows the next-line links for the preview. A row that was never read and a row
// that is invalid are different things: neither is written, but the preview ends differently on
// them.
constexpr float kMin = -90.0f;
constexpr float kMax = 90.0f;

ProgramRow Row(int prog, int line, double setPoint, int time, int next, int mode) {
    return {prog, line, setPoint, time, next, mode};
}

// Rows are spelled out, not built by lambdas in the table: GCC 12 fails on that table at -O2.
TEST(ProgramRules, rowValidityAndItsFaultsFollowTheDevicesRanges) {
    // The rows below are copies of this valid one with a single field emptied, so the expected
    // fault can come from that field alone.
    const ProgramRow good = Row(3, 4, 25.5, 600, 5, 1);
    ProgramRow noMode = good;
    noMode.Mode.reset();
    ProgramRow noSetPoint = good;
    noSetPoint.SetPoint.reset();
    ProgramRow noProgram = good;
    noProgram.ProgNum.reset();
    using F = RowFault;
    struct Case {
        const char* what;
        ProgramRow row;
        std::vector<RowFault> faults; // none: the row is valid
    };
    const Case cases[] = {
        {"a good line", good, {}},
        {"an empty row",
         EmptyProgramRows()[4],
         {F::Program, F::SetPointMissing, F::Time, F::NextLine, F::Mode}},
        {"time 65535", Row(3, 4, 25.5, 65535, 5, 1), {}},
        {"time 65536", Row(3, 4, 25.5, 65536, 5, 1), {F::Time}},
        {"time 0", Row(3, 4, 25.5, 0, 5, 1), {F::Time}},
        {"time 1", Row(3, 4, 25.5, 1, 5, 1), {}},
        {"next line 10", Row(3, 4, 25.5, 600, 10, 1), {}},
        {"next line 11", Row(3, 4, 25.5, 600, 11, 1), {F::NextLine}},
        {"next line -1", Row(3, 4, 25.5, 600, -1, 1), {F::NextLine}},
        {"mode 0", Row(3, 4, 25.5, 600, 5, 0), {}},
        {"mode 2", Row(3, 4, 25.5, 600, 5, 2), {F::Mode}},
        {"mode empty", noMode, {F::Mode}},
        {"set point at the lower limit", Row(3, 4, -90.0, 600, 5, 1), {}},
        {"set point at the upper limit", Row(3, 4, 90.0, 600, 5, 1), {}},
        {"set point above the upper limit", Row(3, 4, 90.1, 600, 5, 1), {F::SetPointAboveLimit}},
        {"set point below the lower limit", Row(3, 4, -90.1, 600, 5, 1), {F::SetPointBelowLimit}},
        {"set point NAN", Row(3, 4, kPrgNoSetPoint, 600, 5, 1), {F::SetPointBelowLimit}},
        {"set point empty", noSetPoint, {F::SetPointMissing}},
        {"program 9", Row(9, 4, 25.5, 600, 5, 1), {}},
        {"program 10", Row(10, 4, 25.5, 600, 5, 1), {F::Program}},
        {"program empty", noProgram, {F::Program}},
        {"line 11", Row(3, 11, 25.5, 600, 5, 1), {F::Line}},
        {"everything wrong but the set point",
         Row(-1, -1, 0.0, 0, 11, 7),
         {F::Program, F::Line, F::Time, F::NextLine, F::Mode}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowFaults(c.row, kMin, kMax), c.faults) << c.what;
        // RowOk must agree with RowFaults on every case, or the editor could show no fault for a
        // row that is then not written.
        EXPECT_EQ(RowOk(c.row, kMin, kMax), c.faults.empty()) << c.what;
    }
}

TEST(ProgramRules, setPointIsComparedInSinglePrecision) {
    // 25.1 is not exact in either precision; rounded to float it equals the float limit.
    const float limit = 25.1f;
    EXPECT_TRUE(RowOk(Row(0, 0, 25.1, 10, 1, 0), -10.0f, limit));
    // This is the check that needs the rounding: 25.1f is about 25.1000004, so as a double 25.1
    // would lie below its own lower limit. The upper-limit check above would pass in either
    // precision.
    EXPECT_TRUE(RowOk(Row(0, 0, 25.1, 10, 1, 0), limit, 30.0f));
    EXPECT_FALSE(RowOk(Row(0, 0, 25.2, 10, 1, 0), -10.0f, limit));
}

TEST(ProgramRules, replyTextIsNormalisedAndRead) {
    struct Case {
        const char* text;
        char separator;
        ProgramLineReply expected;
    };
    // A semicolon, an equals sign and runs of blanks all count as one gap between fields, and the
    // point is read even when the separator given is a comma. A field that is missing or
    // unreadable becomes -1, or -1000.0 for the set point, and clears allRead. The fields after it
    // keep their places: with "abc" as the set point, 600, 5 and 1 are still read.
    const Case cases[] = {
        {"<05 3 4 25.5 600 5 1", '.', {3, 4, 25.5, 600, 5, 1, true}},
        {"<05 3 4 25.5 600 5 1;", '.', {3, 4, 25.5, 600, 5, 1, true}},
        {"<05 3 4 25.5 600 5 1", ',', {3, 4, 25.5, 600, 5, 1, true}},
        {"<05=3   4  25.5 600;5 1", '.', {3, 4, 25.5, 600, 5, 1, true}},
        {"<05 3 4 -12.25 65535 10 0", '.', {3, 4, -12.25, 65535, 10, 0, true}},
        {"<05 3 4 25.5 600 5", '.', {3, 4, 25.5, 600, 5, -1, false}},
        {"<05 3 4 abc 600 5 1", '.', {3, 4, -1000.0, 600, 5, 1, false}},
        {"<05 3 x 25.5 600 5 1", '.', {3, -1, 25.5, 600, 5, 1, false}},
        {"<05", '.', {-1, -1, -1000.0, -1, -1, -1, false}},
    };
    for (const Case& c : cases) {
        const ProgramLineReply r = ParseProgramLineText(c.text, c.separator);
        EXPECT_EQ(r.ProgNum, c.expected.ProgNum) << c.text;
        EXPECT_EQ(r.LineNum, c.expected.LineNum) << c.text;
        EXPECT_DOUBLE_EQ(r.SetPoint, c.expected.SetPoint) << c.text;
        EXPECT_EQ(r.Time, c.expected.Time) << c.text;
        EXPECT_EQ(r.NextLine, c.expected.NextLine) << c.text;
        EXPECT_EQ(r.Mode, c.expected.Mode) << c.text;
        EXPECT_EQ(r.allRead, c.expected.allRead) << c.text;
    }
}

TEST(ProgramRules, replyFillsTheRowOfItsLineOrNothing) {
    struct Case {
        const char* text;
        std::optional<int> row;
    };
    const Case cases[] = {
        {"<05 3 4 25.5 600 5 1", 4},
        {"<05 3 4 25.5 600 5", 4}, // stored with mode -1
        {"<05 12 4 25.5 600 5 1", std::nullopt},
        {"<05 -1 4 25.5 600 5 1", std::nullopt},
        {"<05 3 11 25.5 600 5 1", std::nullopt},
        {"<05 3 x 25.5 600 5 1", std::nullopt},
    };
    for (const Case& c : cases) {
        ProgramRows rows = EmptyProgramRows();
        // Row 4 starts with data of another program, so a refused reply that still touched it
        // would show up in the comparison with the copy taken next.
        rows[4] = Row(7, 4, 1.0, 2, 3, 0);
        const ProgramRows before = rows;
        EXPECT_EQ(StoreReply(rows, ParseProgramLineText(c.text, '.')), c.row) << c.text;
        if (!c.row) {
            EXPECT_EQ(rows, before) << c.text;
        }
    }
    ProgramRows rows = EmptyProgramRows();
    StoreReply(rows, ParseProgramLineText("<05 3 4 25.5 600 5", '.'));
    EXPECT_EQ(rows[4], Row(3, 4, 25.5, 600, 5, -1));
    // A reply cut short is kept for display with mode -1, and that same -1 makes the row invalid,
    // so RowsToWrite will not send it back to the device.
    EXPECT_FALSE(RowOk(rows[4], kMin, kMax));
}

TEST(ProgramRules, onlyValidRowsAreWrittenInOrder) {
    ProgramRows rows = EmptyProgramRows();
    EXPECT_TRUE(RowsToWrite(rows, kMin, kMax).empty()) << "nothing read, nothing written";
    rows[0] = Row(2, 0, 20.0, 60, 1, 0);
    rows[1] = Row(2, 1, 30.0, 60, 0, 1);
    rows[2] = Row(2, 2, 30.0, 0, 0, 1);
    rows[5] = Row(2, 5, 95.0, 60, 0, 1);
    // Row 2 is left out for its time of 0 and row 5 for 95.0, above the limit of 90. The result
    // holds row indices in rising order.
    EXPECT_EQ(RowsToWrite(rows, kMin, kMax), (std::vector<int>{0, 1}));
}

// Rows from a compact description: {line, set point, time, next}, all of program 1.
ProgramRows Program(std::initializer_list<std::array<int, 4>> lines) {
    // Lines not listed stay as EmptyProgramRows made them, which the preview treats as not read.
    // The first number of an entry is both the array index and the line number, so the two cannot
    // drift apart.
    ProgramRows rows = EmptyProgramRows();
    for (const auto& l : lines)
        rows[l[0]] = Row(1, l[0], l[1], l[2], l[3], 0);
    return rows;
}

TEST(ProgramRules, previewWalksFromLineZeroFollowingNextLines) {
    struct Case {
        const char* what;
        ProgramRows rows;
        std::vector<int> lines;
        ProgramPreview::End end;
        int endLine;
        std::int64_t passTime;
        std::vector<int> unreachable;
    };
    const Case cases[] = {
        {"straight to an invalid line",
         Program({{0, 20, 60, 1}, {1, 40, 120, 2}, {2, 25, 30, 3}, {3, 25, 0, 4}}),
         {0, 1, 2},
         ProgramPreview::End::InvalidLine,
         3,
         210,
         {}},
        {"straight to a line not read: where it goes is unknown, not its end",
         Program({{0, 20, 60, 1}, {1, 40, 120, 2}, {2, 25, 30, 3}, {4, 50, 10, 0}}),
         {0, 1, 2},
         ProgramPreview::End::UnknownLine,
         3,
         210,
         {}},
        {"loop back to line 2",
         Program({{0, 20, 60, 1}, {1, 40, 120, 2}, {2, 25, 30, 3}, {3, 50, 10, 2}}),
         {0, 1, 2, 3},
         ProgramPreview::End::Repeats,
         2,
         220,
         {}},
        {"a line pointing to itself",
         Program({{0, 20, 60, 0}}),
         {0},
         ProgramPreview::End::Repeats,
         0,
         60,
         {}},
        {"unreachable lines listed",
         Program({{0, 20, 60, 2}, {1, 40, 120, 2}, {2, 25, 30, 0}, {7, 50, 10, 0}}),
         {0, 2},
         ProgramPreview::End::Repeats,
         0,
         90,
         {1, 7}},
        {"line 0 invalid",
         Program({{0, 40, 0, 1}, {1, 40, 120, 2}}),
         {},
         ProgramPreview::End::InvalidLine,
         0,
         0,
         {1}},
        {"line 0 not read",
         Program({{1, 40, 120, 2}}),
         {},
         ProgramPreview::End::UnknownLine,
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        const ProgramPreview p = WalkProgram(c.rows, kMin, kMax);
        std::vector<int> lines;
        for (const PreviewStep& s : p.steps)
            lines.push_back(s.line);
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(p.end, c.end) << c.what;
        EXPECT_EQ(p.endLine, c.endLine) << c.what;
        EXPECT_EQ(p.passTime, c.passTime) << c.what;
        EXPECT_EQ(p.unreachable, c.unreachable) << c.what;
    }
    const ProgramPreview p = WalkProgram(cases[0].rows, kMin, kMax);
    // Stops the test here if steps are missing, since the indexing below would otherwise run past
    // the end.
    ASSERT_EQ(p.steps.size(), 3u);
    // Steps start where the earlier ones end: 60 + 120 = 180 for the third.
    EXPECT_EQ(p.steps[2].start, 180);
    EXPECT_EQ(p.steps[2].duration, 30);
    EXPECT_DOUBLE_EQ(p.steps[1].setPoint, 40.0);
}

} // namespace
} // namespace qm
