// SPDX-License-Identifier: GPL-3.0-or-later
#include "Protocol.h"

#include "LinkEnvironment.h"
#include "Numbers.h"
#include "TextBytes.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace qm {

namespace {

constexpr int kFirstErrorMessage = 28;
constexpr std::size_t kMaxTelemetryText = 999;
// N spaces close off N - 1 values: five give the time and three readings, eight the time and six.
// The limits also keep ParseTelemetryLine's index inside its target tables, so they must change
// together with those tables.
constexpr std::size_t kSimpleTelemetrySpaces = 5;
constexpr std::size_t kExtendedTelemetrySpaces = 8;

// Positions stay 1-based here: with an offset of 2, position 7 becomes 9.
std::size_t Shifted(std::size_t position, int fieldOffset) {
    return position + static_cast<std::size_t>(fieldOffset);
}

std::int32_t IntegerField(std::string_view text, std::int32_t fallback) {
    return ParseInteger(text).value_or(fallback);
}

// The device writes '.'; the program reads with its own separator.
std::string DeviceRealText(std::string_view field, char decimalSeparator) {
    return ReplaceChar(TrimBlanks(field), '.', decimalSeparator);
}

double RealField(std::string_view field, char decimalSeparator, double fallback) {
    return ParseReal(DeviceRealText(field, decimalSeparator), decimalSeparator).value_or(fallback);
}

// A real field that keeps its received text for display.
double RealFieldWithText(std::string_view field, char decimalSeparator, std::string& text) {
    // The text is stored before parsing and kept even when parsing fails, so a sensor's fault text
    // can still be shown while the number becomes -999.
    text = DeviceRealText(field, decimalSeparator);
    return ParseReal(text, decimalSeparator).value_or(kMissingTemperature);
}

// Returns fewer than maxCount positions when the text has fewer spaces; callers must go by the
// size of the result.
std::vector<std::size_t> SpacePositions(std::string_view text, std::size_t maxCount) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size() && positions.size() < maxCount; ++i) {
        if (text[i] == ' ') {
            positions.push_back(i);
        }
    }
    return positions;
}

} // namespace

StatusReport DecodeStatusReport(std::string_view frame, int fieldOffset, char decimalSeparator) {
    const auto field = [&](std::size_t position, std::size_t length) {
        return Field(frame, Shifted(position, fieldOffset), length);
    };
    StatusReport r;
    r.mode = IntegerField(field(3, 1), 0);
    // A digit other than 0 counts as true; an unreadable flag falls back to 0 and so to false.
    r.modeState = IntegerField(field(5, 1), 0) != 0;
    r.setPoint = RealFieldWithText(field(7, 5), decimalSeparator, r.setPointText);
    r.tAmbient = RealFieldWithText(field(13, 5), decimalSeparator, r.tAmbientText);
    r.tHeatsink = RealFieldWithText(field(19, 5), decimalSeparator, r.tHeatsinkText);
    r.tMain = RealFieldWithText(field(25, 5), decimalSeparator, r.tMainText);
    // The field has bare hexadecimal digits, so the prefix is added for ParseInteger: "0040"
    // becomes 0x40, which is kStatusRemoteBit. The fallback 0xFFFF has that bit set too, so the
    // word alone does not tell a missing status from a real one; HasReadableStatusFields does.
    const std::string statusText = "0x" + std::string(field(31, 4));
    r.statusWord = static_cast<std::uint16_t>(IntegerField(statusText, kMissingStatusWord));
    return r;
}

bool HasReadableStatusFields(std::string_view frame, int fieldOffset) {
    const auto field = [&](std::size_t position, std::size_t length) {
        return Field(frame, Shifted(position, fieldOffset), length);
    };
    // Plain range checks depend on no locale and accept negative char values, which std::isdigit
    // does not.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHexDigit = [&](char c) {
        return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    // The length is compared as well because all_of is true for an empty range: without it a field
    // missing from a short frame would pass as readable.
    const auto all = [](std::string_view text, std::size_t length, auto accepted) {
        return text.size() == length && std::all_of(text.begin(), text.end(), accepted);
    };
    return all(field(3, 1), 1, isDigit) && all(field(5, 1), 1, isDigit) &&
           all(field(31, 4), 4, isHexDigit);
}

