// SPDX-License-Identifier: GPL-3.0-or-later
// The program file: any text reads without a crash into at most eleven lines, each line number
// once, problems on lines of the text; a file that reads is written and read again to the
// same lines, and that text is stable from then on; the rules' faults agree with RowOk.
#include "FuzzCheck.h"
#include "ProgramCsv.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

namespace {

using qm::ProgramCsv;
using qm::ProgramRow;

std::vector<ProgramRow> Rows(const ProgramCsv& csv) {
    std::vector<ProgramRow> rows;
    for (const qm::ProgramCsvLine& line : csv.lines)
        rows.push_back(line.row);
    return rows;
}

void CheckShape(const ProgramCsv& csv, std::string_view text) {
    const int textLines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    QM_FUZZ_REQUIRE(csv.lines.size() <= static_cast<std::size_t>(qm::kPrgLineCount));
    std::set<int> numbers;
    int previous = 0;
    for (const qm::ProgramCsvLine& line : csv.lines) {
        QM_FUZZ_REQUIRE(numbers.insert(line.row.LineNum).second);
        QM_FUZZ_REQUIRE(line.fileLine > previous && line.fileLine <= textLines);
        QM_FUZZ_REQUIRE(line.row.SetPoint && std::isfinite(*line.row.SetPoint));
        previous = line.fileLine;
        ProgramRow row = line.row;
        row.ProgNum = 0;
        QM_FUZZ_REQUIRE(qm::RowFaults(row, -90.0f, 90.0f).empty() == qm::RowOk(row, -90.0f, 90.0f));
    }
    for (const qm::ProgramCsvProblem& problem : csv.problems)
        QM_FUZZ_REQUIRE(problem.fileLine >= 0 && problem.fileLine <= textLines);
    QM_FUZZ_REQUIRE(!csv.lines.empty() || !csv.problems.empty());
}

void CheckRoundTrip(const ProgramCsv& csv) {
    const std::string written = qm::WriteProgramCsv(Rows(csv));
    const ProgramCsv again = qm::ReadProgramCsv(written);
    QM_FUZZ_REQUIRE(again.problems.empty());
    QM_FUZZ_REQUIRE(again.lines.size() == csv.lines.size());
    for (std::size_t i = 0; i < csv.lines.size(); ++i) {
        const ProgramRow& a = csv.lines[i].row;
        const ProgramRow& b = again.lines[i].row;
        QM_FUZZ_REQUIRE(a.LineNum == b.LineNum && a.Time == b.Time && a.NextLine == b.NextLine &&
                        a.Mode == b.Mode);
        QM_FUZZ_REQUIRE(std::fabs(*a.SetPoint - *b.SetPoint) <=
                        0.005 + std::fabs(*a.SetPoint) * 1e-15);
    }
    QM_FUZZ_REQUIRE(qm::WriteProgramCsv(Rows(again)) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ProgramCsv csv = qm::ReadProgramCsv(text);
    CheckShape(csv, text);
    if (csv.problems.empty())
        CheckRoundTrip(csv);
    return 0;
}
