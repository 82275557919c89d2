// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thermostat's text protocol: command texts, the decoders of the frames the link reads
// itself, error replies, telemetry lines and the identity reply. Pure functions of values.
//
// Field positions count from 1 at the frame's first character and are those of the
// notification frames ('$', '@', '#'). The replies "<06", "<07" and "<14" carry the two-digit
// command code after '<', so their fields sit `fieldOffset` = 2 characters further right.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class LinkEnvironment;

struct TelemetryRecord {
    std::int32_t deviceTime = 0;
    double tAmbient = 0.0;
    double tHeatsink = 0.0;
    double tMain = 0.0;
    double rAmbient = 0.0;
    double rHeatsink = 0.0;
    double rMain = 0.0;
};

// Values a field takes when the device sent something that is not a number.
inline constexpr double kMissingTemperature = -999.0;
inline constexpr std::int32_t kMissingSmallInteger = 255;
inline constexpr std::uint16_t kMissingStatusWord = 0xFFFF;
inline constexpr float kMissingMinLimit = -80.0f;
inline constexpr float kMissingMaxLimit = 80.0f;

// Bit of the status word that is set while the computer has control.
inline constexpr std::uint16_t kStatusRemoteBit = 0x40;

struct StatusReport {
    std::int32_t mode = 0;
    bool modeState = false;
    double setPoint = kMissingTemperature;
    double tAmbient = kMissingTemperature;
    double tHeatsink = kMissingTemperature;
    double tMain = kMissingTemperature;
    // The received texts, trimmed and with the device's '.' shown as the decimal separator.
    std::string setPointText, tAmbientText, tHeatsinkText, tMainText;
    std::uint16_t statusWord = kMissingStatusWord;
};

struct ProgramState {
    std::int32_t progNum = kMissingSmallInteger;
    std::int32_t lineNum = kMissingSmallInteger;
    double lineSetPoint = kMissingTemperature;
    std::int32_t lineTime = 0;
    std::int32_t lineNext = kMissingSmallInteger;
    std::int32_t lineCount = kMissingSmallInteger;
};

struct Limits {
    float minLimit = kMissingMinLimit;
    float maxLimit = kMissingMaxLimit;
};

struct ErrorReply {
    std::uint8_t code = 0;
    std::string text;
};

// Decoders; decimalSeparator is the program's, the device always writes '.'.
StatusReport DecodeStatusReport(std::string_view frame, int fieldOffset, char decimalSeparator);
// Whether a status report's fields can be taken at all: mode and running flag are digits and
// the status word is four hexadecimal digits. The temperatures may be anything (a sensor
// fault sends text), so a report run into the next frame is told by its fixed fields.
bool HasReadableStatusFields(std::string_view frame, int fieldOffset);
ProgramState DecodeProgramState(std::string_view frame, int fieldOffset, char decimalSeparator);
Limits DecodeLimits(std::string_view frame, int fieldOffset, char decimalSeparator);
// "<02 s ppp;": the period in tenths of a second, 255 when unreadable.
std::uint8_t DecodeTelemetryPeriod(std::string_view frame);
// The sixth character of a "<02" reply is '0' when telemetry is off.
bool IsTelemetryOffReply(std::string_view frame);
// A received line that answers a program-line request: it holds "<05" and is no program-state
// notification ('@').
bool IsProgramLineReply(std::string_view line);
// "<ERROR-hh;": bit n of the mask stands for message 28 + n, each followed by " ;".
ErrorReply DecodeErrorReply(std::string_view frame, const LinkEnvironment& environment);

// "{ time t t t }" (simple) or "{ time r t r t r t }" (extended, master mode).
TelemetryRecord ParseTelemetryLine(std::string_view line, bool extended, char decimalSeparator);

// The identity from the text received after the wake-up and "03": from the first ">03 " on,
// without ';', between the end of "<03 " and the first CR LF, then cut to maxLength; empty
// when no "<03 " comes before that line end (an error reply is no identity).
std::string ExtractIdentity(std::string_view received, std::size_t maxLength);

// Commands.
// Whether a command switches telemetry on (true) or off (false), or leaves it (nullopt): only
// the telemetry command "02", leading blanks skipped, followed by " 1" or " 0".
std::optional<bool> TelemetrySwitch(std::string_view command);
std::string ReadProgramLineCommand(int progNum, int lineNum);
// The set point always goes out with two decimals and '.', the only form the device reads.
std::string WriteProgramLineCommand(int progNum, int lineNum, double setPoint, int time,
                                    int nextLine, int mode);

// Exchange-log messages of the two link threads.
std::string WriteSideLogMessage(std::string_view command);
std::string ReadSideLogMessage(std::string_view line);
// A status report that was not taken, and how many were not taken so far.
std::string DroppedStatusLogMessage(std::string_view line, unsigned droppedSoFar);

} // namespace qm
