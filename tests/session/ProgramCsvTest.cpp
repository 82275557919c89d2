// SPDX-License-Identifier: GPL-3.0-or-later
// The program file: what `program get` writes reads back as the same rows, and every file that
// is not a program is refused with the file line that shows it.
#include "ProgramCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using Kind = ProgramCsvProblem::Kind;

// Checks the program file in both directions: WriteProgramCsv turns rows into text, and
// ReadProgramCsv turns text into rows with their file lines, or into a list of problems. Reading
// judges only the form of the file; the values are left to RowFaults, which the last test runs on
// a row that was read. The rows here carry no program number, because the file has no column for
// it.
ProgramRow Row(int line, double setPoint, int time, int next, int mode) {
    return {std::nullopt, line, setPoint, time, next, mode};
}

std::string Lines(int count) {
    std::string text;
    for (int line = 0; line < count; ++line)
        text += std::to_string(line % kPrgLineCount) + ";20.0;60;0;0\n";
    return text;
}

TEST(ProgramCsv, writtenProgramReadsBackAsTheSameRows) {
    const std::vector<ProgramRow> rows = {Row(0, 25.0, 600, 1, 0), Row(1, -12.25, 102, 2, 1),
                                          Row(2, 0.5, 65535, 0, 1)};
    const std::string text = WriteProgramCsv(rows);
    EXPECT_EQ(text, "LINE;SETPOINT;TIME;NEXT;MODE\n0;25.0;600;1;0\n1;-12.25;102;2;1\n"
                    "2;0.5;65535;0;1\n");
    const ProgramCsv read = ReadProgramCsv(text);
    ASSERT_TRUE(read.problems.empty());
    ASSERT_EQ(read.lines.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(read.lines[i].row, rows[i]);
        EXPECT_EQ(read.lines[i].fileLine, static_cast<int>(i) + 2);
    }
}

// A set point no device takes is still written whole, so the file reads back the same.
TEST(ProgramCsv, aHugeSetPointIsWrittenWhole) {
    // -1.7e308 is near the largest magnitude a double holds and has 309 digits before the decimal
    // point when written out, so a short fixed buffer would not do. The rows also come back in the
    // order given, 10 before 1, not sorted by line.
    const std::vector<ProgramRow> rows = {Row(10, 5e61, 20, 0, 0), Row(1, -1.7e308, 20, 21, 0)};
    const ProgramCsv read = ReadProgramCsv(WriteProgramCsv(rows));
    ASSERT_TRUE(read.problems.empty());
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.lines[0].row, rows[0]);
    EXPECT_EQ(read.lines[1].row, rows[1]);
}

TEST(ProgramCsv, layoutDetailsOfOtherEditorsAreTaken) {
    struct Case {
        const char* what;
        std::string text;
    };
    // All four texts must give the same single row. The header is optional and its case does not
    // matter, blank lines are skipped, and a leading plus sign is read.
    const Case cases[] = {
        {"no header", "3;25.5;600;4;1\n"},
        {"CR LF and no last line end", "LINE;SETPOINT;TIME;NEXT;MODE\r\n3;25.5;600;4;1"},
        {"blanks around fields", "line ; setpoint;time;next;mode\n 3 ; 25.5 ;600; 4;1 \n"},
        {"blank lines and a byte-order mark", "\xEF\xBB\xBFLINE;SETPOINT;TIME;NEXT;MODE\n\n"
                                              "3;+25.5;600;4;1\n\n"},
    };
    for (const Case& c : cases) {
        const ProgramCsv read = ReadProgramCsv(c.text);
        EXPECT_TRUE(read.problems.empty()) << c.what;
        ASSERT_EQ(read.lines.size(), 1u) << c.what;
        EXPECT_EQ(read.lines[0].row, Row(3, 25.5, 600, 4, 1)) << c.what;
    }
}

TEST(ProgramCsv, filesThatAreNoProgramNameTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<ProgramCsvProblem> problems;
    };
    const Case cases[] = {
        {"an empty file", "", {{0, Kind::Empty, 0, 0}}},
        {"only a header", "LINE;SETPOINT;TIME;NEXT;MODE\n\n", {{0, Kind::Empty, 0, 0}}},
        {"four fields", "0;20.0;60;0;0\n1;20.0;60;0\n", {{2, Kind::FieldCount, 0, 4}}},
        {"six fields", "0;20.0;60;0;0;1\n", {{1, Kind::FieldCount, 0, 6}}},
        {"a comma as decimal point", "0;20,5;60;0;0\n", {{1, Kind::NotANumber, 1, 0}}},
        {"line not a number", "x;20.0;60;0;0\n", {{1, Kind::NotANumber, 0, 0}}},
        {"set point not a number", "0;warm;60;0;0\n", {{1, Kind::NotANumber, 1, 0}}},
        {"time not a whole number", "0;20;6.5;0;0\n", {{1, Kind::NotANumber, 2, 0}}},
        {"next in hexadecimal", "0;20;60;0x1;0\n", {{1, Kind::NotANumber, 3, 0}}},
        {"mode empty", "0;20;60;1;\n", {{1, Kind::NotANumber, 4, 0}}},
        {"a line number twice",
         "LINE;SETPOINT;TIME;NEXT;MODE\n4;20;60;0;0\n4;21;60;0;0\n",
         {{3, Kind::DuplicateLine, 2, 0}}},
        {"twelve lines", Lines(12), {{12, Kind::TooManyLines, 0, 0}}},
        {"twenty lines, told once", Lines(20), {{12, Kind::TooManyLines, 0, 0}}},
        {"every bad line",
         "a;1;1;1;1\n1;1;1\n",
         {{1, Kind::NotANumber, 0, 0}, {2, Kind::FieldCount, 0, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadProgramCsv(c.text).problems, c.problems) << c.what;
}

// Values the device's rules refuse are still read: the checks name them with their reasons.
TEST(ProgramCsv, valuesOutsideTheDevicesRangesAreLeftToItsRules) {
    const ProgramCsv read = ReadProgramCsv("11;150;0;12;2\n");
    ASSERT_TRUE(read.problems.empty());
    ProgramRow row = read.lines.at(0).row;
    // A row from a file has no program number, so without this RowFaults would add
    // RowFault::Program to the list.
    row.ProgNum = 0;
    EXPECT_EQ(RowFaults(row, -90.0f, 90.0f),
              (std::vector<RowFault>{RowFault::Line, RowFault::SetPointAboveLimit, RowFault::Time,
                                     RowFault::NextLine, RowFault::Mode}));
}

} // namespace
} // namespace qm
