// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramCsv.h"

#include "Numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace qm {
namespace {

// Converts program files to rows and back. ReadProgramCsv splits the text into lines and passes
// each program line to ReadFields, which parses the fields; a bad line is recorded as a problem
// and reading goes on, so one pass reports them all. Good lines are kept even then, so the lines
// make a whole program only when the problem list is empty. Trimmed and Split return views into
// the caller's text, which must outlive them.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Empty parts are kept: "a;;b" gives three, a closing separator adds an empty last one, and an
// empty text gives one empty part. The result thus has at least one element, which IsHeader's
// front() needs.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

bool IsHeader(std::string_view line) {
    std::string first(Trimmed(Split(line, ';').front()));
    // Letter case does not matter in the header. The cast to unsigned char is needed because
    // toupper is undefined for negative values, which bytes outside ASCII may have.
    for (char& c : first)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return first == "LINE";
}

// Plain decimal integers only: a program file has no use for hexadecimal.
std::optional<int> DecimalField(std::string_view field) {
    // from_chars takes a minus sign but no plus, so a leading '+' is removed first: "+5" reads as
    // 5.
    field = Trimmed(field);
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be the field's end:
    // "12a" and "5.0" are refused. A number too large for int comes back as an error.
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

std::optional<double> RealField(std::string_view field) {
    const std::optional<double> value = ParseReal(Trimmed(field), '.');
    // An infinity or a NaN counts as unreadable, so a set point that gets into a row is finite.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// One program line's fields, or the problem with them.
std::optional<ProgramCsvProblem> ReadFields(std::string_view line, int fileLine, ProgramRow* row) {
    const std::vector<std::string_view> fields = Split(line, ';');
    // The count must match exactly: "3;25.5;600;5" has four fields, and "3;25.5;600;5;1;" has six
    // because of its closing semicolon.
    if (static_cast<int>(fields.size()) != kProgramCsvFields)
        return ProgramCsvProblem{fileLine, ProgramCsvProblem::Kind::FieldCount, 0,
                                 static_cast<int>(fields.size())};
    const std::optional<int> lineNumber = DecimalField(fields[0]);
    const std::optional<double> setPoint = RealField(fields[1]);
    const std::optional<int> integers[] = {DecimalField(fields[2]), DecimalField(fields[3]),
                                           DecimalField(fields[4])};
    const bool read[] = {lineNumber.has_value(), setPoint.has_value(), integers[0].has_value(),
                         integers[1].has_value(), integers[2].has_value()};
    // Only the first unreadable field in column order is reported, and the row is written only
    // after all five have been read.
    for (int field = 0; field < kProgramCsvFields; ++field)
        if (!read[field])
            return ProgramCsvProblem{fileLine, ProgramCsvProblem::Kind::NotANumber, field, 0};
    row->LineNum = *lineNumber;
    row->SetPoint = setPoint;
    row->Time = integers[0];
    row->NextLine = integers[1];
    row->Mode = integers[2];
    return std::nullopt;
}

// Two decimals as the device is written, without a second decimal that is 0: 25.0, 25.25.
// The buffer holds the largest double in full (309 digits): a file may hold any number.
std::string SetPointText(double value) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return {};
    std::string text(buffer, result.ptr);
    // At most one digit goes, so one decimal remains: 25.50 becomes 25.5 and 25.00 becomes 25.0.
    if (text.size() > 1 && text.back() == '0')
        text.pop_back();
    return text;
}

// An empty value leaves its field empty but the semicolons stay, so the line keeps five fields;
// reading it back reports NotANumber.
template <class T> std::string Optional(const std::optional<T>& value) {
    return value ? std::to_string(*value) : std::string();
}

} // namespace

ProgramCsv ReadProgramCsv(std::string_view text) {
    ProgramCsv csv;
    std::map<int, int> seen; // line number -> the file line it came on
    int programLines = 0;
    int fileLine = 0;
    // An editor on another system may start the file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // A closing LF yields one more, empty line, which is skipped as blank. Blank and header lines
    // still advance fileLine, so problems name the line an editor shows.
    for (std::string_view line : Split(text, '\n')) {
        ++fileLine;
        // A header is accepted only before the first program line; further down it is read as data
        // and reported.
        if (Trimmed(line).empty() || (programLines == 0 && IsHeader(line)))
            continue;
        // Lines count here before they are parsed, so malformed and duplicate ones use up the
        // limit too. The 12th is reported once and the later ones are passed over silently.
        if (++programLines > kPrgLineCount) {
            if (programLines == kPrgLineCount + 1)
                csv.problems.push_back({fileLine, ProgramCsvProblem::Kind::TooManyLines, 0, 0});
            continue;
        }
        ProgramCsvLine read{fileLine, {}};
        if (const auto problem = ReadFields(line, fileLine, &read.row)) {
            csv.problems.push_back(*problem);
            continue;
        }
        const auto [earlier, first] = seen.emplace(read.row.LineNum, fileLine);
        if (!first) {
            csv.problems.push_back(
                {fileLine, ProgramCsvProblem::Kind::DuplicateLine, earlier->second, 0});
            continue;
        }
        csv.lines.push_back(read);
    }
    if (programLines == 0)
        csv.problems.push_back({0, ProgramCsvProblem::Kind::Empty, 0, 0});
    return csv;
}

std::string WriteProgramCsv(const std::vector<ProgramRow>& rows) {
    std::string text = std::string(kProgramCsvHeader) + '\n';
    for (const ProgramRow& row : rows) {
        text += std::to_string(row.LineNum) + ';';
        text += (row.SetPoint ? SetPointText(*row.SetPoint) : std::string()) + ';';
        text += Optional(row.Time) + ';' + Optional(row.NextLine) + ';' + Optional(row.Mode);
        text += '\n';
    }
    return text;
}

} // namespace qm
