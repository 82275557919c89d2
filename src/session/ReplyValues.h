// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reply to a command says, decoded once by the session for every face: a face reads
// these values and never the frame. Each reply fills the one field of its kind; a reply of no
// known kind (an error reply, "<03", a terminal's other codes) fills none. Values in, values
// out.

#include "DeviceValues.h"
#include "ProgramRules.h"
#include "Protocol.h"

#include <optional>
#include <string_view>

namespace qm {

// "<02 s ppp": the telemetry switch as the device reports it.
struct TelemetryReply {
    bool on = false;
    int periodTenths = 0; // 255 when the device's field could not be read
};

struct ReplyValues {
    std::optional<StatusReport> status;          // "<06": mode, run state, set point, temperatures
    std::optional<ProgramState> programState;    // "<07"
    std::optional<double> setPoint;              // "<08": the set point the device took
    std::optional<Limits> limits;                // "<14"
    std::optional<ProgramLineReply> programLine; // "<05"
    std::optional<TelemetryReply> telemetry;     // "<02"
};

// The values of a reply frame (';' removed), by the code after its '<'. decimalSeparator is
// the program's, as the link decodes the same frames with.
ReplyValues DecodeReply(std::string_view reply, char decimalSeparator);

// A report's values where a face shows DeviceValues; the other fields keep their defaults.
DeviceValues ValuesOf(const StatusReport& report);
DeviceValues ValuesOf(const ProgramState& state);

} // namespace qm