ProgramState DecodeProgramState(std::string_view frame, int fieldOffset, char decimalSeparator) {
    const auto field = [&](std::size_t position, std::size_t length) {
        return Field(frame, Shifted(position, fieldOffset), length);
    };
    ProgramState s;
    s.progNum = IntegerField(field(3, 1), kMissingSmallInteger);
    s.lineNum = IntegerField(field(5, 2), kMissingSmallInteger);
    s.lineSetPoint = RealField(field(8, 5), decimalSeparator, kMissingTemperature);
    // The time falls back to 0, not to 255 as the other integers do, matching the default in
    // ProgramState.
    s.lineTime = IntegerField(field(14, 5), 0);
    s.lineNext = IntegerField(field(20, 2), kMissingSmallInteger);
    s.lineCount = IntegerField(field(23, 3), kMissingSmallInteger);
    return s;
}

Limits DecodeLimits(std::string_view frame, int fieldOffset, char decimalSeparator) {
    const auto field = [&](std::size_t position, std::size_t length) {
        return Field(frame, Shifted(position, fieldOffset), length);
    };
    Limits l;
    // Each limit is three characters wide; with an offset of 2 they are taken from characters 5 to
    // 7 and 9 to 11.
    l.minLimit = static_cast<float>(RealField(field(3, 3), decimalSeparator, kMissingMinLimit));
    l.maxLimit = static_cast<float>(RealField(field(7, 3), decimalSeparator, kMissingMaxLimit));
    return l;
}

std::uint8_t DecodeTelemetryPeriod(std::string_view frame) {
    // Blanks are trimmed before the field is cut, so that position 8 counts from the first visible
    // character.
    const std::string line(TrimBlanks(RemoveChar(frame, ';')));
    const auto period = ParseInteger(TrimBlanks(Field(line, 8, 3)));
    return static_cast<std::uint8_t>(period.value_or(kMissingSmallInteger));
}

bool IsTelemetryOffReply(std::string_view frame) {
    // The size test comes first to keep frame[5] in range; a shorter reply does not count as off.
    return frame.size() >= 6 && frame[5] == '0';
}

bool IsProgramLineReply(std::string_view line) {
    return line.find("<05") != std::string_view::npos && line.find('@') == std::string_view::npos;
}

ErrorReply DecodeErrorReply(std::string_view frame, const LinkEnvironment& environment) {
    static constexpr std::string_view kErrorTag = "<ERROR-";
    const std::size_t tag = frame.find(kErrorTag);
    // Without the full tag the digits are taken from position 7, where they stand in "ERROR-hh"
    // with its '<' lost. With the tag, substr cannot throw, as its start is at most the frame's
    // size; a cut-off frame just gives fewer digits.
    const std::string_view digits = tag == std::string_view::npos
                                        ? Field(frame, 7, 2)
                                        : frame.substr(tag + kErrorTag.size(), 2);
    const std::string mask = "0x" + std::string(TrimBlanks(digits));
    ErrorReply reply;
    reply.code = static_cast<std::uint8_t>(ParseInteger(mask).value_or(0));
    for (int bit = 0; bit < 8; ++bit) {
        // A mask of "05" has bits 0 and 2 set and gives messages 28 and 30. An unreadable mask
        // becomes code 0 with empty text.
        if (reply.code & (1u << bit)) {
            reply.text += environment.LoadStr(kFirstErrorMessage + bit) + " ;";
        }
    }
    return reply;
}

