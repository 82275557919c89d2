// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplyValues.h"

#include "Numbers.h"

namespace qm {
namespace {

// "<06", "<07" and "<14" carry the code before their fields, two characters further right
// than the notification frames' fields.
constexpr int kReplyFieldOffset = 2;

} // namespace

// Finds the code by the first '<', so text ahead of it does not matter here. The frame decoders
// still get the whole reply with the offset, while "08" parses just the tail. For "<08 +25.5" open
// is 0, the code is "08" and the tail is " +25.5".
ReplyValues DecodeReply(std::string_view reply, char decimalSeparator) {
    ReplyValues values;
    const std::size_t open = reply.find('<');
    // Both code digits must be present. A bare "<08" has size 3 and passes; substr(3) then gives
    // an empty tail instead of throwing.
    if (open == std::string_view::npos || reply.size() < open + 3)
        return values;
    // The two digits after '<', then the fields.
    const std::string_view code = reply.substr(open + 1, 2);
    if (code == "06") {
        values.status = DecodeStatusReport(reply, kReplyFieldOffset, decimalSeparator);
    } else if (code == "07") {
        values.programState = DecodeProgramState(reply, kReplyFieldOffset, decimalSeparator);
    } else if (code == "14") {
        values.limits = DecodeLimits(reply, kReplyFieldOffset, decimalSeparator);
    } else if (code == "08") {
        // "<08 +25.5": the value right after the code.
        values.setPoint = ParseReal(reply.substr(open + 3), decimalSeparator);
    } else if (code == "05") {
        values.programLine = ParseProgramLineText(reply, decimalSeparator);
    } else if (code == "02") {
        // A "02" reply not recognised as off counts as on.
        values.telemetry =
            TelemetryReply{!IsTelemetryOffReply(reply), DecodeTelemetryPeriod(reply)};
    }
    return values;
}

// masterMode is not derived from the status word here; DecodeStatusWord does that.
DeviceValues ValuesOf(const StatusReport& report) {
    DeviceValues v;
    v.mode = report.mode;
    v.modeState = report.modeState;
    v.setPoint = report.setPoint;
    v.tAmbient = report.tAmbient;
    v.tHeatsink = report.tHeatsink;
    v.tMain = report.tMain;
    v.setPointText = report.setPointText;
    v.tAmbientText = report.tAmbientText;
    v.tHeatsinkText = report.tHeatsinkText;
    v.tMainText = report.tMainText;
    v.statusWord = report.statusWord;
    return v;
}

// The line's set point stays apart from setPoint, and mode keeps its default, so this result alone
// cannot tell whether program mode is on.
DeviceValues ValuesOf(const ProgramState& state) {
    DeviceValues v;
    v.progNum = state.progNum;
    v.lineNum = state.lineNum;
    v.lineSetPoint = state.lineSetPoint;
    v.lineTime = state.lineTime;
    v.lineNext = state.lineNext;
    v.lineCount = state.lineCount;
    return v;
}

} // namespace qm
