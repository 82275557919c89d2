// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line the link received, with the kind the read thread gave it when it framed the line.
// The kind is decided there and only there: by the time the line is taken, the framing state
// that told telemetry from a reply may have changed several times. So is the last command
// written before it: only a line framed after a command went out can answer that command.

#include <cstdint>
#include <string>

namespace qm {

enum class LineKind {
    Other,            // replies and notifications the link decodes itself, echoes of the device
    Telemetry,        // framed in braces
    ProgramLineReply, // holds "<05" and is no program-state notification
    ErrorReply,       // "<ERROR-hh"
};

struct ReceivedLine {
    std::string text; // ';' removed
    LineKind kind = LineKind::Other;
    // The serial of the last command whose text had begun to go out when the line was framed
    // (serials grow across reopens); 0 before the first.
    std::uint64_t afterSerial = 0;
    bool operator==(const ReceivedLine&) const = default;
};

} // namespace qm