TelemetryRecord ParseTelemetryLine(std::string_view line, bool extended, char decimalSeparator) {
    // Anything ahead of the brace is dropped, since its spaces would shift every value; a line
    // without a brace is read from its start.
    const std::size_t brace = line.find('{');
    if (brace != std::string_view::npos) {
        line.remove_prefix(brace);
    }
    line = line.substr(0, kMaxTelemetryText);
    // One pass each, as the device's own formatter pads: longer runs may keep two spaces.
    const std::string text =
        ReplaceAll(ReplaceAll(ReplaceChar(line, '.', decimalSeparator), "   ", " "), "  ", " ");
    const auto spaces =
        SpacePositions(text, extended ? kExtendedTelemetrySpaces : kSimpleTelemetrySpaces);

    TelemetryRecord record;
    // The order of each table is the order of the values in the line. In simple mode the r fields
    // keep their 0.0.
    double* const simple[] = {&record.tAmbient, &record.tHeatsink, &record.tMain};
    double* const full[] = {&record.rAmbient,  &record.tAmbient, &record.rHeatsink,
                            &record.tHeatsink, &record.rMain,    &record.tMain};
    double* const* targets = extended ? full : simple;
    // Value k lies between spaces k and k + 1. "{ 100 25.1 30.2 20.0 }" has five spaces: k = 0
    // gives the time 100, k = 1 to 3 the readings. A last value with no space after it is not
    // taken, so a cut-off line leaves the remaining fields at 0. Writing k + 1 < size, not k <
    // size - 1, avoids wrap-around when there are no spaces.
    for (std::size_t k = 0; k + 1 < spaces.size(); ++k) {
        const std::string_view value(text.data() + spaces[k] + 1, spaces[k + 1] - spaces[k] - 1);
        if (k == 0) {
            record.deviceTime = ParseInteger(TrimBlanks(value)).value_or(0);
        } else {
            *targets[k - 1] = ParseReal(value, decimalSeparator).value_or(0.0);
        }
    }
    return record;
}

std::string ExtractIdentity(std::string_view received, std::size_t maxLength) {
    const std::size_t echo = received.find(">03 ");
    if (echo == std::string_view::npos) {
        return {};
    }
    const std::string text = RemoveChar(received.substr(echo), ';');
    // Until the line end has arrived the result is empty, so a half-received identity is not
    // returned.
    const std::size_t lineEnd = text.find("\r\n");
    if (lineEnd == std::string::npos) {
        return {};
    }
    const std::size_t tag = text.find("<03 ");
    // This also turns down an empty identity, and it keeps lineEnd - start below from wrapping.
    // For ">03 <03 ABC;" and CR LF, start is 8 and lineEnd 11, which gives "ABC".
    if (tag == std::string::npos || tag + 4 >= lineEnd) {
        return {};
    }
    const std::size_t start = tag + 4;
    return text.substr(start, std::min(lineEnd - start, maxLength));
}

std::optional<bool> TelemetrySwitch(std::string_view command) {
    const std::size_t start = command.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    command.remove_prefix(start);
    // Only the beginning is compared, so "02 1 10" counts as on; "02  1" with two spaces matches
    // neither test.
    if (command.starts_with("02 1")) {
        return true;
    }
    if (command.starts_with("02 0")) {
        return false;
    }
    return std::nullopt;
}

// WriteProgramLineCommand starts with this same text, so a change here alters both commands.
std::string ReadProgramLineCommand(int progNum, int lineNum) {
    return "05 " + std::to_string(progNum) + " " + std::to_string(lineNum);
}

std::string WriteProgramLineCommand(int progNum, int lineNum, double setPoint, int time,
                                    int nextLine, int mode) {
    // to_chars ignores the process locale, so no comma can slip in. Room for every digit of
    // the largest double, its sign, the point and two decimals.
    char point[std::numeric_limits<double>::max_exponent10 + 8];
    // The buffer holds 316 characters and the longest finite value needs 313, so the conversion
    // cannot run out of room.
    const auto written =
        std::to_chars(point, point + sizeof point, setPoint, std::chars_format::fixed, 2);
    std::string pointText(point, written.ptr);
    // A small negative set point such as -0.001 rounds to "-0.00"; the sign is dropped so that
    // zero has one form.
    if (pointText == "-0.00") {
        pointText = "0.00";
    }
    return ReadProgramLineCommand(progNum, lineNum) + " " + pointText + " " + std::to_string(time) +
           " " + std::to_string(nextLine) + " " + std::to_string(mode);
}

std::string WriteSideLogMessage(std::string_view command) {
    return "[INTERFACE\\NXLWrite line 34]  (" + std::string(command) + ")";
}

std::string ReadSideLogMessage(std::string_view line) {
    return "[INTERFACE\\NXLRead line 180]  (" + std::string(line) + ")";
}

// Starts with the ordinary read entry, so a dropped line appears in the log in the same form as
// one that was taken.
std::string DroppedStatusLogMessage(std::string_view line, unsigned droppedSoFar) {
    return ReadSideLogMessage(line) + " dropped: unreadable status fields, " +
           std::to_string(droppedSoFar) + " so far";
}

} // namespace qm
